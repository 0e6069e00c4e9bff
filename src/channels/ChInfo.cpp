#include "channels/ChInfo.h"
#include "channels/ChannelModel.h"
#include "ui/KeyFilter.h"
#include "core/ToneTables.h"
#include "core/Language.h"
#include "ui/MsgBox.h"
#include "ui/TranslateForm.h"
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QShortcut>
#include <QHeaderView>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int RowHeight = 22;
constexpr int ExtraWidth = 30;

// A hidden list holds a column's entries, in the window's language, for its drop-downs. Not
// editable even for the tones: that would make a line edit and a completer that are never used
// (the drop-downs of the tone columns take typing themselves, TListDelegate).
QComboBox *MakeList(QWidget *parent, const char *name, const QStringList &items) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  box->hide();
  return box;
}

QStringList ItemsOf(const QComboBox *box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}
}

TfChInfo::TfChInfo(TChannelTableModel *model, QWidget *parent)
    : QWidget(parent), Channels(model ? model : &TChannelTableModel::Program()) {
  setObjectName(QStringLiteral("fChInfo"));
  setWindowTitle(QStringLiteral("Channel Information"));

  BColText = new QListWidget(this);
  BColText->setObjectName(QStringLiteral("BColText"));
  BColText->addItems(ChannelColumnTexts());
  BColText->hide();

  const QStringList tones = ToneDropDownItems();
  const TChannelTexts texts = BuiltInChannelTexts();
  cbQT = MakeList(this, "cbQT", tones);
  cbDQT = MakeList(this, "cbDQT", tones);
  cbfsgl = MakeList(this, "cbfsgl", texts.Power);
  cbkz = MakeList(this, "cbkz", texts.Width);
  cbHave = MakeList(this, "cbHave", texts.YesNo);
  cbfmsd = MakeList(this, "cbfmsd", {QStringLiteral("None"), QStringLiteral("Carrier"), QStringLiteral("QT/DQT"),
                                     QStringLiteral("Opt.Sig.")});
  for (QComboBox *box : {cbQT, cbDQT}) {
    box->setProperty("tag", -3);   // only "None" is translated
    box->setMaxVisibleItems(16);
  }

  gvData = new TChannelGrid(this);
  gvData->setObjectName(QStringLiteral("gvData"));
  gvData->setModel(Channels);
  gvData->verticalHeader()->hide();
  gvData->verticalHeader()->setDefaultSectionSize(RowHeight);
  gvData->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  gvData->horizontalHeader()->setHighlightSections(false);
  gvData->setSelectionMode(QAbstractItemView::ExtendedSelection);   // row commands take several rows
  gvData->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gvData, &QWidget::customContextMenuRequested, this, &TfChInfo::ShowContextMenu);
  // Delete and Insert clear and insert channels only here, where no other control wants the keys.
  for (TRowCommand command : {TRowCommand::Delete, TRowCommand::Insert}) {
    auto *key = new QShortcut(RowCommandKey(command), gvData, nullptr, nullptr, Qt::WidgetShortcut);
    connect(key, &QShortcut::activated, this, [this, command] { RunRowCommand(command); });
  }
  gvData->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  gvData->installEventFilter(new TKeyFilter(FrequencyKeys, this));   // typing starts only with a frequency key
  gvData->setItemDelegateForColumn(ColNo, new TNumberDelegate(gvData));
  auto *frequencies = new TFrequencyDelegate(
      gvData, [this](const QModelIndex &index, const QString &text) { gvDataSetForeText(index.row(), index.column(), text); });
  auto *lists = new TListDelegate(
      gvData, [this](int column) { return DropDownOf(column); },
      [](int column) { return column == ColRxTone || column == ColTxTone; });
  for (int c = ColRx; c < ChannelColumnCount; ++c)
    gvData->setItemDelegateForColumn(c, c == ColRx || c == ColTx ? static_cast<QAbstractItemDelegate *>(frequencies)
                                                                  : static_cast<QAbstractItemDelegate *>(lists));
  gvData->CanEdit = [this](const QModelIndex &index, QAbstractItemView::EditTrigger trigger) {
    return CanEdit(index.row(), index.column(), trigger);
  };

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(gvData);
  setFocusProxy(gvData);   // a window that gets the focus hands it to the table, so typing goes there

  connect(gvData->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
    if (!Selecting && current.isValid()) gvDataSelectCell(current.row(), current.column());
  });
  connect(gvData, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
    if (!Selecting) gvDataMouseDown(index.row(), index.column());
  });
  // The form or the navigator moved to another channel: the selection follows.
  connect(Channels, &TChannelTableModel::CurrentChannelChanged, this, [this](int channel) {
    if (gvData->currentIndex().row() != channel - 1) SelectRow(channel);
  });
}

