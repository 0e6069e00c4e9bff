// The transfer tasks: the engines driven to an outcome, the safe write's steps written once.
#include "link/TransferTask.h"
#include "core/Document.h"
#include "core/Language.h"
#include "core/SafeWrite.h"
#include "core/ShowMsg.h"
#include "core/SignalWatch.h"
#include "link/LinkClock.h"
#include "link/SerialPort.h"
#include <QDir>
#include <QEventLoop>
#include <QTimer>

// The ports and clock of a task built without ports of its own. The safe write needs a second port
// because an engine takes every byte its port receives; both ports share the one clock.
struct TTransferTask::TOwnedLink {
  TRealLinkClock Clock;
  TPosixSerialPort Port, ReadPort;
};

// A task that ended in the Backup step never succeeded, since nothing was written; neither did one
// with no step. Example: a backup read completes but saving it fails, so BackupError is set and
// this returns false.
bool TTransferOutcome::Succeeded() const {
  if (Result != TLinkOutcome::Completed || !BackupError.isEmpty()) return false;
  if (Step == TTransferStep::Verify) return Verify == TVerifyResult::Verified;
  return Step == TTransferStep::Read || Step == TTransferStep::Write;
}

// A saved backup path is reported whatever step ended the task. Without one, only a task that
// stopped in the Backup step has something to say: BackupError set means the save failed;
// otherwise the backup read itself failed or was interrupted.
QString TTransferOutcome::BackupText() const {
  if (!BackupPath.isEmpty()) return LangText("BackupSaved", "Radio backed up to %1").arg(QDir::toNativeSeparators(BackupPath));
  if (Step != TTransferStep::Backup) return QString();
  if (!BackupError.isEmpty()) return LangText("BackupNotSaved", "%1. Nothing written.").arg(BackupError);
  return LangText("BackupFailed", "No backup of the radio: nothing written.");
}

// In the Backup step the link line is empty when the read completed (any failure was the save,
// told by BackupText) or when an interrupt stopped the task before the write. In the Verify step
// the write is reported as Completed, because verifying starts only after a completed write.
QString TTransferOutcome::LinkText() const {
  switch (Step) {
  case TTransferStep::Read:
    return LinkOutcomeText(false, Result, RadioModelCode, BlocksAccepted, BlocksSent);
  case TTransferStep::Backup:
    if (StoppedBefore || Result == TLinkOutcome::Completed) return QString();
    return LinkOutcomeText(false, Result, RadioModelCode, BlocksAccepted, BlocksSent);
  case TTransferStep::Write:
    return LinkOutcomeText(true, Result, RadioModelCode, BlocksAccepted, BlocksSent);
  case TTransferStep::Verify:   // the write itself completed
    return LinkOutcomeText(true, TLinkOutcome::Completed, RadioModelCode, BlocksAccepted, BlocksSent);
  default:
    return QString();
  }
}

// NotAsked gives no line. Differs counts the entries of Differences against Frame::BlockCount; for
// example, two differing blocks give "2 of" the block count.
QString TTransferOutcome::VerifyText() const {
  switch (Verify) {
  case TVerifyResult::Verified:
    return LangText("VerifyOk", "Verified: the radio holds what was written.");
  case TVerifyResult::Differs:
    return LangText("VerifyFailed", "Verify failed: %1 of %2 blocks read back differ from what was written.")
        .arg(Differences.size())
        .arg(Frame::BlockCount);
  case TVerifyResult::ReadBackFailed:
    return LangText("VerifyReadFailed", "The write completed, but reading it back failed: it is not verified.");
  default:
    return QString();
  }
}

// Empty lines are dropped, so a plain read yields only the link line.
QString TTransferOutcome::Text() const {
  QStringList lines;
  for (const QString &line : {BackupText(), LinkText(), VerifyText()})
    if (!line.isEmpty()) lines << line;
  return lines.join(QLatin1Char('\n'));
}

