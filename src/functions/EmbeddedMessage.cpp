/*
 * A dialog for the two embedded-message texts. Each box is capped at EmbeddedMessageLength
 * characters and passes every character through EmbeddedMessageAccepts before it is entered. OK
 * accepts and Cancel rejects; reading the boxes is left to whoever opens the dialog. Each show
 * that the program asks for rereads the current language.
 */
#include "functions/EmbeddedMessage.h"
#include "ui/DialogButtons.h"
#include "ui/CharValidator.h"
#include "core/SettingRules.h"
#include "ui/TranslateForm.h"
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TfEmbeddedMessage::TfEmbeddedMessage(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fEmbeddedMessage"));
  setWindowTitle(QStringLiteral("Embedded Message"));
  auto *outer = new QVBoxLayout(this);
  for (QLineEdit **edit : {&edEMA, &edEMB}) {
    *edit = new QLineEdit(this);
    (*edit)->setMaxLength(EmbeddedMessageLength);
    // Typed and pasted text alike: a refused character never reaches the box.
    (*edit)->setValidator(new TCharValidator(
        [](QChar c) { return EmbeddedMessageAccepts(c.unicode()) ? c : QChar(); }, *edit));
    outer->addWidget(*edit);
  }
  edEMA->setObjectName(QStringLiteral("edEMA"));
  edEMB->setObjectName(QStringLiteral("edEMB"));

  // No default button: Enter in a box presses nothing.
  auto *buttons = OkCancelRow(this, btnOk, btnCancel, TEnterKey::PressesNothing);
  outer->addStretch();
  outer->addLayout(buttons);
  connect(btnOk, &QPushButton::clicked, this, &TfEmbeddedMessage::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The size is fixed at the layout's own size hint, grown to at least 279 by 91 pixels.
  setFixedSize(sizeHint().expandedTo(QSize(279, 91)));
}

void TfEmbeddedMessage::btnOkClick() { accept(); }

void TfEmbeddedMessage::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored; only a show the program asks for translates the dialog.
  if (!event->spontaneous()) TranslateIfSelected(this, true);
}
