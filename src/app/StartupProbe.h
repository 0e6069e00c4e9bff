#pragma once
// Start-up benchmark probe of the desktop program, shared with the reference window that
// bench/startup.sh builds, so that both are timed the same way. With ZL_BENCH_T0 set to the
// launch time (ns since the epoch), it prints how long it took until a table's cells had been
// painted and the window had been flushed, and the processor time the process had used by then
// (less disturbed by other work on the machine), then the resident memory after a second of
// idling, and quits. Without the variable it does nothing.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>

class TStartupProbe : public QObject {
public:
  static void InstallIfAsked() {
    const QByteArray t0 = qgetenv("ZL_BENCH_T0");
    if (t0.isEmpty()) return;
    qApp->installEventFilter(new TStartupProbe(t0.toLongLong(), qApp));
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (Seen || event->type() != QEvent::Paint) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    auto *table = w ? qobject_cast<QTableView *>(w->parentWidget()) : nullptr;
    if (!table || table->viewport() != w) return false;
    Seen = true;
    // The paint pass that draws the cells ends with the flush of the window; this runs after it,
    // before work a program has put off until then at a lower priority.
    QTimer::singleShot(0, this, [this] {
      timespec cpu {};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
      const qint64 nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
      std::printf("startup_ms %.1f\n", double(nowNs - LaunchNs) / 1e6);
      std::printf("startup_cpu_ms %.1f\n", double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
      std::fflush(stdout);
      QTimer::singleShot(1000, this, [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
          for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
              std::printf("rss_kb %s\n", line.mid(6).trimmed().split(' ').first().constData());
        std::fflush(stdout);
        QApplication::exit(0);
      });
    });
    return false;
  }

private:
  TStartupProbe(qint64 launchNs, QObject *parent) : QObject(parent), LaunchNs(launchNs) {}
  qint64 LaunchNs;
  bool Seen = false;
};
