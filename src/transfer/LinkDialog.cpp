/*
 * Forms the common window for a transfer: a progress bar, OK and Cancel, a port line above the bar
 * and an outcome line below it. A derived window builds its task on myPort and LinkClock and hands
 * it over through Attach. On the first show the port setting goes to the task, and a queued
 * FormShow translates the window and opens the task. OK starts the task. Progress moves the bar
 * and keeps OK in step, and Finished shows the outcome line and any message. Every close goes
 * through done, which closes the task before FormClose.
 */
#include "transfer/LinkDialog.h"
#include "ui/DialogButtons.h"
#include "link/TransferTask.h"
#include "core/ShowMsg.h"
#include "core/Language.h"
#include "ui/TranslateForm.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The width is fixed; FitHeight adjusts only the height.
constexpr int LinkDialogWidth = 420;
}

TLinkDialog::TLinkDialog(QWidget *parent, const QString &name, const QString &caption, const QString &port)
    : QDialog(parent), PortSetting(port) {
  setObjectName(name);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  pBar = new QProgressBar(this);
  pBar->setObjectName(QStringLiteral("pBar"));
  pBar->setRange(0, Frame::ProgressMax);
  pBar->setValue(0);
  // Enter presses nothing, so a stray key cannot start a transfer.
  auto *buttons = OkCancelRow(this, btnOk, btnCancel, TEnterKey::PressesNothing);
  Layout = new QVBoxLayout(this);
  Layout->addWidget(pBar);
  Layout->addLayout(buttons);
  // Layout must already hold the bar and the buttons, since AddLine places lines relative to them.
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
  // Starting from [pBar, buttons], lbPort goes in at pBar's index (0) and lbOutcome in front of
  // the buttons (index 2). The result is [lbPort, pBar, lbOutcome, buttons], and a derived
  // window's line above the bar lands between lbPort and pBar.
  Layout->insertWidget(aboveBar ? Layout->indexOf(pBar) : Layout->count() - 1, line);
  return line;
}

void TLinkDialog::FitHeight() {
  // Wrapped lines need the height of their width; the window grows for a long outcome.
  setFixedHeight(qMax(Layout->totalHeightForWidth(width()), Layout->totalMinimumSize().height()));
}

// Call this once, before the window is shown: showEvent and FormShow use Task, and OK only does
// something once this connection is made.
void TLinkDialog::Attach(TTransferTask *task) {
  Task = task;
  connect(btnOk, &QPushButton::clicked, this, &TLinkDialog::btnOkClick);
  connect(Task, &TTransferTask::Progress, this, [this](const TTransferProgress &p) {
    pBar->setValue(p.Position);
    FollowTask();
  });
  connect(Task, &TTransferTask::Finished, this, &TLinkDialog::TaskFinished);
  connect(Task, &TTransferTask::CloseRequested, this, &QDialog::reject);
  // Stopped is passed on only after Interrupt; an ordinary stop is not reported.
  connect(Task, &TTransferTask::Stopped, this, [this] {
    if (FInterrupting) emit Stopped();
  });
}

bool TLinkDialog::Interrupt() {
  // On a repeated call this only reports whether the task has finished interrupting. Without a
  // task there is nothing to wait for.
  if (FInterrupting) return !Task || !Task->Interrupting();
  FInterrupting = true;
  return !Task || Task->Interrupt();
}

void TLinkDialog::FollowTask() {
  btnOk->setEnabled(Task->CanStart());
}

void TLinkDialog::TaskFinished(const TTransferOutcome &outcome) {
  FollowTask();
  ShowOutcome(outcome.LinkText());
  if (!outcome.Message.isEmpty()) ShowMsg(Messages.Confirmation, outcome.Message, MsgInfo, outcome.Details);
}

void TLinkDialog::btnOkClick() {
  ShowOutcome(QString());   // a new attempt: the last one's line goes
  btnOk->setEnabled(false);   // the start waits before its handshake, and the window answers meanwhile
  if (Task) Task->Start();
  FollowTask();
}

void TLinkDialog::ShowTarget() {
  if (Task) lbPort->setText(LangText("LinkPort", "Port: %1").arg(Task->Where()));
}

void TLinkDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Only the first show sets the port and opens the task; a window shown again after being hidden
  // is left as it stands.
  if (Shown) return;
  Shown = true;
  // The program's port, as chosen when the window opens.
  if (Task) Task->SetPortName(PortSetting);
  ShowTarget();
  FitHeight();
  // After the window is on screen: opening the port may show a message.
  QMetaObject::invokeMethod(this, &TLinkDialog::FormShow, Qt::QueuedConnection);
}

void TLinkDialog::FormShow() {
  TranslateIfSelected(this, true);
  FormTranslated();
  pBar->setMaximum(Frame::ProgressMax);
  // OK follows the task only if the port opened.
  if (Task && Task->Open()) FollowTask();
}

void TLinkDialog::ShowOutcome(const QString &text) {
  // The same text would only cost a height refit.
  if (lbOutcome->text() == text) return;
  lbOutcome->setText(text);
  FitHeight();
}

// Accept, Cancel, Escape and the close box all end here. The task closes before FormClose, so a
// derived window reads the task's final state.
void TLinkDialog::done(int result) {
  if (Task) Task->Close();
  FormClose();
  QDialog::done(result);
}
