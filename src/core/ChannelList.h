#pragma once
// Channel lists: the channels of an image as CSV text in the column layout that spreadsheet
// users exchange between radios, and such a list checked row by row and stored into an image.
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TChannelTexts;

// The columns of a channel list, in the order export writes them.
const QStringList &ChannelListColumns();

// The channels 1..channelCount of image with a receive frequency, one row each after the header
// row, as UTF-8 with CRLF line ends.
QByteArray ExportChannelList(const TImage &image, int channelCount);
// The given channels in the same layout, each a row; an empty channel is a row with its number
// alone (what the channel table copies to the clipboard).
QByteArray ChannelListText(const TImage &image, const QList<int> &channels);

// The given channels as the channel table shows them in columns (shown with texts): a row of
// tab-separated cells each, no header row, as a spreadsheet takes cells from the clipboard.
QString ChannelCellsText(const TImage &image, const QList<int> &channels, const TChannelTexts &texts,
                         const QList<int> &columns);

// What the check of a list found about one row (Line 0: the file as a whole).
struct TListNote {
  enum TKind { Refused, Changed, Warning } Kind = Refused;
  int Line = 0;
  QString Column;   // the column's name as the header gives it; empty for the whole row
  QString Reason;
  QString Text() const;   // "line 3, Frequency: reason"
};

// One row that can be stored: the channel and its whole 16-byte record as it will be.
struct TListRow {
  int Line = 0;
  int Channel = 0;
  QByteArray Record;
  bool Changed = false;   // a value was snapped or normalised on the way
};

struct TChannelListCheck {
  QString FileError;          // the file cannot be read as a channel list; nothing else is set
  QList<TListRow> Rows;       // every row that can be stored
  QList<TListNote> Notes;     // refusals, changes and warnings, in line order
  QStringList Ignored;        // columns with values this radio has no place for
  QList<int> RefusedChannels; // channels named by refused rows
  int RefusedRows = 0;        // every refused row, named in Notes or not
  int UnnamedRefusals = 0;    // refused rows past the first hundred: counted, without notes
  int RefusedCount() const;
  int ChangedCount() const;
  // The texts of the refusals (refused) or of the other notes, one a line.
  QString NoteLines(bool refused) const;
  // What is said of the refused rows that have no notes; empty when every one has.
  QString MoreRefusals() const;
};

// Reads a channel list and checks every
// row as the channel table checks typed values: the frequencies against the model's limits and
// the band, on the channel raster; the tones as the tone boxes take them. A row for a channel
// of base starts from its record, so bytes no column holds stay as they are; a value that is
// exactly what the channel holds is kept as it is (with a warning where the table would not take
// it typed), so an exported list always checks and stores back unchanged. A whole number written
// with a zero fraction ("1.0") is that number.
// The file is UTF-8 with or without a byte-order mark, UTF-16 with one, or else 8-bit text read
// as the settings files are (GB18030); CRLF or LF. Its header row tells the separator (',', ';'
// or tab); in a ';' list a number's decimal comma is read as a point. A spreadsheet's own file is
// refused with "save it as CSV first".
TChannelListCheck CheckChannelList(const QByteArray &csv, const TImage &base, int channelCount,
                                   const TFrequencyLimits &limits);

// Channels pasted into the channel table: the rows of text (comma- or tab-separated, with or
// without a header row) go to channel at and those after it, whatever their Location says.
// Without a header row, tab-separated cells are the channel table's tableColumns (shown with
// tableTexts), checked as the table checks typed cells; other rows, and rows with more cells
// than those columns, are in the export's order. A row without frequency empties its channel; a
// row past the model's last channel is refused. A text larger than a list file may be is refused
// whole.
TChannelListCheck CheckPastedChannels(const QString &text, const TImage &base, int at, int channelCount,
                                      const TFrequencyLimits &limits, const TChannelTexts *tableTexts = nullptr,
                                      const QList<int> &tableColumns = {});

struct TListApplyResult {
  bool Applied = false;   // false: refused rows and no skipping asked for; image untouched
  int Imported = 0;
  int Changed = 0;    // imported channels whose record now differs from before
  int Adjusted = 0;   // values put on the raster or normalised on the way
  int Refused = 0, Cleared = 0;
  // "16 channels imported (2 changed), 0 rows refused", with ", 1 value adjusted" inside the
  // brackets when values were adjusted and ", 3 channels cleared" at the end when any were.
  QString Summary() const;
};

// Stores the checked rows into image. With refused rows nothing is stored unless skipInvalid;
// skipped rows leave their channels as they were. replace clears every other channel the list
// does not name. A list whose every row is refused stores and clears nothing.
TListApplyResult ApplyChannelList(TImage &image, const TChannelListCheck &check, int channelCount, bool replace,
                                  bool skipInvalid);

// "1 channel", "2 channels": a count with its noun.
QString Counted(int n, const char *one, const char *many);

// Splits CSV text into records of fields; lines gives each record's first line. False, with
// error set, for a quoted field that is never closed.
bool ParseCsv(const QString &text, QList<QStringList> &records, QList<int> &lines, QString *error,
              QChar separator = QLatin1Char(','));
QString CsvField(const QString &field);   // quoted when it holds a comma, quote or line break

// A channel list file read whole (a regular file of at most MaxChannelListSize bytes), and
// written through a temporary file; error names the file.
constexpr qint64 MaxChannelListSize = 4 * 1024 * 1024;
bool ReadChannelListFile(const QString &path, QByteArray *csv, QString *error);
bool WriteChannelListFile(const QString &path, const QByteArray &csv, QString *error);
