// The port dialog, and the read and write windows driving the virtual radio.
#include "LinkSupport.h"
#include "TestSupport.h"
#include "core/Compare.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/Settings.h"
#include "link/LinkLog.h"
#include "link/TransferTask.h"
#include "transfer/CompareRadio.h"
#include "transfer/ReadRadio.h"
#include "transfer/SetPort.h"
#include "transfer/WriteRadio.h"
#include "ui/MsgBox.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A line of the fixed-size transfer windows is high enough for its wrapped text.
bool WhollyShown(QLabel *line) {
  QCoreApplication::processEvents();   // the layout follows a new text
  return line->height() >= line->heightForWidth(line->width());
}
}

class TstLinkWindows : public QObject {
  Q_OBJECT
private slots:
  void PortDialog_data();
  void PortDialog();
  void ReadWindow();
  void WindowAnswersWhileLineIsQuiet();
  void CompareWindow();
  void ReadWindowAndCommandLineAgree();
  void WriteWindow();
  void WriteWindowKeyboard();
  void WriteWindowNamesWhatIsWritten_data();
  void WriteWindowNamesWhatIsWritten();
  void WriteWindowSafe_data();
  void WriteWindowSafe();
  void WriteWindowBroken_data();
  void WriteWindowBroken();
  void WriteWindowInterrupted();
  void ForceQuestionDefaultsToNo();
  void WindowsCloseWithoutPort_data();
  void WindowsCloseWithoutPort();
};

void TstLinkWindows::PortDialog_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<int>("choose");   // 0: no button pressed
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("checked");  // the button checked when the dialog opens, 0: none
  QTest::addColumn<QString>("after");
  QTest::newRow("choose COM4, OK") << "COM1" << 4 << true << 1 << "COM4";
  QTest::newRow("choose COM4, Cancel") << "COM1" << 4 << false << 1 << "COM1";
  QTest::newRow("stored port absent: checked, disabled, kept") << "COM7" << 0 << true << 7 << "COM7";
  QTest::newRow("port above 20: nothing checked, kept") << "COM25" << 0 << true << 0 << "COM25";
  QTest::newRow("not a port name: nothing checked, kept") << "COMx" << 0 << true << 0 << "COMx";
}

void TstLinkWindows::PortDialog() {
  QFETCH(QString, stored);
  QFETCH(int, choose);
  QFETCH(bool, ok);
  QFETCH(int, checked);
  QFETCH(QString, after);
  TFreshState state;
  TPty one, four;
  WritePortOverrides({{1, one.Device}, {4, four.Device}, {7, "/dev/no-such-port"}});
  AppState.ComPort = stored;

  TfSetPort d(AppState.ComPort);
  QCOMPARE(d.objectName(), QString("fSetPort"));
  for (int i = 0; i < TfSetPort::ButtonCount; ++i) QVERIFY(!d.cxPortN[i]->isEnabled());   // until shown
  d.show();
  QCOMPARE(d.cxPort->title(), QString("Communication Port"));
  QCOMPARE(d.cbCom->count(), 2);
  QVERIFY(!d.cbCom->isVisible() && !d.lbName->isVisible());
  for (int i = 0; i < TfSetPort::ButtonCount; ++i) {
    QCOMPARE(d.cxPortN[i]->objectName(), QStringLiteral("cxPort%1").arg(i + 1));
    QCOMPARE(d.cxPortN[i]->text(), QStringLiteral("COM%1").arg(i + 1));
    QCOMPARE(d.cxPortN[i]->isEnabled(), i == 0 || i == 3);
    QCOMPARE(d.cxPortN[i]->isChecked(), i + 1 == checked);
  }
  // The device behind each button is in view.
  QCOMPARE(d.DeviceLabel[0]->text(), one.Device);
  QCOMPARE(d.DeviceLabel[6]->toolTip(), QString("/dev/no-such-port"));
  QCOMPARE(d.DeviceLabel[12]->text(), QString("-"));

  if (choose) d.cxPortN[choose - 1]->click();
  (ok ? d.btnOk : d.btnCancel)->click();
  QVERIFY(!d.isVisible());
  QCOMPARE(AppState.ComPort, after);
}

