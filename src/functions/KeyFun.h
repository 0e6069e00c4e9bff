#pragma once
// Key Function: what the radio's side key does.
#include "functions/SettingsView.h"

class TfKeyFun : public TSettingsView {
  Q_OBJECT
public:
  explicit TfKeyFun(TDocument &document, QWidget *parent = nullptr);

  QLabel *L0, *L1;
  QComboBox *cbKey1;
};
