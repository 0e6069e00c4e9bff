#include "transfer/LinkDialog.h"
#include "ui/DialogButtons.h"
#include "link/LinkEngine.h"
#include "core/AllClass.h"
#include "core/Language.h"
#include "ui/TranslateForm.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int LinkDialogWidth = 420;
}

TLinkDialog::TLinkDialog(QWidget *parent, const QString &name, const QString &caption) : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  pBar = new QProgressBar(this);
  pBar->setObjectName(QStringLiteral("pBar"));
  pBar->setRange(0, Frame::ProgressMax);
  pBar->setValue(0);
  auto *buttons = OkCancelRow(this, btnOk, btnCancel, TEnterKey::PressesNothing);
  Layout = new QVBoxLayout(this);
  Layout->addWidget(pBar);
  Layout->addLayout(buttons);
  lbPort = AddLine("lbPort", true);
  lbOutcome = AddLine("lbOutcome", false);
  setFixedWidth(LinkDialogWidth);
  FitHeight();

  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel *TLinkDialog::AddLine(const char *name, bool aboveBar) {
  auto *line = new QLabel(this);
  line->setObjectName(QLatin1String(name));
  line->setWordWrap(true);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->setMinimumHeight(line->fontMetrics().lineSpacing());   // an empty line keeps its place
  Layout->insertWidget(aboveBar ? Layout->indexOf(pBar) : Layout->count() - 1, line);
  return line;
}

void TLinkDialog::FitHeight() {
  // Wrapped lines need the height of their width; the window grows for a long outcome.
  setFixedHeight(qMax(Layout->totalHeightForWidth(width()), Layout->totalMinimumSize().height()));
}

void TLinkDialog::Attach(TLinkEngine *engine) {
  Engine = engine;
  connect(btnOk, &QPushButton::clicked, this, &TLinkDialog::btnOkClick);
  connect(Engine, &TLinkEngine::Changed, this, &TLinkDialog::EngineChanged);
  connect(Engine, &TLinkEngine::CloseRequested, this, &QDialog::reject);
}

bool TLinkDialog::Interrupt() {
  if (FInterrupting) return AllStopped();
  FInterrupting = true;
  const QList<TLinkEngine *> engines = Engines();
  // Every engine is told before any is asked whether it has stopped: one that stops at once
  // must not pass for the whole window.
  for (TLinkEngine *engine : engines) engine->Interrupt();
  for (TLinkEngine *engine : engines)
    connect(engine, &TLinkEngine::Stopped, this, [this] {
      if (AllStopped()) emit Stopped();
    });
  return AllStopped();
}

QList<TLinkEngine *> TLinkDialog::Engines() { return Engine ? QList<TLinkEngine *>{Engine} : QList<TLinkEngine *>{}; }

bool TLinkDialog::AllStopped() {
  for (const TLinkEngine *engine : Engines())
    if (engine->Interrupting()) return false;
  return true;
}

void TLinkDialog::btnOkClick() {
  if (Engine) Engine->Start();
}

void TLinkDialog::ShowTarget() {
  if (Engine) lbPort->setText(LangText("LinkPort", "Port: %1").arg(Engine->Where()));
}

void TLinkDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (Shown) return;
  Shown = true;
  // The program's port, as chosen when the window opens.
  for (TLinkEngine *engine : Engines())
    if (engine->PortName().isEmpty() && engine->Device().isEmpty()) engine->SetPortName(AppState.ComPort);
  ShowTarget();
  FitHeight();
  // After the window is on screen: opening the port may show a message.
  QMetaObject::invokeMethod(this, &TLinkDialog::FormShow, Qt::QueuedConnection);
}

void TLinkDialog::FormShow() {
  TranslateIfSelected(this, true);
  FormTranslated();
  pBar->setMaximum(Frame::ProgressMax);
  if (Engine) Engine->Show();
}

void TLinkDialog::EngineChanged() {
  pBar->setValue(Engine->Position());
  btnOk->setEnabled(Engine->OkEnabled());
  ShowOutcome(Engine->OutcomeText());   // empty again once a new attempt starts
}

void TLinkDialog::ShowOutcome(const QString &text) {
  if (lbOutcome->text() == text) return;
  lbOutcome->setText(text);
  FitHeight();
}

void TLinkDialog::done(int result) {
  if (Engine) Engine->ClosePort();
  FormClose();
  QDialog::done(result);
}
