// The codecs and image routines on arbitrary radio memories: every channel, setting and identity
// text is decoded, and what the editors would store for it is written back. The text decoded from
// what was stored is the text that was stored, and nothing outside the written bytes changes.
// Arbitrary typed texts go through the tone and frequency entry rules the same way.
#include "FuzzSupport.h"
#include "core/AppImage.h"
#include "core/ChannelRows.h"
#include "core/FunctionSettings.h"
#include "core/SettingRules.h"
#include "image/Codecs.h"
#include <vector>

namespace {
const char Target[] = "image";

struct TSpan {
  int Offset, Length;
};

// Runs one store and checks that it touched nothing but the given bytes.
template <typename F>
void Stores(const QString &what, const std::vector<TSpan> &allowed, F store) {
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

bool IsTone(int column) { return column == ColRxTone || column == ColTxTone; }
bool IsFrequency(int column) { return column == ColRx || column == ColTx; }

// The bytes of channel n's record a column's field may write: its own, and for an empty
// frequency what goes with it (the whole record, or the transmit tone).
std::vector<TSpan> FieldBytes(int n, int column, const QString &fieldText) {
  const int r = TChannelRecord::Offset(n);
  switch (column) {
  case ColRx:
    if (fieldText.isEmpty()) return {{r, TChannelRecord::Size}};
    return {{r + TChannelRecord::RxFreq, 4}};
  case ColTx:
    if (fieldText.isEmpty()) return {{r + TChannelRecord::TxFreq, 4}, {r + TChannelRecord::TxTone, 2}};
    return {{r + TChannelRecord::TxFreq, 4}};
  case ColRxTone: return {{r + TChannelRecord::RxTone, 2}};
  case ColTxTone: return {{r + TChannelRecord::TxTone, 2}};
  default: return {{r + TChannelRecord::Flags, 1}};
  }
}

// What a channel editor stores when a shown or typed text is committed in a column: a
// frequency checked and put on the raster, a tone normalised, a flag entry as it is.
QString Committed(int column, const QString &text, const TChannelTexts &texts) {
  if (IsFrequency(column)) return text.isEmpty() ? text : ChannelFrequencyEntry(text, CurrentFrequencyLimits()).Text;
  if (IsTone(column)) return ToneEntry(text, texts.NoneText).Text;
  return text;
}

// Commits a text in one cell of channel n: the cell then shows what was stored, and only the
// column's bytes changed.
void Commit(int n, int column, const QString &text, const TChannelTexts &texts) {
  const QString entry = Committed(column, text, texts);
  const auto fieldText = ChannelFieldText(column, entry, texts);
  const QString what = QStringLiteral("channel %1 column %2").arg(n).arg(column);
  if (!fieldText) FuzzFail(Target, what + QStringLiteral(": \"%1\" has no field text").arg(entry));
  Stores(what, FieldBytes(n, column, *fieldText), [&] {
    if (!WriteChannelField(AppState.Image, n, TChannelField(ChannelColumn(column).Field), *fieldText))
      FuzzFail(Target, what + QStringLiteral(": \"%1\" refused").arg(*fieldText));
  });
  const QString shown = ChannelRowTexts(AppState.Image, n, texts).value(column);
  if (column != ColRx || !entry.isEmpty())   // an emptied channel shows only its number
    Same(what, entry, shown, IsTone(column) ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

void Channel(int n, const TChannelTexts &texts) {
  TImage &img = AppState.Image;
  const int r = TChannelRecord::Offset(n);
  // The whole row as shown, stored back: the same texts, nothing outside the record.
  const QStringList row = ChannelRowTexts(img, n, texts);
  Stores(QStringLiteral("channel %1 row").arg(n), {{r, TChannelRecord::Size}}, [&] {
    if (!WriteChannelRowTexts(img, n, row, texts)) FuzzFail(Target, QStringLiteral("channel %1: its own row refused").arg(n));
  });
  if (ChannelRowTexts(img, n, texts) != row) FuzzFail(Target, QStringLiteral("channel %1 shows another row once stored").arg(n));
  if (!ReadChannel(img, n).Present) return;
  // Each cell as an editor commits it, the receive frequency first and the transmit one last
  // (emptied, it takes the transmit tone along).
  for (int column = ColRx + 1; column < ChannelColumnCount; ++column)
    if (column != ColTx) Commit(n, column, ChannelRowTexts(img, n, texts).value(column), texts);
  Commit(n, ColRx, ChannelRowTexts(img, n, texts).value(ColRx), texts);
  Commit(n, ColTx, ChannelRowTexts(img, n, texts).value(ColTx), texts);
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
  // Stored letters stay as they are: only typing in Radio Information converts to upper case.
  Same(QStringLiteral("serial number"), serial, VisibleText(Layout::Serial, Layout::SerialWidth));
  for (const int offset : {Layout::Password, Layout::NewPassword}) {
    const QString password = PasswordText(offset);
    Stores(QStringLiteral("password"), {{offset, Layout::PasswordWidth}}, [&] { StorePasswordText(offset, password); });
    Same(QStringLiteral("password"), password, PasswordText(offset));
  }
  WriteTimeText();
}

// Typed texts through the entry rules of channel 1's cells and of the test frequency table.
void Typed(const QString &text, const TChannelTexts &texts) {
  if (!ReadChannel(AppState.Image, 1).Present) {
    const QString rx = Committed(ColRx, text, texts);
    if (rx.isEmpty() || !NewChannel(AppState.Image, 1, rx)) return;
  }
  for (const int column : {ColRxTone, ColTxTone, ColRx, ColTx}) Commit(1, column, text, texts);
  const TEntryVerdict test = TestFrequencyEntry(text, CurrentFrequencyLimits());
  if (test.Kind != TVerdict::NotANumber && test.Kind != TVerdict::Empty && !FreqToBcd(test.Text))
    FuzzFail(Target, QStringLiteral("test frequency \"%1\" cannot be stored").arg(test.Text));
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
  const TChannelTexts texts = BuiltInChannelTexts();
  for (int n = 1; n <= AppState.ChannelCount; ++n) Channel(n, texts);
  Settings();
  Identity();
  for (const QByteArray &line : bytes.mid(Layout::RadioSize + 2 * Layout::PasswordWidth).split('\n'))
    Typed(QString::fromUtf8(line), texts);

  // Normalisation touches the settings and the band code only, and once is enough.
  Stores(QStringLiteral("FixImage"), {{Layout::FunctionStart, Layout::FunctionSize}, {Layout::IdentBandCode, 1}}, [] { FixImage(); });
  const TImage fixed = AppState.Image;
  FixImage();
  if (AppState.Image != fixed) FuzzFail(Target, QStringLiteral("FixImage changes its own result"));
  return 0;
}