// Owned links are made here, where TOwnedLink is complete.
std::unique_ptr<TTransferTask::TOwnedLink> TTransferTask::NewLink() { return std::make_unique<TOwnedLink>(); }

// The base is built before the derived engines, so Link already holds its ports when the derived
// initializer lists bind engines to Link->Port. Link is null when the caller supplies the ports
// and clock.
TTransferTask::TTransferTask(QObject *parent, std::unique_ptr<TOwnedLink> link) : QObject(parent), Link(std::move(link)) {}

TTransferTask::~TTransferTask() = default;

// The name is stored for PortName() and passed to every engine, so the safe write's writer and
// reader connect to the same place.
void TTransferTask::SetPortName(const QString &name) {
  FPortName = name;
  for (TLinkEngine *engine : Engines()) engine->SetPortName(name);
}

void TTransferTask::SetDevice(const QString &path) {
  FDevice = path;
  for (TLinkEngine *engine : Engines()) engine->SetDevice(path);
}

void TTransferTask::SetLog(TLinkLog *log) {
  for (TLinkEngine *engine : Engines()) engine->SetLog(log);
}

// Engines() is not const, hence the cast. The first engine speaks for the task: the writer in a
// safe write.
QString TTransferTask::Where() const { return const_cast<TTransferTask *>(this)->Engines().first()->Where(); }

// InInterrupt keeps EngineStopped from emitting Stopped while engines are still being told. The
// return is true only when no engine is still interrupting afterwards.
bool TTransferTask::Interrupt() {
  InInterrupt = true;
  // Every engine is told before any is asked whether it has stopped: one that stops at once
  // must not pass for the whole task.
  for (TLinkEngine *engine : Engines()) engine->Interrupt();
  InInterrupt = false;
  return !Interrupting();
}

bool TTransferTask::Interrupting() const {
  for (const TLinkEngine *engine : const_cast<TTransferTask *>(this)->Engines())
    if (engine->Interrupting()) return true;
  return false;
}

// The lambda holds the engine by reference. That is sound because every engine is a member of the
// task and outlives its connections. BlockTotal is taken only from read engines; other steps keep
// the default Frame::BlockCount.
void TTransferTask::Follow(TLinkEngine &engine, TTransferStep step) {
  connect(&engine, &TLinkEngine::Changed, this, [this, &engine, step] {
    TTransferProgress p;
    p.Step = step;
    p.Phase = engine.Phase();
    p.Position = engine.Position();
    p.Blocks = engine.Blocks();
    if (auto *reader = qobject_cast<TReadEngine *>(&engine)) p.BlockTotal = reader->BlockTotal();
    p.BytesSent = engine.BytesSent();
    p.BytesReceived = engine.BytesReceived();
    emit Progress(p);
  });
  connect(&engine, &TLinkEngine::CloseRequested, this, &TTransferTask::CloseRequested);
  connect(&engine, &TLinkEngine::Stopped, this, &TTransferTask::EngineStopped);
  Quiet(engine);
}

// Informational messages are answered MsgOk and never shown. The model question goes to
// ForceQuestion with the engine's radio model code, and with no callback set the answer is MsgNo.
void TTransferTask::Quiet(TLinkEngine &engine) {
  engine.SetMessenger([this, &engine](const QString &, int kind, const QString &details) {
    if (!IsQuestion(kind)) return MsgOk;   // the outcome carries the message
    // The one question: a radio of another model. No callback, no write.
    return ForceQuestion && ForceQuestion(engine.RadioModelCode(), details) ? MsgYes : MsgNo;
  });
}

// BlocksRead is set only from a read engine, so a write's Fill keeps the count from an earlier
// backup read.
void TTransferTask::Fill(const TLinkEngine &engine, TTransferStep step) {
  FOutcome.Result = engine.Outcome();
  FOutcome.Step = step;
  FOutcome.Where = engine.Where();
  FOutcome.PortDetails = engine.PortDetails();
  FOutcome.Message = engine.Message();
  FOutcome.Details = engine.MessageDetails();
  FOutcome.RadioModelCode = engine.RadioModelCode();
  FOutcome.BlocksAccepted = engine.Blocks();
  FOutcome.BlocksSent = engine.BlocksSent();
  if (qobject_cast<const TReadEngine *>(&engine)) FOutcome.BlocksRead = engine.Blocks();
}