// Compare With Radio reads into a document of its own: the program's image stays as it was, and
// the list shows the differences with the texts the command line prints.
void TstLinkWindows::CompareWindow() {
  TFreshState state;
  TMsgScript msgs;
  QByteArray memory = AppState.Image.Bytes(16, 368);
  memory[TFunctionByte::Squelch - Layout::RadioStart] = 7;
  TVirtualRadio radio({}, memory);
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";
  const TImage before = AppState.Image;

  TfCompareRadio d(AppState.Document, AppState.ComPort);
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  QCOMPARE(d.lbPort->text(), "Port: COM13 (" + radio.Device + ")");
  QCOMPARE(d.windowTitle(), QStringLiteral("Compare With Radio"));   // not the read window's, after translating
  QVERIFY(d.lbDocumentKept->text().contains("your document stays as it is"));
  d.btnOk->click();
  QVERIFY(QTest::qWaitFor([&] { return !d.isVisible(); }, 20000));
  QVERIFY(d.ReadDone);
  QVERIFY(AppState.Image == before);
  QVERIFY(!AppState.Modified);
  QVERIFY(d.Radio.Image == NormalisedRead(memory));
  const QStringList lines = d.Differences();
  QVERIFY2(lines.size() == 1, qPrintable(lines.join('\n')));
  QVERIFY2(lines.first().startsWith("Squelch level ") && lines.first().endsWith(" \u2192 7"), qPrintable(lines.first()));
  TfDifferences list(lines);
  QCOMPARE(list.lbDifferences->count(), 1);
  QCOMPARE(list.lbDifferences->item(0)->text(), lines.first());
  TfDifferences none(QStringList{});
  QVERIFY(none.lbSummary->text().contains("same programming"));
}

void TstLinkWindows::ReadWindow() {
  TFreshState state;
  TMsgScript msgs;
  const QByteArray memory = PatternMemory("5405", 242);
  TVirtualRadio radio({}, memory);
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";

  TfReadRadio d(AppState.Document, AppState.ComPort);
  QCOMPARE(d.objectName(), QString("fReadRadio"));
  QCOMPARE(d.windowTitle(), QString("Read data From radio"));
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  QCOMPARE(d.pBar->maximum(), 44);
  QVERIFY(d.btnOk->isEnabled());
  // The port and its device are in view before the read; how it went is not yet.
  QCOMPARE(d.lbPort->text(), "Port: COM13 (" + radio.Device + ")");
  QVERIFY(d.lbOutcome->text().isEmpty());
  d.btnOk->click();
  QVERIFY(!d.btnOk->isEnabled());
  // ReadOk, then the window closes itself and reports the read.
  QVERIFY(QTest::qWaitFor([&] { return !d.isVisible(); }, 20000));
  QCOMPARE(msgs.Texts(), QStringList{Messages.ReadOk});
  QCOMPARE(d.lbOutcome->text(), Messages.ReadOk);
  QVERIFY(d.ReadDone);
  QCOMPARE(d.pBar->value(), 44);
  QVERIFY(!d.myPort.IsOpen());
  QCOMPARE(AppState.Image.Bytes(16, 368), memory);
  QCOMPARE(AppState.ModelCode, QString("5405"));
}

