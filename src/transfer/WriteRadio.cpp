#include "transfer/WriteRadio.h"
#include "core/Language.h"
#include "core/SafeWrite.h"
#include "core/ShowMsg.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfWriteRadio::TfWriteRadio(TDocument &document, const QString &port, QWidget *parent)
    : TLinkDialog(parent, QStringLiteral("fWriteRadio"), QStringLiteral("Write data to radio"), port),
      Task(myPort, ReadPort, LinkClock), Document(document) {
  Task.SetDocument(&Document);
  // Another model's radio is never written by a single keypress: No is the default answer.
  Task.SetForceQuestion([](const QString &, const QString &details) {
    return ShowMsg(Messages.Confirmation, Messages.Modforce, MsgQuestionDefaultNo, details) == MsgYes;
  });
  Attach(&Task);
  cbBackup = new QCheckBox(QStringLiteral("Back &up the radio first"), this);
  cbBackup->setObjectName(QStringLiteral("cbBackup"));
  cbVerify = new QCheckBox(QStringLiteral("&Verify after writing"), this);
  cbVerify->setObjectName(QStringLiteral("cbVerify"));
  const TSafeWriteOptions options = LoadSafeWriteOptions();
  cbBackup->setChecked(options.Backup);
  cbVerify->setChecked(options.Verify);
  lbData = AddLine("lbData", true);
  lbFile = AddLine("lbFile", true);
  Layout->insertWidget(Layout->count() - 1, cbBackup);
  Layout->insertWidget(Layout->count() - 1, cbVerify);
  lbSafeWrite = AddLine("lbSafeWrite", false);
  // The choices come before the buttons that act on them, as they stand on screen.
  setTabOrder(cbBackup, cbVerify);
  setTabOrder(cbVerify, btnOk);
  setTabOrder(btnOk, btnCancel);
  FitHeight();
  connect(&Task, &TTransferTask::StepEnded, this, &TfWriteRadio::StepEnded);
}

void TfWriteRadio::ShowTarget() {
  TLinkDialog::ShowTarget();
  // What the radio is about to receive: the model and band its identification is stamped
  // with, and where the data came from.
  lbData->setText(LangText("WriteDataLine", "Data: %1, band %2").arg(Document.ModelName, Document.BandName.trimmed()));
  const QString &file = Document.FileName;
  if (file.isEmpty()) {
    lbFile->setText(LangText("WriteNoFile", "File: none (the data is not saved to a file)"));
    lbFile->setToolTip(QString());
    return;
  }
  lbFile->setText((Document.Modified ? LangText("WriteFileModified", "File: %1, with unsaved changes")
                                     : LangText("WriteFileLine", "File: %1"))
                      .arg(QFileInfo(file).fileName()));
  lbFile->setToolTip(QDir::toNativeSeparators(file));
}

void TfWriteRadio::btnOkClick() {
  ShowOutcome(QString());   // the backup's read may come before the write starts
  QString error;
  const bool saved = SaveSafeWriteOptions({cbBackup->isChecked(), cbVerify->isChecked()}, &error);
  Task.SetBackupFolder(cbBackup->isChecked() ? BackupFolder() : QString());
  Task.SetVerify(cbVerify->isChecked());
  QStringList lines;
  if (!saved) lines << error;
  if (cbBackup->isChecked()) lines << LangText("BackupReading", "Reading the radio for a backup...");
  ShowSafeWrite(lines);
  btnOk->setEnabled(false);   // the start waits before its handshake, and the window answers meanwhile
  Task.Start();
  FollowTask();
}

void TfWriteRadio::ShowSafeWrite(const QStringList &lines) {
  lbSafeWrite->setText(lines.join(QLatin1Char('\n')));
  FitHeight();
}

void TfWriteRadio::StepEnded(TTransferStep step) {
  // Each step in a line of its own; the one message comes at the end.
  QStringList lines;
  if (!Task.Outcome().BackupPath.isEmpty()) lines << Task.Outcome().BackupText();
  if (step == TTransferStep::Write) {
    ShowOutcome(Task.Outcome().LinkText());
    lines << LangText("VerifyReading", "Reading the radio back to verify...");
  }
  ShowSafeWrite(lines);
}

void TfWriteRadio::TaskFinished(const TTransferOutcome &outcome) {
  QStringList lines;
  for (const QString &line : {outcome.BackupText(), outcome.VerifyText()})
    if (!line.isEmpty()) lines << line;
  if (!lines.isEmpty() || cbBackup->isChecked() || cbVerify->isChecked()) ShowSafeWrite(lines);
  // A backup or a verify read used the port: it comes back for another write.
  const bool reopen = !myPort.IsOpen() && !Interrupting() && outcome.Result != TLinkOutcome::PortError;
  TLinkDialog::TaskFinished(outcome);
  if (reopen && isVisible()) Task.Open();
  FollowTask();
}
