/*
 * Tracks and gates the channel table's cell editors, and makes them for frequency, flag and tone
 * cells. Grid->Editor is shared by all of them: each delegate's createEditor sets it, closeEditor
 * clears it, and EndEdit, DropEdit and DropDown read it. The list delegate's activated handler and
 * event filter act only on the box that is still Grid->Editor, so a box that is closing cannot
 * store anything. A frequency entry goes to the Entered callback, not to the model; a list entry
 * goes straight to model->setData, as a bit index for a flag list or as checked text for a typed
 * tone. Commit sets the "always" property around commitData so that setModelData stores even an
 * unchanged value.
 */
#include "channels/ChannelGrid.h"
#include "channels/ChannelModel.h"
#include "ui/KeyFilter.h"
#include "channels/ToneOption.h"
#include "core/ChannelRows.h"
#include "image/Codecs.h"
#include "ui/MsgBox.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace {
// The combo box an event concerns: the box itself, or the box that is the parent of its line edit;
// null when neither is one.
QComboBox *BoxOf(QObject *watched) {
  if (auto *box = qobject_cast<QComboBox *>(watched)) return box;
  return watched ? qobject_cast<QComboBox *>(watched->parent()) : nullptr;
}
bool IsEnter(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }
}

bool TChannelGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  // With no CanEdit callback every cell may open. NoEditTriggers is passed to the base class
  // untouched.
  if (trigger != NoEditTriggers && index.isValid() && CanEdit && !CanEdit(index, trigger)) return false;
  return QTableView::edit(index, trigger, event);
}

void TChannelGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
  // Whatever a closing editor still reports (a tone list finishing its typed text) is no entry.
  if (editor == Editor) Editor = nullptr;
  QTableView::closeEditor(editor, hint);
}

// A cell's text is drawn within the focus frame's margin and one pixel more on either side.
int TChannelGrid::ContentWidth(int column, const QStringList &texts) const {
  // For example, a focus-frame margin of 2 pixels gives 2*(2+1)+1 = 7.
  const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
  int widest = 0;
  for (const QString &text : texts) widest = qMax(widest, fontMetrics().horizontalAdvance(text));
  // showGrid() adds one pixel when grid lines are drawn. sizeHintForColumn keeps the width from
  // falling below what the cells show now.
  return qMax(widest + margin + showGrid(), sizeHintForColumn(column));
}

void TChannelGrid::EndEdit() {
  if (Editor && Editor->isVisible()) {
    commitData(Editor);
    // commitData runs the delegate's setModelData, which may end with the editor closed (Editor
    // cleared) or deleted (the QPointer reads null), so Editor is checked again.
    if (Editor) closeEditor(Editor, QAbstractItemDelegate::NoHint);
  }
  // Also forgets an editor that is hidden.
  Editor = nullptr;
}

void TChannelGrid::DropEdit() {
  // RevertModelCache closes without committing.
  if (QWidget *editor = Editor.data()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

QComboBox *TChannelGrid::DropDown() const {
  auto *box = qobject_cast<QComboBox *>(Editor.data());
  // Only a visible combo box counts; an open frequency line edit gives null.
  return box && box->isVisible() ? box : nullptr;
}

void TNumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The button brush gives the number column the look of a fixed column.
  option->backgroundBrush = option->palette.button();
}

TFrequencyDelegate::TFrequencyDelegate(TChannelGrid *grid, TEntered entered)
    : QStyledItemDelegate(grid), Grid(grid), Entered(std::move(entered)), Keys(new TKeyFilter(FrequencyKeys, this)) {}

QWidget *TFrequencyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const {
  QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
  // The Keys filter limits typing to FrequencyKeys. Registering the editor in Grid->Editor lets
  // EndEdit commit it.
  w->installEventFilter(Keys);
  Grid->Editor = w;
  return w;
}

void TFrequencyDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const {
  const QString text = static_cast<QLineEdit *>(editor)->text();
  // Unchanged text is skipped, so confirming the same frequency records no step.
  if (text != index.data().toString()) Entered(index, text);
}

TListDelegate::TListDelegate(TChannelGrid *grid, std::function<const QComboBox *(int column)> listOf,
                             std::function<bool(int column)> typed)
    : QStyledItemDelegate(grid), Grid(grid), ListOf(std::move(listOf)), Typed(std::move(typed)) {}

QWidget *TListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                     const QModelIndex &index) const {
  const QComboBox *list = ListOf(index.column());
  auto *box = new QComboBox(parent);
  auto *self = const_cast<TListDelegate *>(this);
  box->setEditable(Typed(index.column()));
  if (box->isEditable()) {
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);   // a typed tone stays as typed until it is confirmed
    // The filter is installed on the line edit so that Enter, key limits and double-clicks reach
    // eventFilter; BoxOf maps the line edit back to its box.
    box->lineEdit()->installEventFilter(self);
  }
  box->setMaxVisibleItems(list->maxVisibleItems());
  // The entries are copied from the hidden list each time the editor opens, so the current
  // translation is shown.
  for (int i = 0; i < list->count(); ++i) box->addItem(list->itemText(i));
  QObject::connect(box, &QComboBox::activated, self, [self, box] {
    // always=true stores a chosen entry even when it is the one already shown.
    if (self->Grid->Editor == box) self->Commit(box, true);
  });
  Grid->Editor = box;
  return box;
}

void TListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *box = static_cast<QComboBox *>(editor);
  if (box->isEditable()) {
    // Typing replaces the tone shown, as in a frequency cell.
    box->setEditText(index.data().toString());
    box->lineEdit()->selectAll();
  } else {
    const QString bit = index.data(TChannelTableModel::HiddenValueRole).toString();
    // The hidden value is the bit "0" or "1", which is also the entry index; a cell with no bit
    // shows entry 0.
    box->setCurrentIndex(bit.isEmpty() ? 0 : bit.toInt());
  }
}

void TListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
  auto *box = static_cast<QComboBox *>(editor);
  const bool always = box->property("always").toBool();
  if (box->isEditable()) {
    // Without "always", an unchanged tone text stores nothing.
    if (!always && box->currentText() == index.data().toString()) return;
    const auto *channels = qobject_cast<const TChannelTableModel *>(model);
    // The none text comes from the model's texts, or from the list's first entry when the model is
    // another kind.
    const QString none = channels ? channels->Texts().NoneText : box->itemText(0);
    const QString typed = box->currentText();
    const TEntryVerdict entry = ToneEntry(typed, none);
    // The cell shows what was stored before the caution says that it differs from what was typed.
    if (model->setData(index, entry.Text)) ShowCaution(ToneWarning(typed, entry));
  } else {
    // The index is compared as text with the hidden bit: index 1 against "1" returns without
    // storing.
    if (!always && QString::number(box->currentIndex()) == index.data(TChannelTableModel::HiddenValueRole).toString())
      return;
    model->setData(index, box->currentIndex());
  }
}

void TListDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                         const QModelIndex &) const {
  editor->setGeometry(option.rect);   // the whole cell
}

void TListDelegate::Commit(QComboBox *box, bool always) {
  // setModelData reads the property during the synchronous commitData. It is reset afterwards so a
  // later commit (on focus loss) compares again.
  box->setProperty("always", always);
  emit commitData(box);
  box->setProperty("always", false);
}

void TListDelegate::PickTone(QComboBox *box) {
  // The box may be deleted while the picker is open; the guard detects that.
  QPointer<QComboBox> guard(box);
  Picking = true;   // the picker takes the focus; the list stays open for its answer
  const QString tone = ::PickTone(Grid);
  Picking = false;
  // An empty tone means the picker was left without a choice.
  if (tone.isEmpty() || !guard) return;
  box->setEditText(tone);
  Commit(box, true);
}

bool TListDelegate::eventFilter(QObject *watched, QEvent *event) {
  QComboBox *box = BoxOf(watched);
  if (!box) return QStyledItemDelegate::eventFilter(watched, event);
  // A closing list, or the line edit of one: nothing of it is an entry any more.
  if (box != Grid->Editor.data()) return watched == box ? QStyledItemDelegate::eventFilter(watched, event) : false;
  switch (event->type()) {
  case QEvent::KeyPress: {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (IsEnter(key)) {
      // A non-editable list stored its entry when it was activated, so only a typed tone is
      // committed here.
      if (box->isEditable()) Commit(box, true);
      emit closeEditor(box, NoHint);
      Grid->setFocus();
      return true;
    }
    // Keys outside ToneKeys are swallowed.
    if (box->isEditable() && (FilterEnteredText(box->lineEdit(), event, ToneKeys) || !KeyAllowed(key, ToneKeys)))
      return true;
    return false;   // the list's own keys: arrows choose an entry, Tab leaves
  }
  case QEvent::MouseButtonDblClick:
    if (box->isEditable()) {
      PickTone(box);
      return true;
    }
    break;
  case QEvent::FocusOut:
    // The base filter would commit and close the editor on focus loss. While the picker holds the
    // focus, the list stays open.
    if (Picking) return false;
    break;
  default:
    // Any other event that FilterEnteredText claims for the line edit is swallowed as well.
    if (box->isEditable() && FilterEnteredText(box->lineEdit(), event, ToneKeys)) return true;
    break;
  }
  // The line edit of a tone list is not the editor: the rest of its events are its own.
  return watched == box ? QStyledItemDelegate::eventFilter(watched, event) : false;
}
