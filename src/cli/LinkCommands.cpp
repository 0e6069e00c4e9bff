// ports, read and write: the radio over a serial port.
#include "cli/CliCommon.h"
#include "core/Clock.h"
#include "core/Compare.h"
#include "core/Document.h"
#include "core/Language.h"
#include "core/SafeWrite.h"
#include "image/ImageRoutines.h"
#include "core/MacType.h"
#include "core/SignalWatch.h"
#include "link/PortList.h"
#include "link/TransferTask.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <csignal>
#include <cstdio>
#include <unistd.h>

// Verify compares images block by block in the link's framing, so both sizes and counts must
// agree.
static_assert(RadioBlockSize == Frame::BlockSize && RadioBlockCount == Frame::BlockCount, "verify compares link blocks");

namespace {
// A transfer takes seconds; far beyond that something is wrong and the tool must not hang.
constexpr int TransferLimitMs = 120000;

// "--port": a device path is opened as it is; anything else is a port name. Without it, the
// port the desktop program would use after its start-up check. False when --port is given
// empty: that names no port, and quietly using the default one could reach the wrong radio.
bool ChoosePort(const QString &port, bool given, TTransferTask &task) {
  if (given && port.trimmed().isEmpty()) return false;
  if (port.contains('/')) {
    task.SetDevice(port);
  } else if (!port.isEmpty()) {
    // Upper-casing makes "com3" name the same port as "COM3".
    task.SetPortName(port.toUpper());
  } else {
    task.SetPortName(DefaultPort());
  }
  return true;
}

bool ChoosePort(const TCommandArgs &args, TTransferTask &task) {
  return ChoosePort(args.Value(QStringLiteral("port")), args.IsSet(QStringLiteral("port")), task);
}

int EmptyPort() {
  return Fail(ExitUsage, QStringLiteral("--port needs a port name (COM1) or a device path (/dev/ttyUSB0)"));
}

// Can a data file be saved at path? Checked before the radio is read, the way the save goes:
// a new file in the same folder, renamed over the target.
bool CheckOutputFile(const QString &path, QString *error) {
  // Writes the message naming path into *error and returns false, so every check can return
  // fail(...) directly.
  const auto fail = [&](const QString &reason) {
    *error = QStringLiteral("Cannot save \"%1\": %2").arg(path, reason);
    return false;
  };
  const QFileInfo info(path);
  if (info.isDir()) return fail(QStringLiteral("it is a folder"));
  // Something that exists but is not a regular file, such as a device, is refused.
  if (info.exists() && !info.isFile()) return fail(QStringLiteral("it is not a regular file"));
  // absolutePath makes a bare file name refer to the current folder.
  const QFileInfo folder(info.absolutePath());
  if (!folder.exists()) return fail(QStringLiteral("the folder %1 does not exist").arg(folder.filePath()));
  if (!folder.isDir()) return fail(QStringLiteral("%1 is not a folder").arg(folder.filePath()));
  // The probe is removed when it goes out of scope. It shows that a file can be created in the
  // folder, the way the save starts.
  QTemporaryFile probe(folder.filePath() + QStringLiteral("/.zl6405s-XXXXXX"));
  if (!probe.open())
    return fail(QStringLiteral("no file can be created in %1 (%2)").arg(folder.filePath(), probe.errorString()));
  return true;
}

// Newlines become spaces and runs of whitespace collapse, so a multi-line port error fits on one
// line.
QString OneLine(QString text) { return text.replace('\n', ' ').simplified(); }

QString SignalName(int signal) {
  switch (signal) {
  case SIGINT: return QStringLiteral("Ctrl+C (SIGINT)");
  case SIGTERM: return QStringLiteral("SIGTERM");
  case SIGHUP: return QStringLiteral("a closed terminal (SIGHUP)");
  // Any other signal is named by its number.
  default: return QStringLiteral("signal %1").arg(signal);
  }
}

// Prints one step's progress. On a terminal it rewrites a single line and the destructor ends that
// line. Otherwise it prints every tenth block and the last block as separate lines.
class TProgress {
public:
  explicit TProgress(const char *verb) : Verb(verb), Tty(::isatty(2)) {}
  void Show(int blocks) {
    // Zero blocks and repeated counts print nothing.
    if (blocks == Last || blocks == 0) return;
    Last = blocks;
    if (Tty) {
      std::fprintf(stderr, "\r%s: %d/%d blocks", Verb, blocks, Frame::BlockCount);
      Open = true;
    } else if (blocks % 10 == 0 || blocks == Frame::BlockCount) {
      std::fprintf(stderr, "%s: %d/%d blocks\n", Verb, blocks, Frame::BlockCount);
    }
  }
  ~TProgress() {
    if (Open) std::fputc('\n', stderr);
  }

private:
  const char *Verb;
  bool Tty;
  bool Open = false;
  int Last = -1;
};

// Runs a task to its end, its progress on standard error a line per step. The force question
// is answered Yes only when forced.
TTransferOutcome RunTransfer(TTransferTask &task) {
  std::unique_ptr<TProgress> progress;
  TTransferStep step = TTransferStep::None;
  QObject::connect(&task, &TTransferTask::Progress, &task, [&](const TTransferProgress &p) {
    // A new step, or the first report, starts a fresh line for that step.
    if (p.Step != step || !progress) {
      step = p.Step;
      // Resetting first runs the old line's destructor, so its newline comes before the new step's
      // text.
      progress.reset();   // ends the last step's line
      progress = std::make_unique<TProgress>(p.Step == TTransferStep::Write    ? "write"
                                             : p.Step == TTransferStep::Verify ? "verify"
                                                                               : "read");
    }
    progress->Show(p.Blocks);
  });
  // LinkSignals may be null; a transfer running past TransferLimitMs does not make the tool hang.
  const TTransferOutcome outcome = RunTask(task, TransferLimitMs, LinkSignals);
  // Disconnecting matters because the lambda refers to local variables that end when this function
  // returns.
  QObject::disconnect(&task, &TTransferTask::Progress, &task, nullptr);
  return outcome;
}

// A read or a write that did not complete, said on standard error; the exit status.
// dataModelCode: the model the written data is for.
int Failure(const TTransferOutcome &o, bool writing, int blocks, const QString &dataModelCode = QString()) {
  switch (o.Result) {
  case TLinkOutcome::PortError:
    return Fail(ExitPort, QStringLiteral("cannot open the port: %1").arg(OneLine(o.PortDetails)));
  case TLinkOutcome::NoAnswer:
    return Fail(ExitNoAnswer, QStringLiteral("the radio does not answer on %1. %2").arg(o.Where, Messages.ComError));
  case TLinkOutcome::ModelRefused:
    return Fail(ExitModel, QStringLiteral("the radio reports model \"%1\", which is refused. %2")
                               .arg(o.RadioModelCode, Messages.ModError));
  case TLinkOutcome::Declined:
    return Fail(ExitModel, QStringLiteral("the radio is model %1, the data is for model %2: nothing written "
                                          "(--force writes it anyway)")
                               .arg(o.RadioModelCode, dataModelCode));
  case TLinkOutcome::Interrupted:
    // An interruption exits 128 plus the signal number. A write reports blocks accepted, and a
    // read reports the blocks passed in.
    return Fail(SignalStatus(), QStringLiteral("stopped by %1 on %2. %3")
                                    .arg(SignalName(CaughtSignal()), o.Where,
                                         OneLine(LinkOutcomeText(writing, o.Result, o.RadioModelCode,
                                                                 writing ? o.BlocksAccepted : blocks, o.BlocksSent))));
  // Any outcome not listed above counts as a transfer that broke off.
  default:
    if (writing)
      return Fail(ExitBroken, QStringLiteral("the write broke off. %1 %2").arg(BrokenWriteText(o.BlocksAccepted, o.BlocksSent), Messages.ComError));
    return Fail(ExitBroken, QStringLiteral("the transfer broke off after %1 of %2 blocks. %3")
                                .arg(blocks)
                                .arg(Frame::BlockCount)
                                .arg(Messages.ComError));
  }
}
}

