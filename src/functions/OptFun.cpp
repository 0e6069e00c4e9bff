/*
 * The Optional Function view builds ten lists and three check boxes from the settings table. Their
 * labels are gathered into L by the number in each label's name and placed as label and list pairs
 * in a framed four-column grid. Every control is made through AddList or AddCheck, so even the
 * hidden whisper list is loaded and stored with the rest.
 */
#include "functions/OptFun.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>

TfOptFun::TfOptFun(TDocument &document, QWidget *parent)
    : TSettingsView(document, QStringLiteral("fOptFun"), parent) {
  // Made in keyboard order.
  cbSQvelch = AddList(QStringLiteral("cbSQvelch"));
  cbTxTimeout = AddList(QStringLiteral("cbTxTimeout"));
  cxWaveof = AddList(QStringLiteral("cxWaveof"));
  cbVoice = AddList(QStringLiteral("cbVoice"));
  cxScan = AddList(QStringLiteral("cxScan"));
  cxFM = AddList(QStringLiteral("cxFM"));
  cxAlt = AddList(QStringLiteral("cxAlt"));
  cxRevTx = AddList(QStringLiteral("cxRevTx"));
  cxRate = AddList(QStringLiteral("cxRate"));
  cbVolhigh = AddCheck(QStringLiteral("cbVolhigh"));
  cbVolLow = AddCheck(QStringLiteral("cbVolLow"));
  cbBeepTone = AddCheck(QStringLiteral("cbBeepTone"));
  cxWhisper = AddList(QStringLiteral("cxWhisper"));
  for (QComboBox *list : {cbSQvelch, cbTxTimeout, cxWaveof, cbVoice, cxScan, cxFM, cxAlt, cxRevTx, cxRate, cxWhisper}) {
    QLabel *label = ListLabel(list);
    // A label's object name is "L" followed by its number, as the settings table gives it: "L12"
    // loses the "L" and lands in L[12].
    L[label->objectName().mid(1).toUInt()] = label;
  }
  // The radio's receive and transmit shape label no setting of this radio.
  L[9] = AddLabel(QStringLiteral("L9"), QStringLiteral("RX Shape"));
  L[10] = AddLabel(QStringLiteral("L10"), QStringLiteral("TX Shape"));
  // Hidden widgets still sit in the grid, and cxWhisper still takes part in loading and storing.
  for (QWidget *hidden : std::initializer_list<QWidget *>{L[9], L[10], L[12], cxWhisper}) hidden->hide();

  auto *frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto *grid = new QGridLayout(frame);
  // This relies on ListLabel having set each label's buddy to its list. L[9] and L[10] have no
  // buddy and are placed alone below.
  const auto place = [grid](QLabel *label, int row, int column) {
    grid->addWidget(label, row, column);
    grid->addWidget(label->buddy(), row, column + 1);
  };
  place(L[1], 0, 0);
  place(L[2], 0, 2);
  place(L[3], 1, 0);
  place(L[4], 1, 2);
  place(L[5], 2, 0);
  place(L[6], 2, 2);
  place(L[7], 3, 0);
  place(L[8], 3, 2);
  place(L[11], 4, 0);
  place(L[12], 4, 2);
  grid->addWidget(L[9], 5, 0);
  grid->addWidget(L[10], 5, 2);
  grid->addWidget(cbVolhigh, 6, 0, 1, 2);
  grid->addWidget(cbVolLow, 6, 2, 1, 2);
  grid->addWidget(cbBeepTone, 7, 0, 1, 2);
  // Columns 1 and 3 hold the lists and take all the extra width.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setHorizontalSpacing(12);

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(frame, 1);
  FinishLayout(outer, 513, 264);
}
