/*
 * A fixed-size dialog with two lists: the model names from ModelCatalogue, and the bands of
 * whichever model is chosen. Each time it is shown it refills both lists from the catalogue,
 * preselects the model and band of the current selection, and clears Confirmed. Only OK sets
 * Confirmed again, so after the dialog closes a caller reads Confirmed and then ChosenBand.
 */
#include "shell/Model.h"
#include "ui/DialogButtons.h"
#include "core/Document.h"
#include "core/MacType.h"
#include "ui/TranslateForm.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// findText gives -1 for a text that is not listed, and index 0 replaces it, so an unknown name
// selects the first entry.
void SelectOrFirst(QComboBox *box, const QString &text) {
  const int i = box->findText(text);
  box->setCurrentIndex(i >= 0 ? i : 0);
}
}

TfModel::TfModel(const TSelection &current, QWidget *parent) : QDialog(parent), Current(current) {
  setObjectName(QStringLiteral("fModel"));
  setWindowTitle(QStringLiteral("Model Information"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  Label1 = new QLabel(QStringLiteral("Model Type: "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("Frequency: "), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  cbCopmut = new QComboBox(this);
  cbCopmut->setObjectName(QStringLiteral("cbCopmut"));
  cbCopmut->setProperty("tag", -2);
  cbPd = new QComboBox(this);
  cbPd->setObjectName(QStringLiteral("cbPd"));
  cbPd->setProperty("tag", -2);
  Label1->setBuddy(cbCopmut);
  Label2->setBuddy(cbPd);

  auto *grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(cbCopmut, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(cbPd, 1, 1);
  grid->setColumnMinimumWidth(1, 170);
  auto *buttons = OkCancelRow(this, btnOk, btnCancel, TEnterKey::PressesOk);
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  connect(cbCopmut, &QComboBox::activated, this, [this] { cbCopmutChange(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { Confirmed = true; accept(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfModel::showEvent(QShowEvent *e) {
  TranslateIfSelected(this, false);
  QStringList names;
  ModelCatalogue.FillNames(names);
  cbCopmut->clear();
  cbCopmut->addItems(names);
  SelectOrFirst(cbCopmut, Current.ModelName);
  // The band list depends on the model, so it is rebuilt before the current band is looked up in
  // it. A band that this model lacks falls back to the first band, not to the model's DefaultBand.
  cbCopmutChange();
  SelectOrFirst(cbPd, Current.BandName);
  Confirmed = false;
  QDialog::showEvent(e);
}

void TfModel::cbCopmutChange() {
  cbPd->clear();
  const TMacType *model = ModelCatalogue.FindByName(cbCopmut->currentText());
  // A model the catalogue cannot find leaves the band list empty, and ChosenBand then returns an
  // empty string.
  if (!model) return;
  cbPd->addItems(model->Bands);
  SelectOrFirst(cbPd, model->DefaultBand);
}

QString TfModel::ChosenBand() const { return cbPd->currentText(); }
