#pragma once
// Signals that end the program (Ctrl+C, SIGTERM, a closed terminal) turned into an event of the
// event loop, so that the program can leave the radio and its files in order before it exits.
// The handler only writes the signal's number into a pipe; everything else runs on the thread
// that owns the watch, when its event loop gets there.
#include <QObject>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

class TSignalWatch : public QObject {
  Q_OBJECT
public:
  // Catches the signals given until the watch is destroyed, which puts the earlier handlers
  // back. One watch at a time.
  explicit TSignalWatch(std::initializer_list<int> which, QObject *parent = nullptr);
  ~TSignalWatch() override;
  bool Active() const { return Notifier != nullptr; }
  // The first signal caught (0: none yet); seen at once, before the event loop has run.
  int Signal() const;
  // The exit status of a program ended by a signal, as a shell reports it: 128 + its number.
  static int ExitStatus(int signal) { return 128 + signal; }

signals:
  void Caught(int signal);   // once for each signal caught

private:
  void ReadPipe();
  std::unique_ptr<QSocketNotifier> Notifier;
};
