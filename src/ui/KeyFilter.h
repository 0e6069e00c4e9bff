#pragma once
// Key filters of the channel editors: printable characters outside the allowed set are dropped;
// editing and navigation keys (Backspace, Enter, arrows, Tab) always pass.
#include <QKeyEvent>
#include <QObject>
#include <QString>

class QLineEdit;

inline const QString FrequencyKeys = QStringLiteral("0123456789.");
inline const QString ToneKeys = QStringLiteral("0123456789.DINdin");

inline bool KeyAllowed(const QKeyEvent *e, const QString &allowed) {
  const QString text = e->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return true;
  for (QChar c : text)
    if (!allowed.contains(c)) return false;
  return true;
}

// Text that reaches a line edit other than by a key (a paste, a middle-click, an input method)
// keeps only the allowed characters, as the keys would; what keeps none changes nothing, and a
// drop is refused. For the event filter of a box that takes only some keys: true when event
// was handled here and goes no further.
bool FilterEnteredText(QLineEdit *line, QEvent *event, const QString &allowed);

// Drops the key presses KeyAllowed refuses, for the object it is installed on.
class TKeyFilter : public QObject {
public:
  TKeyFilter(QString allowed, QObject *parent) : QObject(parent), Allowed(std::move(allowed)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    return event->type() == QEvent::KeyPress && !KeyAllowed(static_cast<QKeyEvent *>(event), Allowed);
  }

private:
  QString Allowed;
};
