#pragma once
// Fixtures of the window tests: an active window, and modal dialogs handled as they appear.
#include "core/ShowMsg.h"
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

// A window's caption as it is shown: the "[*]" placeholder as "*" while the window is marked
// modified, and gone otherwise.
inline QString ShownTitle(const QWidget &w) {
  QString title = w.windowTitle();
  return title.replace(QStringLiteral("[*]"), w.isWindowModified() ? QStringLiteral("*") : QString());
}

// The application font scaled for the life of the object (a desktop with larger fonts), then
// put back.
class TScaledFont {
public:
  explicit TScaledFont(qreal scale) : Before(QApplication::font()) {
    QFont font = Before;
    font.setPointSizeF(Before.pointSizeF() * scale);
    QApplication::setFont(font);
  }
  ~TScaledFont() { QApplication::setFont(Before); }

private:
  const QFont Before;
};

inline void Activate(QWidget *w) {
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
}

// Runs fn on the dialog of class T as soon as it is shown modally.
template <class T> void OnModal(std::function<void(T *)> fn) {
  QTimer::singleShot(0, [fn] {
    auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
    QVERIFY2(d, "the expected dialog is not shown");
    if (d) fn(d);
  });
}

// Runs fn and tells whether it showed a modal dialog of class T, which is closed again at once.
template <class T> bool ShowsModal(const std::function<void()> &fn) {
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
      shown = true;
      d->reject();
    }
  });
  fn();
  QCoreApplication::processEvents();   // when nothing was shown, the watch runs here
  return shown;
}

// A message handler that counts the boxes and, like a real modal box, takes the focus while it
// is open: the window under test loses the focus in the middle of handling an entry.
inline TMsgHandler FocusTakingMessageBox(int &shown) {
  return [&shown](const QString &, const QString &, int, const QString &) {
    ++shown;
    QLineEdit box;
    box.show();
    box.activateWindow();
    box.setFocus();
    QApplication::processEvents();
    return MsgOk;
  };
}