// With two engines, Stopped is emitted only when the last one stops, and never from inside
// Interrupt's loop.
void TTransferTask::EngineStopped() {
  if (!InInterrupt && !Interrupting()) emit Stopped();
}

void TTransferTask::Finish() {
  FRunning = false;
  emit Finished(FOutcome);
}

// Each open starts a fresh outcome. Show is what opens the port.
bool TTransferTask::OpenEngine(TLinkEngine &engine) {
  FOutcome = TTransferOutcome();
  FOutcome.Where = engine.Where();
  return engine.Show();
}

// When the port cannot be opened, FRunning is cleared again so Start can be pressed once more.
void TTransferTask::StartEngine(TLinkEngine &engine) {
  if (FRunning) return;   // pressed again while it waits
  FOutcome = TTransferOutcome();
  FOutcome.Where = engine.Where();
  FRunning = true;
  if (!engine.PortOpen() && !engine.Show()) {
    FRunning = false;
    return;
  }
  engine.Start();
}

void TTransferTask::CloseEngine(TLinkEngine &engine) {
  FRunning = false;
  engine.ClosePort();
}

// The read.

TReadTask::TReadTask(QObject *parent) : TReadTask(NewLink(), parent) {}

// The document starts null, so a completed read lands only in the outcome until SetDocument is
// called.
TReadTask::TReadTask(std::unique_ptr<TOwnedLink> link, QObject *parent)
    : TTransferTask(parent, std::move(link)), Engine(Link->Port, Link->Clock) {
  Engine.SetDocument(nullptr);
  Follow(Engine, TTransferStep::Read);
  connect(&Engine, &TLinkEngine::Ended, this, &TReadTask::EngineEnded);
}

TReadTask::TReadTask(TSerialPort &port, TLinkClock &clock, QObject *parent)
    : TTransferTask(parent, nullptr), Engine(port, clock) {
  Engine.SetDocument(nullptr);
  Follow(Engine, TTransferStep::Read);
  connect(&Engine, &TLinkEngine::Ended, this, &TReadTask::EngineEnded);
}

// The port is closed before members are destroyed. The engine, a derived member, goes before the
// base's Link it refers to.
TReadTask::~TReadTask() { Engine.ClosePort(); }

void TReadTask::SetDocument(TDocument *document) { Engine.SetDocument(document); }
void TReadTask::SetBlocks(const QList<int> &wireAddresses) { Engine.SetBlocks(wireAddresses); }
QList<TLinkEngine *> TReadTask::Engines() { return {&Engine}; }

bool TReadTask::Open() { return OpenEngine(Engine); }
void TReadTask::Start() { StartEngine(Engine); }
void TReadTask::Close() { CloseEngine(Engine); }
bool TReadTask::CanStart() const { return CanStartEngine(Engine); }

void TReadTask::EngineEnded() {
  Fill(Engine, TTransferStep::Read);
  FOutcome.RadioBytes = Engine.RadioBytes();
  Finish();
}

// The write.

TWriteTask::TWriteTask(QObject *parent) : TWriteTask(NewLink(), parent) {}

TWriteTask::TWriteTask(std::unique_ptr<TOwnedLink> link, QObject *parent)
    : TTransferTask(parent, std::move(link)), Engine(Link->Port, Link->Clock) {
  Follow(Engine, TTransferStep::Write);
  connect(&Engine, &TLinkEngine::Ended, this, &TWriteTask::EngineEnded);
}

