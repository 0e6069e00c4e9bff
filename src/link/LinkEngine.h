#pragma once
// The link layer shared by reading and writing the radio, and the two transfer engines. The
// engines hold no widgets: a transfer task (link/TransferTask.h) drives one through Show, Start
// and ClosePort, follows Changed, CloseRequested and Ended, and takes its messages and its one
// question through the messenger it sets.
#include "core/AppImage.h"
#include "link/LinkProtocol.h"
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class TDocument;
class TSerialPort;
class TLinkClock;
class TLinkLog;
class TLinkTimer;

// Where a transfer stands: idle, handshake sent, identification requested, block transfer.
enum class TPhase { Idle = 0, Handshake = 1, Identify = 2, Transfer = 3 };

// How an attempt ended, for callers that must tell failures apart (the command-line tool).
enum class TLinkOutcome {
  Running,        // nothing final yet
  Completed,      // ReadOk or WriteOk shown
  PortError,      // LPortError: the port could not be opened or used
  NoAnswer,       // ComError: no handshake acknowledgement or identification reply
  ModelRefused,   // ModError
  Declined,       // Modforce answered No
  Broken,         // ComError: the transfer stopped (time-out, line error, port lost)
  Interrupted,    // Interrupt: stopped on request after the frame in flight, end command sent
};

// Where an engine's messages go: the text, its kind (MsgInfo, a question ...) and details; a
// question's answer comes back (MsgYes, MsgNo).
using TLinkMessenger = std::function<int(const QString &text, int kind, const QString &details)>;

class TLinkEngine : public QObject {
  Q_OBJECT
public:
  TLinkEngine(TSerialPort &port, TLinkClock &clock, QObject *parent = nullptr);
  ~TLinkEngine() override;

  // The window was shown: opens the port; on failure the window closes itself shortly after.
  virtual bool Show() = 0;
  // OK pressed (or the read's automatic restart).
  virtual void Start() = 0;
  // The window closes: the port is closed, nothing more is sent, no timer runs.
  void ClosePort();
  // The program is being ended (a signal): the transfer stops after the frame in flight, the end
  // command takes the radio out of programming mode, and the port is closed, which clears
  // exclusive mode and the lock for the next program. No message is shown; a running attempt
  // ends as Interrupted (Ended), and Stopped follows in every case. Without a frame in flight
  // (before OK, after the end, while a message of the engine is open) this happens at once.
  // An interrupted engine opens the port no more.
  void Interrupt();
  bool Interrupting() const { return FInterrupted && !FStopped; }   // waiting for the frame in flight

  // Where to connect, set before Show. A device (a path) is opened as it is, without looking up
  // a port name.
  void SetPortName(const QString &name) { FPortName = name; }
  void SetDevice(const QString &path) { FDevice = path; }
  const QString &PortName() const { return FPortName; }
  const QString &Device() const { return FDevice; }
  // The port as the user is shown it: "COM3 (/dev/ttyUSB0)", or the device opened by its path.
  QString Where() const;

  // Where the frames, phases and outcome of every transfer are recorded: the program's link log
  // unless another is set (null: the program's).
  void SetLog(TLinkLog *log);
  TLinkLog &Log() const { return *FLog; }
  // Where the messages go; none: ShowMsg, captioned Confirmation.
  void SetMessenger(TLinkMessenger messenger) { Messenger = std::move(messenger); }
  // The message of the last result reported, and its details.
  const QString &Message() const { return FMessage; }
  const QString &MessageDetails() const { return FMessageDetails; }
  qint64 BytesSent() const { return FTxTotal; }
  qint64 BytesReceived() const { return FRxTotal; }

