/*
 * The PassWord view has a box for the password stored in the image and a box for the new password,
 * each holding up to PasswordWidth printable ASCII characters. A tick box asks the document to
 * send the new password. Any edit in either box writes the texts straight into Document.Image, and
 * the new-password box is enabled only while the tick is set.
 */
#include "identity/PassWord.h"
#include "core/Document.h"
#include "core/MacType.h"
#include "ui/CharValidator.h"
#include "core/SettingRules.h"
#include "ui/TranslateForm.h"
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

TfPassWord::TfPassWord(TDocument &document, QWidget *parent) : TChildView(document, QStringLiteral("fPassWord"), QStringLiteral("PassWord"), parent) {
  cxoPasd = new QLineEdit(this);
  cxoPasd->setObjectName(QStringLiteral("cxoPasd"));
  cbNps = new QCheckBox(this);
  cbNps->setObjectName(QStringLiteral("cbNps"));
  cxnPasd = new QLineEdit(this);
  cxnPasd->setObjectName(QStringLiteral("cxnPasd"));
  for (QLineEdit *edit : {cxoPasd, cxnPasd}) {
    edit->setMaxLength(Layout::PasswordWidth);
    edit->setValidator(new TCharValidator([](QChar c) { return IsPrintableAscii(c) ? c : QChar(); }, edit));
    // Both boxes share one handler, which stores both texts.
    connect(edit, &QLineEdit::textChanged, this, &TfPassWord::cxoPasdPropertiesChange);
  }
  connect(cbNps, &QCheckBox::toggled, this, &TfPassWord::cbNpsPropertiesEditValueChanged);
  Label1 = new QLabel(QStringLiteral("PassWard"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setBuddy(cxoPasd);
  Label2 = new QLabel(QStringLiteral("New PassWard"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setBuddy(cxnPasd);

  auto *grid = new QGridLayout;
  grid->addWidget(Label1, 0, 1);
  grid->addWidget(cxoPasd, 0, 2);
  grid->addWidget(cbNps, 1, 0);
  grid->addWidget(Label2, 1, 1);
  grid->addWidget(cxnPasd, 1, 2);
  auto *outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  FinishLayout(outer, 280, 130);
}

void TfPassWord::LoadFromImage() {
  Loading = true;
  TranslateIfSelected(this, true);
  cxoPasd->setText(PasswordText(Document.Image, Layout::Password));
  // Cleared so that an unticked box shows nothing; the signal from clearing is ignored because
  // Loading is raised.
  cxnPasd->clear();
  // If the state changes, toggled runs cbNpsPropertiesEditValueChanged, which hands the document
  // the value it already holds.
  cbNps->setChecked(Document.NewPassword);
  // Called here as well for the case where the tick kept its state and sent no signal.
  ShowNewPassword();
  Loading = false;
}

// The new-password field is open exactly while the new password is to be sent. Ticking the box
// shows the new password stored in the image, so that the field always shows what the next
// write sends; clearing it only locks the field.
void TfPassWord::ShowNewPassword() {
  cxnPasd->setEnabled(cbNps->isChecked());
  if (!cbNps->isChecked()) return;
  // Runs both during loading and after a click. The flag is put back afterwards, so in either case
  // the setText below stores nothing.
  const bool wasLoading = Loading;
  Loading = true;
  cxnPasd->setText(PasswordText(Document.Image, Layout::NewPassword));
  Loading = wasLoading;
}

void TfPassWord::cbNpsPropertiesEditValueChanged() {
  Storing = true;
  Document.SetNewPassword(cbNps->isChecked());
  Storing = false;
  ShowNewPassword();
}

void TfPassWord::cxoPasdPropertiesChange() {
  if (Loading) return;
  StorePasswordText(Document.Image, Layout::Password, cxoPasd->text());
  // With the tick clear, the new-password bytes are left as they are.
  if (Document.NewPassword) StorePasswordText(Document.Image, Layout::NewPassword, cxnPasd->text());
}
