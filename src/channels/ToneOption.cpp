/*
 * A modal dialog in which the user picks a CTCSS or DCS tone code from a grid of cells. The
 * constructor builds three tables once, one each for CTCSS, DCS-N and DCS-I, and fills them from
 * ToneSourceList through SplitToneEntry. The radio buttons decide which single table is visible. A
 * double-click in a pickable column stores that cell's text in Result and accepts the dialog.
 * PickTone runs the dialog modally and returns Result, which showEvent clears on every show, so it
 * is empty when the dialog closes without a pick.
 */
#include "channels/ToneOption.h"
#include "core/ToneTables.h"
#include "ui/TranslateForm.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Entry i of a table goes to group i / Rows, row i % Rows. Each group is Widths.size() columns
// wide, side by side, and PickColumn is the column within a group that can be picked.
struct TTableShape { int Groups, Rows; std::vector<int> Widths; int PickColumn; };
// 5 groups of 3 columns make 15 columns; with 9 rows this holds at most 45 entries.
const TTableShape CtcssShape{5, 9, {32, 43, 32}, 1};
// 8 groups of 2 columns make 16 columns; with 11 rows this holds at most 88 entries.
const TTableShape DcsShape{8, 11, {25, 43}, 1};
constexpr int RowHeight = 20;

QTableWidget *MakeTable(QWidget *parent, const QString &name, const TTableShape &shape) {
  auto *t = new QTableWidget(shape.Rows, shape.Groups * int(shape.Widths.size()), parent);
  t->setObjectName(name);
  t->setProperty("tag", -2);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(RowHeight);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Widths repeat for each group: column c takes Widths[c % size], so CTCSS column 4 gets
  // Widths[1] = 43.
  for (int c = 0; c < t->columnCount(); ++c) t->setColumnWidth(c, shape.Widths[size_t(c) % shape.Widths.size()]);
  return t;
}

// The listed widths are the least a column gets: a column widens to its widest entry, so that
// every code shows whole ("D023N", not "D0..."), whatever the font. The table is then sized to
// show all of its columns and rows without scrolling.
void FitTable(QTableWidget *t, const TTableShape &shape) {
  int width = 0;
  for (int c = 0; c < t->columnCount(); ++c) {
    t->resizeColumnToContents(c);
    const int w = qMax(shape.Widths[size_t(c) % shape.Widths.size()], t->columnWidth(c));
    t->setColumnWidth(c, w);
    width += w;
  }
  // A row is at least RowHeight (20) high, or the font height plus 4 when that is taller.
  const int rowHeight = qMax(RowHeight, t->fontMetrics().height() + 4);
  t->verticalHeader()->setDefaultSectionSize(rowHeight);
  // The headers are hidden and both scroll bars are off, so the column widths and row heights plus
  // the frame on both sides are the whole size the table needs.
  t->setFixedSize(width + 2 * t->frameWidth(), shape.Rows * rowHeight + 2 * t->frameWidth());
}
}