// The link's pauses are waits: while the read waits 2.5 s before it reports a silent radio, the
// window repaints, a timer fires, and Cancel closes the window at once, with no message after.
void TstLinkWindows::WindowAnswersWhileLineIsQuiet() {
  TFreshState state;
  TMsgScript msgs;
  TPty pty;   // nobody answers on its far end
  WritePortOverrides({{3, pty.Device}});
  AppState.ComPort = "COM3";
  TfReadRadio d(AppState.Document, AppState.ComPort);
  struct TPaints : QObject {
    int Count = 0;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::Paint) ++Count;
      return false;
    }
  } paints;
  d.installEventFilter(&paints);
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  int ticks = 0, paintsBefore = -1;
  bool hiddenAtOnce = false;
  QTimer tick;
  connect(&tick, &QTimer::timeout, this, [&] {
    // In the pause: the time-out is logged, its message not yet shown.
    if (!ProgramLinkLog().Text().contains("no reply in time") || !msgs.Calls.empty() || !d.isVisible()) return;
    if (++ticks == 1) paintsBefore = paints.Count;
    d.update();
    if (ticks == 10 && paints.Count > paintsBefore) {
      d.btnCancel->click();
      hiddenAtOnce = !d.isVisible();
    }
  });
  tick.start(20);
  d.btnOk->click();
  QVERIFY(QTest::qWaitFor([&] { return !d.isVisible(); }, 10000));
  QTest::qWait(LinkTime::SilencePause);
  QCOMPARE(ticks, 10);
  QVERIFY(hiddenAtOnce);
  QVERIFY(msgs.Calls.empty());   // the window is gone: no ComError for nobody
  QVERIFY(!d.myPort.IsOpen());
}

// The read window and the command-line read hand the radio's bytes to the same library routine
// (TDocument::ApplyRead): one radio gives the same image both ways, settings brought into range.
void TstLinkWindows::ReadWindowAndCommandLineAgree() {
  TFreshState state;
  TMsgScript msgs;
  QByteArray memory = PatternMemory("5405", 242);
  memory[TFunctionByte::VoxLevel - Layout::RadioStart] = 9;
  TVirtualRadio radio({}, memory);
  QVERIFY(!radio.Device.isEmpty());

  // A copy of the tool in a folder of its own, so that no settings file of the build counts.
  QTemporaryDir toolDir;
  const QString tool = toolDir.filePath("zl6405s-cli"), out = toolDir.filePath("read.dat");
  QVERIFY(QFile::copy(ZL_BIN_DIR "/zl6405s-cli", tool));
  QProcess cli;
  cli.start(tool, {"read", "--port", radio.Device, "-o", out});
  QVERIFY(cli.waitForFinished(60000));
  QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
  QFile file(out);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();

  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";
  TfReadRadio d(AppState.Document, AppState.ComPort);
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  d.btnOk->click();
  QVERIFY(QTest::qWaitFor([&] { return !d.isVisible(); }, 20000));
  QVERIFY(d.ReadDone);
  QCOMPARE(d.Task.Outcome().RadioBytes, memory);   // as the radio sent them
  QCOMPARE(AppState.Image.Byte(TFunctionByte::VoxLevel), quint8(4));
  QCOMPARE(AppState.Image.Bytes(Layout::RadioStart, DataFileBody), saved.mid(TDataFileHeader::Size));
  QCOMPARE(saved.mid(TDataFileHeader::ModelCode, 4), QByteArray("5405"));
  QCOMPARE(AppState.ModelCode, QString("5405"));
}

// Tab goes through the write's choices before the buttons that act on them, and each control
// has an access key of its own.
void TstLinkWindows::WriteWindowKeyboard() {
  TFreshState state;
  TfWriteRadio d(AppState.Document, AppState.ComPort);
  const QList<QAbstractButton *> expected = {d.cbBackup, d.cbVerify, d.btnOk, d.btnCancel};
  QList<QAbstractButton *> order;
  for (QWidget *w = d.nextInFocusChain(); w != &d; w = w->nextInFocusChain())
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && (w->focusPolicy() & Qt::TabFocus))
      order << button;
  QCOMPARE(order, expected);
  QList<QKeySequence> keys;
  for (const QAbstractButton *b : expected) {
    const QKeySequence key = QKeySequence::mnemonic(b->text());
    QVERIFY2(!key.isEmpty() && !keys.contains(key), qPrintable(b->text()));
    keys << key;
  }
}

