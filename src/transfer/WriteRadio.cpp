#include "transfer/WriteRadio.h"
#include "core/AllClass.h"
#include "core/Compare.h"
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

TfWriteRadio::TfWriteRadio(QWidget *parent)
    : TLinkDialog(parent, QStringLiteral("fWriteRadio"), QStringLiteral("Write data to radio")),
      Engine(myPort, LinkClock), BackupEngine(BackupPort, LinkClock), VerifyEngine(VerifyPort, LinkClock) {
  Attach(&Engine);
  BackupEngine.SetDocument(&Backup);        // neither read touches the program's document
  VerifyEngine.SetDocument(&ReadBack);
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
  FollowProgress(BackupEngine);
  FollowProgress(VerifyEngine);
  connect(&BackupEngine, &TLinkEngine::Ended, this, &TfWriteRadio::BackupEnded);
  connect(&Engine, &TLinkEngine::Ended, this, &TfWriteRadio::WriteEnded);
  connect(&VerifyEngine, &TLinkEngine::Ended, this, &TfWriteRadio::VerifyEnded);
}

void TfWriteRadio::FollowProgress(TLinkEngine &engine) {
  connect(&engine, &TLinkEngine::Changed, this, [this, &engine] { pBar->setValue(engine.Position()); });
}

void TfWriteRadio::ShowTarget() {
  TLinkDialog::ShowTarget();
  // What the radio is about to receive: the model and band its identification is stamped
  // with, and where the data came from.
  lbData->setText(LangText("WriteDataLine", "Data: %1, band %2").arg(AppState.ModelName, AppState.BandName.trimmed()));
  const QString &file = AppState.Document.FileName;
  if (file.isEmpty()) {
    lbFile->setText(LangText("WriteNoFile", "File: none (the data is not saved to a file)"));
    lbFile->setToolTip(QString());
    return;
  }
  lbFile->setText((AppState.Modified ? LangText("WriteFileModified", "File: %1, with unsaved changes")
                                     : LangText("WriteFileLine", "File: %1"))
                      .arg(QFileInfo(file).fileName()));
  lbFile->setToolTip(QDir::toNativeSeparators(file));
}

void TfWriteRadio::btnOkClick() {
  ShowOutcome(QString());   // the backup's read may come before the write starts
  QString error;
  if (!SaveSafeWriteOptions({cbBackup->isChecked(), cbVerify->isChecked()}, &error))
    lbSafeWrite->setText(error);
  VerifyPending = cbVerify->isChecked();
  Verified = false;
  if (!cbBackup->isChecked()) {
    Engine.Start();
    return;
  }
  // The radio's contents are saved before anything is sent; without a backup, no write.
  btnOk->setEnabled(false);
  lbSafeWrite->setText(LangText("BackupReading", "Reading the radio for a backup..."));
  Engine.ClosePort();
  if (BackupEngine.Show()) BackupEngine.Start();
}

void TfWriteRadio::FormClose() {
  BackupEngine.ClosePort();
  VerifyEngine.ClosePort();
}

QList<TLinkEngine *> TfWriteRadio::Engines() { return {&Engine, &BackupEngine, &VerifyEngine}; }

void TfWriteRadio::BackupEnded(TLinkOutcome outcome) {
  BackupEngine.ClosePort();
  if (Interrupting()) return;   // the program is ending: no write follows
  const auto refuse = [this](const QString &why) {
    lbSafeWrite->setText(why);
    ShowMsg(Messages.Confirmation, why, MsgInfo);
    if (Engine.Show()) btnOk->setEnabled(true);
  };
  if (outcome != TLinkOutcome::Completed) return refuse(LangText("BackupFailed", "No backup of the radio: nothing written."));
  QString error;
  const QString path = SaveBackup(BackupFolder(), Backup, &error);
  if (path.isEmpty()) return refuse(LangText("BackupNotSaved", "%1. Nothing written.").arg(error));
  BackupPath = path;
  lbSafeWrite->setText(LangText("BackupSaved", "Radio backed up to %1").arg(QDir::toNativeSeparators(path)));
  // The backup's read used the port; the write opens it again and starts.
  if (Engine.Show()) Engine.Start();
}

void TfWriteRadio::WriteEnded(TLinkOutcome outcome) {
  if (outcome != TLinkOutcome::Completed || !VerifyPending || Interrupting()) return;
  VerifyPending = false;
  // What was sent, block by block: the image as the write stamped it.
  Sent.clear();
  for (int addr = 0; addr < Frame::MemorySize; addr += Frame::BlockSize) Sent += WriteBlockData(addr);
  btnOk->setEnabled(false);
  Engine.ClosePort();
  if (VerifyEngine.Show()) VerifyEngine.Start();
}

void TfWriteRadio::VerifyEnded(TLinkOutcome outcome) {
  VerifyEngine.ClosePort();
  if (Interrupting()) return;
  QString text, details;
  if (outcome != TLinkOutcome::Completed) {
    text = LangText("VerifyReadFailed", "The write completed, but reading it back failed: it is not verified.");
  } else {
    const std::vector<TBlockDifference> differences = CompareBlocks(Sent, VerifyEngine.RadioBytes());
    Verified = differences.empty();
    if (Verified) {
      text = LangText("VerifyOk", "Verified: the radio holds what was written.");
    } else {
      text = LangText("VerifyFailed", "Verify failed: %1 of %2 blocks read back differ from what was written.")
                 .arg(differences.size())
                 .arg(Frame::BlockCount);
      for (const TBlockDifference &d : differences) details += BlockDifferenceText(d) + '\n';
    }
  }
  const QString shown = BackupPath.isEmpty() ? text : lbSafeWrite->text() + '\n' + text;
  lbSafeWrite->setText(shown);
  ShowMsg(Messages.Confirmation, text, MsgInfo, details);
  if (Engine.Show()) btnOk->setEnabled(true);   // the port back for another write
}
