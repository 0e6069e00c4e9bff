// File menu: Import Channels… and Export Channels… on the open document, through the file
// dialogs and message boxes as a user meets them.
#include "ShellSupport.h"
#include "TestSupport.h"
#include "channels/ChInfo.h"
#include "core/ChannelRows.h"
#include "shell/MainFrm.h"
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QMenu>

class TestChannelListFiles : public QObject, TMainWindowFixture {
  Q_OBJECT
  QString Path(const QString &n) const { return State->Path(n); }
  QString Cell(int channel, int column) const {
    return W->ChInfo()->gvData->model()->index(channel - 1, column).data().toString();
  }

private slots:
  void init() {
    SetUp();
    OpenWindow();
    QVERIFY(W->ChInfo());
  }
  void cleanup() { TearDown(); }

  // Beside Save As, with no key of their own, and wired to their commands.
  void menuEntries() {
    const QList<QAction *> file = W->nFile->actions();
    const int saveAs = int(file.indexOf(W->A1));
    QCOMPARE(file.value(saveAs + 1), W->nImportList);
    QCOMPARE(file.value(saveAs + 2), W->nExportList);
    QCOMPARE(W->nImportList->text(), QStringLiteral("&Import Channels…"));
    QCOMPARE(W->nExportList->text(), QStringLiteral("Export &Channels…"));
    QCOMPARE(W->nImportList->objectName(), QStringLiteral("nImportList"));
    QVERIFY(W->nImportList->shortcut().isEmpty() && W->nExportList->shortcut().isEmpty());
    W->nExportList->trigger();   // cancelled dialog: nothing happens
    W->nImportList->trigger();
    QCOMPARE(Files->Kinds, (std::vector<TFileDialogKind>{TFileDialogKind::ExportList, TFileDialogKind::ImportList}));
    QVERIFY(Msgs->Calls.empty());
    QVERIFY(!AppState.Modified);
  }

  // Export, import into a new document: the table shows the channels, the summary tells.
  void exportThenImport() {
    AppState.CurrentChannel = 2;
    W->ChInfo()->gvDataSetForeText(2, ColRx, QStringLiteral("460.0125"));
    W->ChInfo()->gvDataSetForeText(4, ColRx, QStringLiteral("462.5"));
    Files->Answer(Path("list.csv"));
    W->RunCommand(Cmd::ExportList);
    QVERIFY(Msgs->Calls.empty());
    const QByteArray csv = ReadFile(Path("list.csv"));
    QVERIFY(csv.contains("\r\n3,,460.01250,,"));

    AppState.Document.ReplaceImage(AppState.Image, false);
    W->RunCommand(Cmd::New);
    QVERIFY(!ReadChannel(3).Present);
    WriteFile(Path("list.csv"), csv + "7,,460.0031,,,,,,,,,,,,,,,,,,,,,\r\n");
    Files->Answer(Path("list.csv"));
    W->RunCommand(Cmd::ImportList);
    QCOMPARE(Msgs->Texts(), QStringList{"3 channels imported (3 changed, 1 value adjusted), 0 rows refused."});
    QVERIFY(Msgs->Calls[0].Details.contains("line 4, Frequency: 460.0031 MHz put on the channel raster: 460.00000"));
    QVERIFY(AppState.Modified);
    QCOMPARE(Cell(3, ColRx), QStringLiteral("460.01250"));
    QCOMPARE(Cell(5, ColRx), QStringLiteral("462.50000"));
    QCOMPARE(Cell(7, ColRx), QStringLiteral("460.00000"));
  }

