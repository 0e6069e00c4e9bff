#pragma once
// Fixtures of the main-window tests: scripted file dialogs, and the window fixtures.
#include "WindowSupport.h"
#include "ui/FileDialogs.h"
#include <deque>

// Answers the open and save dialogs from a queue of paths ("" = cancel) and records each call
// with the folder the dialog started in.
class TFileScript {
public:
  TFileScript() {
    Previous = SetFileDialogHandler([this](QWidget *, TFileDialogKind kind, const QString &folder) {
      Kinds.push_back(kind);
      Folders << folder;
      if (Paths.empty()) return QString();
      const QString p = Paths.front();
      Paths.pop_front();
      return p;
    });
  }
  ~TFileScript() { SetFileDialogHandler(Previous); }
  void Answer(const QString &path) { Paths.push_back(path); }
  std::vector<TFileDialogKind> Kinds;
  QStringList Folders;
  std::deque<QString> Paths;

private:
  TFileDialogHandler Previous;
};
