// The link layer: opening the port, frames, reply assembly, drain wait, error reporting.
#include "link/LinkEngine.h"
#include "core/Language.h"
#include "core/ShowMsg.h"
#include "link/LinkClock.h"
#include "link/LinkLog.h"
#include "link/PortList.h"
#include "link/SerialPort.h"
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>

namespace {
// What the user can do about a port that does not open; shown as the message's details.
QString PortAdvice(const QString &name, const QString &device, const QString &reason, int err) {
  if (device.isEmpty() && PortNumber(name) < 0)
    return LangText("PortNotAName", "\"%1\" is not a port name: a port name is COM followed by a number.").arg(name);
  if (device.isEmpty())
    return LangText("PortNoDevice", "%1 has no device. Choose another port, or name its device in SysInfo.Ini, "
                                    "section [Ports], for example %1=/dev/ttyUSB0.")
        .arg(name);
  const QString where = name.isEmpty() ? device : QStringLiteral("%1 (%2)").arg(name, device);
  QString text = QStringLiteral("%1: %2.").arg(where, reason);
  if (err == EACCES || err == EPERM) {
    QString owner = QStringLiteral("dialout");
    struct stat st {};
    if (::stat(device.toLocal8Bit().constData(), &st) == 0)
      if (const struct group *g = ::getgrgid(st.st_gid)) owner = QString::fromLocal8Bit(g->gr_name);
    // One text per line: a language file holds no line breaks; the commands stay as they are.
    text += QLatin1Char('\n') +
            LangText("PortNoGroup", "Your user may not use this serial port. Add it to the group %1, which owns the device:").arg(owner) +
            QStringLiteral("\n    sudo usermod -a -G %1 $USER\n").arg(owner) + LangText("PortLogInAgain", "then log out and in again.") +
            QLatin1Char('\n') +
            LangText("PortUdevRule", "Or, for a USB programming cable, install the program's udev rule, which lets the logged-in "
                                     "user open the cable without joining a group (the Debian package installs it):") +
            QStringLiteral("\n    sudo cp packaging/70-zl6405s-cable.rules /etc/udev/rules.d/\n") +
            LangText("PortPlugAgain", "then unplug the cable and plug it in again.");
  } else if (err == ENOENT) {
    text += QLatin1Char('\n') + LangText("PortMissing", "Is the programming cable plugged in?");
  }
  return text;
}
}

TLinkEngine::TLinkEngine(TSerialPort &port, TLinkClock &clock, QObject *parent)
    : QObject(parent), Port(port), Clock(clock), FLog(&ProgramLinkLog()) {
  // Once interrupted, a reply that does not come ends the transfer without a message.
  HeadTime = Clock.NewTimer(LinkTime::HeadTime, [this] { FInterrupted ? StopInterrupted() : HeadTimeTimer(); });
  TryTime = Clock.NewTimer(LinkTime::TryTime, [this] { FInterrupted ? StopInterrupted() : TryTimeTimer(); });
  CloseTime = Clock.NewTimer(LinkTime::CloseTime, [this] {
    CloseTime->Stop();
    emit CloseRequested();
  });
  connect(&Port, &TSerialPort::BytesAvailable, this, &TLinkEngine::PortTrigger);
  connect(&Port, &TSerialPort::LineError, this, &TLinkEngine::PortLineError);
}

TLinkEngine::~TLinkEngine() = default;

namespace {
const char *PhaseName(TPhase phase) {
  switch (phase) {
  case TPhase::Handshake: return "handshake";
  case TPhase::Identify: return "identify";
  case TPhase::Transfer: return "transfer";
  default: return "idle";
  }
}

const char *OutcomeName(TLinkOutcome outcome) {
  switch (outcome) {
  case TLinkOutcome::Completed: return "completed";
  case TLinkOutcome::PortError: return "port error";
  case TLinkOutcome::NoAnswer: return "no answer";
  case TLinkOutcome::ModelRefused: return "model refused";
  case TLinkOutcome::Declined: return "declined";
  case TLinkOutcome::Broken: return "broken off";
  case TLinkOutcome::Interrupted: return "interrupted";
  default: return "running";
  }
}
}

