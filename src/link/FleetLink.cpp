#include "link/FleetLink.h"
#include "core/AllClass.h"
#include "core/ShowMsg.h"
#include "link/LinkProtocol.h"
#include <QEventLoop>
#include <QTimer>

namespace {
// A transfer takes seconds; far beyond that the line is dead and the run must not hang.
constexpr int TransferLimitMs = 120000;

bool AwaitEvents(TLinkEngine &engine) {
  if (engine.Outcome() != TLinkOutcome::Running) return true;
  QEventLoop loop;
  QObject::connect(&engine, &TLinkEngine::Ended, &loop, &QEventLoop::quit);
  QTimer limit;
  limit.setSingleShot(true);
  bool hung = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    hung = true;
    loop.quit();
  });
  limit.start(TransferLimitMs);
  loop.exec();
  return !hung;
}
}

TFleetLineLink::TFleetLineLink(TSerialPort &port, TLinkClock &clock) : Await(AwaitEvents), Port(port), Clock(clock) {}

void TFleetLineLink::Interrupt() {
  Interrupted = true;
  if (Current) Current->Interrupt();
}

TFleetTransfer TFleetLineLink::Run(TLinkEngine &engine, bool force) {
  if (!Device.isEmpty()) engine.SetDevice(Device);
  else engine.SetPortName(PortName);
  // The engines' boxes are the windows' business: the run speaks from the outcome instead.
  const TMsgHandler previous = SetMsgHandler([force](const QString &, const QString &, int kind, const QString &) {
    if (!IsQuestion(kind)) return MsgOk;
    return force ? MsgYes : MsgNo;
  });
  QObject::connect(&engine, &TLinkEngine::Changed, &engine, [this, &engine] {
    if (Progress) Progress(engine.Blocks());
  });
  Current = &engine;
  bool ended = true;
  if (Interrupted) engine.Interrupt();   // before the port is opened: it never is
  if (engine.Show()) {
    if (!Interrupted) engine.Start();
    ended = Await(engine);
  }
  Current = nullptr;
  engine.ClosePort();
  SetMsgHandler(previous);
  TFleetTransfer t;
  t.Result = ended ? engine.Outcome() : TLinkOutcome::Broken;
  if (t.Result == TLinkOutcome::Running) t.Result = TLinkOutcome::Broken;
  t.Where = engine.Where();
  t.PortDetails = engine.PortDetails();
  t.RadioModelCode = engine.ReplyModelCode();
  t.BlocksAccepted = engine.Blocks();
  t.BlocksSent = engine.BlocksSent();
  t.Text = engine.OutcomeText();
  return t;
}

TFleetTransfer TFleetLineLink::Read(const QList<int> &) {
  // Today's read engine reads the whole radio; a quick read of the identity blocks alone would
  // do, and the whole memory serves it as well.
  TReadEngine engine(Port, Clock);
  TDocument scratch;
  engine.SetDocument(&scratch);
  TFleetTransfer t = Run(engine, false);
  if (t.Result == TLinkOutcome::Completed) {
    t.RadioBytes = engine.RadioBytes();
    // The identification block of the memory is what the radio identified itself with.
    t.RadioModelCode = QString::fromLatin1(t.RadioBytes.mid(Layout::WireAddress(Layout::IdentModelCode), Layout::ModelCodeWidth));
  }
  return t;
}

TFleetTransfer TFleetLineLink::Write(TDocument &document, bool force) {
  // The write engine sends and stamps the program's image: the radio's copy stands in for it
  // during the write, and the user's image is back in place before anything else runs.
  TWriteEngine engine(Port, Clock);
  std::swap(AppState.Image, document.Image);
  TFleetTransfer t = Run(engine, force);
  for (int addr = 0; addr < Frame::MemorySize; addr += Frame::BlockSize) t.SentBytes += WriteBlockData(addr);
  std::swap(AppState.Image, document.Image);
  return t;
}
