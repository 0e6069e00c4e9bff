/*
 * Gives each row command its menu name, translated wording and key, and runs it on the model.
 * RunRowCommand sorts the channels, drops duplicates and clips them to 1..rowCount. Each command
 * that changes channels then goes through model.EditChannels as one history step named by the
 * command's caption. A copy puts two clipboard formats on the clipboard, and a paste prefers the
 * program's own. A refusal is shown as a caution by Refuse and leaves the image as it was.
 */
#include "channels/ChannelRowCommands.h"
#include "channels/ChannelModel.h"
#include "core/ChannelList.h"
#include "core/Language.h"
#include "core/ShowMsg.h"
#include "core/WindowTexts.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

QString RowCommandName(TRowCommand command) {
  switch (command) {
  case TRowCommand::Copy: return QStringLiteral("nCopyChannels");
  case TRowCommand::Cut: return QStringLiteral("nCutChannels");
  case TRowCommand::Paste: return QStringLiteral("nPasteChannels");
  case TRowCommand::Delete: return QStringLiteral("nDeleteChannels");
  case TRowCommand::Insert: return QStringLiteral("nInsertChannels");
  case TRowCommand::MoveUp: return QStringLiteral("nMoveChannelsUp");
  case TRowCommand::MoveDown: return QStringLiteral("nMoveChannelsDown");
  }
  // An empty name for a value outside the enumeration.
  return QString();
}

QString RowCommandMenuText(TRowCommand command) {
  QString builtIn;
  switch (command) {
  case TRowCommand::Copy: builtIn = QStringLiteral("Cop&y Channels"); break;
  case TRowCommand::Cut: builtIn = QStringLiteral("Cu&t Channels"); break;
  case TRowCommand::Paste: builtIn = QStringLiteral("&Paste Channels"); break;
  case TRowCommand::Delete: builtIn = QStringLiteral("&Delete Channels"); break;
  case TRowCommand::Insert: builtIn = QStringLiteral("I&nsert Empty Channels"); break;
  case TRowCommand::MoveUp: builtIn = QStringLiteral("&Move Channels Up"); break;
  case TRowCommand::MoveDown: builtIn = QStringLiteral("Move Channels Do&wn"); break;
  }
  // The main window's entry, as its language file words it.
  return TWindowTexts(QStringLiteral("fMainFrm")).Caption(RowCommandName(command), builtIn);
}

// Built from the menu text, so the history step carries the same translated words.
QString RowCommandCaption(TRowCommand command) { return WithoutAccessKey(RowCommandMenuText(command)); }

QKeySequence RowCommandKey(TRowCommand command) {
  switch (command) {
  case TRowCommand::Copy: return QKeySequence(QStringLiteral("Ctrl+C"));
  case TRowCommand::Cut: return QKeySequence(QStringLiteral("Ctrl+Shift+X"));   // Ctrl+X ends the program
  case TRowCommand::Paste: return QKeySequence(QStringLiteral("Ctrl+Shift+V"));  // Ctrl+V is the print preview
  case TRowCommand::Delete: return QKeySequence(Qt::Key_Delete);
  case TRowCommand::Insert: return QKeySequence(Qt::Key_Insert);
  case TRowCommand::MoveUp: return QKeySequence(QStringLiteral("Ctrl+Shift+Up"));
  case TRowCommand::MoveDown: return QKeySequence(QStringLiteral("Ctrl+Shift+Down"));
  }
  return QKeySequence();
}