void TLinkEngine::SetLog(TLinkLog *log) { FLog = log ? log : &ProgramLinkLog(); }

void TLinkEngine::LogNote(const QString &text) {
  FLog->Note(Clock.Millis(), QLatin1String(PhaseName(FPhase)), text);
}

void TLinkEngine::LogStart() {
  // OK pressed again after a transfer ended (a second write) is a transfer of its own; a read's
  // automatic restart belongs to the one under way.
  if (!FLog->Running()) FLog->Begin(QStringLiteral("%1 on %2").arg(Writes() ? "write" : "read", Where()), Clock.Millis());
  LogNote(QStringLiteral("start"));
}

void TLinkEngine::SetPhase(TPhase phase) {
  if (phase != FPhase) FLog->Note(Clock.Millis(), QLatin1String(PhaseName(phase)), QStringLiteral("phase begins"));
  FPhase = phase;
}

bool TLinkEngine::PortWrite(const QByteArray &bytes) {
  FLog->Frame(Clock.Millis(), TLinkDirection::Sent, QLatin1String(PhaseName(FPhase)), bytes);
  if (Port.Write(bytes)) {
    FTxTotal += bytes.size();
    return true;
  }
  LogNote(QStringLiteral("the port refused the write: %1").arg(QString::fromLocal8Bit(std::strerror(Port.SysError))));
  return false;
}

void TLinkEngine::ClosePort() {
  if (Waiting > 0) Abandoned = true;   // the pause under way must not go on to the next frame
  StopTimers();
  LineErrorHeld = false;   // the window is gone: nobody is left to tell
  if (Port.IsOpen()) LogNote(QStringLiteral("port closed"));
  Port.Close();
}

void TLinkEngine::Interrupt() {
  if (FInterrupted) return;
  FInterrupted = true;
  if (Waiting > 0) {
    // Told during a pause: it is handled after the pause, as when the pause blocked the thread;
    // meanwhile no frame but the end command is sent.
    InterruptHeld = true;
    return;
  }
  InterruptNow();
}

void TLinkEngine::InterruptNow() {
  // A frame in flight: its reply (Send refuses the next frame) or its guarding timer stops it,
  // so that what the radio holds is known. With a message open there is none.
  const bool inFlight = HeadTime->Active() || TryTime->Active();
  if (inFlight && FOutcome == TLinkOutcome::Running && MessagesOpen == 0 && !InDispatch) return;
  StopInterrupted();
}

void TLinkEngine::StopInterrupted() {
  if (FStopped) return;
  FStopped = true;
  StopTimers();
  // A session under way, or one the model question left open: the radio waits for the end.
  if (Port.IsOpen() && (FPhase != TPhase::Idle || FOutcome == TLinkOutcome::Declined) &&
      PortWrite(QByteArray(1, Frame::End))) {
    try {
      WaitSent();
    } catch (const TPortFault &) {
      // The port is closed below all the same.
    }
  }
  SetPhase(TPhase::Idle);
  ClosePort();
  const bool running = FOutcome == TLinkOutcome::Running;
  if (running) SetOutcome(TLinkOutcome::Interrupted);
  SetOkEnabled(false);
  if (running) emit Ended(FOutcome);
  emit Stopped();
}

void TLinkEngine::StopTimers() {
  HeadTime->Stop();
  TryTime->Stop();
  CloseTime->Stop();
}

QString TLinkEngine::Where() const { return FDevice.isEmpty() ? PortWithDevice(TargetName()) : FDevice; }