void TstLinkWindows::WriteWindow() {
  TFreshState state;
  TVirtualRadio radio;
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";

  TfWriteRadio d(AppState.Document, AppState.ComPort);
  QCOMPARE(d.objectName(), QString("fWriteRadio"));
  QVERIFY(!d.cbBackup->isChecked());   // the plain write unless chosen
  QVERIFY(!d.cbVerify->isChecked());
  // What the window says while each message is open: the outcome is in view behind the box.
  QStringList texts, behind;
  const TMsgHandler previous = SetMsgHandler([&](const QString &, const QString &text, int, const QString &) {
    texts << text;
    behind << d.lbOutcome->text();
    return MsgOk;
  });
  const auto restore = qScopeGuard([previous] { SetMsgHandler(previous); });
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  QCOMPARE(d.lbPort->text(), "Port: COM13 (" + radio.Device + ")");
  // OK again while the write waits before its handshake: the button is off, and a click that
  // comes all the same starts no second write.
  bool okWhileWaiting = true;
  QTimer::singleShot(100, &d, [&] {
    okWhileWaiting = d.btnOk->isEnabled();
    d.btnOk->click();
  });
  d.btnOk->click();
  QVERIFY(QTest::qWaitFor([&] { return !texts.empty(); }, 20000));
  QTest::qWait(300);
  QVERIFY(!okWhileWaiting);
  QCOMPARE(texts, QStringList{Messages.WriteOk});
  QCOMPARE(behind, QStringList{Messages.WriteOk});
  // The window stays open, ready for another write, its bar full until it closes.
  QTest::qWait(500);
  QVERIFY(d.isVisible());
  QVERIFY(d.btnOk->isEnabled());
  QCOMPARE(d.pBar->value(), 44);
  QCOMPARE(d.lbOutcome->text(), Messages.WriteOk);
  d.btnCancel->click();
  QVERIFY(!d.isVisible());
  QVERIFY(!d.myPort.IsOpen());
  QCOMPARE(radio.Memory(), AppState.Image.Bytes(16, 368));
  QVERIFY(!ReadFile(SettingsPath()).contains("SafeWrite"));   // the settings file keeps its keys
}

// Before OK the write window names what the radio will receive: the model and band it is
// stamped with, and the data file (or none), so the user sees what is about to be overwritten.
void TstLinkWindows::WriteWindowNamesWhatIsWritten_data() {
  QTest::addColumn<int>("bandCode");
  QTest::addColumn<QString>("saveAs");   // empty: never saved
  QTest::addColumn<bool>("changed");     // edited after the save
  QTest::addColumn<QString>("data");
  QTest::addColumn<QString>("file");
  QTest::newRow("UHF, no file") << 244 << "" << false << "Data: ZL-6405s(UHF), band 450 - 470MHz"
                                << "File: none (the data is not saved to a file)";
  QTest::newRow("VHF, saved") << 242 << "vhf.dat" << false << "Data: ZL-6405s(VHF), band 136 - 174MHz"
                              << "File: vhf.dat";
  QTest::newRow("UHF, changed since saved") << 247 << "uhf.dat" << true << "Data: ZL-6405s(UHF), band 400 - 470MHz"
                                            << "File: uhf.dat, with unsaved changes";
}

void TstLinkWindows::WriteWindowNamesWhatIsWritten() {
  QFETCH(int, bandCode);
  QFETCH(QString, saveAs);
  QFETCH(bool, changed);
  QFETCH(QString, data);
  QFETCH(QString, file);
  TFreshState state;
  TMsgScript msgs;
  TPty pty;
  WritePortOverrides({{3, pty.Device}});
  AppState.ComPort = "COM3";
  SelectModel(bandCode, true);
  AppState.Document.New();
  QString error;
  if (!saveAs.isEmpty()) QVERIFY2(AppState.Document.SaveTo(state.Path(saveAs), &error), qPrintable(error));
  AppState.Document.ReplaceImage(AppState.Image, changed);

  TfWriteRadio d(AppState.Document, AppState.ComPort);
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  QCOMPARE(d.lbPort->text(), "Port: COM3 (" + pty.Device + ")");
  QCOMPARE(d.lbData->text(), data);
  QCOMPARE(d.lbFile->text(), file);
  QCOMPARE(d.lbFile->toolTip(), saveAs.isEmpty() ? QString() : state.Path(saveAs));
  QVERIFY(d.lbOutcome->text().isEmpty());
  for (QLabel *line : {d.lbPort, d.lbData, d.lbFile}) QVERIFY2(WhollyShown(line), qPrintable(line->objectName()));
  QVERIFY(msgs.Calls.empty());
}