TWriteTask::TWriteTask(TSerialPort &port, TLinkClock &clock, QObject *parent)
    : TTransferTask(parent, nullptr), Engine(port, clock) {
  Follow(Engine, TTransferStep::Write);
  connect(&Engine, &TLinkEngine::Ended, this, &TWriteTask::EngineEnded);
}

TWriteTask::~TWriteTask() { Engine.ClosePort(); }

void TWriteTask::SetDocument(TDocument *document) { Engine.SetDocument(document); }
QList<TLinkEngine *> TWriteTask::Engines() { return {&Engine}; }

bool TWriteTask::Open() { return OpenEngine(Engine); }
void TWriteTask::Start() { StartEngine(Engine); }
void TWriteTask::Close() { CloseEngine(Engine); }
bool TWriteTask::CanStart() const { return CanStartEngine(Engine); }

// SentBytes is taken only once a block was sent, so a write refused before sending leaves it
// empty.
void TWriteTask::EngineEnded() {
  Fill(Engine, TTransferStep::Write);
  if (Engine.BlocksSent() > 0) FOutcome.SentBytes = Engine.SentBytes();
  Finish();
}

// The safe write.

TSafeWriteTask::TSafeWriteTask(QObject *parent) : TSafeWriteTask(NewLink(), parent) {}

TSafeWriteTask::TSafeWriteTask(std::unique_ptr<TOwnedLink> link, QObject *parent)
    : TTransferTask(parent, std::move(link)), Writer(Link->Port, Link->Clock), Reader(Link->ReadPort, Link->Clock) {
  Setup();
}

TSafeWriteTask::TSafeWriteTask(TSerialPort &writePort, TSerialPort &readPort, TLinkClock &clock, QObject *parent)
    : TTransferTask(parent, nullptr), Writer(writePort, clock), Reader(readPort, clock) {
  Setup();
}

// Both ports are closed, since either may hold the device, depending on the step.
TSafeWriteTask::~TSafeWriteTask() {
  Writer.ClosePort();
  Reader.ClosePort();
}

// The reader is not passed to Follow because its step varies: its progress carries FStep, Backup
// or Verify. It also gets no CloseRequested forwarding. Its Stopped and Ended signals and its
// quiet messenger are wired by hand.
void TSafeWriteTask::Setup() {
  Backup = std::make_unique<TDocument>();
  ReadBack = std::make_unique<TDocument>();
  Follow(Writer, TTransferStep::Write);
  connect(&Writer, &TLinkEngine::Ended, this, &TSafeWriteTask::WriteEnded);
  // The reads' progress is told as the step under way.
  connect(&Reader, &TLinkEngine::Changed, this, [this] {
    TTransferProgress p;
    p.Step = FStep;
    p.Phase = Reader.Phase();
    p.Position = Reader.Position();
    p.Blocks = Reader.Blocks();
    p.BytesSent = Reader.BytesSent();
    p.BytesReceived = Reader.BytesReceived();
    emit Progress(p);
  });
  connect(&Reader, &TLinkEngine::Stopped, this, &TSafeWriteTask::EngineStopped);
  Quiet(Reader);
  connect(&Reader, &TLinkEngine::Ended, this, &TSafeWriteTask::ReadEnded);
}

// Halted is set before the engines are told, because an engine that has already ended no longer
// reports Interrupting. ReadEnded and WriteEnded check it before starting the next step.
bool TSafeWriteTask::Interrupt() {
  Halted = true;
  return TTransferTask::Interrupt();
}

void TSafeWriteTask::SetDocument(TDocument *document) { Writer.SetDocument(document); }
QList<TLinkEngine *> TSafeWriteTask::Engines() { return {&Writer, &Reader}; }

bool TSafeWriteTask::Open() {
  // The last outcome stays: a window opens the port again after a read used it.
  FStep = TTransferStep::Write;
  return Writer.Show();
}

// The same check as CanStartEngine, applied to the writer alone.
bool TSafeWriteTask::CanStart() const { return Writer.OkEnabled() && !FRunning; }

