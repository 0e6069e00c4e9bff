#pragma once
// Write data to radio
#include "transfer/LinkDialog.h"
#include "link/TransferTask.h"
#include "core/Document.h"

class QCheckBox;
class QLabel;

class TfWriteRadio : public TLinkDialog {
  Q_OBJECT
public:
  // Writes document, with its model and band; port: the port setting, read as the window is shown.
  TfWriteRadio(TDocument &document, const QString &port, QWidget *parent = nullptr);
  // The reads' port, made before the task: an engine takes every byte its port receives, so
  // the backup and verify reads have one of their own; the device is opened by one at a time.
  TPosixSerialPort ReadPort;
  // The write, with the backup before it and the verify after it when chosen.
  TSafeWriteTask Task;
  // Beside the plain write, both off unless chosen before (kept in the settings file): read and
  // save the radio first, into BackupFolder(); read it back afterwards and compare.
  QCheckBox *cbBackup = nullptr;
  QCheckBox *cbVerify = nullptr;
  QLabel *lbSafeWrite = nullptr;   // the backup's path and the verify result, a line each
  QLabel *lbData = nullptr;        // the model and band written
  QLabel *lbFile = nullptr;        // the data file the data came from, or none

protected:
  void btnOkClick() override;
  void ShowTarget() override;
  void TaskFinished(const TTransferOutcome &outcome) override;

private:
  void StepEnded(TTransferStep step);
  void ShowSafeWrite(const QStringList &lines);
  TDocument &Document;
};