// Backup and verify from the write window: the backup lands in the user's data folder and its
// path is shown; a failed backup read writes nothing; a failed read-back is reported, in one
// message at the end. The choices are kept for the next window. The command line's safe write
// (the same task) comes to the same end on the same radio.
void TstLinkWindows::WriteWindowSafe_data() {
  QTest::addColumn<QStringList>("switches");
  QTest::addColumn<bool>("written");
  QTest::addColumn<bool>("backedUp");
  QTest::addColumn<QString>("last");   // the one message
  QTest::addColumn<int>("exit");       // the command line's
  QTest::addColumn<QString>("said");   // the command line's last line
  QTest::newRow("backup, write, verify") << QStringList{} << true << true << "Verified: the radio holds what was written."
                                         << 0 << "verified: the radio holds what was written";
  QTest::newRow("backup read stops: nothing written")
      << QStringList{"--stop-after", "10"} << false << false << "No backup of the radio: nothing written." << int(ExitBroken)
      << "zl6405s-cli: no backup of the radio: nothing written";
  QTest::newRow("verify read stops")
      << QStringList{"--stop-after", "10", "--stop-session", "3"} << true << true
      << "The write completed, but reading it back failed: it is not verified." << int(ExitVerify)
      << "zl6405s-cli: the write completed, but reading it back failed: it is not verified";
}

