#pragma once
// Optional Function: squelch, time-out, voice prompts, scan, alarm, FM, epilogue, battery save,
// the beep and the two transmit inhibits; and the whisper setting, kept but never shown.
#include "functions/SettingsView.h"
#include <array>

class TfOptFun : public TSettingsView {
  Q_OBJECT
public:
  explicit TfOptFun(TDocument &document, QWidget *parent = nullptr);

  QComboBox *cbSQvelch, *cbTxTimeout, *cxWaveof, *cbVoice, *cxScan, *cxFM, *cxAlt, *cxRevTx, *cxRate, *cxWhisper;
  QCheckBox *cbVolhigh, *cbVolLow, *cbBeepTone;
  std::array<QLabel *, 13> L{};   // L[1] .. L[12]; each list label has its list as buddy
};
