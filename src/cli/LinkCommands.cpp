// ports, read and write: the radio over a serial port.
#include "cli/CliCommon.h"
#include "core/AllClass.h"
#include "core/Clock.h"
#include "core/Compare.h"
#include "core/Document.h"
#include "core/Language.h"
#include "core/SafeWrite.h"
#include "image/ImageRoutines.h"
#include "core/MacType.h"
#include "core/ShowMsg.h"
#include "core/SignalWatch.h"
#include "link/LinkClock.h"
#include "link/LinkEngine.h"
#include "link/PortList.h"
#include "link/SerialPort.h"
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

static_assert(RadioBlockSize == Frame::BlockSize && RadioBlockCount == Frame::BlockCount, "verify compares link blocks");

namespace {
// A transfer takes seconds; far beyond that something is wrong and the tool must not hang.
constexpr int TransferLimitMs = 120000;

// "--port": a device path is opened as it is; anything else is a port name. Without it, the
// port the desktop program would use after its start-up check. False when --port is given
// empty: that names no port, and quietly using the default one could reach the wrong radio.
bool ChoosePort(const QString &port, bool given, TLinkEngine &engine) {
  if (given && port.trimmed().isEmpty()) return false;
  if (port.contains('/')) {
    engine.SetDevice(port);
  } else if (!port.isEmpty()) {
    engine.SetPortName(port.toUpper());
  } else {
    AppState.ComPort = CheckedComPort(AppState.ComPort);
    engine.SetPortName(AppState.ComPort);
  }
  return true;
}

bool ChoosePort(const TCommandArgs &args, TLinkEngine &engine) {
  return ChoosePort(args.Value(QStringLiteral("port")), args.IsSet(QStringLiteral("port")), engine);
}

int EmptyPort() {
  return Fail(ExitUsage, QStringLiteral("--port needs a port name (COM1) or a device path (/dev/ttyUSB0)"));
}

// Can a data file be saved at path? Checked before the radio is read, the way the save goes:
// a new file in the same folder, renamed over the target.
bool CheckOutputFile(const QString &path, QString *error) {
  const auto fail = [&](const QString &reason) {
    *error = QStringLiteral("Cannot save \"%1\": %2").arg(path, reason);
    return false;
  };
  const QFileInfo info(path);
  if (info.isDir()) return fail(QStringLiteral("it is a folder"));
  if (info.exists() && !info.isFile()) return fail(QStringLiteral("it is not a regular file"));
  const QFileInfo folder(info.absolutePath());
  if (!folder.exists()) return fail(QStringLiteral("the folder %1 does not exist").arg(folder.filePath()));
  if (!folder.isDir()) return fail(QStringLiteral("%1 is not a folder").arg(folder.filePath()));
  QTemporaryFile probe(folder.filePath() + QStringLiteral("/.zl6405s-XXXXXX"));
  if (!probe.open())
    return fail(QStringLiteral("no file can be created in %1 (%2)").arg(folder.filePath(), probe.errorString()));
  return true;
}

QString OneLine(QString text) { return text.replace('\n', ' ').simplified(); }

QString SignalName(int signal) {
  switch (signal) {
  case SIGINT: return QStringLiteral("Ctrl+C (SIGINT)");
  case SIGTERM: return QStringLiteral("SIGTERM");
  case SIGHUP: return QStringLiteral("a closed terminal (SIGHUP)");
  default: return QStringLiteral("signal %1").arg(signal);
  }
}

class TProgress {
public:
  explicit TProgress(const char *verb) : Verb(verb), Tty(::isatty(2)) {}
  void Show(int blocks) {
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

// Runs one transfer as the window would: show, OK, then events until a result is reported.
// Questions are answered here: Modforce with Yes only when forced.
TLinkOutcome RunTransfer(TLinkEngine &engine, bool force, const char *verb) {
  const TMsgHandler previous = SetMsgHandler([force](const QString &, const QString &, int kind, const QString &) {
    if (!IsQuestion(kind)) return MsgOk;
    return force ? MsgYes : MsgNo;
  });
  TProgress progress(verb);
  QEventLoop loop;
  QObject::connect(&engine, &TLinkEngine::Ended, &loop, &QEventLoop::quit);
  QObject::connect(&engine, &TLinkEngine::Changed, &loop, [&] { progress.Show(engine.Blocks()); });
  QTimer limit;
  limit.setSingleShot(true);
  bool hung = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    hung = true;
    loop.quit();
  });
  // A signal: the engine stops after the frame in flight; its Ended ends the loop.
  QMetaObject::Connection interrupt;
  if (LinkSignals) interrupt = QObject::connect(LinkSignals, &TSignalWatch::Caught, &engine, &TLinkEngine::Interrupt);
  if (CaughtSignal()) engine.Interrupt();   // before the port is opened: it never is
  if (engine.Show()) {
    if (!CaughtSignal()) engine.Start();
    // Caught during the start's pauses: the handshake in flight is answered first.
    if (CaughtSignal()) engine.Interrupt();
    if (engine.Outcome() == TLinkOutcome::Running) {
      limit.start(TransferLimitMs);
      loop.exec();
    }
  }
  QObject::disconnect(interrupt);
  engine.ClosePort();
  SetMsgHandler(previous);
  return hung ? TLinkOutcome::Broken : engine.Outcome();
}

int Failure(TLinkOutcome outcome, const TLinkEngine &engine, bool writing) {
  const QString where = engine.Where();
  switch (outcome) {
  case TLinkOutcome::PortError:
    return Fail(ExitPort, QStringLiteral("cannot open the port: %1").arg(OneLine(engine.PortDetails())));
  case TLinkOutcome::NoAnswer:
    return Fail(ExitNoAnswer, QStringLiteral("the radio does not answer on %1. %2").arg(where, Messages.ComError));
  case TLinkOutcome::ModelRefused:
    return Fail(ExitModel, QStringLiteral("the radio reports model \"%1\", which is refused. %2")
                               .arg(engine.ReplyModelCode(), Messages.ModError));
  case TLinkOutcome::Declined:
    return Fail(ExitModel, QStringLiteral("the radio is model %1, the data is for model %2: nothing written "
                                          "(--force writes it anyway)")
                               .arg(engine.ReplyModelCode(), AppState.ModelCode));
  case TLinkOutcome::Interrupted:
    return Fail(SignalStatus(), QStringLiteral("stopped by %1 on %2. %3")
                                    .arg(SignalName(CaughtSignal()), where, OneLine(engine.OutcomeText())));
  default:
    if (writing)
      return Fail(ExitBroken, QStringLiteral("the write broke off. %1 %2").arg(BrokenWriteText(engine.Blocks(), engine.BlocksSent()), Messages.ComError));
    return Fail(ExitBroken, QStringLiteral("the transfer broke off after %1 of %2 blocks. %3")
                                .arg(engine.Blocks())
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
    const int eq = int(set.indexOf('='));
    const QString name = set.left(eq).trimmed().toUpper();
    const int n = PortNumber(name);
    if (eq < 0 || !name.startsWith(QLatin1String("COM")) || n < 1 || n > PortCandidates)
      return Fail(ExitUsage, QStringLiteral("--set needs COMn=DEVICE with n from 1 to %1").arg(PortCandidates));
    QString error;
    if (!SetPortDevice(PortName(n), set.mid(eq + 1).trimmed(), &error)) return Fail(ExitFile, error);
  }
  AppState.ComPort = CheckedComPort(AppState.ComPort);
  const QList<TPortInfo> ports = KnownPorts();
  for (const TPortInfo &p : ports)
    Out(QStringLiteral("%1  %2  %3%4")
            .arg(p.Name.leftJustified(6), (p.Present ? QStringLiteral("present") : QStringLiteral("absent")).leftJustified(7),
                 p.Device, p.Name == AppState.ComPort ? QStringLiteral("  (selected)") : QString()));
  return ExitOk;
}

int CmdRead(const TCommandArgs &args) {
  TPosixSerialPort port;
  TRealLinkClock clock;
  TReadEngine engine(port, clock);
  engine.SetDocument(&AppState.Document);   // a completed read replaces the document, as in the window
  if (!ChoosePort(args, engine)) return EmptyPort();
  const QString out = args.Value(QStringLiteral("o"));
  if (out.isEmpty() || !args.Positional().isEmpty()) return Fail(ExitUsage, QStringLiteral("usage: read [--port NAME|DEVICE] -o FILE"));
  QString error;
  // A file that cannot be saved is found out before the radio is touched, not after the read.
  if (!CheckOutputFile(out, &error)) return Fail(ExitFile, error);
  const TLinkOutcome outcome = RunTransfer(engine, false, "read");
  if (outcome != TLinkOutcome::Completed) return Failure(outcome, engine, false);
  if (!AppState.Document.SaveTo(out, &error)) return Fail(ExitFile, error);
  Out(QStringLiteral("%1, band %2: read from %3 and saved to %4").arg(AppState.ModelName, AppState.BandName, engine.Where(), out));
  return ExitOk;
}

namespace {
// What the write engine sent, block by block, once the write has completed: the program's
// image as stamped by the write, with the new password scrambled as it travelled.
QByteArray SentBytes() {
  QByteArray sent;
  for (int addr = 0; addr < Frame::MemorySize; addr += Frame::BlockSize) sent += WriteBlockData(addr);
  return sent;
}
}

int ReadRadioInto(const QString &port, bool portGiven, TDocument &document, QString *where) {
  TPosixSerialPort serial;
  TRealLinkClock clock;
  TReadEngine engine(serial, clock);
  engine.SetDocument(&document);
  if (!ChoosePort(port, portGiven, engine)) return EmptyPort();
  const TLinkOutcome outcome = RunTransfer(engine, false, "read");
  if (where) *where = engine.Where();
  if (outcome != TLinkOutcome::Completed) return Failure(outcome, engine, false);
  return ExitOk;
}

int CmdWrite(const TCommandArgs &arguments) {
  TPosixSerialPort port;
  TRealLinkClock clock;
  TWriteEngine engine(port, clock);
  const bool portGiven = arguments.IsSet(QStringLiteral("port"));
  const QString portArg = arguments.Value(QStringLiteral("port"));
  if (!ChoosePort(portArg, portGiven, engine)) return EmptyPort();
  const bool force = arguments.IsSet(QStringLiteral("force"));
  const bool backup = arguments.IsSet(QStringLiteral("backup"));
  const QString backupDir = arguments.Value(QStringLiteral("backup"));
  const bool verify = arguments.IsSet(QStringLiteral("verify"));
  const QStringList args = arguments.Positional();
  if (args.size() != 1 || (backup && backupDir.isEmpty()))
    return Fail(ExitUsage, QStringLiteral("usage: write [--port NAME|DEVICE] [--force] [--backup DIR] [--verify] FILE"));
  const QString refusal = OpenDataFileOrReason(args.first());
  if (!refusal.isEmpty()) return Fail(ExitFile, refusal);

  if (backup) {
    // The radio's contents are saved before anything is sent; without a backup, no write.
    // The folder is made, as the window makes its own, before the radio is touched.
    QString error;
    if (!QDir().mkpath(backupDir) || !QFileInfo(backupDir).isDir())
      return Fail(ExitFile, QStringLiteral("Cannot back up into \"%1\": it is not a folder and cannot be made one").arg(backupDir));
    if (!CheckOutputFile(QDir(backupDir).filePath(QStringLiteral("backup.dat")), &error))
      return Fail(ExitFile, QStringLiteral("Cannot back up into \"%1\": no file can be created there").arg(backupDir));
    TDocument before;
    const int status = ReadRadioInto(portArg, portGiven, before, nullptr);
    if (status != ExitOk) return Fail(status, QStringLiteral("no backup of the radio: nothing written"));
    if (CaughtSignal())
      return Fail(SignalStatus(), QStringLiteral("stopped by %1 after the backup's read: nothing saved, nothing written")
                                      .arg(SignalName(CaughtSignal())));
    const QString path = SaveBackup(backupDir, before, &error);
    if (path.isEmpty()) return Fail(ExitFile, error + QStringLiteral("; nothing written"));
    Out(QStringLiteral("radio backed up to %1").arg(path));
  }

  const TLinkOutcome outcome = RunTransfer(engine, force, "write");
  if (outcome != TLinkOutcome::Completed) return Failure(outcome, engine, true);
  Out(QStringLiteral("%1, band %2: %3 written to %4").arg(AppState.ModelName, AppState.BandName, args.first(), engine.Where()));
  if (!verify) return ExitOk;
  if (CaughtSignal())
    return Fail(SignalStatus(), QStringLiteral("stopped by %1 after the write: it is not verified").arg(SignalName(CaughtSignal())));

  const QByteArray sent = SentBytes();
  TDocument after;
  TPosixSerialPort readPort;
  TReadEngine reader(readPort, clock);
  reader.SetDocument(&after);
  ChoosePort(portArg, portGiven, reader);
  const TLinkOutcome readOutcome = RunTransfer(reader, false, "verify");
  if (readOutcome != TLinkOutcome::Completed) {
    Failure(readOutcome, reader, false);
    return Fail(ExitVerify, QStringLiteral("the write completed, but reading it back failed: it is not verified"));
  }
  const std::vector<TBlockDifference> differences = CompareBlocks(sent, reader.RadioBytes());
  if (!differences.empty()) {
    for (const TBlockDifference &d : differences) Out(BlockDifferenceText(d));
    return Fail(ExitVerify, QStringLiteral("verify failed: %1 of %2 blocks read back differ from what was written")
                                .arg(differences.size())
                                .arg(Frame::BlockCount));
  }
  Out(QStringLiteral("verified: the radio holds what was written"));
  return ExitOk;
}
