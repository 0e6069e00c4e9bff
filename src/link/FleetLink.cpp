#include "link/FleetLink.h"
#include "link/LinkProtocol.h"
#include "link/TransferTask.h"

namespace {
// A transfer takes seconds; far beyond that the line is dead and the run must not hang.
constexpr int TransferLimitMs = 120000;
}

TFleetLineLink::TFleetLineLink(TSerialPort &port, TLinkClock &clock)
    : Runner([](TTransferTask &task) { return RunTask(task, TransferLimitMs); }), Port(port), Clock(clock) {}

void TFleetLineLink::Interrupt() {
  Interrupted = true;
  if (Current) Current->Interrupt();
}

TTransferOutcome TFleetLineLink::Run(TTransferTask &task) {
  if (!Device.isEmpty()) task.SetDevice(Device);
  else task.SetPortName(PortName);
  QObject::connect(&task, &TTransferTask::Progress, &task, [this](const TTransferProgress &p) {
    if (Progress) Progress(p.Blocks);
  });
  TTransferOutcome outcome;
  if (Interrupted) {
    // Stopped before this transfer: the port is never opened.
    outcome.Result = TLinkOutcome::Interrupted;
  } else {
    Current = &task;
    outcome = Runner(task);
    Current = nullptr;
  }
  if (outcome.Result == TLinkOutcome::Running) outcome.Result = TLinkOutcome::Broken;   // the time limit
  if (outcome.Where.isEmpty()) outcome.Where = task.Where();
  return outcome;
}

TTransferOutcome TFleetLineLink::Read(const QList<int> &blocks) {
  TReadTask task(Port, Clock);
  task.SetDocument(nullptr);   // the bytes only: nobody's document changes
  task.SetBlocks(blocks);
  TTransferOutcome t = Run(task);
  if (t.Result == TLinkOutcome::Completed && !blocks.isEmpty()) {
    // The blocks asked for, in their places of the radio's memory.
    QByteArray memory(Frame::MemorySize, char(0xFF));
    for (int i = 0; i < blocks.size(); ++i) memory.replace(blocks[i], Frame::BlockSize, t.RadioBytes.mid(i * Frame::BlockSize, Frame::BlockSize));
    t.RadioBytes = memory;
  }
  return t;
}

TTransferOutcome TFleetLineLink::Write(TDocument &document, bool force) {
  TWriteTask task(Port, Clock);
  task.SetDocument(&document);   // sent and stamped there, the user's document left alone
  task.SetForceQuestion([force](const QString &, const QString &) { return force; });
  return Run(task);
}
