// Editing comfort in the main window: undo and redo of every kind of edit, the channel table's
// row commands with the clipboard, and the unsaved mark in the caption.
#include "ShellSupport.h"
#include "TestSupport.h"
#include "channels/BInfoEdit.h"
#include "channels/ChInfo.h"
#include "channels/ChannelModel.h"
#include "core/ChannelList.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "functions/KeyFun.h"
#include "functions/OptFun.h"
#include "functions/VoxFun.h"
#include "identity/PassWord.h"
#include "identity/InfoMsg.h"
#include "shell/MainFrm.h"
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {
QByteArray Record(int n) { return AppState.Image.Bytes(TChannelRecord::Offset(n), TChannelRecord::Size); }
// The program's own clipboard format: the channel list.
const QString ListMime = QStringLiteral("application/x-zl6405s-channel-list");
int RowCommand(TRowCommand command) {
  for (int i = 0; i < int(std::size(RowCommands)); ++i)
    if (RowCommands[i] == command) return Cmd::FirstRowCommand + i;
  return 0;
}
}

class TstEditing : public QObject, TMainWindowFixture {
  Q_OBJECT

  // The main window over a saved file with channels 1 to 3.
  void Start() {
    OpenWindow();
    for (int n = 1; n <= 3; ++n) QVERIFY(NewChannel(AppState.Image, n, QString::number(450 + n)));
    TChannelTableModel::Program().RefreshAll();
    QVERIFY(AppState.Document.SaveTo(State->Path(QStringLiteral("saved.dat")), nullptr));
    W->UpdateStatus();
  }
  TChannelTableModel &Model() { return TChannelTableModel::Program(); }

private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  // Each kind of edit is one step: undo gives the exact bytes before it and the saved state's
  // unmarked caption, redo the exact bytes after it and the mark; the open view shows each.
  void undoRedo_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("step");
    QTest::newRow("table frequency") << "table" << "Channel 3 RX Frequency";
    QTest::newRow("table list") << "list" << "Channel 2 TX Power";
    QTest::newRow("edit form") << "form" << "Channel 1";
    QTest::newRow("settings window") << "key" << "Key Function";
    QTest::newRow("vox window") << "vox" << "Vox Function";
    QTest::newRow("optional functions") << "opt" << "Optional Function";
    QTest::newRow("radio information") << "info" << "Radio Information";
    QTest::newRow("row command") << "rows" << "Move Channels Down";
  }
  void undoRedo() {
    QFETCH(QString, kind);
    QFETCH(QString, step);
    Start();
    const TImage saved = AppState.Image;
    QVERIFY(!AppState.Modified && !W->nUndo->isEnabled());
    QCOMPARE(ShownTitle(*W).endsWith('*'), false);

    TfKeyFun *keys = nullptr;
    TfInfoMsg *info = nullptr;
    // The mark has one writer: one announcement for the edit, whichever window made it.
    QSignalSpy clean(&AppState.Document, &TDocument::cleanChanged);
    if (kind == "table") {
      W->ChInfo()->gvDataSetForeText(2, ColRx, QStringLiteral("455.5"));
    } else if (kind == "list") {
      QVERIFY(Model().setData(Model().index(1, ColPower), QStringLiteral("Low")));
    } else if (kind == "form") {
      AppState.CurrentChannel = 1;
      W->RunCommand(Cmd::ChEdit);
      W->BInfoEdit()->chsmtj->click();
    } else if (kind == "key") {
      keys = qobject_cast<TfKeyFun *>(W->OpenChild(Cmd::KeyFun));
      keys->cbKey1->setCurrentIndex(3);
    } else if (kind == "vox") {
      qobject_cast<TfVoxFun *>(W->OpenChild(Cmd::VoxFun))->chVoxFun->click();
    } else if (kind == "opt") {
      auto *options = qobject_cast<TfOptFun *>(W->OpenChild(Cmd::OptFun));
      options->cbSQvelch->setCurrentIndex((options->cbSQvelch->currentIndex() + 1) % options->cbSQvelch->count());
    } else if (kind == "info") {
      AppState.SerialEditable = true;
      info = qobject_cast<TfInfoMsg *>(W->OpenChild(Cmd::InfoMsg));
      for (const char *typed : {"S", "SN", "SN9"}) info->cxSerial->setText(QString::fromLatin1(typed));
    } else {
      W->ChInfo()->SelectChannels({1, 2});
      W->RunCommand(RowCommand(TRowCommand::MoveDown));
    }
    const TImage edited = AppState.Image;
    QVERIFY(edited != saved);
    QVERIFY(AppState.Modified);
    QVERIFY(ShownTitle(*W).endsWith('*'));
    QCOMPARE(W->nUndo->text(), QStringLiteral("&Undo ") + step);
    QCOMPARE(clean.count(), 1);
    QCOMPARE(clean.at(0).at(0).toBool(), false);

    W->RunCommand(Cmd::Undo);
    QVERIFY(AppState.Image == saved);
    QVERIFY(!AppState.Modified);
    QVERIFY(!ShownTitle(*W).endsWith('*'));
    QVERIFY(!W->nUndo->isEnabled());
    QCOMPARE(W->nRedo->text(), QStringLiteral("&Redo ") + step);
    QCOMPARE(Model().index(2, ColRx).data().toString(), QStringLiteral("453.00000"));
    if (keys) QCOMPARE(keys->cbKey1->currentIndex(), int(saved.Byte(TFunctionByte::SideKey)));
    if (info) QCOMPARE(info->cxSerial->text().trimmed(), QString());   // the blank serial number

    W->RunCommand(Cmd::Redo);
    QVERIFY(AppState.Image == edited);
    QVERIFY(AppState.Modified);
    QVERIFY(ShownTitle(*W).endsWith('*'));
    if (keys) QCOMPARE(keys->cbKey1->currentIndex(), 3);
    if (info) QCOMPARE(info->cxSerial->text().trimmed(), QStringLiteral("SN9"));
    QVERIFY(Msgs->Calls.empty());
  }

  // What is no editor's step marks nothing: the password window, and an entry that stores the
  // value already there (the list set to its own entry, a serial number typed over itself).
  void editsThatStoreNothing() {
    Start();
    QSignalSpy clean(&AppState.Document, &TDocument::cleanChanged);
    QSignalSpy undo(&AppState.Document, &TDocument::undoTextChanged);
    auto *password = qobject_cast<TfPassWord *>(W->OpenChild(Cmd::PassWord));
    password->cxoPasd->setText(QStringLiteral("1234"));
    password->cbNps->click();
    QVERIFY(AppState.NewPassword);
    auto *keys = qobject_cast<TfKeyFun *>(W->OpenChild(Cmd::KeyFun));
    keys->StoreToImage();
    QVERIFY(Model().setData(Model().index(0, ColRx), Model().index(0, ColRx).data()));
    QVERIFY(!AppState.Modified && !AppState.Document.CanUndo());
    QVERIFY(!ShownTitle(*W).endsWith('*') && !W->nUndo->isEnabled());
    QCOMPARE(clean.count(), 0);
    QCOMPARE(undo.count(), 0);
  }

  // Every view follows the document's own signals: changes recorded and undone on the document
  // directly, with no window told, show in the table, the form, the settings and identity windows,
  // and the caption; a selection made on the document shows in the status bar and the navigator.
  void viewsFollowTheDocument() {
    Start();
    AppState.CurrentChannel = 1;
    W->RunCommand(Cmd::ChEdit);
    auto *keys = qobject_cast<TfKeyFun *>(W->OpenChild(Cmd::KeyFun));
    auto *info = qobject_cast<TfInfoMsg *>(W->OpenChild(Cmd::InfoMsg));
    TDocument &doc = AppState.Document;
    const TImage saved = doc.Image;
    const auto change = [&](const char *name, const std::function<void(TImage &)> &edit) {
      const TImage before = doc.Image;
      edit(doc.Image);
      QVERIFY(doc.Record(QString::fromLatin1(name), before));
    };
    change("channel", [](TImage &i) { QVERIFY(WriteChannelField(i, 1, RxFreq, QStringLiteral("462.5"))); });
    change("key", [](TImage &i) { i.SetByte(TFunctionByte::SideKey, 2); });
    change("serial", [](TImage &i) { i.SetText(Layout::Serial, Layout::SerialWidth, QStringLiteral("XY7")); });
    QCOMPARE(Model().index(0, ColRx).data().toString(), QStringLiteral("462.50000"));
    QCOMPARE(W->BInfoEdit()->eRx->text(), QStringLiteral("462.50000"));
    QCOMPARE(keys->cbKey1->currentIndex(), 2);
    QCOMPARE(info->cxSerial->text().trimmed(), QStringLiteral("XY7"));
    QVERIFY(ShownTitle(*W).endsWith('*'));
    QCOMPARE(W->nUndo->text(), QStringLiteral("&Undo serial"));

    QVERIFY(doc.Undo() && doc.Undo() && doc.Undo());
    QVERIFY(doc.Image == saved);
    QCOMPARE(Model().index(0, ColRx).data().toString(), QStringLiteral("451.00000"));
    QCOMPARE(W->BInfoEdit()->eRx->text(), QStringLiteral("451.00000"));
    QCOMPARE(keys->cbKey1->currentIndex(), int(saved.Byte(TFunctionByte::SideKey)));
    QCOMPARE(info->cxSerial->text().trimmed(), QString());
    QVERIFY(!ShownTitle(*W).endsWith('*'));
    QVERIFY(!W->nUndo->isEnabled());
    QCOMPARE(W->nRedo->text(), QStringLiteral("&Redo channel"));

    doc.SelectModel(BandTable.CodeOf(QStringLiteral("136 - 174MHz")), true);
    QCOMPARE(W->Panels[4]->text(), QStringLiteral("ZL-6405s(VHF)"));
    QCOMPARE(W->Panels[5]->text(), QStringLiteral("136 - 174MHz"));
    QCOMPARE(info->cxFreq->text(), QStringLiteral("136 - 174MHz"));
    QVERIFY(doc.SaveTo(State->Path(QStringLiteral("other.dat")), nullptr));
    QVERIFY(ShownTitle(*W).contains(State->Path(QStringLiteral("other.dat"))));
    QVERIFY(Msgs->Calls.empty());
  }

  // The caption's mark is the document's Modified after whatever the window does next, in
  // particular the document area taking a closing child window's buttons away.
  void unsavedMark_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("modified");
    QTest::newRow("close a child") << "close" << true;
    QTest::newRow("close a maximised child") << "close maximised" << true;
    QTest::newRow("close all") << "close all" << true;
    QTest::newRow("read") << "read" << true;
    QTest::newRow("open") << "open" << false;
    QTest::newRow("new") << "new" << false;
    QTest::newRow("undo after a close") << "undo" << false;
    QTest::newRow("redo after a close") << "redo" << true;
  }
  void unsavedMark() {
    QFETCH(QString, action);
    QFETCH(bool, modified);
    Start();
    W->ChInfo()->gvDataSetForeText(4, ColRx, QStringLiteral("455.5"));
    QVERIFY(ShownTitle(*W).endsWith('*'));
    QWidget *keys = W->OpenChild(Cmd::KeyFun);
    if (action == "close maximised") keys->parentWidget()->showMaximized();
    if (action.startsWith("close") || action == "undo" || action == "redo") {
      if (action == "close all") W->RunCommand(Cmd::CloseAll);
      else keys->parentWidget()->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (action == "read") {
      AppState.Document.ApplyRead(PatternMemory());
      W->AfterRead();
    } else if (action == "open") {
      Msgs->Answer(MsgNo);   // do not save
      Files->Answer(State->Path(QStringLiteral("saved.dat")));
      W->RunCommand(Cmd::Open);
    } else if (action == "new") {
      Msgs->Answer(MsgNo);
      W->RunCommand(Cmd::New);
    } else if (action == "undo" || action == "redo") {
      W->RunCommand(Cmd::Undo);
      if (action == "redo") W->RunCommand(Cmd::Redo);
    }
    QCoreApplication::processEvents();
    QCOMPARE(AppState.Modified, modified);
    // A maximised child's caption follows the mark: "ZL-6405s [file]* - [Channel Information]".
    QCOMPARE(ShownTitle(*W).contains('*'), modified);
  }

  // New, Open and a read start a fresh history.
  void freshHistory() {
    Start();
    W->ChInfo()->gvDataSetForeText(0, ColRx, QStringLiteral("460"));
    QVERIFY(W->nUndo->isEnabled());
    Msgs->Answer(MsgNo);   // do not save
    W->RunCommand(Cmd::New);
    QVERIFY(!W->nUndo->isEnabled() && !W->nRedo->isEnabled());
    W->RunCommand(Cmd::Undo);   // nothing to undo: nothing happens
    QVERIFY(!AppState.Modified);
  }

  // Copied channels go to the clipboard as a channel list and paste back where the table's
  // selection is, in one step; cells from a spreadsheet paste too; a paste with a row that
  // cannot be stored is refused whole and names the row.
  void clipboard() {
    Start();
    TfChInfo *table = W->ChInfo();
    table->SelectChannels({2, 3});
    QCOMPARE(table->SelectedChannels(), QList<int>({2, 3}));
    W->RunCommand(RowCommand(TRowCommand::Copy));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->data(ListMime), ChannelListText(AppState.Image, {2, 3}));
    // Beside the list, the table's cells as a spreadsheet takes them.
    const auto shown = [&](int n, const QList<int> &columns) {
      QStringList cells;
      for (int c : columns) cells << Model().index(n - 1, c).data().toString();
      return cells.join('\t');
    };
    QList<int> all;
    for (int c = 0; c < ChannelColumnCount; ++c) all << c;
    QCOMPARE(data->text(), shown(2, all) + '\n' + shown(3, all) + '\n');

    table->SelectChannels({10});
    W->RunCommand(RowCommand(TRowCommand::Paste));
    QCOMPARE(Record(10), Record(2));
    QCOMPARE(Record(11), Record(3));
    QCOMPARE(table->SelectedChannels(), QList<int>({10, 11}));
    QCOMPARE(W->nUndo->text(), QStringLiteral("&Undo Paste Channels"));
    W->RunCommand(Cmd::Undo);
    QVERIFY(!ReadChannel(10).Present && !ReadChannel(11).Present);

    // The cells as a spreadsheet gives them back, without the list: the visible columns in their order.
    QVERIFY(Model().setData(Model().index(1, ColTx), QStringLiteral("462.5")));
    table->gvData->setColumnHidden(ColTx, true);
    table->gvData->horizontalHeader()->moveSection(ColPower, ColRx);
    table->SelectChannels({2});
    W->RunCommand(RowCommand(TRowCommand::Copy));
    const QList<int> visible{ColNo, ColPower, ColRx, ColRxTone, ColTxTone, ColWidth, ColScan, ColCompander, ColScrambler, ColBusy};
    const QString cells = QGuiApplication::clipboard()->text();
    QCOMPARE(cells, shown(2, visible) + '\n');
    QGuiApplication::clipboard()->setText(cells);
    table->SelectChannels({12});
    W->RunCommand(RowCommand(TRowCommand::Paste));
    QCOMPARE(shown(12, visible).section('\t', 1), shown(2, visible).section('\t', 1));
    QCOMPARE(shown(12, {ColTx}), shown(12, {ColRx}));   // a hidden column: a new channel's default
    W->RunCommand(Cmd::Undo);
    QVERIFY(!ReadChannel(12).Present);
    table->gvData->horizontalHeader()->moveSection(ColRx, ColPower);
    table->gvData->setColumnHidden(ColTx, false);

    QGuiApplication::clipboard()->setText(QStringLiteral("Location\tFrequency\tPower\n1\t460.125\tLow\n2\t460.1x\tHigh\n"));
    const TImage before = AppState.Image;
    table->SelectChannels({5});
    W->RunCommand(RowCommand(TRowCommand::Paste));
    QVERIFY(AppState.Image == before);
    QCOMPARE(int(Msgs->Calls.size()), 1);
    QVERIFY2(Msgs->Calls[0].Text.startsWith(QStringLiteral("Nothing was pasted: line 3, Frequency: ")),
             qPrintable(Msgs->Calls[0].Text));

    QGuiApplication::clipboard()->setText(QStringLiteral("Location\tFrequency\tPower\n1\t460.125\tLow\n"));
    W->RunCommand(RowCommand(TRowCommand::Paste));
    QCOMPARE(Model().index(4, ColRx).data().toString(), QStringLiteral("460.12500"));
    QCOMPARE(Model().index(4, ColPower).data().toString(), QStringLiteral("Low"));

    // A clipboard larger than a list file may be is refused as a file would be.
    QGuiApplication::clipboard()->setText(QStringLiteral("Frequency\n460.125\n") + QString(MaxChannelListSize, QLatin1Char('\n')));
    const TImage unpasted = AppState.Image;
    Msgs->Clear();
    table->SelectChannels({8});
    W->RunCommand(RowCommand(TRowCommand::Paste));
    QVERIFY(AppState.Image == unpasted);
    QCOMPARE(Msgs->Texts(), QStringList{"The clipboard holds no channels to paste: its text is larger than a channel list may be (4194304 bytes)."});
  }

  // Cut takes the rows out to the clipboard; insert is refused while the last channel is taken.
  void cutAndInsert() {
    Start();
    TfChInfo *table = W->ChInfo();
    const QByteArray two = Record(2);
    table->SelectChannels({2});
    W->RunCommand(RowCommand(TRowCommand::Cut));
    QVERIFY(!ReadChannel(2).Present);
    QVERIFY(QGuiApplication::clipboard()->mimeData()->data(ListMime).contains("\r\n2,"));
    W->RunCommand(Cmd::Undo);
    QCOMPARE(Record(2), two);

    QVERIFY(NewChannel(AppState.Image, 16, QStringLiteral("460")));
    const TImage before = AppState.Image;
    table->SelectChannels({1});
    table->gvData->setFocus();
    QTest::keyClick(table->gvData, Qt::Key_Insert);
    QVERIFY(AppState.Image == before);
    QCOMPARE(Msgs->Texts(), QStringList{QStringLiteral("Channel 16 is not empty: clear it first, so that no channel is pushed out.")});
    ClearChannel(AppState.Image, 16);
    QTest::keyClick(table->gvData, Qt::Key_Insert);
    QVERIFY(!ReadChannel(1).Present);
    QCOMPARE(Record(3), two);
    QTest::keyClick(table->gvData, Qt::Key_Delete);   // the inserted (empty) channel: no change, no step
    QCOMPARE(W->nUndo->text(), QStringLiteral("&Undo Insert Empty Channels"));
  }

  // In Chinese every menu entry of the main window is Chinese (only its access key and a named
  // key stay Latin), and so are the history's steps as Undo and Redo name them: the channel, the
  // column title and the row command each in the language's words, the access key not doubled.
  void chineseEntriesAndSteps() {
    QVERIFY(QFile::copy(QStringLiteral(ZL_RESOURCES "/Chinese.Ini"), State->Path(QStringLiteral("Chinese.Ini"))));
    AppState.LanguageName = QStringLiteral("Chinese");
    AppState.LanguageIndex = 1;
    LoadMessages(AppState.LanguageName);
    Start();
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QRegularExpression accessKey(QStringLiteral("\\(&[A-Z]\\)(…|\\.\\.\\.)?$"));
    QStringList english;
    std::function<void(const QMenu *)> look = [&](const QMenu *menu) {
      for (const QAction *a : menu->actions()) {
        if (a->isSeparator() || (menu == W->nRecent && a != W->nRecentClear)) continue;   // file names
        if (a->menu()) look(a->menu());
        const QString words = a->text().section(QLatin1Char('\t'), 0, 0);
        if (QString(words).remove(accessKey).contains(latin)) english << words;
      }
    };
    W->FillRecentMenu();
    for (const QAction *top : W->menuBar()->actions()) look(top->menu());
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    QCOMPARE(W->RowActions[3]->text(), QStringLiteral("删除信道(&D)\tDel"));

    W->ChInfo()->gvDataSetForeText(2, ColRx, QStringLiteral("455.5"));
    const QString rx = Model().headerData(ColRx, Qt::Horizontal).toString();
    QVERIFY(!rx.contains(latin));
    QCOMPARE(W->nUndo->text(), QStringLiteral("撤销 信道 3 %1(&U)").arg(rx));
    W->ChInfo()->SelectChannels({1});
    W->RunCommand(RowCommand(TRowCommand::MoveDown));
    QCOMPARE(W->nUndo->text(), QStringLiteral("撤销 信道下移(&U)"));
    W->RunCommand(Cmd::Undo);
    QCOMPARE(W->nRedo->text(), QStringLiteral("重做 信道下移(&R)"));
    W->RunCommand(Cmd::Undo);
    QCOMPARE(W->nUndo->text(), QStringLiteral("撤销(&U)"));

    // The key window's frame title follows its caption.
    auto *keys = qobject_cast<TfKeyFun *>(W->OpenChild(Cmd::KeyFun));
    QCOMPARE(keys->findChild<QLabel *>(QStringLiteral("L0"))->text(), QStringLiteral("按键功能"));
  }
};

QTEST_MAIN(TstEditing)
#include "tst_editing.moc"
