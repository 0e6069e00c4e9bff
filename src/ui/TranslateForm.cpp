/*
 * TranslateForm reads one language file and rewrites the texts of a window and of the components
 * it owns, each kind of widget under its own keys. TranslateIfSelected calls it only when a
 * language above index 0 is loaded. TranslateQtTexts swaps the installed QTranslator objects for
 * Qt's own catalogues, keeping them in a static list so that the next language change can remove
 * them.
 */
#include "ui/TranslateForm.h"
#include "core/Settings.h"
#include "core/IniFile.h"
#include "core/Language.h"
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// A missing tag property reads as 0, so an untagged component is translated fully.
int Tag(const QObject *o) { return o->property("tag").toInt(); }

// The hint an action was given, or an empty text when it has none: an action without a tool
// tip reports its caption as one, and that must not become its hint.
QString HintOf(const QAction *action) {
  if (!action->statusTip().isEmpty()) return action->statusTip();
  // A bare action with the same text shows the tool tip Qt derives from the caption; a tool tip
  // equal to it was never set as a hint.
  QAction bare;
  bare.setText(action->text());
  return action->toolTip() == bare.toolTip() ? QString() : action->toolTip();
}

// The components a window owns: its descendants, but not those of the windows it holds
// (child windows of the document area, dialogs), which translate themselves.
void OwnedComponents(const QObject *parent, QObjectList &out) {
  for (QObject *child : parent->children()) {
    if (const auto *w = qobject_cast<const QWidget *>(child))
      if (qobject_cast<const QMdiSubWindow *>(w) || (w->isWindow() && !qobject_cast<const QMenu *>(w))) continue;
    out << child;
    OwnedComponents(child, out);
  }
}
}

void TranslateForm(QWidget *form, const QString &languageName, bool withLists) {
  if (!form) return;
  const TIniFile ini(LanguageFilePath(languageName));
  if (!ini.Exists()) return;
  const QString section = form->objectName();
  const auto read = [&](const QString &name, const QString &suffix, const QString &current) {
    // Keys read as NAME.suffix, for example btnOk.Caption in the section named after the form; the
    // current text is the default, so a missing key keeps it.
    return ini.ReadString(section, name + '.' + suffix, current);
  };
  form->setWindowTitle(read(section, QStringLiteral("Caption"), form->windowTitle()));

  QObjectList objects;
  OwnedComponents(form, objects);
  for (QObject *o : objects) {
    const QString name = o->objectName();
    if (name.isEmpty()) continue;
    if (auto *label = qobject_cast<QLabel *>(o)) {
      label->setText(read(name, QStringLiteral("Caption"), label->text()));
    } else if (auto *menu = qobject_cast<QMenu *>(o)) {
      menu->setTitle(read(name, QStringLiteral("Caption"), menu->title()));
    } else if (auto *action = qobject_cast<QAction *>(o)) {
      // Menu entries and toolbar buttons are actions: caption and hint.
      const QString hint = read(name, QStringLiteral("Hint"), HintOf(action));
      action->setText(read(name, QStringLiteral("Caption"), action->text()));
      action->setToolTip(hint);
      action->setStatusTip(hint);
    } else if (auto *tool = qobject_cast<QToolButton *>(o)) {
      tool->setText(read(name, QStringLiteral("Caption"), tool->text()));
      tool->setToolTip(read(name, QStringLiteral("Hint"), tool->toolTip()));
    } else if (auto *button = qobject_cast<QAbstractButton *>(o)) {
      // push buttons, check boxes and radio buttons
      button->setText(read(name, QStringLiteral("Caption"), button->text()));
    } else if (auto *grid = qobject_cast<QTableWidget *>(o)) {
      if (Tag(grid) == -2) continue;
      for (int k = 1; k <= grid->columnCount(); ++k) {
        QTableWidgetItem *item = grid->horizontalHeaderItem(k - 1);
        if (!item) continue;
        item->setText(ini.ReadString(section, name + '.' + QString::number(k), item->text()));
      }
    } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
      if (!withLists || Tag(combo) == -2) continue;
      const int selected = combo->currentIndex();
      const QString typed = combo->isEditable() ? combo->currentText() : QString();
      // Tag -3 reads only item 0: a combo with 5 items looks up NAME.0 alone, and an empty combo
      // looks up nothing.
      const int last = Tag(combo) == -3 ? qMin(1, combo->count()) : combo->count();
      // Blocking signals keeps the item rewrites and the restored index from firing change
      // handlers.
      const QSignalBlocker block(combo);
      for (int i = 0; i < last; ++i)
        combo->setItemText(i, ini.ReadString(section, name + '.' + QString::number(i), combo->itemText(i)));
      combo->setCurrentIndex(selected);
      // setCurrentIndex(-1) clears an editable box's text, so the typed text is put back.
      if (combo->isEditable() && selected < 0) combo->setEditText(typed);
    } else if (auto *group = qobject_cast<QGroupBox *>(o)) {
      group->setTitle(read(name, QStringLiteral("Caption"), group->title()));
    } else if (auto *list = qobject_cast<QListWidget *>(o)) {
      if (Tag(list) == -2) continue;
      for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(ini.ReadString(section, name + '.' + QString::number(i), list->item(i)->text()));
    } else if (auto *page = qobject_cast<QWidget *>(o)) {
      // A tab page: its caption is the tab's text.
      auto *stack = page->parentWidget();
      auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
      const int index = tabs ? tabs->indexOf(page) : -1;
      if (index >= 0) tabs->setTabText(index, read(name, QStringLiteral("Caption"), tabs->tabText(index)));
    }
  }
}

void TranslateIfSelected(QWidget *form, bool withLists) {
  if (LoadedLanguageIndex() > 0) TranslateForm(form, LoadedLanguageName(), withLists);
}

namespace {
// Qt's catalogues with texts the program shows: buttons and dialogs, and the serial port's errors.
const char *const QtCatalogues[] = {"qtbase", "qtserialport"};
// An installed translator must stay alive, so each one stays in this list until the next call
// removes it.
std::vector<std::unique_ptr<QTranslator>> &QtTranslators() {
  static std::vector<std::unique_ptr<QTranslator>> installed;
  return installed;
}
}

bool TranslateQtTexts(const QString &languageName) {
  auto &installed = QtTranslators();
  // Each translator is removed from the application before clear() destroys it.
  for (const auto &t : installed) QCoreApplication::removeTranslator(t.get());
  installed.clear();
  const QString localeName = QtLocaleName(languageName);
  // A language without a Qt locale keeps Qt's built-in English and counts as success.
  if (localeName.isEmpty()) return true;
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char *catalogue : QtCatalogues) {
    auto t = std::make_unique<QTranslator>();
    // Each catalogue is looked up as catalogue_locale in Qt's translations folder; a catalogue
    // that fails to load is skipped, and one loaded catalogue is enough for success.
    if (!t->load(QLocale(localeName), QString::fromLatin1(catalogue), QStringLiteral("_"), dir)) continue;
    QCoreApplication::installTranslator(t.get());
    installed.push_back(std::move(t));
  }
  if (!installed.empty()) return true;
  std::fprintf(stderr, "Qt's own texts stay in English: no Qt translation for %s in %s\n", qPrintable(localeName),
               qPrintable(dir));
  return false;
}