// FStep is set to None so that late Ended signals from either engine fail the guards in ReadEnded
// and WriteEnded.
void TSafeWriteTask::Close() {
  FRunning = false;
  FStep = TTransferStep::None;
  Writer.ClosePort();
  Reader.ClosePort();
}

void TSafeWriteTask::Start() {
  if (FRunning) return;   // pressed again while it waits
  FOutcome = TTransferOutcome();
  FOutcome.Where = Writer.Where();
  FRunning = true;
  // The radio's contents are saved before anything is sent; without a backup, no write.
  if (!BackupFolder.isEmpty()) return StartRead(TTransferStep::Backup, Backup.get());
  StartWrite();
}

// The writer's port is closed first because the device is opened exclusively: the reader's Show
// would be refused while the writer holds it.
void TSafeWriteTask::StartRead(TTransferStep step, TDocument *into) {
  FStep = step;
  Writer.ClosePort();   // the read opens the device on its own port
  Reader.SetDocument(into);
  if (Reader.Show()) Reader.Start();
}

// After a backup read the writer's port is closed, so Show reopens it.
void TSafeWriteTask::StartWrite() {
  FStep = TTransferStep::Write;
  if (!Writer.PortOpen() && !Writer.Show()) return;
  Writer.Start();
}

// Ends the task with the given step and message. Every other outcome field stays as already
// filled.
void TSafeWriteTask::Refuse(TTransferStep step, const QString &message, const QString &details) {
  FOutcome.Step = step;
  FOutcome.Message = message;
  FOutcome.Details = details;
  Finish();
}

namespace {
// A failed read's own message and details, as the details of the step's message.
QString ReadFailure(const TReadEngine &reader) {
  QStringList lines;
  for (const QString &line : {reader.Message(), reader.MessageDetails()})
    if (!line.isEmpty()) lines << line;
  return lines.join(QLatin1Char('\n'));
}
}

// Only the reader's Ended signal arrives here. A backup or verify step must be under way for it to
// count.
void TSafeWriteTask::ReadEnded() {
  // Not a step under way: a read of an unknown model repeating its refusal, or the idle reader
  // telling an interrupt.
  if (!FRunning || (FStep != TTransferStep::Backup && FStep != TTransferStep::Verify)) return;
  // Releases the device before a following write opens it.
  Reader.ClosePort();
  const TTransferStep step = FStep;
  const QString where = FOutcome.Where;
  if (step == TTransferStep::Backup) {
    // Fill overwrites Where with the reader's port. The writer's value from Start is put back, and
    // the reader's own message moves into the details of the refusal below.
    Fill(Reader, step);
    FOutcome.Where = where;
    FOutcome.Message.clear();
    FOutcome.Details.clear();
    if (Reader.Outcome() == TLinkOutcome::Interrupted) return Finish();
    if (Reader.Outcome() != TLinkOutcome::Completed)
      return Refuse(step, LangText("BackupFailed", "No backup of the radio: nothing written."), ReadFailure(Reader));
    FOutcome.RadioBytes = Reader.RadioBytes();
    // The read completed, but an interrupt was asked for meanwhile. The write does not start, and
    // the backup is not saved.
    if (Reader.Interrupting() || Interrupting() || Halted) {
      FOutcome.Result = TLinkOutcome::Interrupted;
      FOutcome.StoppedBefore = true;
      return Finish();
    }
    QString error;
    // An empty path means the save failed, and error says why. The write is then refused.
    const QString path = SaveBackup(BackupFolder, *Backup, &error);
    if (path.isEmpty()) {
      FOutcome.BackupError = error;
      return Refuse(step, LangText("BackupNotSaved", "%1. Nothing written.").arg(error), QString());
    }
    FOutcome.BackupPath = path;
    emit StepEnded(step);
    return StartWrite();
  }
  // The read-back: the write itself completed.
  FOutcome.Step = TTransferStep::Verify;
  FOutcome.Result = Reader.Outcome();
  FOutcome.BlocksRead = Reader.Blocks();
  if (Reader.Outcome() == TLinkOutcome::PortError) FOutcome.PortDetails = Reader.PortDetails();
  if (Reader.Outcome() != TLinkOutcome::Completed) {
    FOutcome.Verify = TVerifyResult::ReadBackFailed;
    if (Reader.Outcome() == TLinkOutcome::Interrupted) {
      FOutcome.Message.clear();
      FOutcome.Details.clear();
      return Finish();
    }
    return Refuse(TTransferStep::Verify, FOutcome.VerifyText(), ReadFailure(Reader));
  }
  // Each block read back is compared with what the write sent, including stamp and scrambled
  // password. For example, no differences gives Verified with empty details.
  FOutcome.Differences = CompareBlocks(FOutcome.SentBytes, Reader.RadioBytes());
  FOutcome.RadioBytes = Reader.RadioBytes();
  FOutcome.Verify = FOutcome.Differences.empty() ? TVerifyResult::Verified : TVerifyResult::Differs;
  QString details;
  for (const TBlockDifference &d : FOutcome.Differences) details += BlockDifferenceText(d) + QLatin1Char('\n');
  // This also ends a successful verify: Refuse just sets the step and message, then finishes.
  Refuse(TTransferStep::Verify, FOutcome.VerifyText(), details);
}