// A window closed while a cell or a list is being edited drops the entry: by the time its
// children go, this window is no longer there to check and store it.
TfChInfo::~TfChInfo() {
  gvData->DropEdit();
  gvData->CanEdit = nullptr;
  disconnect(Channels, nullptr, this, nullptr);
  for (QObject *child : findChildren<QObject *>()) disconnect(child, nullptr, this, nullptr);
}

void TfChInfo::showEvent(QShowEvent *e) {
  LoadFromImage();
  QWidget::showEvent(e);
}

void TfChInfo::LoadFromImage() {
  TranslateIfSelected(this, true);
  NoneText_ = cbQT->itemText(0);
  BuildColumns();
  int width = ExtraWidth;
  for (int c = 0; c < Channels->columnCount(); ++c) width += gvData->columnWidth(c);
  const int height = gvData->horizontalHeader()->sizeHint().height() + RowHeight * Channels->rowCount() +
                     2 * gvData->frameWidth() + 2;
  Preferred = QSize(width, height);
  updateGeometry();
  resize(Preferred);
  SelectRow(Channels->CurrentChannel());
}

TChannelTexts TfChInfo::Texts() const {
  TChannelTexts t;
  for (int c = 0; c < ChannelColumnCount; ++c) t.Titles << BColText->item(c)->text();
  t.NoneText = cbQT->itemText(0);
  t.Power = ItemsOf(cbfsgl);
  t.Width = ItemsOf(cbkz);
  t.YesNo = ItemsOf(cbHave);
  return t;
}

void TfChInfo::BuildColumns() {
  ++Selecting;
  HideEditors();
  Channels->SetTexts(Texts());
  Channels->Reload(Channels->ChannelDocument().ChannelCount);
  const int columns = BColText->count() / 3;
  CellKinds.clear();
  for (int c = 0; c < columns; ++c) CellKinds << BColText->item(2 * columns + c)->text().toInt();
  // The listed widths are the least a column gets; a title or an entry wider than that (larger
  // fonts, translated texts) widens its column so that it is never cut: every entry of a column's
  // list, the longest frequency, whatever the rows show now.
  for (int c = 0; c < columns; ++c) {
    QStringList widest;
    if (const QComboBox *list = DropDownOf(c)) widest = ItemsOf(list);
    if (c == ColRx || c == ColTx) widest << QStringLiteral("000.00000");
    gvData->setColumnWidth(c, std::max({BColText->item(columns + c)->text().toInt(),
                                        gvData->horizontalHeader()->sectionSizeHint(c), gvData->ContentWidth(c, widest)}));
  }
  --Selecting;
}

QString TfChInfo::CellText(int row, int column) const { return Channels->index(row, column).data().toString(); }

QString TfChInfo::HiddenValue(int row, int column) const {
  return Channels->index(row, column).data(TChannelTableModel::HiddenValueRole).toString();
}

// Text cells without a drop-down take typing; the transmit frequency only beside a receive frequency.
bool TfChInfo::Typable(int row, int column) const {
  if (CellKinds.value(column) != TextCellKind || DropDownOf(column)) return false;
  return column != ColTx || !CellText(row, ColRx).isEmpty();
}

// Typing starts from a key, a double-click or a mouse press, never from merely selecting the cell;
// a drop-down opens on selecting its cell or pressing on it, in a row with a receive frequency
// (the transmit tone: with a transmit frequency).
bool TfChInfo::CanEdit(int row, int column, QAbstractItemView::EditTrigger trigger) const {
  if (Typable(row, column)) return trigger != QAbstractItemView::CurrentChanged;
  if (!DropDownOf(column) || Selecting) return false;
  if (trigger != QAbstractItemView::AllEditTriggers && trigger != QAbstractItemView::CurrentChanged) return false;
  if (CellText(row, ColRx).isEmpty()) return false;
  return column != ColTxTone || !CellText(row, ColTx).isEmpty();
}

