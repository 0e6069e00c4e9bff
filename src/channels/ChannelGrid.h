#pragma once
// The channel table's view and its cell editors. Frequency cells are typed into; the tone and
// flag cells open a drop-down list whose entries come from one of the window's named lists, so
// that the lists a language file translates are the lists the user chooses from.
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class QComboBox;

class TChannelGrid : public QTableView {
  Q_OBJECT
public:
  using QTableView::QTableView;
  void EndEdit();   // commits what is being typed or chosen and closes the cell editor
  void DropEdit();  // closes the cell editor and forgets what it holds
  bool OpenEditor(const QModelIndex &index) { return edit(index, AllEditTriggers, nullptr); }
  QComboBox *DropDown() const;   // the open drop-down, or nullptr
  // The width a column needs to show whole, in the table's font and style, each of texts and
  // whatever its cells show now.
  int ContentWidth(int column, const QStringList &texts) const;
  // Whether a cell opens its editor for a trigger (AllEditTriggers: the window asks for it).
  std::function<bool(const QModelIndex &index, EditTrigger trigger)> CanEdit;
  QPointer<QWidget> Editor;   // the open cell editor; cleared as it closes

protected:
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
};

// The channel-number column, drawn like a fixed column.
class TNumberDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A frequency cell: a box taking only the frequency keys. An entry that changed the cell's
// text goes to Entered, which checks it and stores it.
class TFrequencyDelegate : public QStyledItemDelegate {
public:
  using TEntered = std::function<void(const QModelIndex &index, const QString &text)>;
  TFrequencyDelegate(TChannelGrid *grid, TEntered entered);
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
  TChannelGrid *Grid;
  TEntered Entered;
  QObject *Keys;
};

// A drop-down cell, its entries those of the column's hidden list. A tone list (typed(column)) can be
// typed into (tone keys only) and opens the tone picker on a double-click; a chosen entry is stored
// at once, a typed tone when Enter is pressed or the list is left. Enter closes the list and gives
// the focus back to the table.
class TListDelegate : public QStyledItemDelegate {
public:
  TListDelegate(TChannelGrid *grid, std::function<const QComboBox *(int column)> listOf,
                std::function<bool(int column)> typed);
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Commit(QComboBox *box, bool always);   // always: store even what the cell already shows
  void PickTone(QComboBox *box);

  TChannelGrid *Grid;
  std::function<const QComboBox *(int column)> ListOf;
  std::function<bool(int column)> Typed;
  bool Picking = false;
};