  TPhase Phase() const { return FPhase; }
  int RxLen() const { return FRxLen; }                // bytes of the awaited reply received so far
  int Position() const { return FPosition; }          // the progress bar, 0 to Frame::ProgressMax
  int Blocks() const { return FBlocks; }              // blocks read, or written and acknowledged, in this attempt
  int BlocksSent() const { return FBlocksSent; }      // write commands sent in this attempt, acknowledged or not
  bool OkEnabled() const { return FOkEnabled; }       // the window's OK button
  TLinkOutcome Outcome() const { return FOutcome; }
  const QString &PortDetails() const { return FPortDetails; }   // why the port could not be opened, and what helps
  QString ReplyModelCode() const;                     // the model code of the reply at hand
  const QString &RadioModelCode() const { return FRadioCode; }   // of this attempt's identification reply
  bool PortOpen() const;
  // How the last attempt ended, in one line that stays in the window; empty while none has ended.
  QString OutcomeText() const;

signals:
  void Changed();                        // Position, Blocks, OkEnabled or Outcome changed
  void CloseRequested();                 // the window closes itself now
  void Ended(TLinkOutcome outcome);      // a result was reported to the user
  void Stopped();                        // an interrupt has stopped the engine and closed the port

protected:
  struct TPortFault {};   // a port operation failed; handlers catch it, it never leaves the engine
  // OpenPort: closeFirst and discard are the read's extra steps. On failure the window closes
  // itself CloseTime later.
  bool OpenPort(bool closeFirst, bool discard);
  void ResetAttempt();                   // a new attempt: no phase, no error shown, no progress
  void ClearRx();                        // RxLen and RxArrived := 0: a reply to what is sent next
  void SettleAndHandshake();             // the settle pause, HeadTime, then the handshake
  // A pause of the protocol; false when the port was closed meanwhile (the window went away),
  // and then nothing more may be sent. WaitOrFail throws TPortFault instead.
  bool Wait(int ms);
  void WaitOrFail(int ms);
  void SendHandshake();
  void HandshakeReply();                 // the reply in Phase 1: on to the identification
  // A frame that awaits a reply of expectLen bytes: write, drain, and the caller starts the timer.
  void Send(const QByteArray &frame, int expectLen);
  void WaitSent();
  void Write(const QByteArray &bytes);   // throws TPortFault when the port fails
  bool PortWrite(const QByteArray &bytes);   // logged; false when the port fails
  void SetPhase(TPhase phase);           // logged when it changes
  void LogStart();                       // an attempt starts: a new log once the last one ended
  void LogNote(const QString &text);
  void Discard();
  void Advance();                        // one step of the progress bar
  void BlockDone();                      // one more block has reached its destination
  void BlockSent();                      // one more write command is on its way
  void SetPosition(int position);
  void SetOkEnabled(bool enabled);
  // How the attempt ends, told before its message is shown, so the window says it behind the box.
  void SetOutcome(TLinkOutcome outcome);
  // A message of the transfer, captioned Confirmation. A line error that the port reports while
  // it is open (or while Dispatch runs, whose messages open their own event loop) is held, so
  // that the user answers one box at a time.
  int ShowMessage(const QString &text, int kind, const QString &details = QString());
  // The held line error, handled now as if it had just arrived; false when none was held or a
  // message is still open. Dispatch's messages are followed up when Dispatch returns; a caller
  // that must know before it goes on (an answered question) asks here.
  bool HandleHeldLineError();
  void Report(const QString &text, TLinkOutcome outcome, const QString &details = QString());
  // The outcome is told: its message (none: empty text) to the messenger, then Ended, while
  // line errors are held as during a message.
  void Announce(const QString &text, const QString &details = QString());
  void ReportPortError();                // LPortError once per attempt
  // A port failure while starting: LPortError, or a broken link once the handshake is under way.
  void StartFailed();
  // The guarding timers' handlers; both engines share HeadTime's.
  void HeadTimeTimer();
  virtual void StopTimers();
  virtual void TryTimeTimer() = 0;
  virtual void LineErrorEvent() = 0;
  virtual void Dispatch() = 0;
  virtual int DrainStep() const = 0;
  virtual int DrainSteps() const = 0;
  virtual bool Writes() const = 0;       // data goes to the radio, not from it

  TSerialPort &Port;
  TLinkClock &Clock;
  std::unique_ptr<TLinkTimer> HeadTime, TryTime, CloseTime;

  // The link state both transfers drive.
  TPhase FPhase = TPhase::Idle;
  int FExpectLen = 0;                   // received bytes that complete the awaited reply
  std::array<quint8, Frame::RxBufSize> FRxBuf {};
  int FRxArrived = 0;                   // bytes received since the last transmission, those beyond RxBuf included
  qint64 FRxTotal = 0;                  // every byte received while this engine ran
  qint64 FTxTotal = 0;                  // every byte sent while this engine ran
  int FBlockAddr = 0;                   // wire address of the block last requested or written
  bool FErrShown = false;               // an error message was shown in this attempt
  TLinkOutcome FOutcome = TLinkOutcome::Running;
  bool FInterrupted = false;            // Interrupt was called: no further frame is sent

private:
  void StopInterrupted();
  void InterruptNow();
  QString TargetName() const { return FPortName; }
  void PortTrigger(int count);
  void PortLineError(int faults);
  void LineErrorNow();
  QString FPortName, FDevice;
  int FRxLen = 0;
  int FPosition = 0;
  int FBlocks = 0;
  int FBlocksSent = 0;
  bool FOkEnabled = true;
  QString FPortDetails;
  bool InDispatch = false;
  int MessagesOpen = 0;                 // message boxes of this engine on screen (nested)
  bool LineErrorHeld = false;           // a line error arrived while one was open
  bool FStopped = false;                // the interrupt has run its course
  int Waiting = 0;                      // pauses under way
  bool InterruptHeld = false;           // Interrupt came during a pause
  bool Abandoned = false;               // the port was closed during a pause
  TLinkLog *FLog;
  TLinkMessenger Messenger;
  QString FMessage, FMessageDetails;
protected:
  QString FRadioCode;
};

