/*
 * One static table ties each radio-wide setting to its window, control, label, caption, image
 * offset and kind, and the other functions read or write the image through a row of it. A list
 * stores the chosen entry's position in its byte, a check box stores 1 or 0 in a whole byte, and
 * Clew Voice uses bit 0 only.
 */
#include "core/FunctionSettings.h"
#include "core/Language.h"

namespace {
// Entry lists are written as one string with '|' between entries.
QStringList Split(const char *s) { return QString::fromLatin1(s).split('|'); }
}

const std::vector<TFunctionSetting> &FunctionSettings() {
  using K = TSettingKind;
  // Built once on the first call and kept for the program's life, so references and pointers into
  // it stay valid; the row order is the report order.
  static const std::vector<TFunctionSetting> table = {
      {"fKeyFun", "cbKey1", "L1", "Side Key", TFunctionByte::SideKey, K::List, Split("Off|Monmome|H/L Power|Alarm"), false},
      {"fVoxFun", "chVoxFun", "", "VOX Function", TFunctionByte::VoxFunction, K::Check, {}, false},
      {"fVoxFun", "cbVoxLevel", "L1", "VOX Gain Level", TFunctionByte::VoxLevel, K::List, Split("1|2|3|4|5|6|7|8|9"), false},
      {"fVoxFun", "chVoxInhibit", "", "VOX Inhibit OnReceive", TFunctionByte::VoxInhibit, K::Check, {}, false},
      // Squelch levels are numbers in every language; of the time-outs only "Off" is a word.
      {"fOptFun", "cbSQvelch", "L1", "Squelch level", TFunctionByte::Squelch, K::List, Split("0|1|2|3|4|5|6|7|8|9"), false, -2},
      {"fOptFun", "cbTxTimeout", "L2", "TX Time Out", TFunctionByte::TxTimeout, K::List,
       Split("Off|30|60|90|120|150|180|210|240|270|300"), false, -3},
      {"fOptFun", "cxWaveof", "L3", "Voice", TFunctionByte::Voice, K::List, Split("Off|On"), false},
      {"fOptFun", "cbVoice", "L4", "Voice Annunciation", TFunctionByte::VoiceAnnunciation, K::List, Split("English|Chinese"), false},
      {"fOptFun", "cxScan", "L5", "Scan", TFunctionByte::Scan, K::List, Split("Off|On"), false},
      {"fOptFun", "cxFM", "L6", "FM Function", TFunctionByte::FmFunction, K::List, Split("Interdict|Turn on"), false},
      {"fOptFun", "cxAlt", "L7", "Incept Alarm", TFunctionByte::InceptAlarm, K::List, Split("Off|On"), false},
      {"fOptFun", "cxRevTx", "L8", "Epilogue", TFunctionByte::Epilogue, K::List, Split("OFF|Type-1|Type-2"), false},
      {"fOptFun", "cxRate", "L11", "Battery Save", TFunctionByte::BatterySave, K::List, Split("OFF|1:1|1:2|1:3|1:4"), false},
      {"fOptFun", "cxWhisper", "L12", "Whisper", TFunctionByte::Whisper, K::List, Split("On|Off"), true},
      {"fOptFun", "cbBeepTone", "", "Clew Voice", TFunctionByte::ClewVoice, K::Bit0Check, {}, false},
      {"fOptFun", "cbVolhigh", "", "High Vol Inhibit Tx", TFunctionByte::HighVolInhibit, K::Check, {}, false},
      {"fOptFun", "cbVolLow", "", "Low Vol Inhibit Tx", TFunctionByte::LowVolInhibit, K::Check, {}, false},
  };
  return table;
}

// Searches the rows in order by exact control name; the first match wins, and null comes back when
// no row has the name.
const TFunctionSetting *FindFunctionSetting(const QString &control) {
  for (const auto &s : FunctionSettings())
    if (s.Control == control) return &s;
  return nullptr;
}

bool SettingChecked(const TFunctionSetting &s, const TImage &image) {
  // Only bit 0 is read; the byte's other bits may hold anything.
  if (s.Kind == TSettingKind::Bit0Check) return image.Bit(s.Offset, 0);
  return image.Byte(s.Offset) == 1;   // a check box is ticked only by exactly 1
}

int SettingPosition(const TFunctionSetting &s, const TImage &image) {
  // A stored byte selects the entry at that position. For TX Time Out, with 11 entries, byte 10 is
  // 300, and byte 11 or more gives -1.
  const int v = image.Byte(s.Offset);
  return v < s.Entries.size() ? v : -1;
}

QString SettingValueText(const TFunctionSetting &s, const TImage &image) {
  if (s.Kind == TSettingKind::List) {
    const int position = SettingPosition(s, image);
    // A list byte beyond the entries shows as empty text rather than as a wrong entry.
    return position < 0 ? QString() : s.Entries[position];
  }
  // Both check kinds go through SettingChecked, so Clew Voice reads its bit while the others need
  // exactly 1.
  return SettingChecked(s, image) ? Messages.Open : Messages.Close;
}

void StoreSetting(const TFunctionSetting &s, int value, TImage &image) {
  switch (s.Kind) {
  case TSettingKind::List:
    // The position is stored as the byte itself, the same mapping SettingPosition reads back.
    if (value >= 0) image.SetByte(s.Offset, quint8(value));
    break;
  case TSettingKind::Check:
    // Any non-zero value ticks the box and is stored as exactly 1, the only byte SettingChecked
    // counts as ticked.
    image.SetByte(s.Offset, value ? 1 : 0);
    break;
  case TSettingKind::Bit0Check:
    // Only bit 0 changes; the other bits of this byte are kept.
    image.SetBit(s.Offset, 0, value != 0);
    break;
  }
}

QString SettingWindowCaption(const QString &window) {
  // Names are matched exactly and with case; only these three window names have a built-in
  // caption.
  static const std::pair<const char *, const char *> captions[] = {
      {"fKeyFun", "Key Function"}, {"fVoxFun", "Vox Function"}, {"fOptFun", "Optional Function"}};
  for (const auto &[name, caption] : captions)
    if (window == QLatin1String(name)) return QString::fromLatin1(caption);
  return QString();
}
