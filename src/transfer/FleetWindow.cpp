/*
 * Runs the programming of several radios in a row from one dialog. The constructor fills the
 * options from the stored fleet settings. The first Next Radio makes the run (StartRun), and each
 * press then programs one radio through Run->ProgramRadio. Progress callbacks update the status
 * line, and each result becomes a table row. Busy, Closing and Ending control how Stop, Escape and
 * Interrupt act while a radio is under way: the close waits until ProgramRadio returns. The
 * options lock once Run exists, so the whole run uses one set of them.
 */
#include "transfer/FleetWindow.h"
#include "core/Language.h"
#include "core/SafeWrite.h"
#include "core/ShowMsg.h"
#include "link/PortList.h"
#include "ui/TranslateForm.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Sets the object name and returns the same widget, so each control is made and named in one
// expression.
template <class T> T *Named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Builds the status line for a step. Writing and Verifying add the block count out of
// Frame::BlockCount, so radio 3 writing block 5 reads "Radio 3: writing block 5 of" that total. A
// step outside the switch gives an empty line.
QString StepText(TFleetStep step, int radio, int blocks) {
  switch (step) {
  case TFleetStep::Reading: return LangText("FleetReading", "Radio %1: reading").arg(radio);
  case TFleetStep::Writing:
    return LangText("FleetWriting", "Radio %1: writing block %2 of %3").arg(radio).arg(blocks).arg(Frame::BlockCount);
  case TFleetStep::Verifying:
    return LangText("FleetVerifying", "Radio %1: verifying, block %2 of %3").arg(radio).arg(blocks).arg(Frame::BlockCount);
  }
  return QString();
}
}

