#pragma once
// The channel table's row commands: channels copied to the clipboard as a channel list, pasted
// from it (a list copied here or cells from a spreadsheet), cut, cleared, inserted and moved.
// Each change is one step of the document's history.
#include <QKeySequence>
#include <QList>
#include <QString>

class TChannelTableModel;

enum class TRowCommand { Copy, Cut, Paste, Delete, Insert, MoveUp, MoveDown };

// The objectName of a command's menu entry in the main window, the key of its text.
QString RowCommandName(TRowCommand command);
// The menu entry of a command in the current language, with its access key ('&'; clear of the
// Edit menu's other keys).
QString RowCommandMenuText(TRowCommand command);
// The same without the access key: the name its step has in the history.
QString RowCommandCaption(TRowCommand command);
// Its key. Delete and Insert act only in the channel table; the others are the main window's too.
QKeySequence RowCommandKey(TRowCommand command);
constexpr TRowCommand RowCommands[] = {TRowCommand::Copy,   TRowCommand::Cut,    TRowCommand::Paste,
                                       TRowCommand::Delete, TRowCommand::Insert, TRowCommand::MoveUp,
                                       TRowCommand::MoveDown};

// Runs command on channels (at least one, in any order) of the model's image. A refusal is shown
// and changes nothing. Gives the channels to select afterwards: moved channels where they went,
// pasted ones where they landed; empty when nothing was done. columns: the table's visible
// columns in their order (empty: all), which a copy puts on the clipboard as tab-separated cells
// beside the channel list, and in which cells pasted without a header row are read.
QList<int> RunRowCommand(TRowCommand command, TChannelTableModel &model, QList<int> channels,
                         QList<int> columns = {});
