/*
 * Translates between a channel record and the texts of the channel table's eleven columns, and
 * reshapes whole channels for the table's row commands. The Columns table, indexed by
 * TChannelColumn, ties each column to the TChannelField that stores it. ChannelCellText and
 * ChannelRowTexts turn a TChannel read from the image into shown text; ChannelFieldText and
 * WriteChannelRowTexts turn shown text back into field text for WriteChannelField. TChannelTexts
 * carries the titles and list entries both ways, so a language's texts read and write alike.
 * InsertChannels and MoveChannels copy whole records by offset, while ChannelNumbersText and
 * AddChannelReportRows phrase channels for messages and the printed report.
 */
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "core/WindowTexts.h"
#include <algorithm>

namespace {
// Rows are indexed by TChannelColumn, so their order must match the enum. The flag rows from
// ColPower on carry the TChannelField whose bit ChannelCellBit reads through ChannelFlagOf.
const TChannelColumnInfo Columns[ChannelColumnCount] = {
    {"Channel No.", 70, 2, -1},
    {"RX Frequency", 90, TextCellKind, RxFreq},
    {"TX Frequency", 90, TextCellKind, TxFreq},
    {"QT/DQT Dec", 80, TextCellKind, RxTone},
    {"QT/DQT Enc", 80, TextCellKind, TxTone},
    {"TX Power", 60, 2, HighPowerBit},
    {"W/N", 60, 2, NarrowBit},
    {"Scan Add", 60, 2, ScanOffBit},
    {"Compander", 60, 2, CompanderOffBit},
    {"Scrambler", 60, 2, ScramblerOffBit},
    {"Busy Lock", 60, 2, BusyLockBit},
};

// Splits a built-in list such as "Low|High" into its entries, index 0 first, which is the stored
// bit value that entry stands for.
QStringList Split(const char *s) { return QString::fromLatin1(s).split('|'); }

// The record as a new channel leaves it: its bits as they were for the bits no column shows.
const std::pair<TChannelField, const char *> NewChannelFlags[] = {
    {HighPowerBit, "1"}, {NarrowBit, "0"}, {ScanOffBit, "1"}, {CompanderOffBit, "1"}, {ScramblerOffBit, "1"},
    {BusyLockBit, "1"},
};
}

// No bounds check is made: column must be 0 to ChannelColumnCount - 1.
const TChannelColumnInfo &ChannelColumn(int column) { return Columns[column]; }

// Only the six columns ColPower through ColBusy, whose cells show a list entry chosen by a stored
// bit.
bool IsFlagColumn(int column) { return column >= ColPower && column < ChannelColumnCount; }

// Three passes over the eleven rows give 33 entries: titles first, then widths, then kinds. For
// example, entry 11 is "70", the width of the number column.
QStringList ChannelColumnTexts() {
  QStringList l;
  for (const auto &c : Columns) l << QString::fromLatin1(c.Title);
  for (const auto &c : Columns) l << QString::number(c.Width);
  for (const auto &c : Columns) l << QString::number(c.Kind);
  return l;
}

// Power and Width have their own lists, and every other column falls to YesNo, so callers only ask
// for flag columns.
const QStringList &TChannelTexts::ListOf(int column) const {
  if (column == ColPower) return Power;
  if (column == ColWidth) return Width;
  return YesNo;
}

// List entries are in bit order: entry 0 is what a 0 bit shows, so "High" stands for a set
// HighPowerBit.
TChannelTexts BuiltInChannelTexts() {
  TChannelTexts t;
  for (const auto &c : Columns) t.Titles << QString::fromLatin1(c.Title);
  t.NoneText = QStringLiteral("None");
  t.Power = Split("Low|High");
  t.Width = Split("Wide|Narrow");
  t.YesNo = Split("Yes|No");
  return t;
}

// Starts from the built-in texts, and each entry is looked up in the "fChInfo" section by control
// name and index, with the built-in text passed along.
TChannelTexts CurrentChannelTexts() {
  TChannelTexts t = BuiltInChannelTexts();
  const TWindowTexts texts(QStringLiteral("fChInfo"));
  for (int i = 0; i < t.Titles.size(); ++i) t.Titles[i] = texts.Item(QStringLiteral("BColText"), i, t.Titles[i]);
  t.NoneText = texts.Item(QStringLiteral("cbQT"), 0, t.NoneText);   // the tone lists translate their first entry only
  // Each flag list is paired with the control in that section whose items it mirrors.
  const std::pair<QStringList *, const char *> lists[] = {{&t.Power, "cbfsgl"}, {&t.Width, "cbkz"}, {&t.YesNo, "cbHave"}};
  for (const auto &[list, name] : lists)
    for (int i = 0; i < list->size(); ++i) (*list)[i] = texts.Item(QString::fromLatin1(name), i, (*list)[i]);
  return t;
}

