#pragma once
// Child windows live in the main window's document area, each wrapped in a QMdiSubWindow.
#include <QAction>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWidget>

// Closes a child window: its sub-window when it has one, else the widget itself.
inline void CloseChildWindow(QWidget *w) {
  if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) sub->close();
  else w->close();
}

// The system menu of a child window closes it with the platform's close keys: Ctrl+W on an X11
// desktop, Ctrl+F4 elsewhere. While a child window is open, a main-window shortcut on the same key
// would then be ambiguous and do nothing. The child window gives up every key in taken and keeps
// the others; Ctrl+F4 is the main window's, which closes the active child window with it whatever
// the platform binds.
inline void ReleaseShortcuts(QMdiSubWindow *sub, const QList<QKeySequence> &taken) {
  if (!sub->systemMenu()) return;
  for (QAction *a : sub->systemMenu()->actions()) {
    QList<QKeySequence> keys = a->shortcuts();
    if (keys.removeIf([&](const QKeySequence &k) { return taken.contains(k); }) > 0) a->setShortcuts(keys);
  }
}
