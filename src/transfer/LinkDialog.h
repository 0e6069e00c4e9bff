#pragma once
// What the read and write windows share: a progress bar, OK and Cancel, the serial port
// component and an engine that runs the transfer. Above the bar the port the transfer uses;
// below it how the last attempt ended.
#include "link/LinkClock.h"
#include "link/SerialPort.h"
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TLinkEngine;

class TLinkDialog : public QDialog {
  Q_OBJECT
public:
  QProgressBar *pBar = nullptr;
  QPushButton *btnOk = nullptr;
  QPushButton *btnCancel = nullptr;
  QLabel *lbPort = nullptr;      // the port and its device
  QLabel *lbOutcome = nullptr;   // how the last attempt ended; empty before and during one
  TPosixSerialPort myPort;
  // The program is being ended: every engine of the window stops after its frame in flight and
  // closes the port (TLinkEngine::Interrupt); Stopped follows once all have. True when they
  // already have.
  bool Interrupt();
  bool Interrupting() const { return FInterrupting; }

signals:
  void Stopped();

protected:
  virtual QList<TLinkEngine *> Engines();   // every engine the window runs
  TLinkDialog(QWidget *parent, const QString &name, const QString &caption);
  void Attach(TLinkEngine *engine);   // the derived window's engine, built on myPort and LinkClock
  void showEvent(QShowEvent *event) override;
  void done(int result) override;     // FormClose: the port closes, nothing is sent
  virtual void FormClose() {}
  virtual void btnOkClick();          // starts the engine; the write window may run more first
  virtual void ShowTarget();          // fills the lines above the bar as the window is shown
  // After the language file has translated the window: a window that borrows another's
  // section (Compare With Radio uses the read window's) puts back its own texts here.
  virtual void FormTranslated() {}
  // A line of text above the progress bar, or below the outcome line.
  QLabel *AddLine(const char *name, bool aboveBar);
  void FitHeight();                   // the width is fixed; the height follows the lines
  void ShowOutcome(const QString &text);
  QVBoxLayout *Layout = nullptr;

  TRealLinkClock LinkClock;

private:
  void FormShow();
  void EngineChanged();
  bool AllStopped();
  TLinkEngine *Engine = nullptr;
  bool Shown = false;
  bool FInterrupting = false;
};
