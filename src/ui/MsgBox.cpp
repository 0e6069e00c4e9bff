/*
 * InstallMessageBox makes every ShowMsg call open a modal QMessageBox over the active window, and
 * turns the button pressed into MsgOk, MsgYes or MsgNo.
 */
#include "ui/MsgBox.h"
#include "core/Language.h"
#include "core/ShowMsg.h"
#include <QApplication>
#include <QMessageBox>

void InstallMessageBox() {
  SetMsgHandler([](const QString &caption, const QString &text, int kind, const QString &details) {
    const bool question = IsQuestion(kind);
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information, caption, text,
                    question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    QApplication::activeWindow());
    if (kind == MsgQuestionDefaultNo) box.setDefaultButton(QMessageBox::No);
    if (!details.isEmpty()) box.setDetailedText(details);
    const int answer = box.exec();
    // An information box always answers MsgOk. A question closed by anything but Yes, Escape
    // included, answers MsgNo.
    if (!question) return MsgOk;
    return answer == QMessageBox::Yes ? MsgYes : MsgNo;
  });
}

void ShowCaution(const QString &text) {
  if (!text.isEmpty()) ShowMsg(Messages.Caution, text, MsgInfo);
}
