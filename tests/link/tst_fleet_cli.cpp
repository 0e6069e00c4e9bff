// zl6405s-cli fleet against the virtual radio standing for a row of radios.
#include "LinkSupport.h"
#include "TestSupport.h"
#include "cli/CliCommon.h"
#include "cli/CliSupport.h"
#include "core/Fleet.h"
#include <QDir>
#include <csignal>
#include <QtTest>

namespace {
// What the person at the bench does before pressing Enter for a radio.
enum TStep { Same, Swap, SameAnswerNo };

// What one run of the tool left behind, for the assertions.
struct TFleetRunOut {
  // Stays -1 when RunFleet gave up early, or when the tool did not exit normally.
  int Exit = -1;
  QStringList Out;     // standard output, line by line
  QString Err;
  // Counts the full prompt text in standard error, one per request for a radio.
  int Prompts = 0;
};

// Runs the tool and answers its prompts: each step is one Enter, after swapping the radio or not.
// Standard input ends after the steps.
TFleetRunOut RunFleet(const QStringList &args, TVirtualRadio &radio, const QList<TStep> &steps) {
  // Feeds each step while reading standard error for prompts. Standard input is then closed and
  // the tool gets up to 60 seconds to finish.
  QProcess p;
  p.start(DefaultCli().Program(), QStringList{"fleet"} + args);
  TFleetRunOut r;
  QString err;
  // The virtual radio starts by showing radio 1. Each Swap sends a newline to its input, it moves
  // to the next radio and prints "radio N ".
  int radioShown = 1;
  // Collects standard error until the text appears; returns false after 30 seconds with no output.
  const auto waitErr = [&](const QString &text) {
    while (!err.contains(text)) {
      if (!p.waitForReadyRead(30000)) return false;
      err += QString::fromLocal8Bit(p.readAllStandardError());
    }
    return true;
  };
  // Makes waitForReadyRead wake on standard error, where the prompts appear.
  p.setReadChannel(QProcess::StandardError);
  // The radio number the tool is expected to ask for next.
  int prompt = 1;
  for (const TStep step : steps) {
    if (!waitErr(QStringLiteral("Connect radio %1 and press Enter").arg(prompt))) return r;
    if (step == Swap) {
      radio.Process.write("\n");
      ++radioShown;
      while (!radio.Process.canReadLine()) radio.Process.waitForReadyRead(5000);
      const QString shown = QString::fromLocal8Bit(radio.Process.readLine());
      // If the virtual radio did not announce the expected radio, the run is abandoned and Exit
      // stays -1.
      if (!shown.startsWith(QStringLiteral("radio %1 ").arg(radioShown))) return r;
    }
    p.write("\n");
    // The radio was not swapped, so the tool asks whether to program it again. An empty line takes
    // the default, No.
    if (step == SameAnswerNo) {
      if (!waitErr(QStringLiteral("Program it again? [y/N]"))) return r;
      p.write("\n");
      // The tool asks for the same radio number again. Blanking the old prompt keeps the next
      // waitErr from matching it, and prompt is not counted up.
      err.replace(QStringLiteral("Connect radio %1").arg(prompt), QStringLiteral("(seen)"));
      continue;
    }
    ++prompt;
  }
  // End of input stops the tool at its next prompt.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) p.kill();
  r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  r.Err = err + QString::fromLocal8Bit(p.readAllStandardError());
  // Counted after everything on standard error has been collected.
  r.Prompts = int(r.Err.count(QStringLiteral("and press Enter; end of input stops.")));
  return r;
}

QStringList LogLines(const QString &path) {
  return QString::fromUtf8(ReadFile(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}

class TstFleetCli : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(DefaultCli().Ready); }
  void RowOfThreeKeptSerialsLoggedAndBackedUp();
  void ExitStatuses_data();
  void ExitStatuses();
  void CtrlCBetweenRadiosEndsTheRun();
};

// Walk through the steps: radio 1 is programmed. A swap brings radio 2, which is programmed. Enter
// without a swap finds radio 2 again and is declined. A swap brings radio 3, which is programmed.
// End of input then ends the prompt for radio 4.
void TstFleetCli::RowOfThreeKeptSerialsLoggedAndBackedUp() {
  TVirtualRadio radio({"--radios", "3"});
  QVERIFY(!radio.Device.isEmpty());
  QTemporaryDir dir;
  const QString prog = dir.filePath("prog.dat"), log = dir.filePath("day.csv"), backups = dir.filePath("backups");
  QCOMPARE(RunCli({"new", "-o", prog}).Exit, int(ExitOk));
  const QByteArray progBytes = ReadFile(prog);
  const TFleetRunOut r = RunFleet({prog, "--port", radio.Device, "--keep-serial", "--log", log, "--backup", backups}, radio,
                                  {Same, Swap, SameAnswerNo, Swap});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  QCOMPARE(r.Prompts, 5);   // radios 1 to 4, radio 3 asked twice around the repeat; the 4th ended by end of input
  QCOMPARE(r.Out.size(), 4);
  for (int k = 1; k <= 3; ++k) {
    // Radio k's expected serial ends in 44+k; radio 2, for example, is ZL6405S00012346.
    const QString serial = QStringLiteral("ZL6405S000123%1").arg(44 + k);
    QVERIFY2(r.Out[k - 1].startsWith(QStringLiteral("radio %1: %2 → %2: Programmed and verified. (").arg(k).arg(serial)), qPrintable(r.Out[k - 1]));
    QCOMPARE(QDir(backups).entryList({"ZL6405sUHF-" + serial + "-*.dat"}).size(), 1);
  }
  // The declined repeat is not counted: three programmed, none failed.
  QCOMPARE(r.Out[3], "3 radios programmed and verified, 0 failed");
  QVERIFY(r.Err.contains("is the radio just programmed"));
  QCOMPARE(ReadFile(prog), progBytes);   // the programming file is left as it is
  // Each radio holds the programming with its own serial number.
  const QByteArray second = (radio.Stop(), ReadFile(radio.SavePath() + ".2"));
  // A radio address is 16 less than the matching data-file offset. The serial is at 336 in the
  // radio, and channels at 16 in the radio match 32 in the file.
  QCOMPARE(second.mid(336, 16), QByteArray("ZL6405S00012346 "));
  QCOMPARE(second.mid(16, 256), progBytes.mid(32, 256));   // the channels

  // A day's work stays in one log: a second run adds its rows under the same header.
  TVirtualRadio more({"--radios", "2"});
  // A fresh row of radios; the same log gets the second run's rows.
  const TFleetRunOut again = RunFleet({prog, "--port", more.Device, "--keep-serial", "--log", log, "--count", "1"}, more, {Same});
  QCOMPARE(again.Exit, int(ExitOk));
  QCOMPARE(again.Prompts, 1);   // --count 1 ends the run after one radio
  const QStringList lines = LogLines(log);
  // One header, three rows from the first run and one from the second; the header is not written
  // again.
  QCOMPARE(lines.size(), 5);
  QCOMPARE(lines[0], FleetLogHeader().join(','));
  // Row 2 is radio 2 of the first run: port, model, serial before and after, then the programming
  // file.
  QVERIFY2(lines[2].contains(",2," + radio.Device + ",ZL-6405s(UHF),ZL6405S00012346,ZL6405S00012346," + prog + ","), qPrintable(lines[2]));
  // The second run counts its radios from 1 again.
  QVERIFY(lines[4].contains(",1," + more.Device + ","));
}

void TstFleetCli::ExitStatuses_data() {
  QTest::addColumn<QStringList>("radioArgs");
  QTest::addColumn<QStringList>("fleetArgs");
  QTest::addColumn<int>("exit");
  QTest::addColumn<QStringList>("outcomes");   // what each radio's line holds
  // The lower-case start is upper-cased and keeps its four-digit width: 0099, then 0100.
  QTest::newRow("numbered with their width") << QStringList{"--radios", "2"} << QStringList{"--serial", "fleet0099"} << int(ExitOk)
                                             << QStringList{"→ FLEET0099: Programmed", "→ FLEET0100: Programmed"};
  // The first radio reports another model and is refused. The run goes on, and the exit status
  // reports the refusal even though the second radio was programmed.
  QTest::newRow("the other model refused, the next programmed")
      << QStringList{"--radios", "2", "--radio-models", "5405,6405"} << QStringList{"--keep-serial"} << int(ExitModel)
      << QStringList{"nothing written", "Programmed"};
  QTest::newRow("the other model forced") << QStringList{"--radios", "2", "--radio-models", "5405,6405"}
                                          << QStringList{"--keep-serial", "--force"} << int(ExitOk)
                                          << QStringList{"Programmed", "Programmed"};
  // Both radios stop after 10 blocks in the write session, so both lines report a broken write.
  QTest::newRow("writes broken off, the run goes on")
      << QStringList{"--radios", "2", "--stop-after", "10", "--stop-session", "2"} << QStringList{"--keep-serial"} << int(ExitBroken)
      << QStringList{"The write broke off", "The write broke off"};
}

void TstFleetCli::ExitStatuses() {
  QFETCH(QStringList, radioArgs);
  QFETCH(QStringList, fleetArgs);
  QFETCH(int, exit);
  QFETCH(QStringList, outcomes);
  TVirtualRadio radio(radioArgs);
  QVERIFY(!radio.Device.isEmpty());
  QTemporaryDir dir;
  const QString prog = dir.filePath("prog.dat");
  QCOMPARE(RunCli({"new", "-o", prog}).Exit, int(ExitOk));
  // Radio 1, then a swap to radio 2, then end of input.
  const TFleetRunOut r = RunFleet(QStringList{prog, "--port", radio.Device} + fleetArgs, radio, {Same, Swap});
  QVERIFY2(r.Exit == exit, qPrintable(r.Err + r.Out.join('\n')));
  // One line per radio plus the summary line.
  QCOMPARE(r.Out.size(), outcomes.size() + 1);
  for (int k = 0; k < outcomes.size(); ++k) QVERIFY2(r.Out[k].contains(outcomes[k]), qPrintable(r.Out[k]));
}

// A signal sent while the tool waits for Enter must end the run and still print the summary for
// the radios done so far.
void TstFleetCli::CtrlCBetweenRadiosEndsTheRun() {
  TVirtualRadio radio({"--radios", "2"});
  QTemporaryDir dir;
  const QString prog = dir.filePath("prog.dat");
  QCOMPARE(RunCli({"new", "-o", prog}).Exit, int(ExitOk));
  QProcess p;
  p.start(DefaultCli().Program(), {"fleet", prog, "--port", radio.Device, "--keep-serial"});
  p.setReadChannel(QProcess::StandardError);
  QString err;
  const auto waitErr = [&](const QString &text) {
    while (!err.contains(text))
      if (p.waitForReadyRead(30000)) err += QString::fromLocal8Bit(p.readAllStandardError());
      else return false;
    return true;
  };
  QVERIFY(waitErr("Connect radio 1"));
  p.write("\n");
  // Standard input is still open here, so only the signal can end the run.
  QVERIFY(waitErr("Connect radio 2"));   // waiting for Enter, standard input still open
  ::kill(pid_t(p.processId()), SIGINT);
  QVERIFY(p.waitForFinished(10000));
  // The exit code is 128 plus the signal number.
  QCOMPARE(p.exitCode(), 128 + SIGINT);
  // Only radio 1 was programmed before the signal.
  QVERIFY(QString::fromLocal8Bit(p.readAllStandardOutput()).endsWith("1 radios programmed and verified, 0 failed\n"));
}

QTEST_GUILESS_MAIN(TstFleetCli)
#include "tst_fleet_cli.moc"
