// The channel table, the channel edit form and the tone picker.
#include "TestSupport.h"
#include "WindowSupport.h"
#include "channels/BInfoEdit.h"
#include "channels/ChInfo.h"
#include "channels/ChannelModel.h"
#include "channels/ToneOption.h"
#include "core/ToneTables.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "image/Codecs.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

namespace {
QByteArray Record(int channel) { return AppState.Image.Bytes(TChannelRecord::Offset(channel), TChannelRecord::Size); }
quint8 Flags(int channel) { return AppState.Image.Byte(TChannelRecord::Offset(channel) + TChannelRecord::Flags); }

// Runs fn on the tone picker as soon as it is shown modally.
const auto OnPicker = &OnModal<TfToneOption>;
QString Text(const TfChInfo &t, int row, int column) {
  return t.gvData->model()->index(row, column).data().toString();
}
// Makes a cell of the table the selected one, as a click or a cursor key does.
void Select(TfChInfo &t, int row, int column) { t.gvData->setCurrentIndex(t.gvData->model()->index(row, column)); }
// The drop-down open over the table, if it is one taking the entries of list.
QComboBox *OpenList(const TfChInfo &t, const QComboBox *list) {
  QComboBox *box = t.gvData->DropDown();
  if (!box || box->count() != list->count()) return nullptr;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i) != list->itemText(i)) return nullptr;
  return box;
}

// Position of the cell showing text in a picker table.
QPoint FindCell(QTableWidget *t, const QString &text) {
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c)
      if (t->item(r, c) && t->item(r, c)->text() == text) return {c, r};
  return {-1, -1};
}
}

class TstChannels : public QObject {
  Q_OBJECT
  std::unique_ptr<TFreshState> State;
  std::unique_ptr<TMsgScript> Msgs;

  void TypeRx(TfChInfo &t, int channel, const QString &text) {
    t.gvDataSetForeText(channel - 1, ColRx, text);
  }

private slots:
  void init() {
    State = std::make_unique<TFreshState>();
    Msgs = std::make_unique<TMsgScript>();
  }
  void cleanup() {
    Msgs.reset();
    State.reset();
  }

  void toneSourceList() {
    const QStringList &l = ToneSourceList();
    QCOMPARE(l.size(), 133);
    QCOMPARE(l.at(8), QStringLiteral("09-88.5-YB"));
    QCOMPARE(l.at(41), QStringLiteral("2A-254.1-0Z"));
    QVERIFY(l.at(42).isEmpty() && l.at(44).isEmpty());
    QCOMPARE(l.at(45), QStringLiteral("1-D023"));
    QCOMPARE(l.at(129), QStringLiteral("85-D754"));
    QVERIFY(l.contains(QStringLiteral("64-D525")));
    const TToneEntryParts ctcss = SplitToneEntry(QStringLiteral("09-88.5-YB"));
    QCOMPARE(ctcss.Second, QStringLiteral("88.5"));
    QCOMPARE(ctcss.Rest, QStringLiteral("YB"));
    QCOMPARE(SplitToneEntry(QStringLiteral("1-D023")).Second, QStringLiteral("D023"));
  }

