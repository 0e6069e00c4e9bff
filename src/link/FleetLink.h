#pragma once
// The fleet run's line: the read and write transfers on one serial port, run one at a time
// without a message of their own (the one question, another model's radio, is answered by the
// run before the write starts).
#include "link/FleetRun.h"
#include <functional>

class TSerialPort;
class TLinkClock;
class TLinkEngine;

class TFleetLineLink : public TFleetLink {
public:
  TFleetLineLink(TSerialPort &port, TLinkClock &clock);
  // Where to connect: a port name (COM3) or a device path.
  void SetPortName(const QString &name) { PortName = name; }
  void SetDevice(const QString &path) { Device = path; }
  // How a transfer is awaited once started: by default an event loop until it ends (at most
  // two minutes); the tests step their clock instead. True when the transfer ended in time.
  std::function<bool(TLinkEngine &engine)> Await;

  TFleetTransfer Read(const QList<int> &blocks) override;
  TFleetTransfer Write(TDocument &document, bool force) override;
  void Interrupt() override;

private:
  TFleetTransfer Run(TLinkEngine &engine, bool force);
  TSerialPort &Port;
  TLinkClock &Clock;
  QString PortName, Device;
  TLinkEngine *Current = nullptr;
  bool Interrupted = false;
};
