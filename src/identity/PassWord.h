#pragma once
// PassWord: the password kept in the image and the new password the next write can send.
#include "ui/ChildView.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class TfPassWord : public TChildView {
  Q_OBJECT
public:
  explicit TfPassWord(TDocument &document, QWidget *parent = nullptr);
  void LoadFromImage() override;
  // Ticking asks the next write to send the new password; the image is not touched.
  void cbNpsPropertiesEditValueChanged();
  // Either text changed: both are stored (the new one only while it is to be sent).
  void cxoPasdPropertiesChange();

  QLabel *Label1, *Label2;
  QLineEdit *cxoPasd, *cxnPasd;
  QCheckBox *cbNps;

private:
  void ShowNewPassword();
};
