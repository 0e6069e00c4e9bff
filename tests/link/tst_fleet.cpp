// The fleet run against a row of scripted radios on a fake line with a fake clock.
#include "FakeLink.h"
#include "RadioModel.h"
#include "TestSupport.h"
#include "core/Fleet.h"
#include "image/ImageRoutines.h"
#include "link/FleetLink.h"
#include "link/FleetRun.h"
#include "link/TransferTask.h"
#include <QtTest>

// Registering both enums with the meta-type system is what lets them serve as QTest data columns
// and be read back with QFETCH.
Q_DECLARE_METATYPE(TFleetSerialMode)
Q_DECLARE_METATYPE(TFleetOutcome)

namespace {
// The wire address of the serial field. Tests patch radio images at this address and read serials
// back from it.
constexpr int SerialAddr = Layout::WireAddress(Layout::Serial);
// The wire address of the write-time stamp. The expected image takes this range from the radio
// itself, because the stamp comes from the fake clock during the write.
constexpr int StampAddr = Layout::WireAddress(Layout::WriteTime);

// Builds one radio's memory: a pattern for the model code and step, with the serial padded with
// spaces to 16 bytes or cut to 16. For example, "R2" becomes "R2" followed by 14 spaces, and
// "ZZZZZZZZZZZZZZZZ" stays as it is.
QByteArray Radio(const QByteArray &code, const QByteArray &serial, int step) {
  QByteArray m = PatternMemory(code, code == "5405" ? 242 : 244, step);
  m.replace(SerialAddr, Layout::SerialWidth, (serial + QByteArray(16, ' ')).left(16));
  return m;
}

// A row of radios on one fake line; the one on the cable answers.
struct TRow {
  // Gives each test its own state; Path() names files inside it for logs, backups and the
  // document.
  TFreshState State;
  TFakeClock Clock;
  // Port and Link both take the clock, so Clock must be declared before them; members are built in
  // declaration order.
  TFakePort Port {Clock};
  std::vector<TRadioModel> Radios;
  // Index of the radio on the cable. Tests change it between ProgramRadio calls to stand for
  // swapping radios.
  size_t Current = 0;
  int CorruptAfterWrite = -1;   // the radio stores this wire byte wrongly once a write ends
  // Declared after Port and Clock, which it takes by reference, so it is built after both.
  TFleetLineLink Link {Port, Clock};