void TstLinkWindows::WriteWindowSafe() {
  QFETCH(QStringList, switches);
  QFETCH(bool, written);
  QFETCH(bool, backedUp);
  QFETCH(QString, last);
  TFreshState state;
  // The data both write, as the command line opens it.
  QString error;
  QVERIFY2(AppState.Document.SaveTo(state.Path("sent.dat"), &error), qPrintable(error));
  QVERIFY(AppState.Document.Open(state.Path("sent.dat"), &error) == TOpenResult::Ok);
  TMsgScript msgs;
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", state.Path("data").toLocal8Bit());
  const QByteArray old = PatternMemory();
  TVirtualRadio radio(switches, old);
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";
  {
    TfWriteRadio d(AppState.Document, AppState.ComPort);
    d.cbBackup->setChecked(true);
    d.cbVerify->setChecked(true);
    d.show();
    QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
    d.btnOk->click();
    QVERIFY2(QTest::qWaitFor([&] { return !msgs.Texts().isEmpty(); }, 30000), qPrintable(d.lbSafeWrite->text()));
    QTest::qWait(300);   // no second box follows
    QCOMPARE(msgs.Texts(), QStringList{last});   // one message at the end, not a box per step
    QCOMPARE(d.Task.Outcome().Verify == TVerifyResult::Verified, written && backedUp && switches.isEmpty());
    const QStringList backups = QDir(state.Path("data/zl6405s/backups")).entryList({"*.dat"}, QDir::Files);
    QCOMPARE(backups.size(), backedUp ? 1 : 0);
    if (backedUp) {
      QCOMPARE(d.Task.Outcome().BackupPath, state.Path("data/zl6405s/backups/") + backups.first());
      QVERIFY(d.lbSafeWrite->text().contains(backups.first()));
      QVERIFY(WhollyShown(d.lbSafeWrite));   // the window grew for the backup's and the verify's lines
      QCOMPARE(ReadFile(d.Task.Outcome().BackupPath).mid(16, 368), old);
    }
    d.btnCancel->click();
  }
  const QByteArray windowWrote = radio.Memory();
  if (written) QCOMPARE(windowWrote.left(352), AppState.Image.Bytes(16, 352));
  else QCOMPARE(windowWrote, old);
  {
    QFETCH(int, exit);
    QFETCH(QString, said);
    TVirtualRadio same(switches, old);
    const TRun run = RunCli({"write", "--port", same.Device, "--backup", state.Path("cli-backups"), "--verify", state.Path("sent.dat")});
    QCOMPARE(run.Exit, exit);
    QCOMPARE((exit == 0 ? run.Out : run.Err).trimmed().split('\n').last(), said);
    const QByteArray cliWrote = same.Memory();
    int k = 0;
    while (k < 352 && cliWrote[k] == windowWrote[k]) ++k;
    QCOMPARE(k, 352);
    QCOMPARE(QDir(state.Path("cli-backups")).entryList({"*.dat"}, QDir::Files).size(), backedUp ? 1 : 0);
  }
  TfWriteRadio again(AppState.Document, AppState.ComPort);
  QVERIFY(again.cbBackup->isChecked());
  QVERIFY(again.cbVerify->isChecked());
  QVERIFY(ReadFile(SettingsPath()).contains("[SafeWrite]"));
  if (data.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", data);
}

void TstLinkWindows::WriteWindowBroken_data() {
  QTest::addColumn<int>("stopAfter");
  QTest::addColumn<QString>("details");
  QTest::newRow("no reply to the first block")
      << 0 << "The radio holds perhaps block 1 of the new data; its old data after that. Write the data again.";
  QTest::newRow("no reply after block 10")
      << 10 << "The radio holds the new data up to block 10 and perhaps block 11; its old data after that. Write the "
               "data again.";
}

void TstLinkWindows::WriteWindowBroken() {
  QFETCH(int, stopAfter);
  QFETCH(QString, details);
  TFreshState state;
  TMsgScript msgs;
  const QByteArray old = PatternMemory();
  TVirtualRadio radio({"--stop-after", QString::number(stopAfter)}, old);
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";

  TfWriteRadio d(AppState.Document, AppState.ComPort);
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  d.btnOk->click();
  QVERIFY(QTest::qWaitFor([&] { return !d.isVisible(); }, 20000));
  // The message is ComError as ever; its details say what the radio holds now, and it does.
  QCOMPARE(msgs.Texts(), QStringList{Messages.ComError});
  QCOMPARE(msgs.Calls.front().Details, details);
  QCOMPARE(d.lbOutcome->text(), "The write broke off. " + details);
  QVERIFY(WhollyShown(d.lbOutcome));   // the window grew for a long outcome
  const int split = stopAfter * 8;
  const QByteArray after = radio.Memory();
  QCOMPARE(after.left(split), AppState.Image.Bytes(16, split));
  QCOMPARE(after.mid(split), old.mid(split));
}

// The program is ended (SIGTERM, SIGHUP) during a write: the window stops after the frame in
// flight, takes the radio out of programming mode and frees the port, with no box for nobody to
// answer; its outcome line says what the radio now holds, and it does.
void TstLinkWindows::WriteWindowInterrupted() {
  TFreshState state;
  TMsgScript msgs;
  const QByteArray old = PatternMemory();
  TVirtualRadio radio({"--paced", "--verbose"}, old);
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";

  TfWriteRadio d(AppState.Document, AppState.ComPort);
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  d.btnOk->click();
  QVERIFY(QTest::qWaitFor([&] { return d.pBar->value() >= 10; }, 20000));
  QSignalSpy stopped(&d, &TLinkDialog::Stopped);
  if (!d.Interrupt()) QVERIFY(stopped.wait(5000));
  QVERIFY(!d.myPort.IsOpen());
  QVERIFY(msgs.Texts().isEmpty());
  QByteArray radioLog;
  QTRY_VERIFY_WITH_TIMEOUT((radioLog += radio.Process.readAllStandardError()).contains("end ("), 5000);

  const QByteArray memory = radio.Memory(), sent = AppState.Image.Bytes(16, 368);
  int k = 0;
  while (k < 44 && memory.mid(k * 8, 8) == sent.mid(k * 8, 8)) ++k;
  QVERIFY2(k >= 5 && k < 44, qPrintable(QString::number(k)));
  QCOMPARE(memory.mid(k * 8), old.mid(k * 8));
  QCOMPARE(d.lbOutcome->text(), InterruptedText(true, k, k));
}

void TstLinkWindows::ForceQuestionDefaultsToNo() {
  TFreshState state;
  const QByteArray vhf = PatternMemory("5405", 242);
  TVirtualRadio radio({"--model", "5405"}, vhf);
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";
  InstallMessageBox();   // the real box; Enter on it is what a hurried user does
  QString asked, details;
  bool defaultNo = false;
  QTimer answer;
  connect(&answer, &QTimer::timeout, this, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    if (asked.isEmpty()) {
      asked = box->text();
      details = box->detailedText();
      defaultNo = box->defaultButton() == box->button(QMessageBox::No);
    }
    QTest::keyClick(box, Qt::Key_Return);
  });
  answer.start(20);

  TfWriteRadio d(AppState.Document, AppState.ComPort);
  d.show();
  QVERIFY(QTest::qWaitFor([&] { return d.myPort.IsOpen(); }, 5000));
  d.btnOk->click();
  QVERIFY(QTest::qWaitFor([&] { return d.Task.Outcome().Result != TLinkOutcome::Running; }, 20000));
  answer.stop();
  SetMsgHandler(nullptr);
  QCOMPARE(asked, Messages.Modforce);
  QVERIFY(defaultNo);
  QVERIFY2(details.contains("ZL-6405s(VHF) (model code 5405)") && details.contains("ZL-6405s(UHF) (model code 6405)"),
           qPrintable(details));
  // Enter answered No: nothing was written, and the window says so.
  QCOMPARE(d.Task.Outcome().Result, TLinkOutcome::Declined);
  QCOMPARE(d.lbOutcome->text(), QString("Not written: the radio is of another model (model code 5405) and you chose "
                                        "not to force the write; the radio is unchanged."));
  d.btnCancel->click();
  QCOMPARE(radio.Memory(), vhf);
}

