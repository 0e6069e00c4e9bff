#pragma once
// Program Several Radios: the open document written into a row of radios, one after the other,
// each kept, verified and logged, without a message per radio. The run is the library's
// (link/FleetRun.h); this window chooses its options and shows where it stands.
#include "core/Fleet.h"
#include "link/FleetLink.h"
#include "link/FleetRun.h"
#include "link/LinkClock.h"
#include "link/SerialPort.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

class TfFleet : public QDialog {
  Q_OBJECT
public:
  // Programs radios with document; port: the port setting, checked (and corrected) as a run starts.
  TfFleet(TDocument &document, QString &port, QWidget *parent = nullptr);
  ~TfFleet() override;

  QLabel *lbProgramming = nullptr;   // the programming: the open document, its model and band
  QRadioButton *rbKeepSerial = nullptr, *rbNumberSerial = nullptr, *rbFileSerial = nullptr;
  QLineEdit *edFirstSerial = nullptr;
  QCheckBox *cbBackup = nullptr;
  QLineEdit *edBackupFolder = nullptr;
  QLineEdit *edLog = nullptr;
  QLabel *lbStatus = nullptr;        // the radio under way, in large print
  QTableWidget *twRadios = nullptr;  // the radios done
  QLabel *lbCounts = nullptr;
  QPushButton *btnNext = nullptr, *btnAgain = nullptr, *btnStop = nullptr;

  bool Running() const { return Busy; }
  // Where the radio under way stood when last shown.
  TFleetStep StepShown = TFleetStep::Reading;
  int BlocksShown = 0;
  // The run's summary, as the message at the end shows it.
  QString Summary() const;
  // The program is being ended (a signal): the radio under way stops after the frame in flight,
  // its end command sent and the port closed, and the window closes without a summary; Stopped
  // follows. True when no radio was under way: the window is closed at once.
  bool Interrupt();

signals:
  void Stopped();

protected:
  void reject() override;   // Escape or the close box: as Stop

private:
  void btnNextClick();
  void btnAgainClick();
  void btnStopClick();
  void ChooseBackupFolder();
  void ChooseLog();
  bool StartRun();          // the options are checked and the run made; false: a message said why
  void ProgramRadio();
  void ShowResult(const TFleetResult &result);
  void ShowProgress(TFleetStep step, int blocks);
  void UpdateControls();
  void SaveOptions() const;
  bool Ending = false;       // Interrupt was called: no summary, the program ends

  TDocument &Document;
  QString &PortSetting;
  TPosixSerialPort Port;
  TRealLinkClock Clock;
  TFleetLineLink Link {Port, Clock};
  std::unique_ptr<TFleetRun> Run;
  bool Busy = false;
  bool AllowRepeat = false;  // Program Again pressed: the radio just programmed is written again
  bool Closing = false;
};