// The number cell always shows n, even for an empty channel, and every other cell of an empty
// channel is blank. A negative transmit frequency shows blank, and an empty tone shows the none
// text. A flag cell shows the list entry at the stored bit: a set HighPowerBit shows Power[1],
// "High" in the built-in texts.
QString ChannelCellText(const TChannel &ch, int n, int column, const TChannelTexts &texts) {
  if (column == ColNo) return QString::number(n);
  if (!ch.Present) return QString();
  switch (column) {
  case ColRx: return FreqText(ch.Rx);
  case ColTx: return ch.Tx < 0 ? QString() : FreqText(ch.Tx);
  case ColRxTone: return ch.RxTone.isEmpty() ? texts.NoneText : ch.RxTone;
  case ColTxTone: return ch.TxTone.isEmpty() ? texts.NoneText : ch.TxTone;
  default: {
    const int bit = ChannelCellBit(ch, column);
    return bit < 0 ? QString() : texts.ListOf(column).value(bit);
  }
  }
}

// Reads the flag through the member pointer of its TChannelFlag, so any nonzero member counts as
// bit 1.
int ChannelCellBit(const TChannel &ch, int column) {
  if (!ch.Present || !IsFlagColumn(column)) return -1;
  const TChannelFlag *flag = ChannelFlagOf(TChannelField(Columns[column].Field));
  return ch.*flag->Member ? 1 : 0;
}

// Holds one entry per column, number included, in column order; an empty row[ColRx] marks an empty
// channel for the report and the comparison.
QStringList ChannelRowTexts(const TImage &image, int n, const TChannelTexts &texts) {
  const TChannel ch = ReadChannel(image, n);
  QStringList row;
  for (int c = 0; c < ChannelColumnCount; ++c) row << ChannelCellText(ch, n, c, texts);
  return row;
}

// Reverses ChannelCellText: "Narrow" in the Width column becomes "1", its index in the list. A
// text not in the list, for example one in another language, gives nothing, which makes
// WriteChannelRowTexts refuse the whole row.
std::optional<QString> ChannelFieldText(int column, const QString &shown, const TChannelTexts &texts) {
  switch (column) {
  case ColNo: return std::nullopt;
  case ColRx: case ColTx: return shown;
  case ColRxTone: case ColTxTone: return ToneFieldText(shown, texts.NoneText);
  default: {
    const int position = int(texts.ListOf(column).indexOf(shown));
    if (position < 0) return std::nullopt;
    return QString::number(position);
  }
  }
}

// Writes into a copy of the image and hands it back only after every column from ColRx on has been
// stored, so a failing column leaves image untouched.
bool WriteChannelRowTexts(TImage &image, int n, const QStringList &texts, const TChannelTexts &t) {
  if (texts.value(ColRx).isEmpty()) {
    ClearChannel(image, n);
    return true;
  }
  TImage work = image;
  for (int c = ColRx; c < ChannelColumnCount; ++c) {
    const auto text = ChannelFieldText(c, texts.value(c), t);
    if (!text || !WriteChannelField(work, n, TChannelField(Columns[c].Field), *text)) return false;
  }
  image = work;
  return true;
}

// Works on a copy like WriteChannelRowTexts. Only the two frequency writes decide the result; the
// tone and flag writes that follow are not checked.
bool NewChannel(TImage &image, int n, const QString &rxText) {
  TImage work = image;
  // The receive frequency goes first: a record that cannot take it does not become a channel.
  if (!WriteChannelField(work, n, RxFreq, rxText) || !WriteChannelField(work, n, TxFreq, rxText)) return false;
  WriteChannelField(work, n, RxTone, QString());
  WriteChannelField(work, n, TxTone, QString());
  // Each listed flag is written as the bit text in NewChannelFlags; flags not listed keep what the
  // record held.
  for (const auto &[field, bit] : NewChannelFlags) WriteChannelField(work, n, field, QString::fromLatin1(bit));
  image = work;
  return true;
}

// InsertChannels and WriteChannelRowTexts use this to make a channel empty; it is a single write
// of an empty receive frequency.
void ClearChannel(TImage &image, int n) { WriteChannelField(image, n, RxFreq, QString()); }

void ClearTransmit(TImage &image, int n) { WriteChannelField(image, n, TxFreq, QString()); }

// Every verdict other than Snapped and OutOfBand gives an empty text, meaning no caution.
QString FrequencyWarning(TVerdict kind) {
  switch (kind) {
  case TVerdict::Snapped: return Messages.ErrRange;
  case TVerdict::OutOfBand: return Messages.OutRange;
  default: return QString();
  }
}

// The typed text is trimmed before it is named, so " 67.0 " reads as 67.0 beside the stored value
// in entry.Text.
QString ToneWarning(const QString &typed, const TEntryVerdict &entry) {
  if (entry.Kind != TVerdict::Snapped) return QString();
  return LangText("ToneChanged", "The tone %1 cannot be stored as typed: it is stored as %2.")
      .arg(typed.trimmed(), entry.Text);
}

