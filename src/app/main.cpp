// ZL-6405s programming software: the desktop program.
#include "core/AppPaths.h"
#include "core/Maindb.h"
#include "shell/MainFrm.h"
#include "shell/MsgBox.h"
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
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
      "Exit status:\n  0 when the program ends normally.\n\n%s\n",
      FilesHelp().toLocal8Bit().constData());
  return true;
}

// Benchmark hook: with ZL_BENCH_T0 set to the launch time (ns since the epoch), the program
// prints how long it took until the main window showed its filled channel table, then its
// resident memory after a second of idling, and quits.
void StartBenchmark(const QByteArray &t0) {
  const qint64 launchNs = t0.toLongLong();
  QTimer::singleShot(0, [launchNs] {
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    std::printf("startup_ms %.1f\n", double(nowNs - launchNs) / 1e6);
    QTimer::singleShot(1000, [] {
      QFile status(QStringLiteral("/proc/self/status"));
      if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
          if (line.startsWith("VmRSS:")) std::printf("rss_kb %s\n", line.mid(6).trimmed().split(' ').first().constData());
      std::fflush(stdout);
      QApplication::exit(0);
    });
  });
}
}

int main(int argc, char **argv) {
  if (AnswerInfoOption(argc, argv)) return 0;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZL-6405s"));
  InstallMessageBox();
  DataModuleCreate();
  int result;
  {
    TfMainFrm mainFrm;
    mainFrm.showMaximized();
    // A data file given on the command line (a double-click on a .dat file) opens at once.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) mainFrm.LoadFile(args.at(1));
    const QByteArray t0 = qgetenv("ZL_BENCH_T0");
    if (!t0.isEmpty()) StartBenchmark(t0);
    result = app.exec();   // the main window writes the settings as it closes
  }
  return result;
}
