#pragma once
// Vox Function: voice-operated transmission, its gain level and its inhibit on receive.
#include "functions/SettingsView.h"

class TfVoxFun : public TSettingsView {
  Q_OBJECT
public:
  explicit TfVoxFun(TDocument &document, QWidget *parent = nullptr);
  // The two details can be edited only while VOX is on; their values stay as they are.
  void chVoxFunClick();

  QLabel *L0, *L1;
  QCheckBox *chVoxFun, *chVoxInhibit;
  QComboBox *cbVoxLevel;

protected:
  void ControlsLoaded() override;

private:
  void EnableDetails();
};
