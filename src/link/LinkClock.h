#pragma once
// The link's sense of time: pauses and one-shot timers. The real clock waits and uses QTimer;
// tests put a fake clock in its place.
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

// A one-shot timer. Start on a running timer does not restart its interval.
class TLinkTimer {
public:
  virtual ~TLinkTimer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

class TLinkClock {
public:
  virtual ~TLinkClock() = default;
  // The link is held for ms: no port event and no timer of this clock is handled during a
  // pause; they come after it, in order, as on a blocked thread.
  virtual void Pause(int ms) = 0;
  virtual std::unique_ptr<TLinkTimer> NewTimer(int intervalMs, std::function<void()> onTimeout) = 0;
  // Milliseconds on a clock that only moves forward, for measuring how long the radio takes.
  virtual qint64 Millis() = 0;
};

// A pause runs the thread's other events meanwhile (a window repaints, its buttons answer),
// with socket notifiers (the port's) held, and this clock's timers held until it is over.
class TRealLinkClock : public TLinkClock {
public:
  ~TRealLinkClock() override;
  void Pause(int ms) override;
  std::unique_ptr<TLinkTimer> NewTimer(int intervalMs, std::function<void()> onTimeout) override;
  qint64 Millis() override;
  bool Pausing() const { return Depth > 0; }

private:
  friend class TQtLinkTimer;
  void Hold(class TQtLinkTimer *timer);
  void Forget(class TQtLinkTimer *timer);
  int Depth = 0;
  std::vector<class TQtLinkTimer *> Held;   // fell due during a pause, in order
};
