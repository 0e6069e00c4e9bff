// fleet: one programming into a row of radios on one port, a radio at a time.
#include "cli/CliCommon.h"
#include "core/Document.h"
#include "core/Fleet.h"
#include "core/SignalWatch.h"
#include "link/FleetLink.h"
#include "link/FleetRun.h"
#include "link/LinkClock.h"
#include "link/PortList.h"
#include "link/SerialPort.h"
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {
// Lines from standard input, awaited in an event loop so that a signal ends the wait at once.
class TLineInput {
public:
  // A line (without its end), or false at the end of input or once a signal was caught.
  bool ReadLine(QString *line) {
    // The loop ends at the end of input or as soon as a signal has been caught, even when a
    // complete line is still buffered.
    while (!Ended && !CaughtSignal()) {
      const qsizetype end = Buffer.indexOf('\n');
      if (end >= 0) {
        *line = QString::fromLocal8Bit(Buffer.left(end)).trimmed();
        // Removes the line and its newline and keeps any bytes after it for the next call.
        Buffer.remove(0, end + 1);
        return true;
      }
      // A fresh event loop and notifier are made for each wait, so nothing stays connected between
      // calls.
      QEventLoop loop;
      QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
      bool ready = false;
      QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        ready = true;
        loop.quit();
      });
      QMetaObject::Connection signal;
      // Without LinkSignals, only input on standard input can wake the loop.
      if (LinkSignals) signal = QObject::connect(LinkSignals, &TSignalWatch::Caught, &loop, &QEventLoop::quit);
      // Checking again after the connection means a signal caught just before the connection does
      // not leave the loop waiting.
      if (!CaughtSignal()) loop.exec();
      QObject::disconnect(signal);
      if (!ready) continue;   // a signal: the wait ends without reading
      char bytes[256];
      // Reads up to 256 bytes at a time; an incomplete line stays in Buffer until its newline
      // arrives.
      const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      // End of file ends the input, EINTR and EAGAIN retry the wait, and any other read error also
      // ends the input.
      if (n > 0) Buffer.append(bytes, n);
      else if (n == 0 || (errno != EINTR && errno != EAGAIN)) Ended = true;
    }
    return false;
  }

private:
  QByteArray Buffer;
  bool Ended = false;
};

// A skipped radio counts as success, and a break and an interruption share ExitBroken. A value
// outside the listed outcomes also gives ExitBroken.
int StatusOf(TFleetOutcome outcome) {
  switch (outcome) {
  case TFleetOutcome::Programmed:
  case TFleetOutcome::Skipped: return ExitOk;
  case TFleetOutcome::PortError: return ExitPort;
  case TFleetOutcome::NoAnswer: return ExitNoAnswer;
  case TFleetOutcome::ModelRefused: return ExitModel;
  case TFleetOutcome::Broken:
  case TFleetOutcome::Interrupted: return ExitBroken;
  case TFleetOutcome::VerifyFailed: return ExitVerify;
  case TFleetOutcome::BackupFailed: return ExitFile;
  case TFleetOutcome::SerialRefused: return ExitUsage;
  }
  return ExitBroken;
}

// An unlisted step gives an empty name.
const char *StepName(TFleetStep step) {
  switch (step) {
  case TFleetStep::Reading: return "reading";
  case TFleetStep::Writing: return "writing";
  case TFleetStep::Verifying: return "verifying";
  }
  return "";
}

QString Usage() {
  return QStringLiteral("usage: fleet FILE.dat [--port P] [--count N] [--keep-serial | --serial FIRST] [--backup DIR] "
                        "[--log LOG.csv] [--force]");
}
}