// Every channel with a receive frequency adds six rows: its number row, then the pairs RX/TX,
// Dec/Enc, Power/W-N, Scan/Compander and Scrambler/Busy Lock. c steps through 1, 3, 5, 7 and 9 and
// stops before 11.
void AddChannelReportRows(TReportTables &tables, const TImage &image, int channelCount, const TChannelTexts &texts) {
  const QString group = Messages.Channel + Messages.Info;
  const auto add = [&](const QString &a, const QString &av, const QString &b, const QString &bv, bool keep) {
    tables.myAdo.push_back({ReportChannelGroup, group, a, av, b, bv, keep});
  };
  // The group's opening row is blank in every cell.
  add({}, {}, {}, {}, false);
  for (int n = 1; n <= channelCount; ++n) {
    const QStringList row = ChannelRowTexts(image, n, texts);
    if (row[ColRx].isEmpty()) continue;
    add(texts.Titles.value(ColNo) + row[ColNo], {}, {}, {}, false);
    // A channel's values are never split from its number by a page break.
    for (int c = ColRx; c + 1 < ChannelColumnCount; c += 2)
      add(texts.Titles.value(c), row[c], texts.Titles.value(c + 1), row[c + 1], true);
  }
}

// Refuses when the inserted block would run past channelCount: at 99 with count 3 and 100 channels
// needs 99 to 101. It then checks the last count channels, which the shift would push out, before
// anything is written.
bool InsertChannels(TImage &image, int at, int count, int channelCount, QString *refusal) {
  if (at < 1 || count < 1 || at + count - 1 > channelCount) {
    if (refusal) *refusal = LangText("InsertNoRoom", "There is no room for %1 below channel %2.").arg(count).arg(at);
    return false;
  }
  for (int n = channelCount - count + 1; n <= channelCount; ++n)
    if (ReadChannel(image, n).Present) {
      if (refusal)
        *refusal = count == 1 ? LangText("InsertLastNotEmpty", "Channel %1 is not empty: clear it first, so that no channel is pushed out.").arg(n)
                              : LangText("InsertLastNotAllEmpty", "Channels %1 to %2 are not all empty: clear them first, so that no channel is pushed out.")
                                    .arg(channelCount - count + 1).arg(channelCount);
      return false;
    }
  // Copies from the bottom up, so each source record is read before it is overwritten. With at 5,
  // count 2 and 10 channels, 10 takes 8 and 9 takes 7, down to 7 taking 5; then 5 and 6 are
  // cleared.
  for (int n = channelCount; n >= at + count; --n)
    image.SetBytes(TChannelRecord::Offset(n), image.Bytes(TChannelRecord::Offset(n - count), TChannelRecord::Size));
  for (int n = at; n < at + count; ++n) ClearChannel(image, n);
  return true;
}

// Duplicates are removed so that no channel is swapped twice. Moving 3 and 4 up: 3 swaps with 2,
// then 4 swaps with the old 2, now at 3. That leaves 3 and 4 at places 2 and 3, and the old 2 at
// place 4.
bool MoveChannels(TImage &image, QList<int> channels, int by, int channelCount) {
  if (channels.isEmpty() || (by != -1 && by != 1)) return false;
  std::sort(channels.begin(), channels.end());
  channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
  if (channels.front() + by < 1 || channels.back() + by > channelCount) return false;
  // Each channel swaps with its neighbour in the direction of the move, the one leading first,
  // so a block moves as one and the channel it passes ends up behind it.
  if (by > 0) std::reverse(channels.begin(), channels.end());
  for (int n : channels) {
    const int a = TChannelRecord::Offset(n), b = TChannelRecord::Offset(n + by);
    const QByteArray record = image.Bytes(a, TChannelRecord::Size);
    image.SetBytes(a, image.Bytes(b, TChannelRecord::Size));
    image.SetBytes(b, record);
  }
  return true;
}

// Sorts and drops duplicates, then groups consecutive numbers. A run of two such as 4, 5 stays as
// two numbers, while a run of three or more becomes a range. For example, 1, 3 and 5..11 give "1",
// "3" and "5 to 11", joined as "channels 1, 3 and 5 to 11".
QString ChannelNumbersText(QList<int> channels) {
  std::sort(channels.begin(), channels.end());
  channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
  QStringList parts;
  for (int i = 0; i < channels.size();) {
    int j = i;
    while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1) ++j;
    if (j - i >= 2) {
      parts << LangText("NumberRange", "%1 to %2").arg(channels[i]).arg(channels[j]);
      i = j + 1;
    } else {
      parts << QString::number(channels[i++]);
    }
  }
  // No numbers gives an empty text rather than a bare "channels".
  if (parts.isEmpty()) return QString();
  QString numbers = parts.takeLast();
  if (!parts.isEmpty())
    numbers = parts.join(LangText("ListComma", ", ")) + LangText("ListAnd", " and ") + numbers;
  // The singular form is used only for one distinct number; a single range still takes the plural.
  return (channels.size() == 1 ? LangText("ChannelOneNamed", "channel %1") : LangText("ChannelsNamed", "channels %1"))
      .arg(numbers);
}

// Uses the channel word from Messages with a plain space, not the comparison's own LangText
// wording.
QString ChannelStepName(int n) { return Messages.Channel + QLatin1Char(' ') + QString::number(n); }