  // The constructor wires the port to the radios, makes transfers run to completion on the fake
  // clock, and loads the programming into the shared AppState.
  explicit TRow(const std::vector<std::pair<TRadioFaults, QByteArray>> &radios) {
    for (const auto &r : radios) Radios.emplace_back(r.first, r.second);
    // Every byte sent on the line goes to the radio selected by Current, and that radio's reply is
    // what the line reads back.
    Port.Radio = [this](quint8 b) {
      TRadioModel &radio = Radios[Current];
      const QByteArray reply = radio.Feed(b);
      // Clearing the flag makes the corruption below happen once per ended session. It only
      // happens after blocks were written, so a session that never wrote leaves the memory alone.
      // XOR with 0x40 flips one bit, so the read-back differs from what was sent.
      if (radio.SessionEnded) {
        radio.SessionEnded = false;
        if (radio.BlocksWritten > 0 && CorruptAfterWrite >= 0) radio.Memory[CorruptAfterWrite] = char(radio.Memory[CorruptAfterWrite] ^ 0x40);
      }
      return reply;
    };
    // The device name appears as the port column in the fleet log rows.
    Link.SetDevice(QStringLiteral("/dev/fake"));
    // Runs a transfer synchronously. Finished is connected before Start so an immediate finish is
    // not missed. The fake clock is then advanced until the flag is set, and the task is closed
    // before its outcome is returned.
    Link.Runner = [this](TTransferTask &task) {
      bool finished = false;
      QObject::connect(&task, &TTransferTask::Finished, [&finished] { finished = true; });
      task.Start();
      Clock.RunUntil([&] { return finished; });
      task.Close();
      return task.Outcome();
    };
    // The programming: another pattern than any radio holds, with a serial number of its own.
    AppState.Image.SetBytes(Layout::RadioStart, Radio("6405", "FILESERIAL", 3));
    AppState.Document.FileName = State.Path("fleet.dat");
  }
  // Returns a copy, so snapshots taken before a run stay as they were.
  QByteArray Memory(size_t radio) const { return Radios[radio].Memory; }
};

// The step differs per radio in the tests, so each radio starts with a different memory.
std::pair<TRadioFaults, QByteArray> Uhf(const QByteArray &serial, int step = 5) {
  return {TRadioFaults(), Radio("6405", serial, step)};
}
// The radio reports the given model code through its faults. For "9999" its memory is built as a
// 6405 pattern, so only the reported code is unknown.
std::pair<TRadioFaults, QByteArray> OfModel(const QByteArray &code, const QByteArray &serial) {
  TRadioFaults f;
  f.ModelCode = code;
  return {f, Radio(code == "9999" ? "6405" : code, serial, 11)};
}

// The log uses CRLF line ends. SkipEmptyParts drops the empty piece after the final CRLF, so the
// count equals the number of rows.
QStringList LogLines(const QString &path) {
  return QString::fromUtf8(ReadFile(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}

class TstFleet : public QObject {
  Q_OBJECT
private slots:
  void NumberedSerials_data();
  void NumberedSerials();
  void LogIsAppendedWithOneHeader();
  void ThreeRadiosEachGetsTheProgramming_data();
  void ThreeRadiosEachGetsTheProgramming();
  void OtherModelRefusedOthersProgrammed_data();
  void OtherModelRefusedOthersProgrammed();
  void BrokenWriteInTheMiddleRadio();
  void SameRadioAnsweringTwice_data();
  void SameRadioAnsweringTwice();
  void VerifyDifference();
  void BackupsByRadio();
};

// An empty serial column means NumberedSerial must fail and set an error. Worked cases:
// "FLEET0007" with index 3 gives 7+3=10 in four digits, "FLEET0010". "A98" with index 2 needs 100,
// which does not fit two digits, so it is refused. " fleet01 " is trimmed and upper-cased before
// counting.
void TstFleet::NumberedSerials_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("serial");   // empty: refused
  QTest::newRow("first itself") << "FLEET0007" << 0 << "FLEET0007";
  QTest::newRow("counts up keeping the width") << "FLEET0007" << 3 << "FLEET0010";
  QTest::newRow("a carry") << "X099" << 1 << "X100";
  QTest::newRow("typed in lower case with spaces") << " fleet01 " << 1 << "FLEET02";
  QTest::newRow("digits only, 16 wide") << "0000000000000009" << 1 << "0000000000000010";
  QTest::newRow("overflow refused") << "A98" << 2 << "";
  QTest::newRow("no trailing digits") << "FLEET" << 0 << "";
  QTest::newRow("longer than the radio holds") << "ABCDEFGHIJKLMNOP1" << 0 << "";
  QTest::newRow("not plain ASCII") << QString::fromUtf8("ÄB1") << 0 << "";
}

// The return value must match whether a serial is expected. On failure only the error text is
// checked; on success only the serial is.
void TstFleet::NumberedSerials() {
  QFETCH(QString, first);
  QFETCH(int, index);
  QFETCH(QString, serial);
  QString got, error;
  QCOMPARE(NumberedSerial(first, index, &got, &error), !serial.isEmpty());
  if (serial.isEmpty()) QVERIFY(!error.isEmpty());
  else QCOMPARE(got, serial);
}

// Two appends must give one header line and two rows. The file field holds a comma and quotes, so
// it is quoted with its inner quotes doubled. Members left unset appear as empty fields between
// the commas.
void TstFleet::LogIsAppendedWithOneHeader() {
  TFreshState state;
  const QString path = state.Path("day.csv");
  TFleetLogRow row;
  row.Time = QDateTime(QDate(2026, 5, 9), QTime(8, 7, 6));
  row.Radio = 1;
  row.File = QStringLiteral("fleet, \"new\".dat");
  row.Outcome = QStringLiteral("Programmed and verified.");
  row.Seconds = 12.34;
  QString error;
  QVERIFY2(AppendFleetLog(path, row, &error), qPrintable(error));
  row.Radio = 2;
  QVERIFY2(AppendFleetLog(path, row, &error), qPrintable(error));
  const QStringList lines = LogLines(path);
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0], FleetLogHeader().join(','));
  QCOMPARE(lines[2], QStringLiteral("2026-05-09 08:07:06,2,,,,,\"fleet, \"\"new\"\".dat\",,,Programmed and verified.,12.34"));
  // A log that cannot be written is refused before a radio is touched, and left as it was.
  QVERIFY(!CheckFleetLog(state.Path("missing/day.csv"), &error));
  QVERIFY(error.contains("missing/day.csv"));
}

