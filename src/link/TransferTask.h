#pragma once
// Transfers as tasks: a read, a write and a safe write (backup read, write, verify read) on a
// port and a document. A task reports its progress and its outcome through signals, asks its one
// question (a radio of another model) through a callback of the caller, and shows no message:
// the windows and the command-line tool present what it reports.
#include "core/AppImage.h"
#include "core/Compare.h"
#include "link/LinkEngine.h"
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDocument;
class TLinkClock;
class TLinkLog;
class TSerialPort;
class TSignalWatch;

// The steps of a task; a read task has one, a safe write up to three.
enum class TTransferStep { None, Read, Backup, Write, Verify };
// What the read-back after a write found.
enum class TVerifyResult { NotAsked, Verified, Differs, ReadBackFailed };

struct TTransferProgress {
  TTransferStep Step = TTransferStep::None;
  TPhase Phase = TPhase::Idle;
  int Position = 0;                       // the progress bar, 0 to Frame::ProgressMax
  int Blocks = 0;                         // blocks read, or written and acknowledged
  int BlockTotal = Frame::BlockCount;
  qint64 BytesSent = 0, BytesReceived = 0;   // in this step
};

struct TTransferOutcome {
  TLinkOutcome Result = TLinkOutcome::Running;   // of the step that ended the task
  TTransferStep Step = TTransferStep::None;      // the step that ended the task
  QString Where;                    // the port as the user is shown it
  QString PortDetails;              // why the port could not be opened, and what helps
  QString RadioModelCode;           // of the radio's identification reply
  QByteArray RadioBytes;            // a completed read's 368 bytes (or the blocks asked for)
  QByteArray SentBytes;             // what a write sent: stamped, the password scrambled as it travelled
  int BlocksAccepted = 0, BlocksSent = 0;   // of the write (of a read: blocks read)
  int BlocksRead = 0;               // of the last read step (a read, a backup, a verify)
  QString BackupPath;               // the backup saved before the write; empty: none
  QString BackupError;              // the backup was read, but could not be saved: why
  TVerifyResult Verify = TVerifyResult::NotAsked;
  std::vector<TBlockDifference> Differences;   // blocks read back that differ from those sent
  // The one message for the user at the end, and its details; empty: none (a declined or
  // interrupted transfer, which the outcome line tells).
  QString Message, Details;
  // An interrupt came between two steps: the step named did not start (a completed backup read
  // is then not saved).
  bool StoppedBefore = false;

  bool Writes() const { return Step == TTransferStep::Write || Step == TTransferStep::Verify; }
  // Everything asked for was done: read; written (and verified when asked).
  bool Succeeded() const;
  // The outcome in the user's words, one line a step: the backup, the read or write, the verify.
  QString Text() const;
  QString BackupText() const;
  QString LinkText() const;
  QString VerifyText() const;
};

// Answers the force-write question: true writes into the radio of the other model anyway.
using TForceQuestion = std::function<bool(const QString &radioModelCode, const QString &details)>;

class TTransferTask : public QObject {
  Q_OBJECT
public:
  ~TTransferTask() override;
  // Where to connect: a port name (COM3), or a device path opened as it is.
  void SetPortName(const QString &name);
  void SetDevice(const QString &path);
  // Where frames and outcomes are recorded; null: the program's link log.
  void SetLog(TLinkLog *log);
  // Opens the port ahead of Start (a window as it is shown). False when it cannot be opened:
  // Finished follows with PortError, and CloseRequested shortly after.
  virtual bool Open() = 0;
  // The port name as set.
  const QString &PortName() const { return FPortName; }
  // Runs the task; opens the port first unless it is open.
  virtual void Start() = 0;
  // The caller goes away: the port is closed, nothing more is sent, no signal follows.
  virtual void Close() = 0;
  // The program is ending: stops after the frame in flight, takes the radio out of programming
  // mode, closes the port. True when it has stopped already; otherwise Stopped follows.
  virtual bool Interrupt();
  bool Interrupting() const;
  bool Running() const { return FRunning; }
  // Start may be pressed: the port is open and no transfer runs.
  virtual bool CanStart() const = 0;
  QString Where() const;
  const TTransferOutcome &Outcome() const { return FOutcome; }

signals:
  void Progress(const TTransferProgress &progress);
  // A step of a safe write ended; Outcome() holds what it brought (the backup's path ...).
  void StepEnded(TTransferStep step);
  // The task ended (a read that met a radio of an unknown model: each time the radio repeats it).
  void Finished(const TTransferOutcome &outcome);
  void CloseRequested();   // the protocol's close delay after a failure or a read has passed
  void Stopped();          // an interrupt has run its course

protected:
  struct TOwnedLink;
  TTransferTask(QObject *parent, std::unique_ptr<TOwnedLink> link);
  // The engines the task drives; the first is the one the port name goes to first.
  virtual QList<TLinkEngine *> Engines() = 0;
  void Follow(TLinkEngine &engine, TTransferStep step);   // progress, close and stop signals
  void Quiet(TLinkEngine &engine);       // its messages are the task's, its question the callback's
  void Fill(const TLinkEngine &engine, TTransferStep step);   // the outcome's link part
  void Finish();
  // Open, Start, Close and CanStart of a task that runs one engine.
  bool OpenEngine(TLinkEngine &engine);
  void StartEngine(TLinkEngine &engine);
  void CloseEngine(TLinkEngine &engine);
  bool CanStartEngine(const TLinkEngine &engine) const { return engine.OkEnabled() && !FRunning; }
  void EngineStopped();
  static std::unique_ptr<TOwnedLink> NewLink();
  TTransferOutcome FOutcome;
  TForceQuestion ForceQuestion;
  bool FRunning = false;
  std::unique_ptr<TOwnedLink> Link;      // ports and clock of a task that owns them

private:
  QString FPortName, FDevice;
  bool InInterrupt = false;
};

