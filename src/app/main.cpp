// ZL-6405s programming software: the desktop program.
#include "core/AllClass.h"
#include "core/AppPaths.h"
#include "core/Maindb.h"
#include "core/SignalWatch.h"
#include "link/LinkLog.h"
#include "shell/MainFrm.h"
#include "ui/MsgBox.h"
#include "ui/TranslateForm.h"
#include "StartupProbe.h"
#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
// --help and --version answer before any window or display is needed.
bool AnswerInfoOption(int argc, char **argv) {
  if (argc != 2) return false;
  const char *arg = argv[1];
  if (std::strcmp(arg, "--version") == 0) {
    std::printf("zl6405s %s\n", ZL_VERSION);
    return true;
  }
  if (std::strcmp(arg, "--help") != 0 && std::strcmp(arg, "-h") != 0) return false;
  std::printf(
      "Usage: zl6405s [FILE.dat]\n\n"
      "Programming software for the ZL-6405s radios (UHF model 6405, VHF model 5405): reads the radio\n"
      "over a serial programming cable, edits its 16 channels and radio-wide settings, writes them back,\n"
      "keeps the programming in data files (*.dat) and prints it.\n\n"
      "Arguments:\n"
      "  FILE.dat\n"
      "      Open this data file at start.\n\n"
      "Options:\n"
      "  -h, --help\n"
      "      Show this help and exit.\n"
      "  --version\n"
      "      Show the version and exit.\n\n"
      "Environment:\n"
      "  ZL6405S_LINK_LOG=FILE\n"
      "      Add what goes over the line in every transfer to FILE (made when missing): each frame\n"
      "      sent and received in hex, with its time in ms and the transfer's phase, then the outcome.\n"
      "      Without it, Help, Save Link Log saves the last transfer's log.\n\n"
      "Exit status:\n  0 when the program ends normally.\n\n%s\n",
      FilesHelp().toLocal8Bit().constData());
  return true;
}
}

int main(int argc, char **argv) {
  if (AnswerInfoOption(argc, argv)) return 0;
  QApplication app(argc, argv);
  TStartupProbe::InstallIfAsked();
  QApplication::setApplicationName(QStringLiteral("ZL-6405s"));
  InstallMessageBox();
  DataModuleCreate();
  // Qt's buttons and dialogs speak the language whose messages were just loaded.
  TranslateQtTexts(AppState.LanguageName);
  // A field report starts from the link log: every transfer's lines are added to this file.
  const QString linkLog = qEnvironmentVariable("ZL6405S_LINK_LOG");
  QString linkLogError;
  if (!linkLog.isEmpty() && !ProgramLinkLog().SetFile(linkLog, &linkLogError))
    std::fprintf(stderr, "zl6405s: ZL6405S_LINK_LOG: %s\n", qPrintable(linkLogError));
  int result;
  {
    TfMainFrm mainFrm;
    mainFrm.showMaximized();
    // A data file given on the command line (a double-click on a .dat file) opens at once.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) mainFrm.LoadFile(args.at(1));
    // Unsaved work a logout or a killed terminal ended: offered back over the file just opened,
    // which has nothing unsaved to lose.
    mainFrm.OfferRecovery();
    // A logout or a killed terminal: a transfer stops in order, unsaved work is kept. (Ctrl+C in
    // the terminal that started the program still ends it at once.)
    TSignalWatch endings({SIGTERM, SIGHUP});
    QObject::connect(&endings, &TSignalWatch::Caught, &mainFrm, &TfMainFrm::SignalCaught);
    result = app.exec();   // the main window writes the settings as it closes
  }
  return result;
}
