/*
 * FilterEnteredText runs inside a line edit's event filter. It cleans text that arrives by paste,
 * by middle-click selection or from an input method through Allowed, which keeps only the
 * characters found in allowed. For example, Allowed("12a.5", FrequencyKeys) gives "12.5".
 */
#include "ui/KeyFilter.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
QString Allowed(const QString &text, const QString &allowed) {
  QString kept;
  for (QChar c : text)
    if (allowed.contains(c)) kept += c;
  return kept;
}
}

bool FilterEnteredText(QLineEdit *line, QEvent *event, const QString &allowed) {
  if (!line || line->isReadOnly()) return false;
  QClipboard *clipboard = QGuiApplication::clipboard();
  switch (event->type()) {
  case QEvent::KeyPress: {
    // Only the paste shortcut is handled here; any other key returns false and goes on to the line
    // edit.
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) return false;
    const QString kept = Allowed(clipboard->text(QClipboard::Clipboard), allowed);
    if (!kept.isEmpty()) line->insert(kept);
    return true;
  }
  case QEvent::MouseButtonRelease: {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
    const QString kept = Allowed(clipboard->text(QClipboard::Selection), allowed);
    if (!kept.isEmpty()) {
      line->deselect();
      // The cursor moves to the click point before the insert, as a middle-click paste does.
      line->setCursorPosition(line->cursorPositionAt(line->mapFromGlobal(mouse->globalPosition().toPoint())));
      line->insert(kept);
    }
    return true;
  }
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
    return true;
  case QEvent::InputMethod: {
    auto *input = static_cast<QInputMethodEvent *>(event);
    const QString kept = Allowed(input->commitString(), allowed);
    // The commit string is rewritten in place and the event passes on, so the line edit commits
    // only the kept characters.
    if (kept != input->commitString()) input->setCommitString(kept, input->replacementStart(), input->replacementLength());
    return false;
  }
  default:
    return false;
  }
}