int CmdFleet(const TCommandArgs &args) {
  const QStringList files = args.Positional();
  const bool portGiven = args.IsSet(QStringLiteral("port"));
  const QString port = args.Value(QStringLiteral("port"));
  if (files.size() != 1) return Fail(ExitUsage, Usage());
  // --port given but blank is refused rather than falling back to the default port.
  if (portGiven && port.trimmed().isEmpty())
    return Fail(ExitUsage, QStringLiteral("--port needs a port name (COM1) or a device path (/dev/ttyUSB0)"));
  if (args.IsSet(QStringLiteral("keep-serial")) && args.IsSet(QStringLiteral("serial")))
    return Fail(ExitUsage, QStringLiteral("--keep-serial and --serial exclude each other"));
  // -1 means no limit: radios are programmed until input ends.
  int count = -1;
  if (args.IsSet(QStringLiteral("count"))) {
    bool ok = false;
    count = args.Value(QStringLiteral("count")).toInt(&ok);
    // toInt fails on anything that is not a number, and 0 or a negative count is refused too.
    if (!ok || count < 1) return Fail(ExitUsage, QStringLiteral("--count needs a number of radios from 1"));
  }
  TFleetOptions options;
  // The serial options were checked above to exclude each other. With neither given, every radio
  // gets the file's own serial number.
  options.SerialMode = args.IsSet(QStringLiteral("keep-serial")) ? TFleetSerialMode::Keep
                     : args.IsSet(QStringLiteral("serial"))      ? TFleetSerialMode::Number
                                                                 : TFleetSerialMode::File;
  options.FirstSerial = args.Value(QStringLiteral("serial"));
  options.BackupDir = args.Value(QStringLiteral("backup"));
  options.LogPath = args.Value(QStringLiteral("log"));
  options.Force = args.IsSet(QStringLiteral("force"));
  options.FileName = files.first();
  // An option given with an empty value is refused instead of being treated as absent.
  if (args.IsSet(QStringLiteral("backup")) && options.BackupDir.isEmpty()) return Fail(ExitUsage, QStringLiteral("--backup needs a folder"));
  if (args.IsSet(QStringLiteral("log")) && options.LogPath.isEmpty()) return Fail(ExitUsage, QStringLiteral("--log needs a file name"));
  // The log gets lines added: a data file named by mistake would be spoilt.
  if (!options.LogPath.isEmpty() && OutputIsInput(options.LogPath, files)) return ExitFile;

  TDocument document;
  const QString refusal = OpenDataFileOrReason(document, files.first());
  if (!refusal.isEmpty()) return Fail(ExitFile, refusal);

  TPosixSerialPort serial;
  TRealLinkClock clock;
  TFleetLineLink link(serial, clock);
  // A value with a slash is a device path used as given. Otherwise the port name is upper-cased,
  // or DefaultPort is used when none is given, and options.Port records the port the run uses.
  if (port.contains('/')) {
    link.SetDevice(port);
    options.Port = port;
  } else {
    options.Port = port.isEmpty() ? DefaultPort() : port.toUpper();
    link.SetPortName(options.Port);
  }
  TFleetRun run(link, document, options);
  // Check runs before any radio is touched, so a bad option costs no transfer.
  const QString problem = run.Check();
  // The status is ExitUsage when the cause is a --serial FIRST that NumberedSerial refuses, and
  // ExitFile for any other problem.
  if (!problem.isEmpty()) return Fail(options.SerialMode == TFleetSerialMode::Number && !options.FirstSerial.isEmpty() &&
                                              !NumberedSerial(options.FirstSerial, 0, nullptr, nullptr)
                                          ? ExitUsage
                                          : ExitFile,
                                      problem);
  if (options.SerialMode == TFleetSerialMode::File)
    std::fprintf(stderr, "zl6405s-cli: every radio gets the file's serial number \"%s\" (--keep-serial keeps each radio's own)\n",
                 qPrintable(SerialText(document.Image.Bytes(Layout::Serial, Layout::SerialWidth))));

  TLineInput input;
  // The answer comes from the same TLineInput as the Enter prompts, so lines typed ahead are
  // shared between them. Only "y" or "yes", in any case, means yes. End of input or a signal
  // counts as no, and a newline then ends the open prompt line.
  run.SameRadioQuestion = [&input](const QString &serial) {
    std::fprintf(stderr, "The radio on the cable is the one just programmed (serial number %s). Program it again? [y/N] ",
                 qPrintable(serial));
    std::fflush(stderr);
    QString answer;
    const bool got = input.ReadLine(&answer);
    if (!got) std::fputc('\n', stderr);
    return got && (answer.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0 ||
                   answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0);
  };
  // Progress is drawn only when standard error is a terminal, and only when the block count has
  // changed.
  const bool tty = ::isatty(STDERR_FILENO);
  int lastBlocks = -1;
  run.Progress = [&](TFleetStep step, int blocks) {
    if (!tty || blocks == lastBlocks) return;
    lastBlocks = blocks;
    // The carriage return rewrites one line in place, for example "writing   12/N".
    std::fprintf(stderr, "\r%-9s %2d/%d", StepName(step), blocks, Frame::BlockCount);
    std::fflush(stderr);
  };
  QMetaObject::Connection interrupt;
  // A caught signal interrupts the radio being programmed. The connection captures run by
  // reference, so it is dropped after the loop.
  if (LinkSignals) interrupt = QObject::connect(LinkSignals, &TSignalWatch::Caught, [&run] { run.Interrupt(); });

  int status = ExitOk;
  // With --count, the loop stops once run.Radios() reaches the count; otherwise it runs until
  // input ends.
  while (count < 0 || run.Radios() < count) {
    std::fprintf(stderr, "Connect radio %d and press Enter; end of input stops.\n", run.Radios() + 1);
    QString line;
    if (!input.ReadLine(&line)) break;
    // Resetting here means the line is cleared below only when this radio actually drew progress.
    lastBlocks = -1;
    const TFleetResult r = run.ProgramRadio();
    // Spaces overwrite the progress line so the result line starts clean.
    if (tty && lastBlocks >= 0) std::fputs("\r                \r", stderr);
    // A skipped radio gets only its message on standard error: no result line, and the status is
    // unchanged.
    if (r.Outcome == TFleetOutcome::Skipped) {
      std::fprintf(stderr, "zl6405s-cli: %s\n", qPrintable(r.Text));
      continue;
    }
    // Missing serial numbers show as "-", and the time is printed with two decimals.
    Out(QStringLiteral("radio %1: %2 → %3: %4 (%5 s)")
            .arg(r.Radio)
            .arg(r.SerialBefore.isEmpty() ? QStringLiteral("-") : r.SerialBefore,
                 r.SerialAfter.isEmpty() ? QStringLiteral("-") : r.SerialAfter, r.Text)
            .arg(r.Seconds, 0, 'f', 2));
    // Flushing makes each radio's line appear at once when standard output is a pipe.
    std::fflush(stdout);
    for (const QString &d : r.Differences) Out(QStringLiteral("  ") + d);
    if (!r.BackupPath.isEmpty()) std::fprintf(stderr, "zl6405s-cli: radio %d backed up to %s\n", r.Radio, qPrintable(r.BackupPath));
    if (!r.LogError.isEmpty()) {
      Fail(ExitFile, r.LogError);
      // The status is only set while still ExitOk, so the first failure decides the exit status. A
      // log write error counts as ExitFile.
      if (status == ExitOk) status = ExitFile;
    }
    if (status == ExitOk) status = StatusOf(r.Outcome);
    // An interruption or a caught signal ends the run after this radio is reported.
    if (r.Outcome == TFleetOutcome::Interrupted || CaughtSignal()) break;
    // Numbering that has run out fails every radio after it as well.
    if (r.Outcome == TFleetOutcome::SerialRefused) break;
  }
  QObject::disconnect(interrupt);
  // The summary is printed however the loop ended.
  Out(QStringLiteral("%1 radios programmed and verified, %2 failed").arg(run.Done()).arg(run.Failed()));
  return status;
}