TfToneOption::TfToneOption(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fToneOption"));
  setWindowTitle(QStringLiteral("Channel Tone Option"));
  KindNames = {QStringLiteral("CTCSS"), QStringLiteral("DCS-N"), QStringLiteral("DCS-I")};

  GroupBox1 = new QGroupBox(QStringLiteral("Channel Voice Selection"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  rbCTCSS = new QRadioButton(QStringLiteral("CTCSS"), GroupBox1);
  rbCTCSS->setObjectName(QStringLiteral("rbCTCSS"));
  rbDCSN = new QRadioButton(QStringLiteral("DCS-N"), GroupBox1);
  rbDCSN->setObjectName(QStringLiteral("rbDCSN"));
  rbDCSI = new QRadioButton(QStringLiteral("DCS-I"), GroupBox1);
  rbDCSI->setObjectName(QStringLiteral("rbDCSI"));
  auto *kinds = new QHBoxLayout(GroupBox1);
  for (QRadioButton *rb : {rbCTCSS, rbDCSN, rbDCSI}) {
    kinds->addWidget(rb);
    // toggled fires for the button turning off as well as the one turning on; testing on makes
    // KindClick run once per switch.
    connect(rb, &QRadioButton::toggled, this, [this](bool on) { if (on) KindClick(); });
  }
  kinds->addStretch();

  gbCode = new QGroupBox(QStringLiteral(" Code List"), this);
  gbCode->setObjectName(QStringLiteral("gbCode"));
  auto *codes = new QVBoxLayout(gbCode);
  Tables[Ctcss] = MakeTable(gbCode, QStringLiteral("gvCTCSS"), CtcssShape);
  Tables[DcsN] = MakeTable(gbCode, QStringLiteral("gvDCSN"), DcsShape);
  Tables[DcsI] = MakeTable(gbCode, QStringLiteral("gvDCSI"), DcsShape);
  for (int k = 0; k < 3; ++k) {
    codes->addWidget(Tables[k], 0, Qt::AlignLeft | Qt::AlignTop);
    // The lambda captures k, so TableDblClick knows which of the three tables was clicked.
    connect(Tables[k], &QTableWidget::cellDoubleClicked, this,
            [this, k](int row, int column) { TableDblClick(k, row, column); });
  }

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addWidget(gbCode);
  // The dialog takes its layout's size and cannot be resized by the user; the tables' fixed sizes
  // set that size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Must run after all three tables exist, because BuildTables fills Tables[kind] and records
  // Pickable.
  BuildTables();
}

void TfToneOption::BuildTables() {
  const QStringList &source = ToneSourceList();
  // All three tables read one source list: CTCSS takes the first ctcssCount entries, and both DCS
  // tables take the same dcsCount entries after those. The two DCS tables differ only in the
  // suffix, N or I, added to the second part.
  const auto fill = [&](int kind, const TTableShape &shape, int first, int count, const char *suffix) {
    QTableWidget *t = Tables[kind];
    const int span = int(shape.Widths.size());
    for (int i = 0; i < count; ++i) {
      // QStringList::value gives an empty string for an index past the end of the list, so padding
      // entries beyond the list do not overrun it.
      const TToneEntryParts p = SplitToneEntry(source.value(first + i));
      const int group = i / shape.Rows, row = i % shape.Rows;
      // Entries past Groups × Rows are dropped: CTCSS i = 44 lands in group 4, row 8, and i = 45
      // stops the loop.
      if (group >= shape.Groups) break;
      // An empty second part stays empty, so a blank cell does not show a lone "N" or "I".
      const QStringList cells = span == 3 ? QStringList{p.First, p.Second, p.Rest}
                                          : QStringList{p.First, p.Second.isEmpty() ? QString() : p.Second + QLatin1String(suffix)};
      for (int c = 0; c < span; ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(Qt::AlignCenter);
        // The pickable column is tinted with the palette's tooltip pair: light yellow with dark
        // text in a light theme, and a pair that still reads in a dark one.
        if (c == shape.PickColumn) {
          item->setBackground(t->palette().brush(QPalette::ToolTipBase));
          item->setForeground(t->palette().brush(QPalette::ToolTipText));
        }
        t->setItem(row, group * span + c, item);
      }
    }
    // Only the column is recorded, not the row. CTCSS picks columns 1, 4, 7, 10 and 13; DCS picks
    // the odd columns 1 to 15.
    for (int g = 0; g < shape.Groups; ++g) Pickable[kind].insert(g * span + shape.PickColumn);
    // Fitting runs after every item is set, so resizeColumnToContents measures the real texts.
    FitTable(t, shape);
  };
  // The padding also moves the DCS start, since the DCS entries begin at ctcssCount.
  const int ctcssCount = CtcssPickerCount + PickerPadding, dcsCount = DcsPickerCount + PickerPadding;
  fill(Ctcss, CtcssShape, 0, ctcssCount, "");
  fill(DcsN, DcsShape, ctcssCount, dcsCount, "N");
  fill(DcsI, DcsShape, ctcssCount, dcsCount, "I");
}

void TfToneOption::showEvent(QShowEvent *e) {
  Result.clear();
  TranslateIfSelected(this, false);
  // If CTCSS is already checked, setChecked emits no toggled signal, so KindClick is called
  // directly to show the right table.
  if (!rbCTCSS->isChecked()) rbCTCSS->setChecked(true);
  else KindClick();
  QDialog::showEvent(e);
}

void TfToneOption::KindClick() {
  // When no button is checked, the choice falls back to CTCSS.
  const int kind = rbDCSI->isChecked() ? DcsI : rbDCSN->isChecked() ? DcsN : Ctcss;
  for (int k = 0; k < 3; ++k) Tables[k]->setVisible(k == kind);
  gbCode->setTitle(KindNames.value(kind));
}

void TfToneOption::TableDblClick(int kind, int row, int column) {
  // A double-click on a hidden table or outside a pick column is ignored and leaves the dialog
  // open.
  if (!Tables[kind]->isVisible() || !Pickable[kind].contains(column)) return;
  const QTableWidgetItem *item = Tables[kind]->item(row, column);
  // A cell that was never given an item yields an empty Result.
  Result = item ? item->text() : QString();
  accept();
}

QString PickTone(QWidget *parent) {
  // Parented to the top-level window of parent; a null parent gives a dialog without a parent. The
  // dialog lives on the stack until the pick returns.
  TfToneOption picker(parent ? parent->window() : nullptr);
  picker.exec();
  return picker.Result;
}
