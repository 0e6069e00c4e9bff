/*
 * The Key Function view puts one list from the settings table, with its label, under a heading
 * that repeats the window title, all inside a framed grid. Loading and storing come from
 * TSettingsView.
 */
#include "functions/KeyFun.h"
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>

TfKeyFun::TfKeyFun(TDocument &document, QWidget *parent) : TSettingsView(document, QStringLiteral("fKeyFun"), parent) {
  cbKey1 = AddList(QStringLiteral("cbKey1"));
  L0 = AddLabel(QStringLiteral("L0"), windowTitle());
  L1 = ListLabel(cbKey1);

  auto *frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto *inner = new QGridLayout(frame);
  inner->addWidget(L0, 0, 0, 1, 2);
  inner->addWidget(L1, 1, 0);
  inner->addWidget(cbKey1, 1, 1);
  inner->setColumnStretch(1, 1);
  // Empty row 2 takes the spare height, which keeps the two rows at the top of the frame.
  inner->setRowStretch(2, 1);

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(frame, 1);
  FinishLayout(outer, 313, 159);
}