// The guard drops the writer's Ended signal after Close or during a read step. Fill would
// otherwise lose the backup path, which is restored here. Clearing RadioBytes keeps the backup
// read's bytes from passing for the write's.
void TSafeWriteTask::WriteEnded() {
  if (FStep != TTransferStep::Write) return;
  const QString backup = FOutcome.BackupPath;
  Fill(Writer, TTransferStep::Write);
  FOutcome.BackupPath = backup;
  FOutcome.RadioBytes.clear();
  if (Writer.BlocksSent() > 0) FOutcome.SentBytes = Writer.SentBytes();
  if (Writer.Outcome() != TLinkOutcome::Completed || !Verify) return Finish();
  emit StepEnded(TTransferStep::Write);
  // The write completed, but an interrupt came before the read-back. The verify step is recorded
  // as not started and not verified.
  if (Writer.Interrupting() || Interrupting() || Halted) {
    FOutcome.Step = TTransferStep::Verify;
    FOutcome.Result = TLinkOutcome::Interrupted;
    FOutcome.Verify = TVerifyResult::ReadBackFailed;
    FOutcome.StoppedBefore = true;
    FOutcome.Message.clear();
    return Finish();
  }
  StartRead(TTransferStep::Verify, ReadBack.get());
}

// Runs a nested event loop in the caller's thread. The locals captured by reference stay valid
// because both connections are removed before returning.
TTransferOutcome RunTask(TTransferTask &task, int limitMs, TSignalWatch *watch) {
  QEventLoop loop;
  bool finished = false, hung = false;
  const auto endConnection = QObject::connect(&task, &TTransferTask::Finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    hung = true;
    loop.quit();
  });
  // A signal: the task stops after the frame in flight; its Finished ends the loop.
  QMetaObject::Connection interrupt;
  if (watch) interrupt = QObject::connect(watch, &TSignalWatch::Caught, &task, [&task] { task.Interrupt(); });
  if (watch && watch->Signal()) task.Interrupt();   // before the port is opened: it never is
  if (!finished) task.Start();
  if (watch && watch->Signal()) task.Interrupt();   // caught during the start's pauses
  // Start can end the task at once, for example when the port cannot be opened. The loop runs only
  // while the task still runs.
  if (!finished && task.Running()) {
    limit.start(limitMs);
    loop.exec();
  }
  QObject::disconnect(interrupt);
  QObject::disconnect(endConnection);
  task.Close();
  TTransferOutcome outcome = task.Outcome();
  // A run that hit the time limit is reported as Broken, whatever the task's own outcome says.
  if (hung) outcome.Result = TLinkOutcome::Broken;
  return outcome;
}
