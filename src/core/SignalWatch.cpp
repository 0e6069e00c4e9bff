/*
 * Turns caught signals into a Qt signal through a pipe: the handler records the first signal and
 * writes its number as one byte into the non-blocking pipe. A notifier on the read end runs
 * ReadPipe in the event loop, which emits Caught once per byte. Pipe, FirstSignal and Previous are
 * file-level state, so only one watch can be active.
 */
#include "core/SignalWatch.h"
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {
int Pipe[2] = {-1, -1};
volatile std::sig_atomic_t FirstSignal = 0;
std::map<int, struct sigaction> Previous;

// Async-signal-safe only: a store and a write.
void Handler(int signal) {
  if (FirstSignal == 0) FirstSignal = signal;
  const int saved = errno;
  const char byte = char(signal);
  [[maybe_unused]] const ssize_t n = ::write(Pipe[1], &byte, 1);
  errno = saved;
}
}

TSignalWatch::TSignalWatch(std::initializer_list<int> which, QObject *parent) : QObject(parent) {
  // A pipe that is already open means another watch is live; this one then stays inactive and
  // installs no handlers.
  if (Pipe[0] >= 0 || ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  FirstSignal = 0;
  Notifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
  connect(Notifier.get(), &QSocketNotifier::activated, this, &TSignalWatch::ReadPipe);
  for (const int s : which) {
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;   // a write to the radio or a file goes on where it was
    struct sigaction before {};
    if (::sigaction(s, &action, &before) == 0) Previous[s] = before;
  }
}

TSignalWatch::~TSignalWatch() {
  if (!Notifier) return;
  for (const auto &[s, before] : Previous) ::sigaction(s, &before, nullptr);
  Previous.clear();
  Notifier.reset();
  ::close(Pipe[0]);
  ::close(Pipe[1]);
  Pipe[0] = Pipe[1] = -1;
}

int TSignalWatch::Signal() const { return Notifier ? int(FirstSignal) : 0; }

void TSignalWatch::ReadPipe() {
  char bytes[16];
  ssize_t n;
  while ((n = ::read(Pipe[0], bytes, sizeof bytes)) > 0)
    for (ssize_t i = 0; i < n; ++i) emit Caught(int(quint8(bytes[i])));
}
