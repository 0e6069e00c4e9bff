#pragma once
// What the read and write windows share: a progress bar, OK and Cancel, the serial port
// component and the transfer task the window presents. Above the bar the port the transfer
// uses; below it how the last attempt ended.
#include "link/LinkClock.h"
#include "link/SerialPort.h"
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TTransferTask;
struct TTransferOutcome;

class TLinkDialog : public QDialog {
  Q_OBJECT
public:
  QProgressBar *pBar = nullptr;
  QPushButton *btnOk = nullptr;
  QPushButton *btnCancel = nullptr;
  QLabel *lbPort = nullptr;      // the port and its device
  QLabel *lbOutcome = nullptr;   // how the last attempt ended; empty before and during one
  TPosixSerialPort myPort;
  // The program is being ended: the window's task stops after its frame in flight and closes
  // the port (TTransferTask::Interrupt); Stopped follows once it has. True when it already has.
  bool Interrupt();
  bool Interrupting() const { return FInterrupting; }

signals:
  void Stopped();

protected:
  // port: the program's port setting, read as the window is shown.
  TLinkDialog(QWidget *parent, const QString &name, const QString &caption, const QString &port);
  void Attach(TTransferTask *task);   // the derived window's task, built on myPort and LinkClock
  void showEvent(QShowEvent *event) override;
  void done(int result) override;     // FormClose: the port closes, nothing is sent
  virtual void FormClose() {}
  virtual void btnOkClick();          // starts the task
  virtual void ShowTarget();          // fills the lines above the bar as the window is shown
  // The task ended: the outcome line, then its message box. A derived window adds its lines.
  virtual void TaskFinished(const TTransferOutcome &outcome);
  // After the language file has translated the window: a window that borrows another's
  // section (Compare With Radio uses the read window's) puts back its own texts here.
  virtual void FormTranslated() {}
  // A line of text above the progress bar, or below the outcome line.
  QLabel *AddLine(const char *name, bool aboveBar);
  void FitHeight();                   // the width is fixed; the height follows the lines
  void ShowOutcome(const QString &text);
  void FollowTask();                  // the bar and OK as the task stands
  QVBoxLayout *Layout = nullptr;

  TRealLinkClock LinkClock;

private:
  void FormShow();
  TTransferTask *Task = nullptr;
  const QString &PortSetting;
  bool Shown = false;
  bool FInterrupting = false;
};