void TstLinkWindows::WindowsCloseWithoutPort_data() {
  QTest::addColumn<bool>("write");
  QTest::addColumn<bool>("held");   // the device exists and another program holds it
  QTest::addColumn<QString>("outcome");
  const QString notRead = "Not read: the port could not be opened.";
  const QString notWritten = "Not written: the port could not be opened; the radio is unchanged.";
  QTest::newRow("read") << false << false << notRead;
  QTest::newRow("write") << true << false << notWritten;
  QTest::newRow("read, port held by another program") << false << true << notRead;
  QTest::newRow("write, port held by another program") << true << true << notWritten;
}

void TstLinkWindows::WindowsCloseWithoutPort() {
  QFETCH(bool, write);
  QFETCH(bool, held);
  QFETCH(QString, outcome);
  TFreshState state;
  TMsgScript msgs;
  TPty pty;
  TPosixSerialPort holder;
  QString device = "/dev/no-such-port";
  if (held) {
    QString reason;
    QVERIFY2(holder.Open(pty.Device, &reason), qPrintable(reason));
    device = pty.Device;
  }
  WritePortOverrides({{7, device}});
  AppState.ComPort = "COM7";
  std::unique_ptr<TLinkDialog> d;
  if (write) d = std::make_unique<TfWriteRadio>(AppState.Document, AppState.ComPort);
  else d = std::make_unique<TfReadRadio>(AppState.Document, AppState.ComPort);
  d->show();
  QVERIFY(QTest::qWaitFor([&] { return !d->isVisible(); }, 5000));
  QCOMPARE(msgs.Texts(), QStringList{Messages.LPortError});
  const QString details = msgs.Calls.front().Details;
  QVERIFY2(details.contains(device), qPrintable(details));
  if (held) QVERIFY2(details.contains("in use by another program"), qPrintable(details));
  QCOMPARE(d->lbPort->text(), "Port: COM7 (" + device + ")");
  QCOMPARE(d->lbOutcome->text(), outcome);
  if (!write) QVERIFY(!static_cast<TfReadRadio &>(*d).ReadDone);
}

QTEST_MAIN(TstLinkWindows)
#include "tst_link_windows.moc"