bool TLinkEngine::OpenPort(bool closeFirst, bool discard) {
  if (FInterrupted) return false;
  if (Waiting == 0) Abandoned = false;   // opened again after a close
  if (closeFirst) Port.Close();
  if (!Wait(LinkTime::OpenPause)) return false;
  if (FInterrupted) {
    StopInterrupted();
    return false;
  }
  const QString name = TargetName();
  const QString device = FDevice.isEmpty() ? PortDevice(name) : FDevice;
  FLog->Begin(QStringLiteral("%1 on %2").arg(Writes() ? "write" : "read", Where()), Clock.Millis());
  QString reason;
  bool ok = !device.isEmpty();
  if (ok && discard) ok = Port.DiscardInput() && Port.DiscardOutput();
  if (ok) ok = Port.Open(device, &reason);
  if (ok) {
    LogNote(QStringLiteral("port %1 opened").arg(device));
    return true;
  }
  FPortDetails = PortAdvice(FDevice.isEmpty() ? name : QString(), device, reason, Port.SysError);
  ReportPortError();
  SetOkEnabled(false);   // nothing to start: the window is about to close
  CloseTime->Start();
  return false;
}

void TLinkEngine::ReportPortError() {
  if (FErrShown) return;
  FErrShown = true;
  Report(Messages.LPortError, TLinkOutcome::PortError, FPortDetails);
}

void TLinkEngine::StartFailed() {
  if (FInterrupted) return StopInterrupted();
  if (Abandoned) return;
  if (FPhase == TPhase::Handshake) {
    // The port did open; the line went away while the handshake was being sent (the radio's
    // end hung up, a cable pulled). That is a broken link, not a port that cannot be opened.
    HeadTime->Stop();
    TryTimeTimer();
    return;
  }
  FPortDetails = QStringLiteral("%1: %2.").arg(FDevice.isEmpty() ? TargetName() : FDevice,
                                                QString::fromLocal8Bit(std::strerror(Port.SysError)));
  ReportPortError();
}

int TLinkEngine::ShowMessage(const QString &text, int kind, const QString &details) {
  ++MessagesOpen;
  const int answer = Messenger ? Messenger(text, kind, details) : ShowMsg(Messages.Confirmation, text, kind, details);
  --MessagesOpen;
  return answer;
}

void TLinkEngine::Announce(const QString &text, const QString &details) {
  FMessage = text;
  FMessageDetails = details;
  ++MessagesOpen;   // a caller may show the outcome now: the line waits for that box
  if (!text.isEmpty()) ShowMessage(text, MsgInfo, details);
  emit Ended(FOutcome);
  --MessagesOpen;
  HandleHeldLineError();
}

bool TLinkEngine::Wait(int ms) {
  if (Abandoned) return false;
  ++Waiting;
  Clock.Pause(ms);
  --Waiting;
  if (Waiting == 0 && InterruptHeld) {
    InterruptHeld = false;
    QMetaObject::invokeMethod(this, &TLinkEngine::InterruptNow, Qt::QueuedConnection);
  }
  return !Abandoned;
}

void TLinkEngine::WaitOrFail(int ms) {
  if (!Wait(ms)) throw TPortFault();
}

bool TLinkEngine::HandleHeldLineError() {
  if (!LineErrorHeld || MessagesOpen > 0) return false;
  LineErrorHeld = false;
  LineErrorNow();
  return true;
}

void TLinkEngine::Report(const QString &text, TLinkOutcome outcome, const QString &details) {
  if (Abandoned) return;   // nobody is left to tell
  SetOutcome(outcome);
  if (FInterrupted) {
    // The program is ending: the outcome is told to the caller, no box waits for the user.
    FMessage.clear();
    FMessageDetails.clear();
    emit Ended(outcome);
    StopInterrupted();
    return;
  }
  Announce(text, details);
}

void TLinkEngine::Write(const QByteArray &bytes) {
  if (!PortWrite(bytes)) throw TPortFault();
}

void TLinkEngine::Discard() {
  if (!Port.DiscardInput() || !Port.DiscardOutput()) throw TPortFault();
}

void TLinkEngine::ResetAttempt() {
  SetPhase(TPhase::Idle);
  FErrShown = false;
  FOutcome = TLinkOutcome::Running;
  FBlocks = 0;
  FBlocksSent = 0;
  FMessage.clear();
  FMessageDetails.clear();
  FRadioCode.clear();
  SetPosition(0);
}