  void pickerReturnsOnlyPickableCells_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("result");
    QTest::newRow("ctcss tone") << 0 << "88.5" << "88.5";
    QTest::newRow("tone the list lacks") << 0 << "206.5" << "206.5";
    QTest::newRow("index code") << 0 << "09" << "";
    QTest::newRow("letters") << 0 << "YB" << "";
    QTest::newRow("dcs-i code the list lacks") << 2 << "D525I" << "D525I";
    QTest::newRow("dcs-n") << 1 << "D754N" << "D754N";
  }
  void pickerReturnsOnlyPickableCells() {
    QFETCH(int, kind);
    QFETCH(QString, cell);
    QFETCH(QString, result);
    TfToneOption picker;
    picker.show();
    QRadioButton *kinds[] = {picker.rbCTCSS, picker.rbDCSN, picker.rbDCSI};
    kinds[kind]->setChecked(true);
    QVERIFY(picker.Tables[kind]->isVisible());
    const QPoint at = FindCell(picker.Tables[kind], cell);
    QVERIFY(at.x() >= 0);
    picker.TableDblClick(kind, at.y(), at.x());
    QCOMPARE(picker.Result, result);
    QCOMPARE(picker.isVisible(), result.isEmpty());   // a non-pickable cell leaves the dialog open
  }

  // Every entry of every table shows whole, and each table shows all of its cells.
  void pickerShowsWholeEntries() {
    TfToneOption picker;
    picker.show();
    for (QRadioButton *kind : {picker.rbCTCSS, picker.rbDCSN, picker.rbDCSI}) {
      kind->setChecked(true);
      QTableWidget *t = picker.Tables[kind == picker.rbCTCSS ? 0 : kind == picker.rbDCSN ? 1 : 2];
      QVERIFY(t->isVisible());
      // What the item view leaves for the text of a cell: its width less a margin at each side.
      const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
      for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
          if (const QTableWidgetItem *item = t->item(r, c))
            QVERIFY2(t->fontMetrics().horizontalAdvance(item->text()) + margins <= t->columnWidth(c),
                     qPrintable(item->text()));
      QVERIFY(t->viewport()->width() >= t->horizontalHeader()->length());
      QVERIFY(t->viewport()->height() >= t->verticalHeader()->length());
    }
  }

  // The pickable column is tinted with its text colour taken alongside, so that it reads whatever
  // the palette: white text of a dark palette on a fixed light tint could not be read.
  void pickerColumnReadsInEveryPalette_data() {
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x2B, 0x2B, 0x2B) << QColor(0xF0, 0xF0, 0xF0);
  }
  void pickerColumnReadsInEveryPalette() {
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::ToolTipBase})
      palette.setColor(role, base);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ToolTipText})
      palette.setColor(role, text);
    QApplication::setPalette(palette);
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    TfToneOption picker;
    for (QTableWidget *t : picker.Tables) {
      const QTableWidgetItem *item = t->item(0, 1);   // a tone or code: a pickable cell
      QVERIFY(item);
      // What the cell is drawn with: its own brushes, else the table's palette.
      const QColor fg = item->foreground().style() != Qt::NoBrush ? item->foreground().color()
                                                                  : t->palette().color(QPalette::Text);
      const QColor bg = item->background().style() != Qt::NoBrush ? item->background().color()
                                                                  : t->palette().color(QPalette::Base);
      QVERIFY2(qAbs(fg.lightness() - bg.lightness()) >= 128,
               qPrintable(QStringLiteral("%1 on %2").arg(fg.name(), bg.name())));
    }
  }

  // With a larger font every column of the table is wide enough for any entry it can show: each
  // entry of its drop-down list and the longest frequency ("Narrow", not "Narr...").
  void tableColumnsShowWholeEntries_data() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("font as set") << 1.0;
    QTest::newRow("font twice as large") << 2.0;
  }
  void tableColumnsShowWholeEntries() {
    QFETCH(qreal, scale);
    const TScaledFont font(scale);
    WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(1, NarrowBit, QStringLiteral("1"));
    TfChInfo t;
    t.show();
    QCOMPARE(Text(t, 0, ColWidth), QStringLiteral("Narrow"));
    const int margins = 2 * (t.gvData->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t.gvData) + 1);
    const QList<const QComboBox *> lists = {nullptr, nullptr, nullptr, t.cbQT, t.cbDQT, t.cbfsgl, t.cbkz,
                                            t.cbHave, t.cbHave, t.cbHave, t.cbHave};
    for (int c = 0; c < ChannelColumnCount; ++c) {
      QStringList texts = {Text(t, 0, c)};
      if (lists[c])
        for (int i = 0; i < lists[c]->count(); ++i) texts << lists[c]->itemText(i);
      for (const QString &text : texts)
        QVERIFY2(t.gvData->fontMetrics().horizontalAdvance(text) + margins <= t.gvData->columnWidth(c),
                 qPrintable(QStringLiteral("column %1: %2").arg(c).arg(text)));
    }
  }

  void pickerCaptionFollowsKind() {
    TfToneOption picker;
    picker.show();
    QCOMPARE(picker.gbCode->title(), QStringLiteral("CTCSS"));
    picker.rbDCSI->setChecked(true);
    QCOMPARE(picker.gbCode->title(), QStringLiteral("DCS-I"));
    QVERIFY(!picker.Tables[0]->isVisible() && picker.Tables[2]->isVisible());
    picker.reject();
    QVERIFY(picker.Result.isEmpty());
  }

  void typedReceiveFrequency_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("in band") << "460.0125" << "460.01250" << "";
    QTest::newRow("snapped down") << "460.0031" << "460.00000" << "";
    QTest::newRow("outside band") << "440" << "440.00000" << "Frequecy is Out of range.";
    QTest::newRow("above model") << "700" << "470.00000" << "The frequecy number come amiss!";
    QTest::newRow("below model") << "100" << "450.00000" << "The frequecy number come amiss!";
    QTest::newRow("not a number") << "4..5" << "470.00000" << "Frequecy is Out of range.";
  }
  void typedReceiveFrequency() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    TfChInfo t;
    t.show();
    Activate(&t);
    TypeRx(t, 1, typed);
    QCOMPARE(Text(t, 0, ColRx), shown);
    QCOMPARE(Msgs->Texts().join('|'), message);
    if (!message.isEmpty()) {
      QCOMPARE(Msgs->Calls.front().Caption, QStringLiteral("Caution"));
      QCOMPARE(Msgs->Calls.front().Kind, int(MsgInfo));
    }
    // A new channel: transmit = receive, no tones, high power, wide, the four features off.
    const TChannel ch = ReadChannel(1);
    QVERIFY(ch.Present);
    QCOMPARE(FreqText(ch.Tx), shown);
    QVERIFY(ch.RxTone.isEmpty() && ch.TxTone.isEmpty());
    QCOMPARE(Flags(1), quint8(0xFB));
    const QStringList row = [&] {
      QStringList l;
      for (int c = ColTx; c < ChannelColumnCount; ++c) l << Text(t, 0, c);
      return l;
    }();
    QCOMPARE(row, (QStringList{shown, "None", "None", "High", "Wide", "No", "No", "No", "No"}));
    QCOMPARE(t.HiddenValue(0, ColNo), QStringLiteral("1"));
    QVERIFY(AppState.Modified);
  }

  void typingGoesThroughTheKeyFilter() {
    TfChInfo t;
    t.show();
    Activate(&t);
    t.gvData->setFocus();
    Select(t, 2, ColRx);
    QTest::keyClick(t.gvData, 'a');   // a letter does not start typing
    QVERIFY(!t.gvData->Editor);
    QTest::keyClick(t.gvData, '4');
    QVERIFY(t.gvData->Editor);
    QTest::keyClicks(t.gvData->Editor, QStringLiteral("a6 0.5"));   // letters and blanks are dropped
    QTest::keyClick(t.gvData->Editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the cell editor commits on Enter once the key is handled
    QCOMPARE(Text(t, 2, ColRx), QStringLiteral("460.50000"));
    QVERIFY(ReadChannel(3).Present);
    // The transmit cell of an empty row does not start typing.
    Select(t, 3, ColTx);
    QTest::keyClicks(t.gvData, QStringLiteral("460"));
    QVERIFY(Text(t, 3, ColTx).isEmpty());
    QVERIFY(!ReadChannel(4).Present);
  }

  // A mouse press starts typing in the receive cell, and in the transmit cell beside a receive
  // frequency; elsewhere it opens the cell's drop-down, in a row with a channel. It selects the
  // pressed row's channel as well.
  void mousePressOpensTheCellEditor_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("editor");   // "typing", "list" or ""
    QTest::newRow("receive of an empty row") << 2 << int(ColRx) << "typing";
    QTest::newRow("transmit of an empty row") << 2 << int(ColTx) << "";
    QTest::newRow("transmit of a channel") << 3 << int(ColTx) << "typing";
    QTest::newRow("power of an empty row") << 2 << int(ColPower) << "";
    QTest::newRow("power of a channel") << 3 << int(ColPower) << "list";
    QTest::newRow("tone of a channel") << 3 << int(ColRxTone) << "list";
    QTest::newRow("number") << 3 << int(ColNo) << "";
  }
  void mousePressOpensTheCellEditor() {
    QFETCH(int, channel);
    QFETCH(int, column);
    QFETCH(QString, editor);
    WriteChannelField(3, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(3, TxFreq, QStringLiteral("460.0125"));
    TfChInfo t;
    t.show();
    Activate(&t);
    const QModelIndex index = t.gvData->model()->index(channel - 1, column);
    QTest::mousePress(t.gvData->viewport(), Qt::LeftButton, {}, t.gvData->visualRect(index).center());
    QCOMPARE(AppState.CurrentChannel, channel);
    QCOMPARE(t.gvData->currentIndex(), index);
    QWidget *open = t.gvData->Editor;
    QCOMPARE(QString(!open ? "" : qobject_cast<QComboBox *>(open) ? "list" : "typing"), editor);
    if (open) {
      QVERIFY(open->isVisible() && open->hasFocus());
      QCOMPARE(open->geometry().center(), t.gvData->visualRect(index).center());
    }
    QTest::mouseRelease(t.gvData->viewport(), Qt::LeftButton, {}, t.gvData->visualRect(index).center());
    QCOMPARE(t.gvData->Editor.data(), open);
  }

  // A typed frequency confirmed by Enter is checked once, even though the message box takes the
  // focus from the cell editor while it is open.
  void typedFrequencyCheckedOnce() {
    TfChInfo t;
    t.show();
    Activate(&t);
    int shown = 0;
    const TMsgHandler previous = SetMsgHandler(FocusTakingMessageBox(shown));
    t.gvData->setFocus();
    Select(t, 1, ColRx);
    QTest::keyClick(t.gvData, '4');
    QVERIFY(t.gvData->Editor);
    QTest::keyClicks(t.gvData->Editor, QStringLiteral("40"));   // outside the band: OutRange
    QTest::keyClick(t.gvData->Editor, Qt::Key_Return);
    QApplication::processEvents();
    SetMsgHandler(previous);
    QCOMPARE(shown, 1);
    QCOMPARE(Text(t, 1, ColRx), QStringLiteral("440.00000"));
    QVERIFY(ReadChannel(2).Present);
  }

  void clearingReceiveBlanksTheRecord() {
    TfChInfo t;
    t.show();
    Activate(&t);
    TypeRx(t, 2, QStringLiteral("460.0125"));
    TypeRx(t, 2, QStringLiteral("  "));
    QCOMPARE(Record(2), QByteArray(16, char(0xFF)));
    for (int c = ColRx; c < ChannelColumnCount; ++c) QVERIFY(Text(t, 1, c).isEmpty());
    QVERIFY(t.HiddenValue(1, ColNo).isEmpty());
  }

  void clearingTransmitKeepsTheRest() {
    TfChInfo t;
    t.show();
    Activate(&t);
    TypeRx(t, 1, QStringLiteral("460.0125"));
    WriteChannelField(1, RxTone, QStringLiteral("88.5"));
    WriteChannelField(1, TxTone, QStringLiteral("D023N"));
    t.RefreshRow(1);
    const quint8 flags = Flags(1);
    t.gvDataSetForeText(0, ColTx, QString());
    const TChannel ch = ReadChannel(1);
    QCOMPARE(ch.Tx, -1.0);
    QCOMPARE(ch.RxTone, QStringLiteral("88.5"));
    QVERIFY(ch.TxTone.isEmpty());
    QCOMPARE(Flags(1), flags);
    QCOMPARE(Text(t, 0, ColTxTone), t.NoneText());
    // Without a transmit frequency the transmit-tone drop-down is not offered.
    Select(t, 0, ColTxTone);
    QVERIFY(!t.gvData->DropDown());
  }

  void flagDropDownsWriteBits_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("set");
    // A new channel is High, Wide and No: one step down or up in each list.
    QTest::newRow("narrow sets bit 2") << int(ColWidth) << 2 << "Narrow" << true;
    QTest::newRow("low clears bit 3") << int(ColPower) << 3 << "Low" << false;
    QTest::newRow("scan yes clears bit 4") << int(ColScan) << 4 << "Yes" << false;
    QTest::newRow("busy lock yes clears bit 0") << int(ColBusy) << 0 << "Yes" << false;
  }
  void flagDropDownsWriteBits() {
    QFETCH(int, column);
    QFETCH(int, bit);
    QFETCH(QString, shown);
    QFETCH(bool, set);
    TfChInfo t;
    t.show();
    Activate(&t);
    TypeRx(t, 5, QStringLiteral("460.0125"));
    Select(t, 4, column);
    QPointer<QComboBox> box = OpenList(t, column == ColWidth ? t.cbkz : column == ColPower ? t.cbfsgl : t.cbHave);
    QVERIFY(box && box->isVisible());
    QTest::keyClick(box, set ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(Text(t, 4, column), shown);
    QCOMPARE(t.HiddenValue(4, column), QString::number(set ? 1 : 0));
    QCOMPARE(bool(Flags(5) >> bit & 1), set);
    QTest::keyClick(box, Qt::Key_Return);   // Enter hides the drop-down
    QVERIFY(!box || !box->isVisible());
    QVERIFY(t.gvData->hasFocus());
  }

  // What is typed or pasted into a tone cell replaces the tone it showed. The cell shows the
  // stored tone; a caution names a tone stored as another value or code than typed.
  void toneDropDown_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("caution");
    QTest::newRow("ctcss rounded") << "" << "88.53" << false << "88.5" << QByteArray("\x85\x08", 2) << true;
    QTest::newRow("letters dropped") << "" << "8x8.5" << false << "88.5" << QByteArray("\x85\x08", 2) << false;
    QTest::newRow("bad dcs") << "" << "D8" << false << "D777N" << QByteArray("\x77\x87", 2) << true;
    QTest::newRow("lower-case code") << "" << "d023n" << false << "D023N" << QByteArray("\x23\x80", 2) << false;
    QTest::newRow("none") << "" << "" << false << "None" << QByteArray("\xFF\xFF", 2) << false;
    QTest::newRow("over a tone") << "88.5" << "100" << false << "100.0" << QByteArray("\x00\x10", 2) << false;
    QTest::newRow("leading zero") << "88.5" << "067" << false << "67.0" << QByteArray("\x70\x06", 2) << false;
    QTest::newRow("below the lowest") << "D023N" << "12" << false << "30.0" << QByteArray("\x00\x03", 2) << true;
    QTest::newRow("emptied") << "88.5" << "" << false << "None" << QByteArray("\xFF\xFF", 2) << false;
    QTest::newRow("pasted with its unit") << "D023N" << "88.5 Hz" << true << "88.5" << QByteArray("\x85\x08", 2) << false;
    QTest::newRow("pasted code") << "" << "d754i\n" << true << "D754I" << QByteArray("\x54\xC7", 2) << false;
  }
  void toneDropDown() {
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, paste);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, caution);
    TfChInfo t;
    t.show();
    Activate(&t);
    Select(t, 0, ColRxTone);
    QVERIFY(!t.gvData->DropDown());   // not offered in an empty row
    TypeRx(t, 1, QStringLiteral("460.0125"));
    WriteChannelField(1, RxTone, before);
    t.RefreshRow(1);
    Select(t, 0, ColRx);
    Select(t, 0, ColRxTone);
    QPointer<QComboBox> box = OpenList(t, t.cbQT);
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->currentText(), before.isEmpty() ? QStringLiteral("None") : before);
    Msgs->Clear();
    if (paste) {
      QGuiApplication::clipboard()->setText(typed);
      QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    } else if (typed.isEmpty()) {
      QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    } else {
      QTest::keyClicks(box->lineEdit(), typed);
    }
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(Text(t, 0, ColRxTone), shown);
    QCOMPARE(Record(1).mid(TChannelRecord::RxTone, 2), bytes);
    QVERIFY(!box || !box->isVisible());
    QCOMPARE(Msgs->Texts(), caution ? QStringList{ToneWarning(typed, ToneEntry(typed, t.NoneText()))} : QStringList());
    if (caution) QVERIFY(Msgs->Calls.front().Text.contains(typed) && Msgs->Calls.front().Caption == Messages.Caution);
  }

  // The caution takes the focus from the open list, as a real message box does: it is shown once.
  void toneCautionShownOnce() {
    TfChInfo t;
    t.show();
    Activate(&t);
    TypeRx(t, 1, QStringLiteral("460.0125"));
    int shown = 0;
    const TMsgHandler previous = SetMsgHandler(FocusTakingMessageBox(shown));
    Select(t, 0, ColRxTone);
    QPointer<QComboBox> box = OpenList(t, t.cbQT);
    QVERIFY(box);
    QTest::keyClicks(box->lineEdit(), QStringLiteral("88.53"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    SetMsgHandler(previous);
    QCOMPARE(shown, 1);
    QCOMPARE(Text(t, 0, ColRxTone), QStringLiteral("88.5"));
    QCOMPARE(AppState.Document.UndoName(), QStringLiteral("Channel 1 QT/DQT Dec"));
  }

  void leavingTheTableAppliesATypedTone() {
    TfChInfo t;
    t.show();
    Activate(&t);
    TypeRx(t, 1, QStringLiteral("460.0125"));
    Select(t, 0, ColTxTone);
    QPointer<QComboBox> box = OpenList(t, t.cbDQT);
    QVERIFY(box);
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("100"));
    t.HideEditors();   // what every main-window command does first
    QCOMPARE(Text(t, 0, ColTxTone), QStringLiteral("100.0"));
    QCOMPARE(ReadChannel(1).TxTone, QStringLiteral("100.0"));
    QVERIFY(!box || !box->isVisible());
  }

  // A table closed while a cell or a list is being edited goes without storing the entry.
  void closingWhileEditingDropsTheEntry_data() {
    QTest::addColumn<int>("column");
    QTest::newRow("frequency") << int(ColTx);
    QTest::newRow("tone") << int(ColRxTone);
  }
  void closingWhileEditingDropsTheEntry() {
    QFETCH(int, column);
    WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(1, TxFreq, QStringLiteral("460.0125"));
    const QByteArray before = Record(1);
    {
      TfChInfo t;
      t.show();
      Activate(&t);
      Select(t, 0, column);   // opens a drop-down; typing starts as a mouse press does
      if (!t.gvData->Editor) QVERIFY(t.gvData->OpenEditor(t.gvData->currentIndex()));
      QWidget *editor = t.gvData->Editor;
      QVERIFY(editor && editor->hasFocus());
      auto *line = qobject_cast<QLineEdit *>(editor);
      if (!line) line = qobject_cast<QComboBox *>(editor)->lineEdit();
      line->setText(QStringLiteral("99"));
    }
    QCoreApplication::processEvents();
    QCOMPARE(Record(1), before);
    QVERIFY(!AppState.Modified);
  }

  void doubleClickOpensThePicker() {
    TfChInfo t;
    t.show();
    Activate(&t);
    TypeRx(t, 1, QStringLiteral("460.0125"));
    Select(t, 0, ColTxTone);
    QPointer<QComboBox> box = OpenList(t, t.cbDQT);
    QVERIFY(box && box->isVisible());
    OnPicker([](TfToneOption *p) {
      p->rbDCSI->setChecked(true);
      const QPoint at = FindCell(p->Tables[2], QStringLiteral("D525I"));
      p->TableDblClick(2, at.y(), at.x());
    });
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    QCOMPARE(Text(t, 0, ColTxTone), QStringLiteral("D525I"));
    QCOMPARE(ReadChannel(1).TxTone, QStringLiteral("D525I"));
    QVERIFY(box);
    QCOMPARE(box->currentText(), QStringLiteral("D525I"));
    // Closing the picker without a pick changes nothing.
    OnPicker([](TfToneOption *p) { p->reject(); });
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    QCOMPARE(ReadChannel(1).TxTone, QStringLiteral("D525I"));
  }

  // A text the record cannot hold (here a frequency beyond the eight digits of a record, which
  // a model reaching 1000 MHz would let through) is not kept in the cell: the cell shows the
  // record again, the record and the modified flag stay as they were.
  void refusedTableEntry_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("shown");
    QTest::newRow("receive of a channel") << int(ColRx) << true << "460.01250";
    QTest::newRow("receive of an empty row") << int(ColRx) << false << "";
    QTest::newRow("transmit of a channel") << int(ColTx) << true << "465.01250";
  }
  void refusedTableEntry() {
    QFETCH(int, column);
    QFETCH(bool, present);
    QFETCH(QString, shown);
    if (present) {
      WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
      WriteChannelField(1, TxFreq, QStringLiteral("465.0125"));
    }
    TfChInfo t;
    t.show();
    Activate(&t);
    const QByteArray before = Record(1);
    AppState.MaxFreq = 2000.0;
    t.gvDataSetForeText(0, column, QStringLiteral("1200"));
    QCOMPARE(Text(t, 0, column), shown);
    QCOMPARE(t.HiddenValue(0, ColNo), present ? QStringLiteral("1") : QString());
    QCOMPARE(Text(t, 0, ColTxTone), present ? t.NoneText() : QString());
    QCOMPARE(Record(1), before);
    QVERIFY(!AppState.Modified);
    QVERIFY(!AppState.Document.CanUndo());   // no step reached the history
  }

  void selectingAnotherRowMovesCurrentChannel() {
    TfChInfo t;
    QSignalSpy selected(t.Model(), &TChannelTableModel::CurrentChannelChanged);
    t.show();
    Activate(&t);
    QCOMPARE(selected.count(), 0);
    Select(t, 6, ColRx);
    QCOMPARE(AppState.CurrentChannel, 7);
    QCOMPARE(selected.count(), 1);
    Select(t, 6, ColTx);
    QCOMPARE(selected.count(), 1);
  }

  // The report's channel rows come from the image, no window is made for them; they read as
  // the table shows the channel.
  void reportRows() {
    WriteChannelField(3, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(3, TxFreq, QStringLiteral("460.0125"));
    WriteChannelField(3, ScanOffBit, QStringLiteral("1"));
    WriteChannelField(3, BusyLockBit, QStringLiteral("1"));
    TReportTables tables;
    AddChannelReportRows(tables, AppState.Image, AppState.ChannelCount, CurrentChannelTexts());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(int(tables.myAdo.size()), 7);
    QCOMPARE(tables.myAdo[0].TypeName, QStringLiteral("Channel Information"));
    QCOMPARE(tables.myAdo[1].AField, QStringLiteral("Channel No.3"));
    QCOMPARE(tables.myAdo[2].AValue, QStringLiteral("460.01250"));
    QCOMPARE(tables.myAdo[3].BField, QStringLiteral("QT/DQT Enc"));
    QCOMPARE(tables.myAdo[6].BValue, QStringLiteral("No"));
    TfChInfo t;
    t.show();
    const auto title = [&](int c) { return t.gvData->model()->headerData(c, Qt::Horizontal).toString(); };
    QCOMPARE(tables.myAdo[1].AField, title(ColNo) + Text(t, 2, ColNo));
    for (int c = ColRx; c < ChannelColumnCount; c += 2) {
      const TReportRow &r = tables.myAdo[size_t(2 + (c - ColRx) / 2)];
      QCOMPARE(QStringList({r.AField, r.AValue, r.BField, r.BValue}),
               QStringList({title(c), Text(t, 2, c), title(c + 1), Text(t, 2, c + 1)}));
    }
  }

  // With a language chosen, the table's titles and lists are the language file's, and the texts
  // the report and the row layer take for the current language are the very same.
  void tableTextsFollowTheLanguage() {
    QFile file(State->Path(QStringLiteral("Test.Ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[fChInfo]\nBColText.1=Empfang\nBColText.10=Sperre\ncbQT.0=Keiner\ncbDQT.0=Keiner\n"
               "cbfsgl.1=Hoch\ncbkz.0=Breit\ncbHave.1=Nein\n");
    file.close();
    AppState.LanguageName = QStringLiteral("Test");
    AppState.LanguageIndex = 1;
    WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(1, NarrowBit, QStringLiteral("0"));
    TfChInfo t;
    t.show();
    const TChannelTexts shown = t.Texts(), current = CurrentChannelTexts();
    QCOMPARE(shown.Titles, current.Titles);
    QCOMPARE(shown.NoneText, current.NoneText);
    QCOMPARE(shown.Power, current.Power);
    QCOMPARE(shown.Width, current.Width);
    QCOMPARE(shown.YesNo, current.YesNo);
    QCOMPARE(t.gvData->model()->headerData(ColRx, Qt::Horizontal).toString(), QStringLiteral("Empfang"));
    QCOMPARE((QStringList{Text(t, 0, ColRxTone), Text(t, 0, ColPower), Text(t, 0, ColWidth), Text(t, 0, ColBusy)}),
             (QStringList{"Keiner", "Hoch", "Breit", "Nein"}));
    // The drop-downs offer the translated entries.
    Select(t, 0, ColPower);
    QComboBox *box = OpenList(t, t.cbfsgl);
    QVERIFY(box);
    QCOMPARE(box->itemText(1), QStringLiteral("Hoch"));
  }

  // The table and the form follow the one channel model, with no main window between them: an
  // edit in either shows in the other, and both follow the current channel.
  void tableAndFormFollowTheModel() {
    TfChInfo t;
    TfBInfoEdit e;
    QCOMPARE(t.Model(), e.Model());
    t.show();
    e.show();
    Select(t, 3, ColRx);
    QCOMPARE(e.sexd->value(), 4);
    t.gvDataSetForeText(3, ColRx, QStringLiteral("455.5"));
    QCOMPARE(e.eRx->text(), QStringLiteral("455.50000"));
    QCOMPARE(e.eTX->text(), QStringLiteral("455.50000"));
    QVERIFY(e.chsmtj->isEnabled() && !e.chsmtj->isChecked());
    e.chsmtj->click();
    QCOMPARE(Text(t, 3, ColScan), QStringLiteral("Yes"));
    e.eTX->setText(QStringLiteral("456.5"));
    e.eTX->setModified(true);
    emit e.eTX->editingFinished();
    QCOMPARE(Text(t, 3, ColTx), QStringLiteral("456.50000"));
    // A tone chosen in the table shows in the form; emptying the receive cell empties the form.
    Select(t, 3, ColTxTone);
    QComboBox *box = OpenList(t, t.cbDQT);
    QVERIFY(box);
    box->setCurrentIndex(box->findText(QStringLiteral("D023N")));
    emit box->activated(box->currentIndex());
    QCOMPARE(e.cbDQT->currentText(), QStringLiteral("D023N"));
    t.HideEditors();
    t.gvDataSetForeText(3, ColRx, QString());
    QVERIFY(e.eRx->text().isEmpty() && !e.eTX->isEnabled());
    // Stepping the form moves the table's selection.
    e.sexd->setValue(9);
    QCOMPARE(t.gvData->currentIndex().row(), 8);
    QCOMPARE(AppState.CurrentChannel, 9);
  }

  // The channel edit form.

  void editFormOnEmptyChannel() {
    TfBInfoEdit e;
    e.show();
    Activate(&e);
    QVERIFY(e.eRx->text().isEmpty() && e.eTX->text().isEmpty());
    QVERIFY(!e.eTX->isEnabled() && !e.cbQT->isEnabled() && !e.chsmtj->isEnabled());
    QVERIFY(e.eRx->isEnabled() && e.sexd->isEnabled());
    e.cbfsgl->setCurrentIndex(0);
    QTest::keyClicks(e.eRx, QStringLiteral("460.0125x"));
    QTest::keyClick(e.eRx, Qt::Key_Return);
    QCOMPARE(e.eRx->text(), QStringLiteral("460.01250"));
    QCOMPARE(e.eTX->text(), QStringLiteral("460.01250"));
    QVERIFY(e.eTX->isEnabled() && e.cbDQT->isEnabled() && e.chsmtj->isEnabled());
    const TChannel ch = ReadChannel(1);
    QVERIFY(ch.Present);
    QCOMPARE(ch.Tx, 460.0125);
    QVERIFY(ch.RxTone.isEmpty() && ch.TxTone.isEmpty());
    // Wide, low power as the box showed, no feature ticked (bits set), whisper off (bit 7).
    QCOMPARE(Flags(1), quint8(0xF3));
    QVERIFY(AppState.Document.CanUndo());   // the change reached the history
    QVERIFY(AppState.Modified);
  }

  void editFormReceiveNotANumber() {
    TfBInfoEdit e;
    e.show();
    Activate(&e);
    const QByteArray before = Record(1);
    QTest::keyClicks(e.eRx, QStringLiteral("4..5"));
    QTest::keyClick(e.eRx, Qt::Key_Return);
    QCOMPARE(Msgs->Texts(), QStringList{Messages.ErrRange});
    QCOMPARE(Record(1), before);
    QCOMPARE(e.eRx->text(), QStringLiteral("4..5"));
  }

  // A frequency left unreadable in a box is refused when the form writes the channel on the
  // next change: the box shows the stored frequency again. The other change is stored, and
  // only a change that reached the record marks the image modified.
  void refusedFormEntry_data() {
    QTest::addColumn<bool>("receive");
    QTest::addColumn<bool>("tickScan");
    QTest::addColumn<QString>("shown");
    QTest::newRow("receive, same width chosen") << true << false << "460.01250";
    QTest::newRow("receive, scan ticked") << true << true << "460.01250";
    QTest::newRow("transmit, same width chosen") << false << false << "465.01250";
    QTest::newRow("transmit, scan ticked") << false << true << "465.01250";
  }
  void refusedFormEntry() {
    QFETCH(bool, receive);
    QFETCH(bool, tickScan);
    QFETCH(QString, shown);
    WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(1, TxFreq, QStringLiteral("465.0125"));
    TfBInfoEdit e;
    e.show();
    Activate(&e);
    QByteArray expected = Record(1);
    QLineEdit *box = receive ? e.eRx : e.eTX;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("4..5"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(Msgs->Texts(), QStringList{Messages.ErrRange});
    QCOMPARE(box->text(), QStringLiteral("4..5"));   // kept to be corrected
    if (tickScan) {
      e.chsmtj->click();
      expected[TChannelRecord::Flags] = char(quint8(expected[TChannelRecord::Flags]) & ~0x10);
    } else {
      emit e.cbkz->activated(e.cbkz->currentIndex());
    }
    QCOMPARE(box->text(), shown);
    QCOMPARE(Record(1), expected);
    QCOMPARE(AppState.Modified, tickScan);
    QCOMPARE(e.chsmtj->isChecked(), tickScan);
  }

  void editFormClearingFields() {
    WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(1, TxFreq, QStringLiteral("465.0125"));
    WriteChannelField(1, TxTone, QStringLiteral("88.5"));
    TfBInfoEdit e;
    e.show();
    Activate(&e);
    QCOMPARE(e.cbDQT->currentText(), QStringLiteral("88.5"));
    e.eTX->selectAll();
    QTest::keyClick(e.eTX, Qt::Key_Backspace);
    QTest::keyClick(e.eTX, Qt::Key_Return);
    QVERIFY(!e.cbDQT->isEnabled());
    QCOMPARE(e.cbDQT->currentIndex(), 0);
    QCOMPARE(Record(1).mid(4, 4), QByteArray(4, char(0xFF)));
    QCOMPARE(Record(1).mid(10, 2), QByteArray(2, char(0xFF)));
    e.eRx->selectAll();
    QTest::keyClick(e.eRx, Qt::Key_Backspace);
    QTest::keyClick(e.eRx, Qt::Key_Return);
    QVERIFY(!ReadChannel(1).Present);
    QCOMPARE(Record(1).left(4), QByteArray(4, char(0xFF)));
    QVERIFY(!e.eTX->isEnabled());
  }

  // Emptying the receive frequency writes the channel once, whether Return or Tab leaves the box:
  // the record is empty and keeps the transmit frequency, the tones and the flags in bytes 4 to 12.
  void editFormEmptiedReceive_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
  }
  void editFormEmptiedReceive() {
    QFETCH(int, key);
    QVERIFY(NewChannel(AppState.Image, 1, QStringLiteral("460.0125")));
    WriteChannelField(1, TxFreq, QStringLiteral("465.0125"));
    WriteChannelField(1, RxTone, QStringLiteral("88.5"));
    WriteChannelField(1, TxTone, QStringLiteral("D023N"));
    WriteChannelField(1, ScanOffBit, QStringLiteral("0"));
    const QByteArray before = Record(1);
    TfBInfoEdit e;
    e.show();
    Activate(&e);
    e.eRx->setFocus();
    e.eRx->selectAll();
    QTest::keyClick(e.eRx, Qt::Key_Backspace);
    QTest::keyClick(e.eRx, Qt::Key(key));
    QCoreApplication::processEvents();
    QVERIFY(!ReadChannel(1).Present);
    QCOMPARE(Record(1).left(4), QByteArray(4, char(0xFF)));
    QCOMPARE(Record(1).mid(4, 9), before.mid(4, 9));
    QVERIFY(!e.eTX->isEnabled() && e.eTX->text().isEmpty());
    QCOMPARE(AppState.Document.UndoName(), QStringLiteral("Channel 1"));
    AppState.Document.Undo();
    QCOMPARE(Record(1), before);   // one step: the write that emptied it
  }

  void editFormToneBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("caution");
    QTest::newRow("low ctcss") << "12" << "30.0" << true;
    QTest::newRow("bad dcs") << "D8" << "D777N" << true;
    QTest::newRow("list entry") << "D023I" << "D023I" << false;
    QTest::newRow("lower-case code") << "d023n" << "D023N" << false;
    QTest::newRow("whole number") << "100" << "100.0" << false;
  }
  void editFormToneBox() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, caution);
    WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(1, TxFreq, QStringLiteral("460.0125"));
    TfBInfoEdit e;
    e.show();
    Activate(&e);
    e.cbDQT->setFocus();
    e.cbDQT->lineEdit()->selectAll();
    QTest::keyClicks(e.cbDQT->lineEdit(), typed);
    e.eRx->setFocus();   // leaving the box confirms it
    QCOMPARE(e.cbDQT->currentText(), shown);
    QCOMPARE(ReadChannel(1).TxTone, shown);
    QCOMPARE(Msgs->Texts(), caution ? QStringList{ToneWarning(typed, ToneEntry(typed, e.cbDQT->itemText(0)))} : QStringList());
  }

  void editFormChannelNumber() {
    WriteChannelField(16, RxFreq, QStringLiteral("455.5"));
    TfBInfoEdit e;
    QSignalSpy stepped(e.Model(), &TChannelTableModel::CurrentChannelChanged);
    e.show();
    Activate(&e);
    e.sexd->setFocus();
    e.sexd->selectAll();
    QTest::keyClicks(e.sexd, QStringLiteral("17"));
    QTest::keyClick(e.sexd, Qt::Key_Return);
    QCOMPARE(e.sexd->value(), 16);
    QCOMPARE(AppState.CurrentChannel, 16);
    QCOMPARE(e.eRx->text(), QStringLiteral("455.50000"));
    QCOMPARE(stepped.count(), 1);
  }

  void editFormCheckBoxesWriteInvertedBits() {
    WriteChannelField(1, RxFreq, QStringLiteral("460.0125"));
    WriteChannelField(1, TxFreq, QStringLiteral("460.0125"));
    TfBInfoEdit e;
    e.show();
    Activate(&e);
    const quint8 before = Flags(1);
    e.chsmtj->click();   // scan add on: bit 4 cleared
    QCOMPARE(Flags(1), quint8(before & ~0x10));
    e.cbkz->setCurrentIndex(1);
    emit e.cbkz->activated(1);
    QVERIFY(Flags(1) & 0x04);
  }
};

QTEST_MAIN(TstChannels)
#include "tst_channels.moc"
