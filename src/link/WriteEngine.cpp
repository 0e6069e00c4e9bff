// Writing the radio: identity stamp, handshake, model check, write-time stamp, 46 blocks, end.
#include "core/AppImage.h"
#include "core/Document.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/ShowMsg.h"
#include "link/LinkClock.h"
#include "link/LinkEngine.h"
#include "link/SerialPort.h"

namespace {
constexpr quint8 PasswordKey = 0x9B;
constexpr int PasswordAddr = Layout::WireAddress(Layout::RadioPassword);
}

TModelCheck CheckModel(const QString &code, const TDataModel &data) {
  const TMacType *radio = ModelCatalogue.FindByCode(code);
  const TMacType *current = data.Model;
  if (!radio || !current) return TModelCheck::Rejected;
  if (radio->Code == current->Code) return TModelCheck::Same;
  return radio->ChannelCount == current->ChannelCount ? TModelCheck::Related : TModelCheck::Rejected;
}

TModelCheck CheckModel(const QString &code) { return CheckModel(code, ProgramDataModel()); }

QByteArray ScrambleNewPassword() { return ScrambleNewPassword(ProgramDocument().Image); }

QByteArray ScrambleNewPassword(const TImage &image) {
  const QByteArray p = image.Bytes(Layout::NewPassword, Layout::PasswordWidth);
  QByteArray out(p.size(), '\0');
  out[0] = char(quint8(p[0]) ^ PasswordKey);
  for (int k = 1; k < p.size(); ++k) out[k] = char(p[k] ^ p[0]);
  return out;
}

QString ForceWriteDetails(const QString &radioCode) { return ForceWriteDetails(radioCode, ProgramDataModel()); }

QString ForceWriteDetails(const QString &radioCode, const TDataModel &data) {
  const TMacType *radio = ModelCatalogue.FindByCode(radioCode);
  const QString radioName = radio ? radio->Name : radioCode;
  // One text per line: a language file holds no line breaks.
  return LangText("ForceWriteRadio", "The radio is a %1 (model code %2).").arg(radioName, radioCode) + QLatin1Char('\n') +
         LangText("ForceWriteData", "The data is for a %1 (model code %2), band %3.")
             .arg(data.ModelName, data.ModelCode, data.BandName) +
         QLatin1Char('\n') + LangText("ForceWriteYes", "Yes writes the data into the radio, with the data's model and band.");
}

QString BrokenWriteText(int accepted, int sent) {
  // Only an acknowledged block is known to be stored; the one sent after it may or may not be.
  if (sent <= 0)
    return LangText("BrokenWriteNone", "The radio did not accept any of the new data: it is unchanged.");
  if (accepted >= Frame::BlockCount)
    return LangText("BrokenWriteAll", "The radio accepted all %1 blocks of the new data, but the end of the write "
                                      "was not sent. Write the data again to be sure.")
        .arg(Frame::BlockCount);
  if (accepted <= 0)
    return LangText("BrokenWriteFirst", "The radio holds perhaps block 1 of the new data; its old data after that. "
                                        "Write the data again.");
  return LangText("BrokenWritePerhaps", "The radio holds the new data up to block %1 and perhaps block %2; its old "
                                        "data after that. Write the data again.")
      .arg(accepted)
      .arg(accepted + 1);
}

QByteArray WriteBlockData(int addr) {
  return WriteBlockData(ProgramDocument().Image, ProgramDataModel().NewPassword, addr);
}

QByteArray WriteBlockData(const TImage &image, bool newPassword, int addr) {
  if (addr == PasswordAddr && newPassword) return ScrambleNewPassword(image);
  return image.Bytes(Layout::RadioStart + addr, Frame::BlockSize);
}

TImage &TWriteEngine::Image() const { return (Document ? *Document : ProgramDocument()).Image; }

QByteArray TWriteEngine::SentBytes() const {
  QByteArray sent;
  for (int addr = 0; addr < Frame::MemorySize; addr += Frame::BlockSize) sent += WriteBlockData(Image(), Using.NewPassword, addr);
  return sent;
}

