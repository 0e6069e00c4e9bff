// zl6405s-soakdriver: reads and writes the virtual radio again and again in one process, as the
// desktop program's read and write windows do (a fresh port and task for every transfer), so
// that memory or descriptors a task leaves behind show without a process exit hiding them.
// Prints the failures, resident memory and open descriptors at the start and the end, and the
// median time per transfer.
//   zl6405s-soakdriver [TRANSFERS] [VIRTUAL-RADIO]     (default 200, the one beside the build)
#include "core/AllClass.h"
#include "core/Maindb.h"
#include "image/MemoryImage.h"
#include "link/TransferTask.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int TransferLimitMs = 60000;

long ResidentKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

int OpenDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

// One transfer as a read or write window runs it: a fresh port and task, OK, events until the
// result, then the port closed. True when it completed.
bool Transfer(bool write, const QString &device) {
  std::unique_ptr<TTransferTask> task;
  if (write) {
    auto writer = std::make_unique<TWriteTask>();
    writer->SetDocument(&AppState.Document);
    task = std::move(writer);
  } else {
    auto reader = std::make_unique<TReadTask>();
    reader->SetDocument(&AppState.Document);
    task = std::move(reader);
  }
  task->SetDevice(device);
  return RunTask(*task, TransferLimitMs).Result == TLinkOutcome::Completed;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
}

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int transfers = args.size() > 1 ? args[1].toInt() : 200;
  const QString radioProgram = args.size() > 2 ? args[2] : QStringLiteral(ZL_BIN_DIR "/zl6405s-virtual-radio");
  if (transfers < 2) {
    std::fprintf(stderr, "usage: zl6405s-soakdriver [TRANSFERS >= 2] [VIRTUAL-RADIO]\n");
    return 2;
  }
  QTemporaryDir dir;
  DataModuleCreate(dir.path());
  StartWithBlankImage();

  QProcess radio;
  radio.start(radioProgram, {QStringLiteral("--save"), dir.filePath(QStringLiteral("radio.bin"))});
  if (!radio.waitForStarted(10000) || !radio.waitForReadyRead(10000)) {
    std::fprintf(stderr, "soak driver: the virtual radio %s did not start\n", qPrintable(radioProgram));
    return 1;
  }
  const QString device = QString::fromLocal8Bit(radio.readLine()).trimmed();

  const long rssStart = ResidentKb();
  const int fdStart = OpenDescriptors();
  long rssWarm = 0;
  int fdWarm = 0;
  int failures = 0, mismatches = 0;
  std::vector<double> readMs, writeMs;
  QByteArray written;
  for (int i = 0; i < transfers; ++i) {
    const bool write = i % 2 == 1;   // read first: the radio's own memory, then write it back
    QElapsedTimer t;
    t.start();
    const bool ok = Transfer(write, device);
    (write ? writeMs : readMs).push_back(double(t.nsecsElapsed()) / 1e6);
    const QByteArray radioPart = AppState.Image.Bytes(Layout::RadioStart, Layout::RadioSize);
    if (!ok) {
      ++failures;
      std::fprintf(stderr, "transfer %d (%s) failed\n", i + 1, write ? "write" : "read");
    } else if (write) {
      written = radioPart;
    } else if (!written.isEmpty() && radioPart != written) {
      ++mismatches;   // a read must bring back exactly what the last write sent
      std::fprintf(stderr, "transfer %d: the read differs from what was written\n", i + 1);
    }
    if (i == 1) {   // after the first read and write: Qt's and the system's one-time set-up is done
      rssWarm = ResidentKb();
      fdWarm = OpenDescriptors();
    }
  }
  const long rssEnd = ResidentKb();
  const int fdEnd = OpenDescriptors();
  radio.terminate();
  radio.waitForFinished(10000);

  std::printf("in-process transfers:    %d (%zu reads, %zu writes), failures %d, reads differing from the write %d (target 0)\n",
              transfers, readMs.size(), writeMs.size(), failures, mismatches);
  std::printf("resident memory:         start %ld kB, after the first read and write %ld kB, end %ld kB: "
              "growth %ld kB (target < 1024)\n", rssStart, rssWarm, rssEnd, rssEnd - rssWarm);
  std::printf("open descriptors:        start %d, after the first read and write %d, end %d: growth %d (target 0)\n",
              fdStart, fdWarm, fdEnd, fdEnd - fdWarm);
  std::printf("median time per transfer: read %.0f ms, write %.0f ms\n", Median(readMs), Median(writeMs));
  return failures || mismatches || rssEnd - rssWarm >= 1024 || fdEnd != fdWarm ? 1 : 0;
}
