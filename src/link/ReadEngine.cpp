// Reading the radio: handshake, identification, 46 blocks, end; the image changes only at the end.
#include "core/Document.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/ShowMsg.h"
#include "link/LinkClock.h"
#include "link/LinkEngine.h"
#include "link/SerialPort.h"

TReadEngine::TReadEngine(TSerialPort &port, TLinkClock &clock, QObject *parent) : TLinkEngine(port, clock, parent) {
  ReTime = Clock.NewTimer(LinkTime::ReTime, [this] {
    ReTime->Stop();
    SetOkEnabled(true);
    Start();   // the whole read again, as if OK were pressed
  });
}

TReadEngine::~TReadEngine() = default;

bool TReadEngine::Show() {
  FReadDone = false;
  FCanRetry = true;
  return OpenPort(true, true);
}

void TReadEngine::Start() {
  LogStart();
  FReadDone = false;
  ResetAttempt();
  SetOkEnabled(false);
  try {
    WaitOrFail(LinkTime::StartPause);
    ClearRx();
    Discard();
    SettleAndHandshake();
  } catch (const TPortFault &) {
    StartFailed();
  }
}

void TReadEngine::SendAck() {
  WaitAck = true;
  Awaited += Frame::AckLen;
  AckSentAt = Clock.Millis();   // before the drain wait: the radio may answer while it runs
  Send(QByteArray(1, Frame::Ack), Frame::AckLen);
  TryTime->Start();
}

bool TReadEngine::Surplus() const { return FRxTotal - RxStart > Awaited; }

void TReadEngine::Dispatch() {
  switch (FPhase) {
  case TPhase::Handshake:
    HandshakeReply();
    return;
  case TPhase::Identify:
    HeadTime->Stop();
    FRadioCode = ReplyModelCode();
    if (ModelCatalogue.FindByCode(ReplyModelCode())) {
      SetPhase(TPhase::Transfer);
      FBlockAddr = -Frame::BlockSize;
      NextBlock = 0;
      DataCount = 0;
      RxStart = FRxTotal - FRxArrived;
      Awaited = Frame::IdentLen;
      LongestAck = 0;
      SendAck();
    } else {
      // Phase stays: every further reply repeats the check until the window is closed.
      FExpectLen = 0;
      PortWrite(QByteArray(1, Frame::End));   // a failure here changes nothing for the user
      Report(Messages.ModError, TLinkOutcome::ModelRefused);
    }
    return;
  case TPhase::Transfer:
    if (Surplus()) {
      // A byte more than the radio sends: some reply may have been taken one byte off (a stray
      // byte before a data reply whose last byte then passes for the acknowledgement). Nothing
      // is stored; the attempt ends as on a line error: the one restart, then ComError.
      TryTime->Stop();
      LineErrorEvent();
      return;
    }
    if (WaitAck) {
      if (FRxBuf[0] != quint8(Frame::Ack)) return;   // the guarding timer decides
      TryTime->Stop();
      LongestAck = int(qMax<qint64>(LongestAck, Clock.Millis() - AckSentAt));
      if (NextBlock == BlockTotal()) {
        Finish();
        return;
      }
      FBlockAddr = Addresses.isEmpty() ? NextBlock * Frame::BlockSize : Addresses.at(NextBlock);
      ++NextBlock;
      WaitAck = false;
      Awaited += Frame::DataLen;
      Send(Frame::BlockCommand(Frame::Read, FBlockAddr), Frame::DataLen);
      TryTime->Start();
    } else {
      TryTime->Stop();
      for (int i = 0; i < Frame::BlockSize; ++i)
        ReadData.at(size_t(DataCount + i)) = FRxBuf[size_t(Frame::DataPos + i)];
      DataCount += Frame::BlockSize;
      BlockDone();
      Advance();
      SendAck();
    }
    return;
  default:
    return;
  }
}

void TReadEngine::Finish() {
  WaitAck = false;
  Send(QByteArray(1, Frame::End), Frame::AckLen);
  // The last acknowledgement may have been the last byte of a data reply that a stray byte
  // pushed back; the radio's own acknowledgement then still comes, within one byte time plus
  // the longest the radio took to acknowledge in this read. Until then any byte ends it.
  TailTime = Clock.NewTimer(qMin(LongestAck + LineSettings::ByteMs, LinkTime::TryTime), [this] { TailTimeTimer(); });
  TailTime->Start();
}

void TReadEngine::TailTimeTimer() {
  TailTime->Stop();
  if (FRxTotal - RxStart != Awaited) {
    LineErrorEvent();
    return;
  }
  SetPhase(TPhase::Idle);
  SetPosition(Frame::ProgressMax);
  SetOutcome(TLinkOutcome::Completed);
  // Only now does the document change; a read of some blocks is no memory to apply.
  TDocument *target = DocumentSet ? Document : &ProgramDocument();
  if (target && Addresses.isEmpty()) target->ApplyRead(ReadBytes());
  FReadDone = true;
  CloseTime->Start();
  Announce(Messages.ReadOk);
}

QByteArray TReadEngine::ReadBytes() const {
  return QByteArray(reinterpret_cast<const char *>(ReadData.data()), qMin(DataCount, int(Layout::RadioSize)));
}

QByteArray TReadEngine::RadioBytes() const { return FReadDone ? ReadBytes() : QByteArray(); }

void TReadEngine::StopTimers() {
  TLinkEngine::StopTimers();
  ReTime->Stop();
  if (TailTime) TailTime->Stop();
}

void TReadEngine::TryTimeTimer() {
  TryTime->Stop();
  SetPhase(TPhase::Idle);
  if (FErrShown) return;
  FErrShown = true;
  Report(Messages.ComError, TLinkOutcome::Broken);
  CloseTime->Start();
}

void TReadEngine::LineErrorEvent() {
  if (TailTime) TailTime->Stop();
  Port.DiscardInput();
  Port.DiscardOutput();
  SetPhase(TPhase::Idle);
  if (FCanRetry) {
    FErrShown = true;   // a guarding timer still running now expires silently
    FCanRetry = false;
    ReTime->Start();
  } else {
    TryTime->Start();   // its expiry reports the failure
  }
}
