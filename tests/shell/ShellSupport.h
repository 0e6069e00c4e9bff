#pragma once
// Fixtures of the main-window tests: scripted file dialogs, and the window fixtures.
#include "TestSupport.h"
#include "WindowSupport.h"
#include "shell/MainFrm.h"
#include "ui/FileDialogs.h"
#include <deque>
#include <memory>

// Answers the open and save dialogs from a queue of paths ("" = cancel) and records each call
// with the folder the dialog started in and the file name it offered.
class TFileScript {
public:
  TFileScript() {
    Previous = SetFileDialogHandler([this](QWidget *, TFileDialogKind kind, const QString &folder, const QString &suggested) {
      Kinds.push_back(kind);
      Folders << folder;
      Suggested << suggested;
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
  QStringList Suggested;
  std::deque<QString> Paths;

private:
  TFileDialogHandler Previous;
};

// A fresh program with scripted message boxes and file dialogs, and its main window once
// OpenWindow has made it. Test classes derive from it and call SetUp and TearDown from their
// init and cleanup slots.
struct TMainWindowFixture {
  std::unique_ptr<TFreshState> State;
  std::unique_ptr<TMsgScript> Msgs;
  std::unique_ptr<TFileScript> Files;
  std::unique_ptr<TfMainFrm> W;

  void SetUp() {
    State = std::make_unique<TFreshState>(false);
    Msgs = std::make_unique<TMsgScript>();
    Files = std::make_unique<TFileScript>();
  }
  void OpenWindow(const QSize &size = QSize()) {
    W = std::make_unique<TfMainFrm>();
    if (size.isValid()) W->resize(size);
    W->show();
    Activate(W.get());
  }
  // The window goes without its exit questions.
  void TearDown() {
    if (W) {
      AppState.Document.ReplaceImage(AppState.Image, false);
      W->CloseAgreed = true;
      W.reset();
    }
    Files.reset();
    Msgs.reset();
    State.reset();
  }
};
