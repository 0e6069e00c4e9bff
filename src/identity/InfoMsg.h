#pragma once
// Radio Information: model, band, serial number and the time of the last write.
#include "ui/ChildView.h"

class QLabel;
class TCharValidator;
class QLineEdit;

class TfInfoMsg : public TChildView {
  Q_OBJECT
public:
  explicit TfInfoMsg(TDocument &document, QWidget *parent = nullptr);
  void LoadFromImage() override;
  void cxSerialPropertiesChange();

  QLabel *Label1, *Label2, *Label3, *Label4;
  QLineEdit *cxModel, *cxFreq, *cxSerial, *cxRadioTime;

private:
  TCharValidator *SerialKeys;
};
