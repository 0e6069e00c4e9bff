#pragma once
// The fleet run's line: read and write tasks on one serial port, one at a time. The one question
// of a write, a radio of the other model, is answered by the run before the write starts.
#include "link/FleetRun.h"
#include <functional>

class TSerialPort;
class TLinkClock;
class TTransferTask;
struct TTransferOutcome;

class TFleetLineLink : public TFleetLink {
public:
  TFleetLineLink(TSerialPort &port, TLinkClock &clock);
  // Where to connect: a port name (COM3) or a device path.
  void SetPortName(const QString &name) { PortName = name; }
  void SetDevice(const QString &path) { Device = path; }
  // Runs a task to its end: by default RunTask's event loop (at most two minutes); the tests
  // step their clock instead.
  std::function<TTransferOutcome(TTransferTask &task)> Runner;

  TTransferOutcome Read(const QList<int> &blocks) override;
  TTransferOutcome Write(TDocument &document, bool force) override;
  void Interrupt() override;

private:
  TTransferOutcome Run(TTransferTask &task);
  TSerialPort &Port;
  TLinkClock &Clock;
  QString PortName, Device;
  TTransferTask *Current = nullptr;
  bool Interrupted = false;
};
