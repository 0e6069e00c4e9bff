// The codecs and image routines on arbitrary radio memories: every channel, setting and identity
// text is decoded, and what the editors would store for it is written back. The text decoded from
// what was stored is the text that was stored, and nothing outside the written bytes changes.
// Arbitrary typed texts go through the tone and frequency entry rules the same way.
#include "FuzzSupport.h"
#include "functions/SettingRules.h"
#include "image/Codecs.h"
#include "image/FunctionSettings.h"
#include "core/AppImage.h"

namespace {
const char Target[] = "image";
const QString NoneText = QStringLiteral("None");

struct TSpan {
  int Offset, Length;
};

// Runs one store and checks that it touched nothing but the given bytes.
template <typename F>
void Stores(const QString &what, std::initializer_list<TSpan> allowed, F store) {
  const TImage before = AppState.Image;
  store();
  TImage outside = AppState.Image;
  for (const TSpan &s : allowed) outside.SetBytes(s.Offset, before.Bytes(s.Offset, s.Length));
  if (outside != before) FuzzFail(Target, what + QStringLiteral(" changed bytes outside its field"));
}

void Same(const QString &what, const QString &stored, const QString &decoded, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  if (stored.compare(decoded, cs) != 0)
    FuzzFail(Target, QStringLiteral("%1: \"%2\" stored, \"%3\" decoded").arg(what, stored, decoded));
}

QString ShownFrequency(double mhz) { return mhz < 0 ? QString() : FreqText(mhz); }

// What a frequency cell stores for a shown or typed text: the checked and snapped value.
QString StoredFrequency(const QString &text) {
  if (text.isEmpty()) return QString();
  const auto v = ParseNumber(text);
  return v ? ChannelFrequencyText(*v) : QString();
}

// What a tone cell stores for a shown or typed text: empty for none, else the normalised tone.
QString StoredTone(const QString &text) { return ToneFieldText(ToneEntryText(text, NoneText), NoneText); }

QString ToneOf(int n, int byte) {
  const int r = TChannelRecord::Offset(n) + byte;
  return BytesToTone(AppState.Image.Byte(r), AppState.Image.Byte(r + 1));
}

void WriteFrequency(int n, TChannelField field, const QString &stored) {
  const int r = TChannelRecord::Offset(n);
  const bool rx = field == RxFreq;
  const QString what = QStringLiteral("channel %1 %2").arg(n).arg(rx ? "rx" : "tx");
  // An empty receive frequency blanks the record, an empty transmit frequency takes its tone along.
  const TSpan extra = stored.isEmpty() ? (rx ? TSpan{r + 4, 12} : TSpan{r + TChannelRecord::TxTone, 2}) : TSpan{r, 0};
  Stores(what, {{r + (rx ? TChannelRecord::RxFreq : TChannelRecord::TxFreq), 4}, extra}, [&] {
    if (!WriteChannelField(n, field, stored)) FuzzFail(Target, what + QStringLiteral(": \"%1\" refused").arg(stored));
  });
  const TChannel ch = ReadChannel(n);
  if (rx) {
    if (stored.isEmpty() ? ch.Present : !ch.Present) FuzzFail(Target, what + QStringLiteral(": presence changed"));
    if (ch.Present) Same(what, stored, ShownFrequency(ch.Rx));
  } else if (ch.Present) {
    Same(what, stored, ShownFrequency(ch.Tx));
  }
}

void WriteTone(int n, TChannelField field, const QString &stored) {
  const int byte = field == RxTone ? TChannelRecord::RxTone : TChannelRecord::TxTone;
  const QString what = QStringLiteral("channel %1 %2 tone").arg(n).arg(field == RxTone ? "rx" : "tx");
  Stores(what, {{TChannelRecord::Offset(n) + byte, 2}}, [&] {
    if (!WriteChannelField(n, field, stored)) FuzzFail(Target, what + QStringLiteral(": \"%1\" refused").arg(stored));
  });
  // A DCS code keeps its polarity whatever the letter's case.
  Same(what, stored, ToneOf(n, byte), Qt::CaseInsensitive);
}

void Channel(int n) {
  const TChannel ch = ReadChannel(n);
  if (!ch.Present) return;
  const int r = TChannelRecord::Offset(n);
  WriteFrequency(n, RxFreq, StoredFrequency(ShownFrequency(ch.Rx)));
  WriteTone(n, RxTone, StoredTone(ch.RxTone));
  WriteTone(n, TxTone, StoredTone(ch.TxTone));
  for (int f = BusyLockBit; f <= WhisperOffBit; ++f) {
    const int bit = f - BusyLockBit;
    const bool on = AppState.Image.Bit(r + TChannelRecord::Flags, bit);
    const quint8 flags = AppState.Image.Byte(r + TChannelRecord::Flags);
    const QString what = QStringLiteral("channel %1 flag %2").arg(n).arg(bit);
    Stores(what, {{r + TChannelRecord::Flags, 1}}, [&] { WriteChannelField(n, TChannelField(f), on ? "1" : "0"); });
    if (AppState.Image.Byte(r + TChannelRecord::Flags) != flags) FuzzFail(Target, what + QStringLiteral(" changed the flags"));
  }
  // The transmit frequency last: an empty one clears the transmit tone as well.
  WriteFrequency(n, TxFreq, StoredFrequency(ShownFrequency(ch.Tx)));
}

void Settings() {
  for (const TFunctionSetting &s : FunctionSettings()) {
    TImage &img = AppState.Image;
    const quint8 byte = img.Byte(s.Offset);
    const int position = SettingPosition(s, img);
    const bool checked = SettingChecked(s, img);
    const QString text = SettingValueText(s, img);
    Stores(s.Control, {{s.Offset, 1}}, [&] { StoreSetting(s, s.Kind == TSettingKind::List ? position : checked ? 1 : 0, img); });
    Same(s.Control, text, SettingValueText(s, img));
    if (SettingPosition(s, img) != position || SettingChecked(s, img) != checked)
      FuzzFail(Target, s.Control + QStringLiteral(" shows another value once stored"));
    if (s.Kind == TSettingKind::Bit0Check && ((img.Byte(s.Offset) ^ byte) & 0xFE))
      FuzzFail(Target, s.Control + QStringLiteral(" changed more than bit 0"));
  }
}

void Identity() {
  const QString serial = VisibleText(Layout::Serial, Layout::SerialWidth);
  Stores(QStringLiteral("serial number"), {{Layout::Serial, Layout::SerialWidth}}, [&] { StoreSerialNumber(serial); });
  Same(QStringLiteral("serial number"), serial.toUpper(), VisibleText(Layout::Serial, Layout::SerialWidth));
  for (const int offset : {Layout::Password, Layout::NewPassword}) {
    const QString password = PasswordText(offset);
    Stores(QStringLiteral("password"), {{offset, Layout::PasswordWidth}}, [&] { StorePasswordText(offset, password); });
    Same(QStringLiteral("password"), password, PasswordText(offset));
  }
  WriteTimeText();
}

// Typed texts through the entry rules of the tone and frequency cells, into channel 1.
void Typed(const QString &text) {
  WriteTone(1, RxTone, StoredTone(text));
  const QString frequency = StoredFrequency(text);
  if (!frequency.isEmpty()) WriteFrequency(1, RxFreq, frequency);
  if (const auto test = TestFrequencyEntry(text); test && !test->isEmpty())
    if (!FreqToBcd(*test)) FuzzFail(Target, QStringLiteral("test frequency \"%1\" cannot be stored").arg(*test));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 1024) return 0;
  const QByteArray bytes = InputBytes(data, size);
  TFreshState state;
  TMsgScript quiet;
  // The radio's 368 bytes, then the two password texts; what is missing stays blank.
  AppState.Image.SetBytes(Layout::RadioStart, bytes.left(Layout::RadioSize));
  AppState.Image.SetBytes(Layout::Password, bytes.mid(Layout::RadioSize, 2 * Layout::PasswordWidth));
  for (int n = 1; n <= AppState.ChannelCount; ++n) Channel(n);
  Settings();
  Identity();
  for (const QByteArray &line : bytes.mid(Layout::RadioSize + 2 * Layout::PasswordWidth).split('\n'))
    Typed(QString::fromUtf8(line));

  // Normalisation touches the settings and the band code only, and once is enough.
  Stores(QStringLiteral("FixImage"), {{Layout::FunctionStart, Layout::FunctionSize}, {Layout::IdentBandCode, 1}}, [] { FixImage(); });
  const TImage fixed = AppState.Image;
  FixImage();
  if (AppState.Image != fixed) FuzzFail(Target, QStringLiteral("FixImage changes its own result"));
  return 0;
}
