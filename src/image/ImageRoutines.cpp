/*
 * Writes and normalises a memory image's fixed fields. A single table of function-settings rules
 * serves both NewImage, which stores each rule's blank byte, and FixImage, which brings each byte
 * back into its allowed range. NewImage must fill before it stamps: its 0xFF fills also cover the
 * function bytes, the identification block and the write time, and the later steps overwrite
 * those. WriteTimeText reads back the layout StampWriteTime stores, and VisibleText shows
 * fixed-width text fields.
 */
#include "image/ImageRoutines.h"
#include "image/Codecs.h"

namespace {
// What NewImage stores in each function-settings byte, and what FixImage does to it.
enum TFix { KeepBit0, AboveToDefault, TwoNibbles, Unchanged };
// Offset is the image byte and Blank its value in a new image. High is the largest value allowed
// and Default what replaces a larger one; under TwoNibbles both apply to each nibble separately.
struct TFunctionRule { int Offset; quint8 Blank; TFix Fix; quint8 High; quint8 Default; };
const TFunctionRule FunctionRules[] = {
    {TFunctionByte::Voice, 1, KeepBit0, 0, 0},
    {TFunctionByte::VoiceAnnunciation, 1, KeepBit0, 0, 0},
    {TFunctionByte::Scan, 0, KeepBit0, 0, 0},
    {TFunctionByte::VoxFunction, 0, KeepBit0, 0, 0},
    {TFunctionByte::VoxLevel, 4, AboveToDefault, 8, 4},
    {TFunctionByte::VoxInhibit, 1, KeepBit0, 0, 0},
    {TFunctionByte::LowVolInhibit, 1, KeepBit0, 0, 0},
    {TFunctionByte::HighVolInhibit, 1, KeepBit0, 0, 0},
    {TFunctionByte::InceptAlarm, 0, KeepBit0, 0, 0},
    {TFunctionByte::FmFunction, 1, KeepBit0, 0, 0},
    {TFunctionByte::Spare314, 0xFF, Unchanged, 0, 0},
    {TFunctionByte::Spare315, 0xFF, Unchanged, 0, 0},
    {TFunctionByte::Nibbles, 0xFF, TwoNibbles, 2, 0},
    {TFunctionByte::Epilogue, 1, AboveToDefault, 2, 0},
    {TFunctionByte::BatterySave, 4, AboveToDefault, 4, 4},
    {TFunctionByte::Whisper, 0xFF, Unchanged, 0, 0},
    {TFunctionByte::ClewVoice, 1, Unchanged, 0, 0},
    {TFunctionByte::Squelch, 5, AboveToDefault, 9, 5},
    {TFunctionByte::SideKey, 1, AboveToDefault, 3, 1},
    {TFunctionByte::TxTimeout, 6, AboveToDefault, 30, 6},
};
}

void NewImage(TImage &image, const QString &modelCode, quint8 bandCode, const QString &dateTime) {
  // Covers bytes 16..431, from the channel records through the write time; the next line covers
  // both 8-byte passwords at 0..15.
  image.Fill(Layout::RadioStart, Layout::ReadCopySize, 0xFF);
  image.Fill(Layout::Password, 2 * Layout::PasswordWidth, 0xFF);
  for (const auto &rule : FunctionRules) image.SetByte(rule.Offset, rule.Blank);
  StampIdentity(image, modelCode, bandCode);
  StampWriteTime(image, dateTime);
}

void StampIdentity(TImage &image, const QString &modelCode, quint8 bandCode) {
  image.SetByte(Layout::Ident, 'P');
  image.SetText(Layout::IdentModelCode, Layout::ModelCodeWidth, modelCode);
  image.SetByte(Layout::IdentBandCode, bandCode);
  // Zeroes bytes 342 and 343, the two after the band code.
  image.Fill(Layout::IdentReserved, Layout::IdentReservedSize, 0);
}

void StampWriteTime(TImage &image, const QString &dateTime) {
  // toInt gives 0 for a slice that is not a number, and that 0 is what gets stored.
  const auto field = [&](int pos, int len) { return dateTime.mid(pos, len).toInt(); };
  // The year is a 16-bit word, low byte first, at 368..369. Month, day, hour, minute and second
  // take one byte each at 370..374, filling the seven WriteTimeSize bytes.
  image.SetWord(Layout::WriteTime, quint16(field(0, 4)));
  image.SetByte(Layout::WriteTime + 2, quint8(field(5, 2)));
  image.SetByte(Layout::WriteTime + 3, quint8(field(8, 2)));
  image.SetByte(Layout::WriteTime + 4, quint8(field(11, 2)));
  image.SetByte(Layout::WriteTime + 5, quint8(field(14, 2)));
  image.SetByte(Layout::WriteTime + 6, quint8(field(17, 2)));
}

QString WriteTimeText(const TImage &image) {
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  const int t = Layout::WriteTime;
  // The year is not padded and the other fields take two digits, the same shape StampWriteTime
  // reads.
  return QString::number(image.Word(t)) + '-' + two(image.Byte(t + 2)) + '-' + two(image.Byte(t + 3)) + ' ' +
         two(image.Byte(t + 4)) + ':' + two(image.Byte(t + 5)) + ':' + two(image.Byte(t + 6));
}

void FixImage(TImage &image, quint8 bandCode) {
  for (const auto &rule : FunctionRules) {
    const quint8 v = image.Byte(rule.Offset);
    switch (rule.Fix) {
    // Only bit 0 survives: the blank 0xFF becomes 1, and 0x02 becomes 0.
    case KeepBit0: image.SetByte(rule.Offset, v & 0x01); break;
    // For example, a VoxLevel of 9 is above its High of 8 and becomes 4, while a value equal to
    // High stays.
    case AboveToDefault: if (v > rule.High) image.SetByte(rule.Offset, rule.Default); break;
    // Each nibble is checked against High 2 on its own: 0xFF gives 0x00, 0x21 stays as it is, and
    // 0x31 gives 0x01.
    case TwoNibbles: {
      quint8 lo = v & 0x0F, hi = v >> 4;
      if (lo > rule.High) lo = rule.Default;
      if (hi > rule.High) hi = rule.Default;
      image.SetByte(rule.Offset, quint8(hi << 4 | lo));
      break;
    }
    case Unchanged: break;
    }
  }
  // The comparison only skips the write when the code already matches; either way the byte ends up
  // equal to bandCode.
  if (image.Byte(Layout::IdentBandCode) != bandCode) image.SetByte(Layout::IdentBandCode, bandCode);
}

QChar VisibleChar(quint8 b) {
  // Only ASCII letters and digits pass, so the 0xFF of a blank field and any punctuation show as
  // spaces.
  const bool visible = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
  return visible ? QChar(b) : QChar(' ');
}

QString VisibleText(const TImage &image, int offset, int width) {
  QString s;
  for (int i = 0; i < width; ++i) s += VisibleChar(image.Byte(offset + i));
  return s;
}