void TLinkEngine::ClearRx() {
  FRxLen = 0;
  FRxArrived = 0;
}

void TLinkEngine::SettleAndHandshake() {
  WaitOrFail(LinkTime::SettlePause);
  HeadTime->Start();
  SendHandshake();
}

void TLinkEngine::SendHandshake() {
  if (FInterrupted) throw TPortFault();
  SetPhase(TPhase::Handshake);
  FExpectLen = Frame::AckLen;
  ClearRx();
  for (int i = 0; i < Frame::Handshake.size(); ++i) {
    Write(Frame::Handshake.mid(i, 1));
    if (i + 1 < Frame::Handshake.size()) WaitOrFail(LinkTime::HandshakeGap);
  }
}

void TLinkEngine::Send(const QByteArray &frame, int expectLen) {
  // Interrupted: the frame in flight was answered; nothing follows it but the end command.
  if (FInterrupted && frame != QByteArray(1, Frame::End)) throw TPortFault();
  FExpectLen = expectLen;
  ClearRx();
  Write(frame);
  WaitSent();
}

void TLinkEngine::WaitSent() {
  for (int i = 0; i < DrainSteps(); ++i) {
    const int unsent = Port.Unsent();
    if (unsent < 0) throw TPortFault();
    if (unsent == 0) return;
    WaitOrFail(DrainStep());
  }
}

void TLinkEngine::HandshakeReply() {
  // Some radios send one stray byte first. Only bytes received since the handshake count.
  if (FRxBuf[0] != quint8(Frame::Ack) && !(FRxLen >= 2 && FRxBuf[1] == quint8(Frame::Ack))) return;
  HeadTime->Stop();
  SetPhase(TPhase::Identify);
  WaitOrFail(LinkTime::IdentifyPause);
  Send(QByteArray(1, Frame::Identify), Frame::IdentLen);
  HeadTime->Start();
}

bool TLinkEngine::PortOpen() const { return Port.IsOpen(); }

QString TLinkEngine::ReplyModelCode() const {
  QString code;
  for (int i = 0; i < Frame::IdentCodeLen; ++i) code += QChar::fromLatin1(char(FRxBuf[Frame::IdentCodePos + i]));
  return code;
}

QString TLinkEngine::OutcomeText() const {
  return LinkOutcomeText(Writes(), FOutcome, ReplyModelCode(), Blocks(), BlocksSent());
}

QString LinkOutcomeText(bool writes, TLinkOutcome outcome, const QString &radioCode, int blocks, int sent) {
  // Nothing reached the radio, or nothing was taken from it.
  const auto notDone = [writes](const QString &why) {
    return writes ? LangText("OutcomeNotWritten", "Not written: %1; the radio is unchanged.").arg(why)
                  : LangText("OutcomeNotRead", "Not read: %1.").arg(why);
  };
  switch (outcome) {
  case TLinkOutcome::Running:
    return QString();
  case TLinkOutcome::Completed:
    return writes ? Messages.WriteOk : Messages.ReadOk;
  case TLinkOutcome::PortError:
    return notDone(LangText("OutcomePortError", "the port could not be opened"));
  case TLinkOutcome::NoAnswer:
    return notDone(LangText("OutcomeNoAnswer", "the radio did not answer"));
  case TLinkOutcome::ModelRefused:
    return notDone(writes ? LangText("OutcomeModelCannotTake", "the radio reports model code \"%1\", which cannot take this data")
                                .arg(radioCode)
                          : LangText("OutcomeModelUnknown", "the radio reports model code \"%1\", which this program does not know")
                                .arg(radioCode));
  case TLinkOutcome::Declined:
    return notDone(LangText("OutcomeDeclined", "the radio is of another model (model code %1) and you chose not to force the write")
                       .arg(radioCode));
  case TLinkOutcome::Broken:
    if (writes) return LangText("OutcomeWriteBroken", "The write broke off.") + QLatin1Char(' ') + BrokenWriteText(blocks, sent);
    return LangText("OutcomeReadBroken", "The read broke off after %1 of %2 blocks: the program's data is unchanged.")
        .arg(blocks)
        .arg(Frame::BlockCount);
  case TLinkOutcome::Interrupted:
    return InterruptedText(writes, blocks, sent);
  }
  return QString();
}