  // The export dialog says what it does and offers the data file's name as a list: radio.dat
  // goes out as radio.csv; a document never saved offers no name.
  void exportDialogNamesTheList() {
    W->nExportList->trigger();
    AppState.Document.FileName = Path("radio.dat");
    W->nExportList->trigger();
    QCOMPARE(Files->Suggested, (QStringList{QString(), QStringLiteral("radio.csv")}));

    SetFileDialogHandler({});   // the desktop's dialog, looked at and cancelled
    QString title, offered;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (!dialog) return;
      title = dialog->windowTitle();
      offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      dialog->reject();
    });
    poll.start(10);
    W->RunCommand(Cmd::ExportList);
    QCOMPARE(title, QStringLiteral("Export Channels"));
    QCOMPARE(offered, QStringLiteral("radio.csv"));
    QVERIFY(Msgs->Calls.empty());
  }

  // The list is never saved over the open data file (by its own name or a link to it): the file
  // keeps its bytes, a message says why.
  void exportNeverOverTheDataFile() {
    Files->Answer(Path("radio.dat"));
    W->RunCommand(Cmd::Save);
    const QByteArray saved = ReadFile(Path("radio.dat"));
    QVERIFY(!saved.isEmpty());
    QVERIFY(QFile::link(Path("radio.dat"), Path("link.csv")));
    for (const char *name : {"radio.dat", "link.csv"}) {
      Msgs->Calls.clear();
      Files->Answer(Path(name));
      W->RunCommand(Cmd::ExportList);
      QCOMPARE(Msgs->Calls.size(), size_t(1));
      QVERIFY2(Msgs->Calls[0].Text.contains("it is the open data file"), qPrintable(Msgs->Calls[0].Text));
      QCOMPARE(ReadFile(Path("radio.dat")), saved);
    }
  }

  // Refused rows: the user is asked whether to skip them (No: nothing changes); channels the
  // list does not name: asked whether to clear them.
  void refusedRowsAndReplace_data() {
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("clear");
    QTest::newRow("no skipping") << int(MsgNo) << 0;
    QTest::newRow("skip, keep the others") << int(MsgYes) << int(MsgNo);
    QTest::newRow("skip, clear the others") << int(MsgYes) << int(MsgYes);
  }
  void refusedRowsAndReplace() {
    QFETCH(int, skip);
    QFETCH(int, clear);
    W->ChInfo()->gvDataSetForeText(0, ColRx, QStringLiteral("455"));
    AppState.Document.ReplaceImage(AppState.Image, false);
    WriteFile(Path("list.csv"), "Location,Frequency\r\n2,461\r\n3,700\r\n");
    Files->Answer(Path("list.csv"));
    Msgs->Answer(skip);
    if (clear) Msgs->Answer(clear);
    W->RunCommand(Cmd::ImportList);
    QCOMPARE(Msgs->Calls[0].Text, QStringLiteral("1 row of the list cannot be stored as written. Import the other rows "
                                                 "and leave these channels as they are?"));
    QVERIFY(Msgs->Calls[0].Details.startsWith("line 3, Frequency: 700 MHz is beyond the model's limits"));
    if (skip == MsgNo) {
      QCOMPARE(Msgs->Calls.size(), size_t(1));
      QVERIFY(!AppState.Modified);
      QVERIFY(!ReadChannel(2).Present);
      return;
    }
    QCOMPARE(Msgs->Calls[1].Text, QStringLiteral("Clear the channels the list does not name (channel 1)?"));
    QCOMPARE(Msgs->Calls[2].Text, clear == MsgYes ? QStringLiteral("1 channel imported (1 changed), 1 row refused, 1 channel cleared.")
                                                  : QStringLiteral("1 channel imported (1 changed), 1 row refused."));
    QCOMPARE(Cell(2, ColRx), QStringLiteral("461.00000"));
    QCOMPARE(Cell(1, ColRx).isEmpty(), clear == MsgYes);
    QVERIFY(AppState.Modified);
  }

  // A list that cannot be read, and one whose every row is refused: one message, nothing asked,
  // nothing changed.
  void unreadableList_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    QTest::newRow("no Location") << QByteArray("Channel,Frequency\r\n1,460\r\n")
        << "\"@\" is not a channel list: line 1: the header row has no column Location" << QString();
    QTest::newRow("every row refused") << QByteArray("Location,Frequency\r\n1.5,460\r\n3,700\r\n")
        << "Nothing was imported: every row of the list is refused."
        << "line 2, Location: \"1.5\" is not a channel number 1 to 16\nline 3, Frequency: 700 MHz is beyond the model's limits 300.00000 - 650.00000 MHz";
    QTest::newRow("spreadsheet file") << QByteArray("PK\x03\x04\x14\0\x06\0", 8)
        << "\"@\" is not a channel list: it is a spreadsheet file, not text: save it as CSV first" << QString();
    QTest::newRow("every row of a ';' list refused") << QByteArray("Location;Frequency\r\n1;700,5\r\n2;460,1x\r\n")
        << "Nothing was imported: every row of the list is refused."
        << "line 2, Frequency: 700.5 MHz is beyond the model's limits 300.00000 - 650.00000 MHz\nline 3, Frequency: \"460,1x\" is not a frequency in MHz";
  }
  void unreadableList() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, text);
    QFETCH(QString, details);
    W->ChInfo()->gvDataSetForeText(0, ColRx, QStringLiteral("455"));
    AppState.Document.ReplaceImage(AppState.Image, false);
    WriteFile(Path("list.csv"), csv);
    Files->Answer(Path("list.csv"));
    Msgs->Answer(MsgYes);
    Msgs->Answer(MsgYes);
    W->RunCommand(Cmd::ImportList);
    QCOMPARE(Msgs->Texts(), QStringList{text.replace("@", Path("list.csv"))});
    QCOMPARE(Msgs->Calls[0].Details, details);
    QVERIFY(!AppState.Modified);
    QCOMPARE(Cell(1, ColRx), QStringLiteral("455.00000"));
  }
};

QTEST_MAIN(TestChannelListFiles)
#include "tst_channellistfiles.moc"