int CmdPorts(const TCommandArgs &args) {
  const QString set = args.Value(QStringLiteral("set"));
  if (!args.Positional().isEmpty()) return Fail(ExitUsage, QStringLiteral("usage: ports [--set COMn=DEVICE]"));
  if (!set.isEmpty()) {
    // A line break would end the settings line early and start a key of its own.
    for (const QChar c : set)
      if (c.category() == QChar::Other_Control)
        return Fail(ExitUsage, QStringLiteral("--set: a port name or device cannot hold the control character U+%1")
                                   .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0')));
    // indexOf gives -1 when there is no "="; the eq < 0 test below then refuses it. For
    // "COM3=/dev/ttyUSB0", name is "COM3", n is 3 and the device is "/dev/ttyUSB0".
    const int eq = int(set.indexOf('='));
    const QString name = set.left(eq).trimmed().toUpper();
    const int n = PortNumber(name);
    if (eq < 0 || !name.startsWith(QLatin1String("COM")) || n < 1 || n > PortCandidates)
      return Fail(ExitUsage, QStringLiteral("--set needs COMn=DEVICE with n from 1 to %1").arg(PortCandidates));
    QString error;
    // The port name is rebuilt from its number, so " com3 " is stored as PortName(3).
    if (!SetPortDevice(PortName(n), set.mid(eq + 1).trimmed(), &error)) return Fail(ExitFile, error);
  }
  // Taken after any --set, so the "(selected)" mark reflects the new setting.
  const QString selected = DefaultPort();
  const QList<TPortInfo> ports = KnownPorts();
  for (const TPortInfo &p : ports)
    Out(QStringLiteral("%1  %2  %3%4")
            .arg(p.Name.leftJustified(6), (p.Present ? QStringLiteral("present") : QStringLiteral("absent")).leftJustified(7),
                 p.Device, p.Name == selected ? QStringLiteral("  (selected)") : QString()));
  return ExitOk;
}

int CmdRead(const TCommandArgs &args) {
  TDocument document;
  TReadTask task;
  task.SetDocument(&document);   // a completed read replaces the document, as in the window
  // The port is checked before the other arguments, so a blank --port reports that first.
  if (!ChoosePort(args, task)) return EmptyPort();
  const QString out = args.Value(QStringLiteral("o"));
  if (out.isEmpty() || !args.Positional().isEmpty()) return Fail(ExitUsage, QStringLiteral("usage: read [--port NAME|DEVICE] -o FILE"));
  QString error;
  // A file that cannot be saved is found out before the radio is touched, not after the read.
  if (!CheckOutputFile(out, &error)) return Fail(ExitFile, error);
  const TTransferOutcome outcome = RunTransfer(task);
  // A failed read saves nothing, and the output file is left as it was.
  if (outcome.Result != TLinkOutcome::Completed) return Failure(outcome, false, outcome.BlocksAccepted);
  if (!document.SaveTo(out, &error)) return Fail(ExitFile, error);
  Out(QStringLiteral("%1, band %2: read from %3 and saved to %4").arg(document.ModelName, document.BandName, outcome.Where, out));
  return ExitOk;
}

// Like read, but the document is kept in memory instead of saved. where is set even on failure, so
// the caller can name the port.
int ReadRadioInto(const QString &port, bool portGiven, TDocument &document, QString *where) {
  TReadTask task;
  task.SetDocument(&document);
  if (!ChoosePort(port, portGiven, task)) return EmptyPort();
  const TTransferOutcome outcome = RunTransfer(task);
  if (where) *where = outcome.Where;
  if (outcome.Result != TLinkOutcome::Completed) return Failure(outcome, false, outcome.BlocksAccepted);
  return ExitOk;
}

int CmdWrite(const TCommandArgs &arguments) {
  TSafeWriteTask task;
  const bool portGiven = arguments.IsSet(QStringLiteral("port"));
  const QString portArg = arguments.Value(QStringLiteral("port"));
  // A blank --port is refused before the file is opened.
  if (!ChoosePort(portArg, portGiven, task)) return EmptyPort();
  const bool force = arguments.IsSet(QStringLiteral("force"));
  const bool backup = arguments.IsSet(QStringLiteral("backup"));
  const QString backupDir = arguments.Value(QStringLiteral("backup"));
  const bool verify = arguments.IsSet(QStringLiteral("verify"));
  const QStringList args = arguments.Positional();
  if (args.size() != 1 || (backup && backupDir.isEmpty()))
    return Fail(ExitUsage, QStringLiteral("usage: write [--port NAME|DEVICE] [--force] [--backup DIR] [--verify] FILE"));
  TDocument document;
  const QString refusal = OpenDataFileOrReason(document, args.first());
  if (!refusal.isEmpty()) return Fail(ExitFile, refusal);

  if (backup) {
    // The folder is made, as the window makes its own, before the radio is touched.
    QString error;
    // mkpath also succeeds for a folder that already exists, and the isDir test refuses a path
    // that names a file.
    if (!QDir().mkpath(backupDir) || !QFileInfo(backupDir).isDir())
      return Fail(ExitFile, QStringLiteral("Cannot back up into \"%1\": it is not a folder and cannot be made one").arg(backupDir));
    // "backup.dat" is only a probe name: the check shows that files can be created in the folder.
    if (!CheckOutputFile(QDir(backupDir).filePath(QStringLiteral("backup.dat")), &error))
      return Fail(ExitFile, QStringLiteral("Cannot back up into \"%1\": no file can be created there").arg(backupDir));
  }
  task.SetDocument(&document);
  task.SetBackupFolder(backup ? backupDir : QString());
  task.SetVerify(verify);
  // The two model codes passed to the question are ignored; the answer is fixed by --force.
  task.SetForceQuestion([force](const QString &, const QString &) { return force; });
  const TTransferOutcome o = RunTransfer(task);

  if (!o.BackupPath.isEmpty()) Out(QStringLiteral("radio backed up to %1").arg(o.BackupPath));
  // A failure at the backup step means the write never started: a signal, a backup that could not
  // be saved, or a failed read.
  if (o.Step == TTransferStep::Backup) {
    if (o.StoppedBefore)
      return Fail(SignalStatus(), QStringLiteral("stopped by %1 after the backup's read: nothing saved, nothing written")
                                      .arg(SignalName(CaughtSignal())));
    if (!o.BackupError.isEmpty()) return Fail(ExitFile, o.BackupError + QStringLiteral("; nothing written"));
    // Failure prints the read's own message; this Fail then adds the line that nothing was written
    // and returns the same status.
    const int status = Failure(o, false, o.BlocksRead, document.ModelCode);
    return Fail(status, QStringLiteral("no backup of the radio: nothing written"));
  }
  // A write that did not complete reports write progress from blocks accepted and sent, so 0 is
  // passed for blocks.
  if (o.Step == TTransferStep::Write && o.Result != TLinkOutcome::Completed) return Failure(o, true, 0, document.ModelCode);
  Out(QStringLiteral("%1, band %2: %3 written to %4").arg(document.ModelName, document.BandName, args.first(), o.Where));
  if (!verify) return ExitOk;
  // Here the write completed but a signal stopped the read-back, so nothing was verified.
  if (o.StoppedBefore)
    return Fail(SignalStatus(), QStringLiteral("stopped by %1 after the write: it is not verified").arg(SignalName(CaughtSignal())));
  switch (o.Verify) {
  case TVerifyResult::Verified:
    Out(QStringLiteral("verified: the radio holds what was written"));
    return ExitOk;
  case TVerifyResult::Differs:
    // Every differing block is listed on standard output before the failure line.
    for (const TBlockDifference &d : o.Differences) Out(BlockDifferenceText(d));
    return Fail(ExitVerify, QStringLiteral("verify failed: %1 of %2 blocks read back differ from what was written")
                                .arg(o.Differences.size())
                                .arg(Frame::BlockCount));
  default: {
    // BlocksAccepted is set to the read-back's count so the message reports read progress.
    // Failure's status is dropped, and ExitVerify is returned.
    TTransferOutcome read = o;   // the read-back's own failure first
    read.BlocksAccepted = o.BlocksRead;
    Failure(read, false, o.BlocksRead, document.ModelCode);
    return Fail(ExitVerify, QStringLiteral("the write completed, but reading it back failed: it is not verified"));
  }
  }
}
