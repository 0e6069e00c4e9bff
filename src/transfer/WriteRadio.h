#pragma once
// Write data to radio
#include "core/Document.h"
#include "transfer/LinkDialog.h"
#include "link/LinkEngine.h"

class QCheckBox;
class QLabel;

class TfWriteRadio : public TLinkDialog {
  Q_OBJECT
public:
  explicit TfWriteRadio(QWidget *parent = nullptr);
  TWriteEngine Engine;
  // Beside the plain write, both off unless chosen before (kept in the settings file): read and
  // save the radio first, into BackupFolder(); read it back afterwards and compare.
  QCheckBox *cbBackup = nullptr;
  QCheckBox *cbVerify = nullptr;
  QLabel *lbSafeWrite = nullptr;   // the backup's path and the verify result
  QLabel *lbData = nullptr;        // the model and band written
  QLabel *lbFile = nullptr;        // the data file the data came from, or none
  QString BackupPath;              // the last backup saved
  bool Verified = false;           // the last verify found the radio holding what was sent

protected:
  void btnOkClick() override;
  void ShowTarget() override;
  void FormClose() override;
  QList<TLinkEngine *> Engines() override;

private:
  void BackupEnded(TLinkOutcome outcome);
  void WriteEnded(TLinkOutcome outcome);
  void VerifyEnded(TLinkOutcome outcome);
  void FollowProgress(TLinkEngine &engine);
  // Each read has a port of its own (an engine takes every byte its port receives); the
  // device is opened by one of them at a time.
  TPosixSerialPort BackupPort, VerifyPort;
  TReadEngine BackupEngine, VerifyEngine;
  TDocument Backup, ReadBack;
  QByteArray Sent;
  bool VerifyPending = false;
};