void TstFleet::ThreeRadiosEachGetsTheProgramming_data() {
  QTest::addColumn<TFleetSerialMode>("mode");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QStringList>("serials");
  QTest::addColumn<bool>("backup");
  // Kept serials include a control byte and a full 16-character serial, both of which must survive
  // byte for byte. One row reads only the identity, the other makes a whole read because backups
  // are asked for.
  QTest::newRow("kept byte for byte, identity read") << TFleetSerialMode::Keep << "" << QStringList{"A-0001", "b 02\x01", "ZZZZZZZZZZZZZZZZ"} << false;
  QTest::newRow("kept, whole read with backups") << TFleetSerialMode::Keep << "" << QStringList{"A-0001", "b 02\x01", "ZZZZZZZZZZZZZZZZ"} << true;
  // Counting from FLEET0098 keeps the four-digit width: 0098, 0099, 0100.
  QTest::newRow("numbered with their width") << TFleetSerialMode::Number << "FLEET0098" << QStringList{"FLEET0098", "FLEET0099", "FLEET0100"} << false;
  // Every radio gets the programming's own serial, FILESERIAL.
  QTest::newRow("the file's own") << TFleetSerialMode::File << "" << QStringList{"FILESERIAL", "FILESERIAL", "FILESERIAL"} << false;
}

void TstFleet::ThreeRadiosEachGetsTheProgramming() {
  QFETCH(TFleetSerialMode, mode);
  QFETCH(QString, first);
  QFETCH(QStringList, serials);
  QFETCH(bool, backup);
  TRow row({Uhf("A-0001"), Uhf("b 02\x01", 9), Uhf("ZZZZZZZZZZZZZZZZ", 13)});
  // A copy to compare with afterwards: the run must not change the document.
  const TImage programming = AppState.Image;
  TFleetOptions options;
  options.SerialMode = mode;
  options.FirstSerial = first;
  options.LogPath = row.State.Path("fleet.csv");
  options.FileName = QStringLiteral("fleet.dat");
  if (backup) options.BackupDir = row.State.Path("backups");
  // Check returns the list of problems with the options; an empty list means the run may start.
  TFleetRun run(row.Link, AppState.Document, options);
  QVERIFY(run.Check().isEmpty());
  std::vector<QByteArray> before;
  // Snapshots taken before any write, used for the serials and the backup contents.
  for (size_t k = 0; k < 3; ++k) before.push_back(row.Memory(k));
  for (size_t k = 0; k < 3; ++k) {
    row.Current = k;
    const TFleetResult r = run.ProgramRadio();
    QVERIFY2(r.Ok(), qPrintable(r.Text));
    QCOMPARE(r.Radio, int(k) + 1);
    // SerialBefore is the text of the radio's original 16 serial bytes.
    QCOMPARE(r.SerialBefore, SerialText(before[k].mid(SerialAddr, 16)));
    QCOMPARE(r.SerialAfter, serials[int(k)]);
    QCOMPARE(r.Fingerprint, Fingerprint(row.Memory(k)));
    // The radio holds the programming, its serial number and the write's stamps.
    QByteArray expected = programming.Bytes(Layout::RadioStart, Layout::RadioSize);
    // In Keep mode the radio's own 16 bytes are expected. Otherwise the expected text is padded
    // with spaces to 16.
    const QByteArray serial = mode == TFleetSerialMode::Keep ? before[k].mid(SerialAddr, 16) : (serials[int(k)].toLatin1() + QByteArray(16, ' ')).left(16);
    expected.replace(SerialAddr, 16, serial);
    expected.replace(StampAddr, Layout::WriteTimeSize, row.Memory(k).mid(StampAddr, Layout::WriteTimeSize));
    QCOMPARE(row.Memory(k), expected);
    QCOMPARE(QFileInfo::exists(r.BackupPath), backup);
    // The backup is a data file; the radio's memory sits in it at Layout::RadioStart.
    if (backup) QCOMPARE(ReadFile(r.BackupPath).mid(Layout::RadioStart, Layout::RadioSize), before[k]);
  }
  // Done and Failed count the radios over the whole run.
  QCOMPARE(run.Done(), 3);
  QCOMPARE(run.Failed(), 0);
  // The user's document is as it was.
  QVERIFY(AppState.Image == programming);
  const QStringList log = LogLines(options.LogPath);
  // One header line and one row per radio.
  QCOMPARE(log.size(), 4);
  // The last row begins with the fake clock's time, the radio number, the device and the model.
  QVERIFY(log[3].startsWith("2026-05-09 08:07:06,3,/dev/fake,ZL-6405s"));
  QVERIFY(log[3].contains(",fleet.dat," + Fingerprint(row.Memory(2)) + ","));
}