namespace {
void Refuse(const QString &text, const QString &details = QString()) {
  ShowMsg(Messages.Caution, text, MsgInfo, details);
}

// The program's own copy: the channel list, which keeps every setting of a channel; the cells
// beside it as plain text are what other programs take.
const QString ChannelListMime = QStringLiteral("application/x-zl6405s-channel-list");

void Copy(const TChannelTableModel &model, const QList<int> &channels, const QList<int> &columns) {
  // The clipboard takes ownership of the QMimeData.
  auto *data = new QMimeData;
  // Plain-text cells in the visible columns' order for other programs, and the full channel list
  // for a paste here.
  data->setText(ChannelCellsText(model.ChannelImage(), channels, model.Texts(), columns));
  data->setData(ChannelListMime, ChannelListText(model.ChannelImage(), channels));
  QGuiApplication::clipboard()->setMimeData(data);
}

QList<int> Paste(TChannelTableModel &model, int at, const QList<int> &columns) {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  // The program's own format is preferred because it keeps every setting; otherwise the plain
  // text, such as spreadsheet cells, is read.
  const bool own = data && data->hasFormat(ChannelListMime);
  const QString text = own ? QString::fromUtf8(data->data(ChannelListMime)) : QGuiApplication::clipboard()->text();
  // The text is checked against the rows from the paste point, the row count, the current
  // frequency limits and the visible columns before anything is written.
  const TChannelListCheck check = CheckPastedChannels(text, model.ChannelImage(), at, model.rowCount(),
                                                      CurrentFrequencyLimits(), &model.Texts(), columns);
  if (!check.FileError.isEmpty()) {
    Refuse(LangText("PasteNoChannels", "The clipboard holds no channels to paste: %1.").arg(check.FileError));
    return {};
  }
  // All or nothing, as a channel list is imported: a row that cannot be stored stops the paste.
  if (check.RefusedCount() > 0) {
    const QString refusals = check.NoteLines(true);
    // The message shows the first refusal line; the details hold all of them.
    Refuse(LangText("PasteRefused", "Nothing was pasted: %1.").arg(refusals.section(QLatin1Char('\n'), 0, 0)), refusals);
    return {};
  }
  if (!model.EditChannels(RowCommandCaption(TRowCommand::Paste), [&](TImage &image) {
        // If the list is not applied, EditChannels restores the image and records no step.
        return ApplyChannelList(image, check, model.rowCount(), false, false).Applied;
      }))
    return {};
  QList<int> pasted;
  // The channels the rows landed on, to be selected.
  for (const TListRow &row : check.Rows) pasted << row.Channel;
  return pasted;
}
}

QList<int> RunRowCommand(TRowCommand command, TChannelTableModel &model, QList<int> channels, QList<int> columns) {
  // No columns means all columns, in model order.
  if (columns.isEmpty())
    for (int c = 0; c < ChannelColumnCount; ++c) columns << c;
  std::sort(channels.begin(), channels.end());
  channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
  const int count = model.rowCount();
  // For example, {5, 3, 3, 0} in a table of 4 rows leaves {3}.
  channels.erase(std::remove_if(channels.begin(), channels.end(), [&](int n) { return n < 1 || n > count; }),
                 channels.end());
  if (channels.isEmpty()) return {};
  const QString name = RowCommandCaption(command);
  switch (command) {
  case TRowCommand::Copy:
  case TRowCommand::Cut:
    Copy(model, channels, columns);
    if (command == TRowCommand::Copy) return channels;
    // A cut is a copy followed by a delete.
    [[fallthrough]];
  case TRowCommand::Delete:
    model.EditChannels(name, [&](TImage &image) {
      for (int n : channels) ClearChannel(image, n);
      return true;
    });
    return channels;
  case TRowCommand::Insert: {
    QString refusal;
    // k empty channels go in at the lowest selected channel, within the count rows.
    const int at = channels.front(), k = int(channels.size());
    if (!model.EditChannels(name, [&](TImage &image) { return InsertChannels(image, at, k, count, &refusal); })) {
      // The message InsertChannels gave for refusing.
      Refuse(refusal);
      return {};
    }
    return channels;
  }
  case TRowCommand::MoveUp:
  case TRowCommand::MoveDown: {
    const int by = command == TRowCommand::MoveUp ? -1 : 1;
    if (!model.EditChannels(name, [&](TImage &image) { return MoveChannels(image, channels, by, count); }))
      return {};   // already at the top or the bottom
    // The selection follows the moved channels: {3, 4} moved up becomes {2, 3}.
    for (int &n : channels) n += by;
    return channels;
  }
  // A paste starts at the lowest selected channel.
  case TRowCommand::Paste: return Paste(model, channels.front(), columns);
  }
  return {};
}
