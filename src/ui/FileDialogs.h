#pragma once
// The open and save dialogs for data files and channel lists, behind a replaceable handler so that tests can
// choose a path (or cancel) without a person at the screen.
#include "core/Document.h"
#include <QString>
#include <functional>

class QWidget;

// Returns the chosen path, or an empty text when the user cancelled. The dialog starts in folder
// (empty: wherever the desktop's dialog starts).
// suggested: the file name the dialog offers (empty: none).
using TFileDialogHandler =
    std::function<QString(QWidget *parent, TFileDialogKind kind, const QString &folder, const QString &suggested)>;

// Every dialog starts in the folder last used in one, or in that of the data file last opened or
// saved (core/RecentFiles.h), while it is there.
QString ChooseDataFile(QWidget *parent, TFileDialogKind kind, const QString &suggested = QString());
// Installs a handler and returns the previous one; an empty handler restores the desktop dialogs.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);