void TstFleet::OtherModelRefusedOthersProgrammed_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<bool>("force");
  QTest::addColumn<int>("answer");   // to the question; -1: no question expected
  QTest::addColumn<TFleetOutcome>("outcome");
  // An answer of -1 means no question may be asked. With force, a known other model is programmed
  // without a question. An unknown model code is refused even with force.
  QTest::newRow("other model, declined") << QByteArray("5405") << false << 0 << TFleetOutcome::ModelRefused;
  QTest::newRow("other model, answered Yes") << QByteArray("5405") << false << 1 << TFleetOutcome::Programmed;
  QTest::newRow("other model, forced") << QByteArray("5405") << true << -1 << TFleetOutcome::Programmed;
  QTest::newRow("unknown model, forced") << QByteArray("9999") << true << -1 << TFleetOutcome::ModelRefused;
}

void TstFleet::OtherModelRefusedOthersProgrammed() {
  QFETCH(QByteArray, code);
  QFETCH(bool, force);
  QFETCH(int, answer);
  QFETCH(TFleetOutcome, outcome);
  // Only the middle radio reports another model; its neighbours must be programmed either way.
  TRow row({Uhf("R1"), OfModel(code, "R2"), Uhf("R3")});
  TFleetOptions options;
  options.Force = force;
  options.LogPath = row.State.Path("fleet.csv");
  TFleetRun run(row.Link, AppState.Document, options);
  int asked = 0;
  // Agrees only when asked about this radio's code with non-empty details and the row's answer is
  // 1.
  run.ForceQuestion = [&](const QString &radioCode, const QString &details) {
    ++asked;
    return radioCode == code && !details.isEmpty() && answer == 1;
  };
  const QByteArray second = row.Memory(1);
  std::vector<TFleetResult> results;
  for (size_t k = 0; k < 3; ++k) {
    row.Current = k;
    results.push_back(run.ProgramRadio());
  }
  // The question comes once, for the middle radio, and never when force is set.
  QCOMPARE(asked, answer < 0 ? 0 : 1);
  QVERIFY(results[0].Ok() && results[2].Ok());
  QCOMPARE(results[1].Outcome, outcome);
  if (outcome != TFleetOutcome::Programmed) {
    // A refused radio must hold exactly the bytes it had before.
    QCOMPARE(row.Memory(1), second);   // nothing written
    QVERIFY(results[1].Text.contains("nothing written"));
  }
  // A refused radio counts as failed; one that was programmed does not.
  QCOMPARE(run.Failed(), outcome == TFleetOutcome::Programmed ? 0 : 1);
  const QStringList log = LogLines(options.LogPath);
  // The log has a row for every radio, refused or not.
  QCOMPARE(log.size(), 4);
  // Row 2 is the middle radio's row; it says nothing was written only when the radio was refused.
  QCOMPARE(log[2].contains("nothing written"), outcome != TFleetOutcome::Programmed);
}

void TstFleet::BrokenWriteInTheMiddleRadio() {
  TRadioFaults stops;
  stops.StopAfterBlocks = 20;
  stops.StopFromSession = 2;   // the identity read goes through, the write stops after 20 blocks
  // The faults apply only to the middle radio; the others answer normally.
  TRow row({Uhf("R1"), {stops, Radio("6405", "R2", 9)}, Uhf("R3")});
  TFleetOptions options;
  options.SerialMode = TFleetSerialMode::Number;
  options.FirstSerial = QStringLiteral("N01");
  options.LogPath = row.State.Path("fleet.csv");
  TFleetRun run(row.Link, AppState.Document, options);
  std::vector<TFleetResult> results;
  for (size_t k = 0; k < 3; ++k) {
    row.Current = k;
    results.push_back(run.ProgramRadio());
  }
  QCOMPARE(results[1].Outcome, TFleetOutcome::Broken);
  // The expected text is built with 20 and 21, matching a write that stopped after 20 blocks.
  QVERIFY2(results[1].Text.contains(BrokenWriteText(20, 21)), qPrintable(results[1].Text));
  QVERIFY(results[2].Ok());
  // The broken radio may hold N02: the next radio gets a number of its own.
  QCOMPARE(results[0].SerialAfter, "N01");
  // N02 was spent on the broken radio, so the third radio gets N03.
  QCOMPARE(results[2].SerialAfter, "N03");
  // The broken radio counts as failed, not as done.
  QCOMPARE(run.Done(), 2);
  QCOMPARE(run.Failed(), 1);
  // The log row holds at least the first 20 characters of the same text.
  QVERIFY(LogLines(options.LogPath)[2].contains(BrokenWriteText(20, 21).left(20)));
}

