// Program Several Radios: the window through a run of two radios on the virtual radio's row.
#include "LinkSupport.h"
#include "TestSupport.h"
#include "core/Language.h"
#include "core/Settings.h"
#include "transfer/FleetWindow.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

class TstFleetWindow : public QObject {
  Q_OBJECT
private slots:
  void RunOfTwoRadios();
  void EndedDuringARadio();
};

void TstFleetWindow::RunOfTwoRadios() {
  TFreshState state;
  // The second radio is of the other model: its question is the one box of the run.
  TVirtualRadio radio({"--radios", "2", "--radio-models", "6405,5405"});
  QVERIFY(!radio.Device.isEmpty());
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";
  AppState.Document.FileName = state.Path("fleet.dat");
  const TImage programming = AppState.Image;
  QStringList texts;
  QList<int> kinds;
  const TMsgHandler previous = SetMsgHandler([&](const QString &, const QString &text, int kind, const QString &) {
    texts << text;
    kinds << kind;
    return MsgNo;
  });
  const auto restore = qScopeGuard([previous] { SetMsgHandler(previous); });

  TfFleet d(AppState.Document, AppState.ComPort);
  QCOMPARE(d.objectName(), QString("fFleet"));
  QVERIFY(d.rbKeepSerial->isChecked());   // each radio keeps its serial number unless chosen
  QVERIFY(d.lbProgramming->text().contains("fleet.dat"));
  QVERIFY(d.lbProgramming->text().contains(AppState.BandName));
  QVERIFY(d.btnNext->isDefault());
  const QString log = state.Path("fleet.csv");
  d.edLog->setText(log);
  d.show();
  d.btnNext->click();   // the run of one radio ends before the click returns; the window paints meanwhile
  QCOMPARE(d.twRadios->rowCount(), 1);
  QCOMPARE(d.twRadios->item(0, 1)->text(), QString("ZL6405S00012345 → ZL6405S00012345"));
  QCOMPARE(d.twRadios->item(0, 2)->text(), LangText("FleetProgrammed", "Programmed and verified."));
  QVERIFY(!d.rbNumberSerial->isEnabled());   // the options hold for the whole run
  QVERIFY(texts.isEmpty());                  // no box for a radio that went well

  radio.Process.write("\n");   // the next radio on the cable
  QVERIFY(QTest::qWaitFor([&] { return radio.Process.canReadLine(); }, 5000));
  QVERIFY(radio.Process.readLine().startsWith("radio 2 "));
  QTest::keyClick(&d, Qt::Key_Return);   // Enter is Next Radio
  QCOMPARE(d.twRadios->rowCount(), 2);
  QCOMPARE(texts, QStringList{Messages.Modforce});
  QCOMPARE(kinds, QList<int>{MsgQuestionDefaultNo});
  QVERIFY(d.twRadios->item(1, 2)->text().contains("nothing written"));
  QCOMPARE(d.twRadios->item(1, 2)->background().color(), QColor(255, 205, 205));   // failed: red
  QCOMPARE(d.lbCounts->text(), LangText("FleetCounts", "Programmed: %1   Failed: %2").arg(1).arg(1));

  d.btnStop->click();
  QVERIFY(!d.isVisible());
  QCOMPARE(texts.size(), 2);
  QCOMPARE(texts[1], LangText("FleetSummary", "%1 radios programmed and verified, %2 failed.").arg(1).arg(1));
  QVERIFY(AppState.Image == programming);   // the user's document is as it was
  QCOMPARE(QString::fromUtf8(ReadFile(log)).count("\r\n"), 3);
  QVERIFY(ReadFile(SettingsPath()).contains("[Fleet]"));   // the choices in a section of their own
}

// The program is ended (SIGTERM, SIGHUP) while a radio is written: the radio under way stops after
// the frame in flight and leaves programming mode, the window closes without a summary nobody
// could answer, and Stopped tells the main window it may end.
void TstFleetWindow::EndedDuringARadio() {
  TFreshState state;
  TVirtualRadio radio({"--paced", "--verbose"});
  QVERIFY(!radio.Device.isEmpty());
  WritePortOverrides({{13, radio.Device}});
  AppState.ComPort = "COM13";
  TMsgScript msgs;

  TfFleet d(AppState.Document, AppState.ComPort);
  QSignalSpy stopped(&d, &TfFleet::Stopped);
  bool interruptedAtOnce = true;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    if (d.StepShown != TFleetStep::Writing || d.BlocksShown < 5) return;
    poll.stop();
    interruptedAtOnce = d.Interrupt();
  });
  poll.start(5);
  d.show();
  d.btnNext->click();   // returns once the radio under way has stopped
  QVERIFY(!interruptedAtOnce);
  QCOMPARE(stopped.count(), 1);
  QVERIFY(!d.isVisible());
  QVERIFY(msgs.Texts().isEmpty());
  QByteArray radioLog;
  QTRY_VERIFY_WITH_TIMEOUT((radioLog += radio.Process.readAllStandardError()).contains("end ("), 5000);

  // Nothing under way: the window closes at once.
  TfFleet idle(AppState.Document, AppState.ComPort);
  idle.show();
  QVERIFY(idle.Interrupt());
  QVERIFY(!idle.isVisible());
}

QTEST_MAIN(TstFleetWindow)
#include "tst_fleet_window.moc"
