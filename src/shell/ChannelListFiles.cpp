/*
 * Imports a CSV channel list into the open document's image and exports the image's channels to
 * one. Import reads the file and checks it against the image, channel count and limits. It can
 * then ask two questions, both defaulting to No: whether to go on despite refused rows, and
 * whether to empty the channels the list never names. The list is then applied through the table
 * model's EditChannels under one named step. Export suggests the data file's name with a .csv
 * extension and refuses to write over the open data file itself.
 */
#include "shell/ChannelListFiles.h"
#include "channels/ChannelModel.h"
#include "core/ChannelList.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "core/SafeFile.h"
#include "core/ShowMsg.h"
#include "ui/FileDialogs.h"
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
// The channels of the image that the list names in no row: what "clear the others" would empty.
QList<int> UnnamedChannels(const TChannelListCheck &check, const TDocument &document) {
  // Refused channels count as named, so a channel the list mentions but cannot store is left as it
  // is and never offered for clearing.
  QSet<int> named(check.RefusedChannels.begin(), check.RefusedChannels.end());
  for (const TListRow &r : check.Rows) named.insert(r.Channel);
  QList<int> unnamed;
  // Channels run from 1 to ChannelCount, and only those present in the image are listed. With 16
  // channels, rows for 1 to 4, channel 7 refused and channels 1 to 10 present, the result is 5, 6,
  // 8, 9 and 10.
  for (int n = 1; n <= document.ChannelCount; ++n)
    if (!named.contains(n) && ReadChannel(document.Image, n).Present) unnamed << n;
  return unnamed;
}
}

bool ImportChannels(QWidget *parent, TChannelTableModel &channels) {
  const TDocument &document = channels.ChannelDocument();
  const QString path = ChooseDataFile(parent, TFileDialogKind::ImportList);
  if (path.isEmpty()) return false;
  QByteArray csv;
  QString error;
  if (!ReadChannelListFile(path, &csv, &error)) {
    ShowMsg(Messages.Caution, error, MsgInfo);
    return false;
  }
  const TChannelListCheck check = CheckChannelList(csv, document.Image, document.ChannelCount, document.Limits());
  if (!check.FileError.isEmpty()) {
    ShowMsg(Messages.Caution, LangText("ListNotAList", "\"%1\" is not a channel list: %2").arg(path, check.FileError), MsgInfo);
    return false;
  }
  const int refused = check.RefusedCount();
  // With every row refused there is nothing left to import, so no question is asked.
  if (refused > 0 && check.Rows.isEmpty()) {
    ShowMsg(Messages.Caution, LangText("ListAllRefused", "Nothing was imported: every row of the list is refused."),
            MsgInfo, check.NoteLines(true));
    return false;
  }
  if (refused > 0) {
    const QString rows = (refused == 1 ? LangText("ListRowOne", "%1 row") : LangText("ListRowMany", "%1 rows")).arg(refused);
    const QString question = LangText("ListSomeRefused", "%1 of the list cannot be stored as written. Import the other "
                                                         "rows and leave these channels as they are?").arg(rows);
    // Anything but an explicit Yes abandons the import before the image is touched.
    if (ShowMsg(Messages.Caution, question, MsgQuestionDefaultNo, check.NoteLines(true)) != MsgYes) return false;
  }
  const QList<int> unnamed = UnnamedChannels(check, document);
  // The question is asked only when some present channel is unnamed; otherwise replace stays
  // false.
  const bool replace = !unnamed.isEmpty() &&
                       ShowMsg(Messages.Confirmation,
                               LangText("ListClearUnnamed", "Clear the channels the list does not name (%1)?")
                                   .arg(ChannelNumbersText(unnamed)),
                               MsgQuestionDefaultNo) == MsgYes;
  TListApplyResult result;
  // The lambda fills result, captured by reference, and hands Applied back to EditChannels; the
  // counts are read once the call returns.
  channels.EditChannels(LangText("ListImportStep", "Import Channels"), [&](TImage &image) {
    result = ApplyChannelList(image, check, document.ChannelCount, replace, true);
    return result.Applied;
  });
  if (!result.Applied) return false;
  // A list can apply with nothing imported or cleared: the summary still shows, but false is
  // returned.
  const bool changed = result.Imported > 0 || result.Cleared > 0;
  QString details = check.NoteLines(false);
  if (!check.Ignored.isEmpty())
    details += (details.isEmpty() ? QString() : QStringLiteral("\n")) +
               LangText("ListIgnored", "Ignored: %1 (this radio has no place for them)")
                   .arg(check.Ignored.join(LangText("ListComma", ", ")));
  ShowMsg(Messages.Confirmation, result.Summary() + QLatin1Char('.'), MsgInfo, details);
  return changed;
}

bool ExportChannels(QWidget *parent, const TDocument &document) {
  // The data file's name with the list's extension: radio.dat goes out as radio.csv.
  const QString dataFile = document.FileName;
  // completeBaseName drops only the last suffix, so "radio.v2.dat" is offered as "radio.v2.csv".
  const QString suggested = dataFile.isEmpty() ? QString() : QFileInfo(dataFile).completeBaseName() + QStringLiteral(".csv");
  const QString path = ChooseDataFile(parent, TFileDialogKind::ExportList, suggested);
  if (path.isEmpty()) return false;
  // The list's text over the data file it came from would lose the file's settings and identity.
  if (!dataFile.isEmpty() && SameFile(path, dataFile)) {
    ShowMsg(Messages.Caution,
            LangText("ExportOverData", "Cannot save \"%1\": it is the open data file, which is left as it is. "
                                       "Choose another name for the channel list.")
                .arg(QDir::toNativeSeparators(path)),
            MsgInfo);
    return false;
  }
  QString error;
  if (!WriteChannelListFile(path, ExportChannelList(document.Image, document.ChannelCount), &error)) {
    ShowMsg(Messages.Caution, error, MsgInfo);
    return false;
  }
  return true;
}