const QComboBox *TfChInfo::DropDownOf(int column) const {
  switch (column) {
  case ColRxTone: return cbQT;
  case ColTxTone: return cbDQT;
  case ColPower: return cbfsgl;
  case ColWidth: return cbkz;
  case ColScan: case ColCompander: case ColScrambler: case ColBusy: return cbHave;
  default: return nullptr;
  }
}

void TfChInfo::RefreshRow(int channel) { Channels->RefreshChannel(channel); }

void TfChInfo::SelectRow(int channel) {
  const int row = channel - 1;
  if (row < 0 || row >= Channels->rowCount()) return;
  ++Selecting;
  gvData->setCurrentIndex(Channels->index(row, SelCol >= 0 && !DropDownOf(SelCol) ? SelCol : ColNo));
  SelRow = row;
  SelCol = gvData->currentIndex().column();
  --Selecting;
}

void TfChInfo::HideEditors() { gvData->EndEdit(); }

void TfChInfo::CheckCurrentChannel(int row) {
  if (row >= 0) Channels->SelectChannel(row + 1);
}

void TfChInfo::gvDataSelectCell(int row, int column) {
  SelRow = row;
  SelCol = column;
  CheckCurrentChannel(row);
}

void TfChInfo::gvDataMouseDown(int row, int column) {
  SelRow = row;
  SelCol = column;
  gvData->OpenEditor(Channels->index(row, column));   // typing, or the cell's drop-down
  CheckCurrentChannel(row);
}

void TfChInfo::gvDataSetForeText(int row, int column, const QString &typed) {
  if (column != ColRx && column != ColTx) return;
  const TEntryVerdict entry = ChannelFrequencyEntry(typed, CurrentFrequencyLimits());
  // Here a text that is no number stands for the band's upper edge, with the out-of-band warning.
  ShowCaution(entry.Kind == TVerdict::NotANumber ? Messages.OutRange : FrequencyWarning(entry.Kind));
  Channels->setData(Channels->index(row, column), entry.Text);
}

QList<int> TfChInfo::SelectedChannels() const {
  QList<int> channels;
  for (const QModelIndex &index : gvData->selectionModel()->selectedIndexes())
    if (!channels.contains(index.row() + 1)) channels << index.row() + 1;
  if (channels.isEmpty() && gvData->currentIndex().isValid()) channels << gvData->currentIndex().row() + 1;
  std::sort(channels.begin(), channels.end());
  return channels;
}

void TfChInfo::SelectChannels(const QList<int> &channels) {
  if (channels.isEmpty()) return;
  SelectRow(channels.front());
  Channels->SelectChannel(channels.front());
  QItemSelection selection;
  for (int n : channels)
    selection.select(Channels->index(n - 1, 0), Channels->index(n - 1, ChannelColumnCount - 1));
  ++Selecting;
  gvData->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  --Selecting;
}

void TfChInfo::RunRowCommand(TRowCommand command) {
  HideEditors();
  QList<int> columns;   // the visible ones, as they stand on screen
  const QHeaderView *header = gvData->horizontalHeader();
  for (int v = 0; v < header->count(); ++v)
    if (!header->isSectionHidden(header->logicalIndex(v))) columns << header->logicalIndex(v);
  SelectChannels(::RunRowCommand(command, *Channels, SelectedChannels(), columns));
}

void TfChInfo::ShowContextMenu(const QPoint &at) {
  const QModelIndex index = gvData->indexAt(at);
  // A click outside the selection selects the row clicked, as a spreadsheet does.
  if (index.isValid() && !gvData->selectionModel()->isSelected(index)) SelectChannels({index.row() + 1});
  QMenu menu(this);
  if (!RowActions.isEmpty()) {
    menu.addActions(RowActions);
  } else {
    for (TRowCommand command : RowCommands) {
      QAction *a = menu.addAction(RowCommandMenuText(command), this, [this, command] { RunRowCommand(command); });
      a->setShortcut(RowCommandKey(command));
    }
  }
  menu.exec(gvData->viewport()->mapToGlobal(at));
}