QString InterruptedText(bool writing, int accepted, int sent) {
  if (writing) return LangText("WriteInterrupted", "The write was interrupted.") + QLatin1Char(' ') + BrokenWriteText(accepted, sent);
  return LangText("ReadInterrupted", "The read was interrupted after %1 of %2 blocks: nothing was taken from the radio.")
      .arg(accepted)
      .arg(Frame::BlockCount);
}

void TLinkEngine::SetPosition(int position) {
  FPosition = qBound(0, position, Frame::ProgressMax);
  emit Changed();
}

void TLinkEngine::Advance() { SetPosition(FPosition + 1); }

void TLinkEngine::BlockDone() {
  ++FBlocks;
  emit Changed();
}

void TLinkEngine::BlockSent() { ++FBlocksSent; }

void TLinkEngine::SetOutcome(TLinkOutcome outcome) {
  FOutcome = outcome;
  if (outcome != TLinkOutcome::Running) {
    QString text = QStringLiteral("outcome: %1. %2").arg(QLatin1String(OutcomeName(outcome)), OutcomeText());
    if (outcome == TLinkOutcome::PortError && !FPortDetails.isEmpty()) text += QLatin1Char(' ') + FPortDetails;
    FLog->End(Clock.Millis(), QLatin1String(PhaseName(FPhase)), text);
  }
  emit Changed();
}

void TLinkEngine::SetOkEnabled(bool enabled) {
  FOkEnabled = enabled;
  emit Changed();
}

void TLinkEngine::HeadTimeTimer() {
  HeadTime->Stop();
  LogNote(QStringLiteral("no reply in time"));
  SetPhase(TPhase::Idle);
  if (FErrShown) return;
  if (!Wait(LinkTime::SilencePause)) return;
  FErrShown = true;
  Report(Messages.ComError, TLinkOutcome::NoAnswer);
  CloseTime->Start();
}

void TLinkEngine::PortTrigger(int count) {
  const QByteArray bytes = Port.Take(count);
  if (!bytes.isEmpty()) FLog->Frame(Clock.Millis(), TLinkDirection::Received, QLatin1String(PhaseName(FPhase)), bytes);
  FRxArrived += int(bytes.size());
  FRxTotal += bytes.size();
  for (const char b : bytes) {
    if (FRxLen >= Frame::RxBufSize) break;   // later bytes of this reply are dropped
    FRxBuf[size_t(FRxLen++)] = quint8(b);
  }
  // While a message box of Dispatch is open, bytes are kept but not acted on: a second
  // question on top of the first would answer for a transfer that has moved on.
  if (FRxLen < FExpectLen || InDispatch) return;
  InDispatch = true;
  try {
    Dispatch();
  } catch (const TPortFault &) {
    if (FInterrupted) {
      StopInterrupted();
    } else {
      // The port failed in the middle of the transfer (a cable pulled): report it now rather
      // than leave the window waiting for a reply that cannot come.
      HeadTime->Stop();
      TryTimeTimer();
    }
  }
  InDispatch = false;
  HandleHeldLineError();
}

void TLinkEngine::PortLineError(int faults) {
  LogNote(QStringLiteral("line error (0x%1)").arg(faults, 0, 16));
  // The port reports while a message box of this engine runs its own event loop: either inside
  // Dispatch or from a message shown elsewhere. A box for the line error now would open on top
  // of the one the user has not answered yet; it waits until that one is closed.
  if (InDispatch || MessagesOpen > 0) {
    LineErrorHeld = true;
    return;
  }
  LineErrorNow();
}

void TLinkEngine::LineErrorNow() {
  // Noise while no transfer runs (a cable being plugged in) is not an error of a transfer.
  if (FPhase == TPhase::Idle) {
    Port.DiscardInput();
    return;
  }
  LineErrorEvent();
}
