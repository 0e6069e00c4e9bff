#pragma once
// The open and save dialogs for data files and channel lists, behind a replaceable handler so that tests can
// choose a path (or cancel) without a person at the screen.
#include "core/Document.h"
#include <QString>
#include <functional>

class QWidget;

// Returns the chosen path, or an empty text when the user cancelled.
using TFileDialogHandler = std::function<QString(QWidget *parent, TFileDialogKind kind)>;

QString ChooseDataFile(QWidget *parent, TFileDialogKind kind);
// Installs a handler and returns the previous one; an empty handler restores the desktop dialogs.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);
