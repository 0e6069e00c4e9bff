/*
 * The VOX view holds a switch check box, a level list and an inhibit check box, all built from the
 * settings table. AddCheck leaves the switch unconnected. Its own handler first enables or
 * disables the two details and then stores, except while the view is loading.
 */
#include "functions/VoxFun.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>

TfVoxFun::TfVoxFun(TDocument &document, QWidget *parent) : TSettingsView(document, QStringLiteral("fVoxFun"), parent) {
  chVoxFun = AddCheck(QStringLiteral("chVoxFun"), false);
  // During loading the box is set while Loading is raised, so this handler only enables or
  // disables the details.
  connect(chVoxFun, &QCheckBox::toggled, this, &TfVoxFun::chVoxFunClick);
  cbVoxLevel = AddList(QStringLiteral("cbVoxLevel"));
  chVoxInhibit = AddCheck(QStringLiteral("chVoxInhibit"));
  L0 = AddLabel(QStringLiteral("L0"), windowTitle());
  L1 = ListLabel(cbVoxLevel);

  auto *frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto *inner = new QGridLayout(frame);
  inner->addWidget(L0, 0, 0, 1, 3);
  inner->addWidget(chVoxFun, 1, 0, 1, 3);
  inner->addWidget(L1, 2, 0, 1, 2);
  inner->addWidget(cbVoxLevel, 2, 2);
  inner->addWidget(chVoxInhibit, 3, 1, 1, 2);   // indented under "VOX Function"
  // Column 0 is the 16-pixel indent in front of the inhibit box.
  inner->setColumnMinimumWidth(0, 16);
  inner->setColumnStretch(2, 1);
  inner->setRowStretch(4, 1);

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(frame, 1);
  FinishLayout(outer, 313, 173);
}

void TfVoxFun::EnableDetails() {
  cbVoxLevel->setEnabled(chVoxFun->isChecked());
  chVoxInhibit->setEnabled(chVoxFun->isChecked());
}

void TfVoxFun::chVoxFunClick() {
  EnableDetails();
  if (!Loading) StoreToImage();
}

// Setting a box to the state it already has sends no click, so enable here as well.
void TfVoxFun::ControlsLoaded() { EnableDetails(); }