class TReadEngine : public TLinkEngine {
  Q_OBJECT
public:
  TReadEngine(TSerialPort &port, TLinkClock &clock, QObject *parent = nullptr);
  ~TReadEngine() override;
  bool Show() override;
  void Start() override;

  static constexpr int ReadDataSize = 432;   // 27 rows of 16
  bool ReadDone() const { return FReadDone; }   // the read completed and the document was replaced
  bool CanRetry() const { return FCanRetry; }   // the one restart after a line error is still available
  // Where a completed read goes (TDocument::ApplyRead): the program's document unless another
  // is set; set to null: nowhere, the bytes stay here.
  void SetDocument(TDocument *document) {
    Document = document;
    DocumentSet = true;
  }
  // Reads only these blocks (wire addresses), in this order; empty: all of them. A read of
  // some blocks changes no document.
  void SetBlocks(const QList<int> &wireAddresses) { Addresses = wireAddresses; }
  int BlockTotal() const { return Addresses.isEmpty() ? Frame::BlockCount : int(Addresses.size()); }
  // The radio's 368 bytes (or the blocks asked for, in order) once a read has completed.
  QByteArray RadioBytes() const;

protected:
  void Dispatch() override;
  void StopTimers() override;
  void TryTimeTimer() override;
  void LineErrorEvent() override;
  int DrainStep() const override { return LinkTime::ReadDrainStep; }
  int DrainSteps() const override { return LinkTime::ReadDrainSteps; }
  bool Writes() const override { return false; }

private:
  void SendAck();
  void Finish();
  void TailTimeTimer();
  bool Surplus() const;                 // more bytes arrived than the replies awaited so far
  QByteArray ReadBytes() const;
  std::unique_ptr<TLinkTimer> ReTime;
  std::unique_ptr<TLinkTimer> TailTime; // after the last acknowledgement: does a byte still come?
  qint64 RxStart = 0;                   // FRxTotal before the identification reply
  int Awaited = 0;                      // bytes of the replies awaited since then
  qint64 AckSentAt = 0;
  int LongestAck = 0;                   // the radio's slowest acknowledgement in this attempt, ms
  bool WaitAck = false;                 // in the block transfer: an acknowledgement is awaited, not data
  int DataCount = 0;
  std::array<quint8, ReadDataSize> ReadData {};
  bool FCanRetry = false;
  bool FReadDone = false;
  TDocument *Document = nullptr;
  bool DocumentSet = false;
  QList<int> Addresses;
  int NextBlock = 0;                    // index of the block to request next
};

enum class TModelCheck { Same, Related, Rejected };
// Compares a model code from the radio with the model of the data (the program's by default).
TModelCheck CheckModel(const QString &code, const TDataModel &data);
TModelCheck CheckModel(const QString &code);
// The details of the force-write question: the radio's model and the model of the data.
QString ForceWriteDetails(const QString &radioCode, const TDataModel &data);
QString ForceWriteDetails(const QString &radioCode);
// What the radio holds after a write broke off: it acknowledged `accepted` blocks and was sent
// `sent` write commands; a block sent but not acknowledged may or may not have been stored.
QString BrokenWriteText(int accepted, int sent);
// What an interrupted transfer leaves: for a write, what the radio now holds (as BrokenWriteText);
// for a read, that nothing was taken.
QString InterruptedText(bool writing, int accepted, int sent);
// The outcome line of a read or a write that ended this way.
QString LinkOutcomeText(bool writes, TLinkOutcome outcome, const QString &radioCode, int blocks, int sent);
// The eight bytes that carry the new password (image offsets 8 to 15) to the radio.
QByteArray ScrambleNewPassword(const TImage &image);
QByteArray ScrambleNewPassword();   // of the program's image
// The eight data bytes of a write command for a wire address, of an image (the program's).
QByteArray WriteBlockData(const TImage &image, bool newPassword, int addr);
QByteArray WriteBlockData(int addr);

class TWriteEngine : public TLinkEngine {
  Q_OBJECT
public:
  TWriteEngine(TSerialPort &port, TLinkClock &clock, QObject *parent = nullptr);
  bool Show() override;
  void Start() override;
  // What is written: a document's image, stamped with the model and band the document is
  // programmed for when the write starts. None set: the program's document.
  void SetDocument(TDocument *document) { Document = document; }
  // The blocks as they went out (stamped, the password scrambled), once a write has started.
  QByteArray SentBytes() const;

protected:
  void Dispatch() override;
  void TryTimeTimer() override;
  void LineErrorEvent() override;
  int DrainStep() const override { return LinkTime::WriteDrainStep; }
  int DrainSteps() const override { return LinkTime::WriteDrainSteps; }
  bool Writes() const override { return true; }

private:
  void GoOn();
  void Finish();
  TImage &Image() const;
  TDocument *Document = nullptr;
  TDataModel Using;                     // the data model of the write under way
};
