#pragma once
// Read data From radio
#include "transfer/LinkDialog.h"
#include "link/TransferTask.h"

class TfReadRadio : public TLinkDialog {
  Q_OBJECT
public:
  // A completed read replaces document; port: the port setting, read as the window is shown.
  TfReadRadio(TDocument &document, const QString &port, QWidget *parent = nullptr);
  bool ReadDone = false;   // the read completed and the image was replaced
  TReadTask Task;

protected:
  void FormClose() override { ReadDone = Task.ReadDone(); }
};