TfFleet::TfFleet(TDocument &document, QString &port, QWidget *parent)
    : QDialog(parent), Document(document), PortSetting(port) {
  setObjectName(QStringLiteral("fFleet"));
  setWindowTitle(QStringLiteral("Program Several Radios"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Read once here; these stored values seed every option control below.
  const TFleetSettings settings = LoadFleetSettings();

  // Only the file name is shown, not its folder; a document never saved shows a placeholder
  // instead.
  const QString file = Document.FileName.isEmpty() ? LangText("FleetUnsaved", "(not saved)")
                                                   : QFileInfo(Document.FileName).fileName();
  lbProgramming = Named(new QLabel(LangText("FleetProgramming", "Programming: %1, %2, band %3")
                                       .arg(file, Document.ModelName, Document.BandName),
                                   this),
                        "lbProgramming");
  lbProgramming->setWordWrap(true);

  auto *serials = Named(new QGroupBox(QStringLiteral("Serial numbers"), this), "gbSerial");
  rbKeepSerial = Named(new QRadioButton(QStringLiteral("&Keep each radio's own"), serials), "rbKeepSerial");
  rbNumberSerial = Named(new QRadioButton(QStringLiteral("&Number from"), serials), "rbNumberSerial");
  edFirstSerial = Named(new QLineEdit(settings.FirstSerial, serials), "edFirstSerial");
  // The first serial can be no longer than a radio's serial field.
  edFirstSerial->setMaxLength(Layout::SerialWidth);
  edFirstSerial->setPlaceholderText(QStringLiteral("FLEET0001"));
  // The statement after this button is made checks one of the three from the stored mode; any mode
  // other than Number or File checks Keep.
  rbFileSerial = Named(new QRadioButton(QStringLiteral("Write the &file's own"), serials), "rbFileSerial");
  (settings.SerialMode == TFleetSerialMode::Number ? rbNumberSerial
   : settings.SerialMode == TFleetSerialMode::File ? rbFileSerial
                                                   : rbKeepSerial)
      ->setChecked(true);
  auto *numberRow = new QHBoxLayout;
  numberRow->addWidget(rbNumberSerial);
  numberRow->addWidget(edFirstSerial, 1);
  auto *serialLayout = new QVBoxLayout(serials);
  serialLayout->addWidget(rbKeepSerial);
  serialLayout->addLayout(numberRow);
  serialLayout->addWidget(rbFileSerial);

  cbBackup = Named(new QCheckBox(QStringLiteral("&Back up each radio first, into"), this), "cbBackup");
  cbBackup->setChecked(settings.Backup);
  // An empty stored folder means the default BackupFolder(); SaveOptions stores the default back
  // as empty, so the two stay paired.
  edBackupFolder = Named(new QLineEdit(settings.BackupDir.isEmpty() ? BackupFolder() : settings.BackupDir, this), "edBackupFolder");
  auto *backupChoose = Named(new QToolButton(this), "btnBackupFolder");
  backupChoose->setText(QStringLiteral("…"));
  auto *logLabel = Named(new QLabel(QStringLiteral("&Log (CSV):"), this), "lbLog");
  edLog = Named(new QLineEdit(settings.LogPath, this), "edLog");
  logLabel->setBuddy(edLog);
  auto *logChoose = Named(new QToolButton(this), "btnLogFile");
  logChoose->setText(QStringLiteral("…"));
  auto *backupRow = new QHBoxLayout;
  backupRow->addWidget(cbBackup);
  backupRow->addWidget(edBackupFolder, 1);
  backupRow->addWidget(backupChoose);
  auto *logRow = new QHBoxLayout;
  logRow->addWidget(logLabel);
  logRow->addWidget(edLog, 1);
  logRow->addWidget(logChoose);

  lbStatus = Named(new QLabel(this), "lbStatus");
  QFont big = lbStatus->font();
  // The status line is half again the normal size and bold, so it can be read from a distance
  // while radios are swapped.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  lbStatus->setFont(big);
  lbStatus->setWordWrap(true);

  twRadios = Named(new QTableWidget(0, 4, this), "twRadios");
  twRadios->setProperty("tag", -2);   // rows are the run's, not the language file's
  twRadios->setHorizontalHeaderLabels({QStringLiteral("Radio"), QStringLiteral("Serial number"), QStringLiteral("Outcome"),
                                       QStringLiteral("Time")});
  twRadios->verticalHeader()->hide();
  twRadios->setEditTriggers(QAbstractItemView::NoEditTriggers);
  twRadios->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Radio, serial and time fit their contents; the outcome column takes the remaining width and
  // wraps.
  for (int c : {0, 1, 3}) twRadios->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  twRadios->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  twRadios->setWordWrap(true);
  lbCounts = Named(new QLabel(this), "lbCounts");

  btnNext = Named(new QPushButton(QStringLiteral("&Next Radio"), this), "btnNext");
  btnAgain = Named(new QPushButton(QStringLiteral("Program &Again"), this), "btnAgain");
  btnStop = Named(new QPushButton(QStringLiteral("&Stop"), this), "btnStop");
  // Only Next is a default button, so Enter presses Next even when Again or Stop has focus.
  btnNext->setDefault(true);
  btnNext->setAutoDefault(true);
  btnAgain->setAutoDefault(false);
  btnStop->setAutoDefault(false);
  // Again is shown only after a radio is skipped as the one just programmed (ShowResult).
  btnAgain->hide();
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(lbCounts, 1);
  buttons->addWidget(btnAgain);
  buttons->addWidget(btnNext);
  buttons->addWidget(btnStop);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbProgramming);
  layout->addWidget(serials);
  layout->addLayout(backupRow);
  layout->addLayout(logRow);
  layout->addWidget(lbStatus);
  layout->addWidget(twRadios, 1);
  layout->addLayout(buttons);

  connect(btnNext, &QPushButton::clicked, this, &TfFleet::btnNextClick);
  connect(btnAgain, &QPushButton::clicked, this, &TfFleet::btnAgainClick);
  connect(btnStop, &QPushButton::clicked, this, &TfFleet::btnStopClick);
  connect(backupChoose, &QToolButton::clicked, this, &TfFleet::ChooseBackupFolder);
  connect(logChoose, &QToolButton::clicked, this, &TfFleet::ChooseLog);
  // Any toggle re-runs UpdateControls, which enables the first-serial and folder fields only for
  // the choice that uses them.
  for (QRadioButton *b : {rbKeepSerial, rbNumberSerial, rbFileSerial}) connect(b, &QRadioButton::toggled, this, &TfFleet::UpdateControls);
  connect(cbBackup, &QCheckBox::toggled, this, &TfFleet::UpdateControls);

  // The headers and the status line are set after the form is translated, from their own language
  // entries.
  TranslateIfSelected(this, true);
  twRadios->setHorizontalHeaderLabels({LangText("FleetColumnRadio", "Radio"), LangText("FleetColumnSerial", "Serial number"),
                                       LangText("FleetColumnOutcome", "Outcome"), LangText("FleetColumnTime", "Time")});
  lbStatus->setText(LangText("FleetConnectFirst", "Connect the first radio and press Next Radio."));
  UpdateControls();
  resize(680, 560);
}

TfFleet::~TfFleet() = default;

void TfFleet::UpdateControls() {
  // Once a run exists its options stay locked, even between radios.
  const bool started = Run != nullptr;
  // The options hold for the whole run: the log and the numbering must not change under it.
  for (QWidget *w : std::initializer_list<QWidget *>{rbKeepSerial, rbNumberSerial, rbFileSerial, cbBackup, edLog})
    w->setEnabled(!started && !Busy);
  edFirstSerial->setEnabled(!started && !Busy && rbNumberSerial->isChecked());
  edBackupFolder->setEnabled(!started && !Busy && cbBackup->isChecked());
  // These are the folder and log choosers.
  for (QToolButton *b : findChildren<QToolButton *>()) b->setEnabled(!started && !Busy);
  btnNext->setEnabled(!Busy);
  btnAgain->setEnabled(!Busy);
  // While a radio is under way, Stop stays enabled until it has been pressed once (Closing); a
  // second press would change nothing.
  btnStop->setEnabled(!Busy || !Closing);
  if (Run)
    lbCounts->setText(LangText("FleetCounts", "Programmed: %1   Failed: %2").arg(Run->Done()).arg(Run->Failed()));
}

void TfFleet::ChooseBackupFolder() {
  // The dialog's title is the checkbox text without its '&' mnemonic. A cancelled dialog returns
  // an empty string, and the field then stays as it was.
  const QString dir = QFileDialog::getExistingDirectory(this, cbBackup->text().remove('&'), edBackupFolder->text());
  if (!dir.isEmpty()) edBackupFolder->setText(dir);
}

void TfFleet::ChooseLog() {
  const QString path = QFileDialog::getSaveFileName(this, QString(), edLog->text(), QStringLiteral("CSV (*.csv)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);   // a log is added to
  if (!path.isEmpty()) edLog->setText(path);
}

void TfFleet::SaveOptions() const {
  TFleetSettings s;
  s.SerialMode = rbNumberSerial->isChecked() ? TFleetSerialMode::Number
               : rbFileSerial->isChecked()   ? TFleetSerialMode::File
                                             : TFleetSerialMode::Keep;
  // This is normalised the same way as in StartRun, so the stored first serial is the one the run
  // used.
  s.FirstSerial = NormalisedSerial(edFirstSerial->text());
  s.Backup = cbBackup->isChecked();
  // The default folder is stored as empty; see the constructor.
  s.BackupDir = edBackupFolder->text().trimmed() == BackupFolder() ? QString() : edBackupFolder->text().trimmed();
  s.LogPath = edLog->text().trimmed();
  const TFleetSettings stored = LoadFleetSettings();
  if (s.SerialMode == stored.SerialMode && s.FirstSerial == stored.FirstSerial && s.Backup == stored.Backup &&
      s.BackupDir == stored.BackupDir && s.LogPath == stored.LogPath)
    return;   // no needless rewrite of the settings file
  SaveFleetSettings(s);
}

bool TfFleet::StartRun() {
  TFleetOptions options;
  options.SerialMode = rbNumberSerial->isChecked() ? TFleetSerialMode::Number
                     : rbFileSerial->isChecked()   ? TFleetSerialMode::File
                                                   : TFleetSerialMode::Keep;
  options.FirstSerial = NormalisedSerial(edFirstSerial->text());
  // An unchecked backup leaves BackupDir empty.
  if (cbBackup->isChecked()) options.BackupDir = edBackupFolder->text().trimmed();
  options.LogPath = edLog->text().trimmed();
  options.FileName = Document.FileName;
  // The port is checked and corrected, and written back into the program's own port setting
  // through the reference.
  PortSetting = CheckedComPort(PortSetting);
  options.Port = PortSetting;
  Link.SetPortName(PortSetting);
  // The run is made before its check; Check returns an empty string when the options are usable.
  auto run = std::make_unique<TFleetRun>(Link, Document, options);
  const QString problem = run->Check();
  if (!problem.isEmpty()) {
    // Before the first radio: nothing has been touched yet.
    ShowMsg(Messages.Confirmation, problem, MsgInfo);
    return false;
  }
  // The options are stored only once the check has passed.
  SaveOptions();
  run->ForceQuestion = [this](const QString &, const QString &details) {
    // The user is asked, and No is the default answer.
    return ShowMsg(Messages.Confirmation, Messages.Modforce, MsgQuestionDefaultNo, details) == MsgYes;
  };
  // This is not a question to the user: Next Radio answers false, so the radio just programmed is
  // skipped; Program Again answers true.
  run->SameRadioQuestion = [this](const QString &) { return AllowRepeat; };
  run->Progress = [this](TFleetStep step, int blocks) { ShowProgress(step, blocks); };
  // Run is set only on success, so after a failed check the next press checks again from the
  // controls.
  Run = std::move(run);
  return true;
}

void TfFleet::btnNextClick() {
  if (Busy) return;
  AllowRepeat = false;
  ProgramRadio();
}

void TfFleet::btnAgainClick() {
  if (Busy) return;
  AllowRepeat = true;
  ProgramRadio();
}

void TfFleet::ProgramRadio() {
  // The first press makes the run. If that fails, nothing is marked busy and no radio is touched.
  if (!Run && !StartRun()) return;
  // Busy is set and the controls are disabled before the call, and the click handlers return at
  // once while it is set.
  Busy = true;
  btnAgain->hide();
  UpdateControls();
  const TFleetResult result = Run->ProgramRadio();
  Busy = false;
  // Interrupt was called while the radio was under way. The window closes with no result row or
  // summary, and Stopped reports it.
  if (Ending) {
    QDialog::reject();
    emit Stopped();
    return;
  }
  ShowResult(result);
  UpdateControls();
  // Stop was pressed during the radio. Now that Busy is false, Stop runs again and shows the
  // summary before closing.
  if (Closing) {
    Closing = false;
    btnStopClick();
  }
}

void TfFleet::ShowProgress(TFleetStep step, int blocks) {
  // These are kept so the step in progress can be read back after the status text has changed.
  StepShown = step;
  BlocksShown = blocks;
  lbStatus->setText(StepText(step, Run->Radios(), blocks));
}

void TfFleet::ShowResult(const TFleetResult &r) {
  // A skipped radio adds no row and counts for nothing; the status explains, and Again lets the
  // user write it anyway.
  if (r.Outcome == TFleetOutcome::Skipped) {
    lbStatus->setText(LangText("FleetSameRadio", "The radio on the cable (%1) is the one just programmed: it is left as it is. "
                                                 "Connect the next radio and press Next Radio, or Program Again.")
                          .arg(r.SerialBefore));
    btnAgain->show();
    return;
  }
  const int row = twRadios->rowCount();
  twRadios->insertRow(row);
  // For example, an empty serial before and FLEET0002 after shows as "- → FLEET0002".
  const QString serial = QStringLiteral("%1 → %2").arg(r.SerialBefore.isEmpty() ? QStringLiteral("-") : r.SerialBefore,
                                                       r.SerialAfter.isEmpty() ? QStringLiteral("-") : r.SerialAfter);
  QString outcome = r.Text;
  // A failure to write the log is shown in the outcome cell.
  if (!r.LogError.isEmpty()) outcome += QLatin1Char(' ') + r.LogError;
  // The time has one decimal: 12.34 seconds shows as "12.3 s".
  const QStringList cells = {QString::number(r.Radio), serial, outcome, QStringLiteral("%1 s").arg(r.Seconds, 0, 'f', 1)};
  for (int c = 0; c < cells.size(); ++c) {
    auto *item = new QTableWidgetItem(cells[c]);
    // Each cell's tooltip repeats the cell and then lists any differences, one per line.
    item->setToolTip(r.Differences.isEmpty() ? cells[c] : cells[c] + QLatin1Char('\n') + r.Differences.join('\n'));
    // Failed rows are shown in dark red on pink so they stand out in a long run.
    if (r.Failed()) {
      item->setBackground(QColor(255, 205, 205));
      item->setForeground(QColor(150, 0, 0));
    }
    twRadios->setItem(row, c, item);
  }
  twRadios->resizeRowToContents(row);
  twRadios->scrollToBottom();
  lbStatus->setText(r.Ok() ? LangText("FleetNextRadio", "Radio %1 is done. Connect the next radio and press Next Radio.").arg(r.Radio)
                           : LangText("FleetRadioFailed", "Radio %1 failed. Connect the next radio and press Next Radio.").arg(r.Radio));
}

// With no run yet, both counts are zero.
QString TfFleet::Summary() const {
  const int done = Run ? Run->Done() : 0, failed = Run ? Run->Failed() : 0;
  return LangText("FleetSummary", "%1 radios programmed and verified, %2 failed.").arg(done).arg(failed);
}

void TfFleet::btnStopClick() {
  // Busy means the radio is not abandoned mid-write: Closing makes ProgramRadio call this again
  // once the radio has stopped.
  if (Busy) {
    // The radio under way stops after the frame in flight; the window closes once it has.
    Closing = true;
    Run->Interrupt();
    UpdateControls();
    return;
  }
  // The summary appears only if at least a run was made.
  if (Run) ShowMsg(Messages.Confirmation, Summary(), MsgInfo);
  QDialog::reject();
}

// Escape and the close box take the Stop path, so they too wait for a radio under way.
void TfFleet::reject() { btnStopClick(); }

// Returns true when the window closed at once. When it returns false, ProgramRadio closes the
// window and emits Stopped once the radio stops.
bool TfFleet::Interrupt() {
  Ending = true;
  if (!Busy) {
    QDialog::reject();
    return true;
  }
  Run->Interrupt();
  return false;
}
