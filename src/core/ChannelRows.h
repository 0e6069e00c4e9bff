#pragma once
// Channel rows: a channel record as the channel views show it, column by column, and shown or
// typed texts back into the record. The channel table, the edit form, the printed report and
// the command-line tool take their channel texts and rules from here.
#include "core/ReportTables.h"
#include "image/ChannelRecord.h"
#include "core/AppImage.h"
#include "image/Codecs.h"
#include <QStringList>
#include <optional>

// ReadChannel(n), WriteChannelField(n, ...) and CurrentFrequencyLimits() of the program's
// document are with its other image routines, core/AppImage.h.

// The columns of the channel table (the table's column 1 is ColNo).
enum TChannelColumn {
  ColNo, ColRx, ColTx, ColRxTone, ColTxTone, ColPower, ColWidth, ColScan, ColCompander, ColScrambler, ColBusy,
  ChannelColumnCount
};
constexpr int TextCellKind = 3;   // cell kind of a column whose cells take typed text (2: display cell)

struct TChannelColumnInfo {
  const char *Title;        // built-in title
  int Width;                // pixels
  int Kind;                 // 2 display cell, 3 text cell
  int Field;                // the TChannelField that stores the column; -1 for ColNo
};
const TChannelColumnInfo &ChannelColumn(int column);
bool IsFlagColumn(int column);
// The 33 texts of the table's column list: the titles, then the widths, then the cell kinds.
QStringList ChannelColumnTexts();

// The texts of the channel views that a language may replace.
struct TChannelTexts {
  QStringList Titles;               // one per column
  QString NoneText;                 // what a tone cell shows for no tone
  QStringList Power, Width, YesNo;  // by bit value: "Low" "High", "Wide" "Narrow", "Yes" "No"
  const QStringList &ListOf(int column) const;   // the entries of a flag column
};
TChannelTexts BuiltInChannelTexts();
// The channel table's texts in the current language: the built-in texts with the table's section
// of the language file applied when a language is chosen, as the table translates itself.
TChannelTexts CurrentChannelTexts();

// What a cell of channel n shows; an empty channel shows only its number.
QString ChannelCellText(const TChannel &ch, int n, int column, const TChannelTexts &texts);
// The stored bit of a flag column (0 or 1); -1 for other columns and for an empty channel.
int ChannelCellBit(const TChannel &ch, int column);
QStringList ChannelRowTexts(const TImage &image, int n, const TChannelTexts &texts);

// The text WriteChannelField takes for a column's shown text: frequencies as shown, the none
// text as no tone, a flag entry as its position in the column's list. Nothing for ColNo and for
// an entry that is not in its list.
std::optional<QString> ChannelFieldText(int column, const QString &shown, const TChannelTexts &texts);
// Stores a whole row of shown texts (the number column is not read) into channel n, in column
// order. A row without receive frequency is an empty channel: the record becomes blank. All or
// nothing: when one text cannot be stored, the record stays as it was and the result is false.
bool WriteChannelRowTexts(TImage &image, int n, const QStringList &texts, const TChannelTexts &t);

// A receive frequency typed into an empty row makes a new channel: transmit = receive, no
// tones, high power, wide, scan add, compander, scrambler and busy lock off. Flag bits no column
// shows keep their stored value. False, with the record as it was, when the record cannot take
// the frequency.
bool NewChannel(TImage &image, int n, const QString &rxText);
// Clearing the receive frequency blanks the whole record.
void ClearChannel(TImage &image, int n);
// Clearing the transmit frequency takes the transmit tone along.
void ClearTransmit(TImage &image, int n);

// A channel as the history names its steps: "Channel 3", in the language's word for a channel.
QString ChannelStepName(int n);

// Channel numbers as a person says them: "channel 4", "channels 4 and 6", "channels 1, 3 and
// 5 to 11" (a run of three or more is a range). The numbers in any order; empty for none.
QString ChannelNumbersText(QList<int> channels);

// Whole channels as rows, for the channel table's row commands. Each works on channels
// 1..channelCount and moves whole records, so flag bits no column shows travel with them.
// Inserts count empty channels at channel at; the channels from at on move down by count. The
// last count channels must be empty, else nothing changes and refusal says why.
bool InsertChannels(TImage &image, int at, int count, int channelCount, QString *refusal);
// Moves the channels one place up (by = -1) or down (by = 1) together; a channel they pass takes
// the place they left. False, with nothing changed, when one of them would leave 1..channelCount.
bool MoveChannels(TImage &image, QList<int> channels, int by, int channelCount);

// The message a frequency verdict brings (caption Caution): ErrRange for a value beyond the
// model's limits, OutRange for one outside the band; empty for the others.
QString FrequencyWarning(TVerdict kind);
// The caution for a typed tone that is stored as another value or code (a ToneEntry verdict
// Snapped), naming both; empty for the others.
QString ToneWarning(const QString &typed, const TEntryVerdict &entry);

// The channel group of the printed report: an opening row, then for every channel with a
// receive frequency its number row and five rows of column pairs.
void AddChannelReportRows(TReportTables &tables, const TImage &image, int channelCount, const TChannelTexts &texts);
