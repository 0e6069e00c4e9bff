/*
 * A fixed-size dialog that lists the available languages and, on OK, makes the chosen one current
 * through SelectLanguage. Each showing rebuilds the list and preselects the loaded language.
 * Changed is true only after OK has switched to a different language.
 */
#include "shell/SetLanguage.h"
#include "ui/DialogButtons.h"
#include "core/Settings.h"
#include "ui/TranslateForm.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfSetLanguage::TfSetLanguage(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fSetLanguage"));
  setWindowTitle(QStringLiteral("Language File Setup"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  lbName = new QLabel(QStringLiteral("Language Mode: "), this);
  lbName->setObjectName(QStringLiteral("lbName"));
  cbLanguage = new QComboBox(this);
  cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
  cbLanguage->setProperty("tag", -2);
  lbName->setBuddy(cbLanguage);

  auto *grid = new QGridLayout(this);
  grid->addWidget(lbName, 0, 0);
  grid->addWidget(cbLanguage, 0, 1);
  grid->setColumnMinimumWidth(1, 150);
  auto *buttons = OkCancelRow(this, btnOk, btnCancel, TEnterKey::PressesOk);
  grid->addLayout(buttons, 1, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfSetLanguage::showEvent(QShowEvent *e) {
  cbLanguage->clear();
  // Language is emptied before GetLanguageList fills it, and btnOkClick later uses one index p for
  // both the box and Language.
  Language.clear();
  QStringList displayNames;
  GetLanguageList(displayNames, Language);
  cbLanguage->addItems(displayNames);
  TranslateIfSelected(this, false);
  const int current = LoadedLanguageIndex();
  // If the loaded index lies beyond the list, the box gets index -1 and nothing is selected. OK
  // then changes nothing, because p is below 0.
  cbLanguage->setCurrentIndex(current < cbLanguage->count() ? current : -1);
  Changed = false;
  QDialog::showEvent(e);
}

void TfSetLanguage::btnOkClick() {
  const int p = cbLanguage->currentIndex();
  // Only a listed language with a file name can become current, so name and index stay a pair.
  if (p >= 0 && p < Language.size() && p != LoadedLanguageIndex()) {
    Changed = true;
    SelectLanguage(Language[p], p);
  }
  accept();
}
