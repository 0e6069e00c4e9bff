/*
 * Implements the real link clock: pauses that run a nested event loop, and one-shot QTimer
 * wrappers whose expiries wait for a pause to end. A pause raises a depth counter. A timer that
 * fires meanwhile marks itself due and registers with the clock instead of calling back. When the
 * outermost pause ends, the clock releases the held timers in the order they fell due, and each
 * one posts its callback to the event loop. A destroyed timer removes itself from the held list.
 */
#include "link/LinkClock.h"
#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

class TQtLinkTimer : public TLinkTimer {
public:
  TQtLinkTimer(TRealLinkClock &clock, int intervalMs, std::function<void()> onTimeout)
      : Clock(clock), OnTimeout(std::move(onTimeout)) {
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer);
    Timer.setInterval(intervalMs);
    QObject::connect(&Timer, &QTimer::timeout, &Timer, [this] {
      if (Clock.Pausing()) {
        Due = true;   // the link is held: the expiry is handled once the pause is over
        Clock.Hold(this);
        return;
      }
      OnTimeout();
    });
  }
  ~TQtLinkTimer() override { Clock.Forget(this); }
  void Start() override {
    // A held expiry counts as running, so Start neither restarts the interval nor drops it.
    if (!Timer.isActive() && !Due) Timer.start();
  }
  void Stop() override {
    Timer.stop();
    Due = false;
  }
  bool Active() const override { return Timer.isActive() || Due; }
  // After the pause: the held expiry, unless the timer was stopped meanwhile.
  void Release() {
    // Queued, so the callback runs after Pause has returned; a Stop before then clears Due and
    // cancels it.
    QMetaObject::invokeMethod(&Timer, [this] {
      if (!Due) return;
      Due = false;
      OnTimeout();
    }, Qt::QueuedConnection);
  }

private:
  TRealLinkClock &Clock;
  std::function<void()> OnTimeout;
  QTimer Timer;
  bool Due = false;
};

TRealLinkClock::~TRealLinkClock() = default;

void TRealLinkClock::Pause(int ms) {
  // Without an event loop to run (no application object), the thread sleeps.
  if (!QAbstractEventDispatcher::instance(QThread::currentThread())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  ++Depth;
  QDeadlineTimer deadline(ms, Qt::PreciseTimer);
  QEventLoop loop;
  QTimer end;
  end.setSingleShot(true);
  end.setTimerType(Qt::PreciseTimer);
  QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The end timer is re-armed with the remaining time until the deadline has passed.
  while (!deadline.hasExpired()) {
    end.start(int(qMax<qint64>(0, deadline.remainingTime())));
    loop.exec(QEventLoop::ExcludeSocketNotifiers);
  }
  // Nested pauses: only the outermost one releases.
  if (--Depth > 0) return;
  std::vector<TQtLinkTimer *> held;
  // Swapped out first, so a pause that starts later collects into an empty list.
  held.swap(Held);
  for (TQtLinkTimer *timer : held) timer->Release();
}

void TRealLinkClock::Hold(TQtLinkTimer *timer) {
  if (std::find(Held.begin(), Held.end(), timer) == Held.end()) Held.push_back(timer);
}

void TRealLinkClock::Forget(TQtLinkTimer *timer) { Held.erase(std::remove(Held.begin(), Held.end(), timer), Held.end()); }

std::unique_ptr<TLinkTimer> TRealLinkClock::NewTimer(int intervalMs, std::function<void()> onTimeout) {
  return std::make_unique<TQtLinkTimer>(*this, intervalMs, std::move(onTimeout));
}

qint64 TRealLinkClock::Millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