class TReadTask : public TTransferTask {
  Q_OBJECT
public:
  explicit TReadTask(QObject *parent = nullptr);   // on its own port and the real clock
  TReadTask(TSerialPort &port, TLinkClock &clock, QObject *parent = nullptr);
  ~TReadTask() override;
  // Where a completed read goes (TDocument::ApplyRead); null (the default): nowhere, the bytes
  // only in the outcome.
  void SetDocument(TDocument *document);
  // Reads only these blocks (wire addresses): identification, these block requests, the end.
  void SetBlocks(const QList<int> &wireAddresses);
  bool Open() override;
  void Start() override;
  void Close() override;
  bool CanStart() const override;
  bool ReadDone() const { return Engine.ReadDone(); }

protected:
  QList<TLinkEngine *> Engines() override;

private:
  TReadTask(std::unique_ptr<TOwnedLink> link, QObject *parent);
  void EngineEnded();
  TReadEngine Engine;
};

class TWriteTask : public TTransferTask {
  Q_OBJECT
public:
  explicit TWriteTask(QObject *parent = nullptr);
  TWriteTask(TSerialPort &port, TLinkClock &clock, QObject *parent = nullptr);
  ~TWriteTask() override;
  // The document whose image is written and stamped, with the model and band it is programmed
  // for (none: the program's).
  void SetDocument(TDocument *document);
  // Asked when the radio is of another model that can take the data; none: declined.
  void SetForceQuestion(TForceQuestion question) { ForceQuestion = std::move(question); }
  bool Open() override;
  void Start() override;
  void Close() override;
  bool CanStart() const override;

protected:
  QList<TLinkEngine *> Engines() override;

private:
  TWriteTask(std::unique_ptr<TOwnedLink> link, QObject *parent);
  void EngineEnded();
  TWriteEngine Engine;
};

// Backup read, write, verify read: each step only when the one before it succeeded.
class TSafeWriteTask : public TTransferTask {
  Q_OBJECT
public:
  explicit TSafeWriteTask(QObject *parent = nullptr);
  // The reads have a port of their own: an engine takes every byte its port receives. The
  // device is opened by one of them at a time.
  TSafeWriteTask(TSerialPort &writePort, TSerialPort &readPort, TLinkClock &clock, QObject *parent = nullptr);
  ~TSafeWriteTask() override;
  void SetDocument(TDocument *document);
  void SetForceQuestion(TForceQuestion question) { ForceQuestion = std::move(question); }
  // Where the backup is saved (made when missing); empty: no backup.
  void SetBackupFolder(const QString &folder) { BackupFolder = folder; }
  void SetVerify(bool verify) { Verify = verify; }
  // Opens the write's port; the last outcome stays.
  bool Open() override;
  void Start() override;
  void Close() override;
  bool CanStart() const override;
  TTransferStep Step() const { return FStep; }
  bool Interrupt() override;

protected:
  QList<TLinkEngine *> Engines() override;

private:
  TSafeWriteTask(std::unique_ptr<TOwnedLink> link, QObject *parent);
  void Setup();
  void StartRead(TTransferStep step, TDocument *into);
  void StartWrite();
  void ReadEnded();
  void WriteEnded();
  void Refuse(TTransferStep step, const QString &message, const QString &details);
  TWriteEngine Writer;
  TReadEngine Reader;
  std::unique_ptr<TDocument> Backup, ReadBack;
  QString BackupFolder;
  bool Verify = false;
  bool Halted = false;                   // interrupted: no further step starts
  TTransferStep FStep = TTransferStep::None;
};

// Runs a task to its end without a window: Start, then events until Finished, at most limitMs
// (then the port is closed and the outcome is Broken). A signal caught by watch (when given)
// interrupts the task.
TTransferOutcome RunTask(TTransferTask &task, int limitMs, TSignalWatch *watch = nullptr);