TWriteEngine::TWriteEngine(TSerialPort &port, TLinkClock &clock, QObject *parent)
    : TLinkEngine(port, clock, parent) {}

bool TWriteEngine::Show() {
  return OpenPort(false, false);
}

void TWriteEngine::Start() {
  LogStart();
  Using = DataModelOf(Document ? *Document : ProgramDocument());
  // A written radio always carries the data's model and band.
  StampIdentity(Image(), Using.ModelCode, Using.BandCode);
  try {
    WaitOrFail(LinkTime::StartPause);
    ResetAttempt();
    Discard();
    SetOkEnabled(false);
    ClearRx();
    SettleAndHandshake();
  } catch (const TPortFault &) {
    StartFailed();
  }
}

void TWriteEngine::Dispatch() {
  switch (FPhase) {
  case TPhase::Handshake:
    HandshakeReply();
    return;
  case TPhase::Identify:
    HeadTime->Stop();
    FRadioCode = ReplyModelCode();
    switch (CheckModel(ReplyModelCode(), Using)) {
    case TModelCheck::Same:
      GoOn();
      return;
    case TModelCheck::Related: {
      // Another model's radio is never written by a single keypress: No is the default answer.
      const int answer = ShowMessage(Messages.Modforce, MsgQuestionDefaultNo, ForceWriteDetails(ReplyModelCode(), Using));
      // The line failed while the question was open: that ends the write, whatever the answer.
      if (HandleHeldLineError() || FInterrupted) return;
      if (answer != MsgYes) {
        // Nothing more happens: no end command, OK stays disabled, the user closes the window.
        SetOutcome(TLinkOutcome::Declined);
        Announce(QString());
        return;
      }
      GoOn();
      return;
    }
    case TModelCheck::Rejected:
      FExpectLen = 0;
      PortWrite(QByteArray(1, Frame::End));   // a failure here changes nothing for the user
      Report(Messages.ModError, TLinkOutcome::ModelRefused);
      CloseTime->Start();
      return;
    }
    return;
  case TPhase::Transfer: {
    if (FRxBuf[0] != quint8(Frame::Ack)) return;   // the guarding timer decides
    TryTime->Stop();
    if (FBlockAddr >= 0) BlockDone();
    FBlockAddr += Frame::BlockSize;
    if (FBlockAddr == Frame::EndAddr) {
      Finish();
      return;
    }
    BlockSent();   // from here on the radio may hold the block, whatever becomes of the line
    Send(Frame::BlockCommand(Frame::Write, FBlockAddr) + WriteBlockData(Image(), Using.NewPassword, FBlockAddr), Frame::AckLen);
    TryTime->Start();
    Advance();
    return;
  }
  default:
    return;
  }
}

void TWriteEngine::GoOn() {
  StampWriteTime(Image(), NowStampText());
  SetPhase(TPhase::Transfer);
  FBlockAddr = -Frame::BlockSize;
  Send(QByteArray(1, Frame::Ack), Frame::AckLen);
  TryTime->Start();
}

void TWriteEngine::Finish() {
  Send(QByteArray(1, Frame::End), Frame::AckLen);
  SetPhase(TPhase::Idle);
  SetPosition(Frame::ProgressMax);
  SetOutcome(TLinkOutcome::Completed);
  // The bar stays full until the window closes or OK starts another write.
  SetOkEnabled(true);   // the window stays open: OK writes the image again
  Announce(Messages.WriteOk);
}

void TWriteEngine::TryTimeTimer() {
  TryTime->Stop();
  SetPhase(TPhase::Idle);
  if (FErrShown) return;
  SetOkEnabled(true);
  FErrShown = true;
  Report(Messages.ComError, TLinkOutcome::Broken, BrokenWriteText(Blocks(), BlocksSent()));
  CloseTime->Start();
}

void TWriteEngine::LineErrorEvent() {
  // No restart: part of the radio may already hold new blocks. The window stays open.
  SetPhase(TPhase::Idle);
  if (FErrShown) return;
  FErrShown = true;
  Report(Messages.ComError, TLinkOutcome::Broken, BrokenWriteText(Blocks(), BlocksSent()));
}