void TstFleet::SameRadioAnsweringTwice_data() {
  QTest::addColumn<TFleetSerialMode>("mode");
  QTest::addColumn<bool>("again");
  // Declining the repeat in Number mode must not use up a serial number.
  QTest::newRow("kept serial, left alone") << TFleetSerialMode::Keep << false;
  QTest::newRow("kept serial, programmed again on Yes") << TFleetSerialMode::Keep << true;
  QTest::newRow("numbered, left alone: no number spent") << TFleetSerialMode::Number << false;
}

void TstFleet::SameRadioAnsweringTwice() {
  QFETCH(TFleetSerialMode, mode);
  QFETCH(bool, again);
  TRow row({Uhf("R1"), Uhf("R2")});
  TFleetOptions options;
  options.SerialMode = mode;
  options.FirstSerial = QStringLiteral("N1");
  TFleetRun run(row.Link, AppState.Document, options);
  QStringList asked;
  // Gets the serial the radio holds after the first programming: its own in Keep mode, the first
  // number in Number mode.
  run.SameRadioQuestion = [&](const QString &serial) {
    asked << serial;
    return again;
  };
  QVERIFY(run.ProgramRadio().Ok());
  const QByteArray programmed = row.Memory(0);
  // Current is still 0, so the radio just programmed answers again.
  const TFleetResult twice = run.ProgramRadio();   // nobody swapped the radio
  QCOMPARE(asked, QStringList{mode == TFleetSerialMode::Keep ? "R1" : "N1"});
  // Declining gives Skipped and leaves the memory as it was.
  QCOMPARE(twice.Outcome, again ? TFleetOutcome::Programmed : TFleetOutcome::Skipped);
  if (!again) QCOMPARE(row.Memory(0), programmed);
  row.Current = 1;
  const TFleetResult next = run.ProgramRadio();
  QVERIFY(next.Ok());
  // A repeat that was programmed takes radio number 2, so the next radio is 3. A skip takes no
  // number, so the next radio is 2.
  QCOMPARE(next.Radio, again ? 3 : 2);
  // The skip spent no number: the next radio gets N2, not N3.
  if (mode == TFleetSerialMode::Number) QCOMPARE(next.SerialAfter, "N2");
}

void TstFleet::VerifyDifference() {
  TRow row({Uhf("R1")});
  // Flips a bit in the byte after the serial field's start once the write ends, so the verify read
  // finds it.
  row.CorruptAfterWrite = SerialAddr + 1;
  TFleetRun run(row.Link, AppState.Document, TFleetOptions());
  const TFleetResult r = run.ProgramRadio();
  QCOMPARE(r.Outcome, TFleetOutcome::VerifyFailed);
  // Exactly one difference is reported, and its text holds SerialAddr as 0x with four hex digits.
  QCOMPARE(r.Differences.size(), 1);
  QVERIFY(r.Differences[0].contains(QStringLiteral("0x%1").arg(SerialAddr, 4, 16, QChar('0'))));
  QCOMPARE(run.Failed(), 1);
}

void TstFleet::BackupsByRadio() {
  // Two radios with one serial number backed up in the same second: two files, none replaced.
  TRow row({Uhf("TWIN"), Uhf("TWIN", 9)});
  TFleetOptions options;
  options.BackupDir = row.State.Path("backups");
  TFleetRun run(row.Link, AppState.Document, options);
  const TFleetResult a = run.ProgramRadio();
  row.Current = 1;
  const TFleetResult b = run.ProgramRadio();
  QVERIFY(a.Ok() && b.Ok());
  // The backup name is built from model, band, serial and the fake clock's time.
  QCOMPARE(QFileInfo(a.BackupPath).fileName(), "ZL6405sUHF-TWIN-20260509-080706.dat");
  // The second backup has the same name, so it gets a -2 suffix instead of replacing the first.
  QCOMPARE(QFileInfo(b.BackupPath).fileName(), "ZL6405sUHF-TWIN-20260509-080706-2.dat");
  // A folder that cannot be made refuses the run before a radio is touched.
  WriteFile(row.State.Path("file"), "x");
  options.BackupDir = row.State.Path("file/sub");
  QVERIFY(!TFleetRun(row.Link, AppState.Document, options).Check().isEmpty());
}

QTEST_GUILESS_MAIN(TstFleet)
#include "tst_fleet.moc"
