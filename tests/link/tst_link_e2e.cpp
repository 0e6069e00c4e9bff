// End to end over pseudo-terminals: the command-line tool and the engines against the virtual
// radio, with the real serial code and the real timer intervals.
#include "LinkSupport.h"
#include "TestSupport.h"
#include "cli/CliCommon.h"
#include "cli/CliSupport.h"
#include "core/Language.h"
#include "image/DataFile.h"
#include "image/ImageRoutines.h"
#include "link/LinkClock.h"
#include "link/LinkEngine.h"
#include "link/SerialPort.h"
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>

namespace {
const QString ComError = QStringLiteral("Please check all connections");   // built-in texts
const QString ModError = QStringLiteral("Model Type Wrong");
}

class TstLinkE2e : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void ReadWholeRadio();
  void WriteThenRead();
  void OtherModel_data();
  void OtherModel();
  void Faults_data();
  void Faults();
  void PortCannotOpen_data();
  void PortCannotOpen();
  void HangUpDuringHandshake_data();
  void HangUpDuringHandshake();
  void ArgumentsCheckedFirst_data();
  void ArgumentsCheckedFirst();
  void PortsThroughSettings();
  void LinkLogOfARead();
  void LinkLogRefusals_data();
  void LinkLogRefusals();
  void NewPasswordTravelsScrambled();
  void DiffFiles();
  void DiffFileWithRadio();
  void BackupAndVerify();
  void SafeWriteFaults_data();
  void SafeWriteFaults();
  void InterruptGivesPortBack_data();
  void InterruptGivesPortBack();
};

void TstLinkE2e::initTestCase() { QVERIFY(DefaultCli().Ready); }

void TstLinkE2e::ReadWholeRadio() {
  const QByteArray memory = PatternMemory();
  TVirtualRadio radio({}, memory);
  QVERIFY(!radio.Device.isEmpty());
  QTemporaryDir dir;
  const QString out = dir.filePath("read.dat");
  const TRun r = RunCli({"read", "--port", radio.Device, "-o", out});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  const QByteArray file = ReadFile(out);
  QCOMPARE(file.size(), DataFileSize);
  QCOMPARE(file.mid(16, 368), memory);
  QCOMPARE(file.mid(384, 48), QByteArray(48, '\0'));
  QVERIFY(r.Err.contains("read: 46/46 blocks"));
  QVERIFY(r.Out.contains("450 - 470MHz"));
}

namespace {
// One line of a link log: time, direction, phase, bytes in hex or a note.
struct TLogLine {
  qint64 Ms;
  QString Direction, Phase, Body;
};

QList<QList<TLogLine>> LogTransfers(const QByteArray &text) {
  QList<QList<TLogLine>> transfers;
  static const QRegularExpression line("^ *(\\d+) ms  (->|<-|--|==)  (\\S+) +(.*)$");
  for (const QString &l : QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts)) {
    if (l.startsWith("# ")) {
      transfers.append(QList<TLogLine>());
      continue;
    }
    const QRegularExpressionMatch m = line.match(l);
    if (!m.hasMatch() || transfers.isEmpty()) return {};
    transfers.last().append({m.captured(1).toLongLong(), m.captured(2), m.captured(3), m.captured(4)});
  }
  return transfers;
}
}

// A read over the virtual radio leaves in the log every frame in the order it travelled: the
// handshake byte by byte, the identification, the 46 block commands with their acknowledgements,
// the end; what came back is the radio's replies, byte for byte. A second command adds its own.
void TstLinkE2e::LinkLogOfARead() {
  const QByteArray memory = PatternMemory();
  TVirtualRadio radio({}, memory);
  QVERIFY(!radio.Device.isEmpty());
  QTemporaryDir dir;
  const QString log = dir.filePath("link.log");
  TRun r = RunCli({"--log-link", log, "read", "--port", radio.Device, "-o", dir.filePath("a.dat")});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  r = RunCli({"read", "--port", radio.Device, "-o", dir.filePath("b.dat"), "--log-link=" + log});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  const QByteArray text = ReadFile(log);
  QVERIFY(text.startsWith("# read on " + radio.Device.toUtf8() + ", "));
  const QList<QList<TLogLine>> transfers = LogTransfers(text);
  QCOMPARE(transfers.size(), 2);

  QList<QByteArray> expectedSent;
  for (const char c : Frame::Handshake) expectedSent << QByteArray(1, c);
  expectedSent << QByteArray(1, Frame::Identify) << QByteArray(1, Frame::Ack);
  QByteArray expectedReceived(1, Frame::Ack);
  for (int addr = 0; addr < Frame::EndAddr; addr += Frame::BlockSize) {
    expectedSent << Frame::BlockCommand(Frame::Read, addr) << QByteArray(1, Frame::Ack);
    expectedReceived += QByteArray(1, Frame::Ack) + Frame::BlockCommand(Frame::Write, addr) + memory.mid(addr, Frame::BlockSize);
  }
  expectedReceived += QByteArray(1, Frame::Ack);
  expectedSent << QByteArray(1, Frame::End);
  for (const QList<TLogLine> &lines : transfers) {
    QList<QByteArray> sent;
    QByteArray received;
    qint64 last = 0;
    for (const TLogLine &l : lines) {
      QVERIFY2(l.Ms >= last, qPrintable(l.Body));
      last = l.Ms;
      const QByteArray bytes = QByteArray::fromHex(l.Body.toLatin1());
      if (l.Direction == "->") sent << bytes;
      if (l.Direction == "<-") received += bytes;
      // Each frame in the phase the engine was in.
      if (bytes == Frame::BlockCommand(Frame::Read, 0)) QCOMPARE(l.Phase, QString("transfer"));
      if (l.Direction == "->" && bytes == QByteArray(1, Frame::Identify)) QCOMPARE(l.Phase, QString("identify"));
      if (l.Direction == "->" && sent.size() <= Frame::Handshake.size()) QCOMPARE(l.Phase, QString("handshake"));
    }
    QCOMPARE(sent, expectedSent);
    // The handshake's acknowledgement, the identification reply (model code first), the rest.
    QCOMPARE(received.left(1), QByteArray(1, Frame::Ack));
    QCOMPARE(received.mid(1, 5), QByteArray("P6405"));
    QCOMPARE(received.size(), 1 + Frame::IdentLen + expectedReceived.size() - 1);
    QCOMPARE(received.mid(1 + Frame::IdentLen), expectedReceived.mid(1));
    const auto outcome = std::find_if(lines.cbegin(), lines.cend(), [](const TLogLine &l) { return l.Direction == "=="; });
    QVERIFY(outcome != lines.cend());
    QVERIFY2(outcome->Body.startsWith("outcome: completed. "), qPrintable(outcome->Body));
  }
}

// A log that would spoil a data file, or cannot be made, is refused before the radio is touched;
// a command without a port takes no link log.
void TstLinkE2e::LinkLogRefusals_data() {
  QTest::addColumn<QStringList>("args");   // @dat: a data file, @dir: a folder
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("message");
  QTest::newRow("the log is the data file written") << QStringList{"write", "--port", "@dir/none", "@dat", "--log-link", "@dat"}
                                                    << int(ExitFile) << "it is the input";
  QTest::newRow("the log is a folder") << QStringList{"--log-link", "@dir", "read", "--port", "@dir/none", "-o", "@dir/b.dat"}
                                       << int(ExitFile) << "Cannot save the link log";
  QTest::newRow("a command without a port") << QStringList{"--log-link", "@dir/x.log", "info", "@dat"} << int(ExitUsage)
                                            << "info has no option \"--log-link\"";
  QTest::newRow("without its file") << QStringList{"read", "--port", "@dir/none", "-o", "@dir/b.dat", "--log-link"}
                                    << int(ExitUsage) << "option --log-link needs a value";
  QTest::newRow("given twice") << QStringList{"--log-link", "@dir/x.log", "read", "-o", "@dir/b.dat", "--log-link", "@dir/y.log"}
                               << int(ExitUsage) << "option --log-link is given more than once";
}

void TstLinkE2e::LinkLogRefusals() {
  QFETCH(QStringList, args);
  QTemporaryDir dir;
  const QString dat = PatternFile(dir, "UHF", PatternMemory());
  QVERIFY(!dat.isEmpty());
  const QByteArray before = ReadFile(dat);
  args.replaceInStrings("@dat", dat).replaceInStrings("@dir", dir.path());
  const TRun r = RunCli(args);
  QTEST(r.Exit, "code");
  QFETCH(QString, message);
  QVERIFY2(r.Err.contains(message) && r.Err.count('\n') == 1, qPrintable(r.Err));
  QCOMPARE(ReadFile(dat), before);
  QVERIFY(!QFile::exists(dir.filePath("b.dat")) && !QFile::exists(dir.filePath("x.log")));
}

void TstLinkE2e::WriteThenRead() {
  QTemporaryDir dir;
  const QByteArray pattern = PatternMemory();
  const QString file = PatternFile(dir, "UHF", pattern);
  QVERIFY(!file.isEmpty());
  TVirtualRadio radio;   // its own plausible memory
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  TRun r = RunCli({"write", "--port", radio.Device, file});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  const QDateTime after = QDateTime::currentDateTime().addSecs(1);
  QCOMPARE(ReadFile(file).mid(16, 368), pattern);   // the file is not touched

  const QString back = dir.filePath("back.dat");
  r = RunCli({"read", "--port", radio.Device, "-o", back});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  const QByteArray read = ReadFile(back).mid(16, 368);
  // The written bytes come back; the identity block names the program's model and band, and
  // the write time is the time of the write.
  QCOMPARE(read.mid(320, 8), QByteArray("P6405\xF4\0\0", 8));
  const QDateTime stamped = WriteTimeOf(read);
  QVERIFY2(stamped >= before && stamped <= after, qPrintable(stamped.toString()));
  QByteArray expected = pattern;
  expected.replace(352, 7, read.mid(352, 7));
  QCOMPARE(read, expected);
  QCOMPARE(radio.Memory(), expected);
}

void TstLinkE2e::OtherModel_data() {
  QTest::addColumn<bool>("force");
  QTest::newRow("without --force") << false;
  QTest::newRow("with --force") << true;
}

void TstLinkE2e::OtherModel() {
  QFETCH(bool, force);
  QTemporaryDir dir;
  const QByteArray uhf = PatternMemory();
  const QString file = PatternFile(dir, "UHF", uhf);
  const QByteArray vhf = PatternMemory("5405", 242);
  TVirtualRadio radio({"--model", "5405"}, vhf);
  QStringList args{"write", "--port", radio.Device, file};
  if (force) args << "--force";
  const TRun r = RunCli(args);
  const QByteArray after = radio.Memory();
  if (!force) {
    QCOMPARE(r.Exit, int(ExitModel));
    QVERIFY(r.Err.contains("--force"));
    QCOMPARE(after, vhf);
    return;
  }
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  QCOMPARE(after.mid(320, 8), QByteArray("P6405\xF4\0\0", 8));
  QCOMPARE(after.left(352), uhf.left(352));
}

void TstLinkE2e::Faults_data() {
  QTest::addColumn<QStringList>("switches");
  QTest::addColumn<bool>("write");
  QTest::addColumn<int>("exit");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("newBlocks");   // a broken write: blocks the radio took, checked in its memory
  const QString none;
  QTest::newRow("read, silent radio") << QStringList{"--silent"} << false << int(ExitNoAnswer) << ComError << -1;
  QTest::newRow("read, model 9999") << QStringList{"--model", "9999"} << false << int(ExitModel) << ModError << -1;
  QTest::newRow("read, no reply after block 10") << QStringList{"--stop-after", "10"} << false << int(ExitBroken) << ComError << -1;
  QTest::newRow("read, acknowledgement 0x15") << QStringList{"--ack", "0x15"} << false << int(ExitBroken) << ComError << -1;
  QTest::newRow("read, cable pulled after 200 bytes") << QStringList{"--pull-after", "200"} << false << int(ExitBroken) << ComError << -1;
  QTest::newRow("read, stray byte") << QStringList{"--stray-byte", "0x55"} << false << int(ExitOk) << none << -1;
  QTest::newRow("read, junk headers") << QStringList{"--junk-headers"} << false << int(ExitOk) << none << -1;
  // More bytes than a data reply holds: where the block starts is unknown, nothing is kept.
  QTest::newRow("read, 40 extra bytes") << QStringList{"--extra-bytes", "40"} << false << int(ExitBroken) << ComError << -1;
  // A stray byte before a data reply: the read starts again and gets every block in its place.
  for (const int block : {0, 22, 45})
    QTest::addRow("read, stray byte before block %d", block)
        << QStringList{"--stray-byte", "0x06", "--stray-block", QString::number(block), "--stray-sessions", "1"}
        << false << int(ExitOk) << none << -1;
  QTest::newRow("read, stray byte before block 22 every time")
      << QStringList{"--stray-byte", "0x06", "--stray-block", "22"} << false << int(ExitBroken) << ComError << -1;
  QTest::newRow("read, line paced at 2400 baud") << QStringList{"--paced", "--turnaround", "2"} << false << int(ExitOk) << none << -1;
  QTest::newRow("write, silent radio") << QStringList{"--silent"} << true << int(ExitNoAnswer) << ComError << -1;
  QTest::newRow("write, model 9999") << QStringList{"--model", "9999"} << true << int(ExitModel) << ModError << -1;
  // A broken write says what the radio holds now.
  // The block sent last may or may not be in the radio: it went out, its answer did not come.
  QTest::newRow("write, no reply to the first block")
      << QStringList{"--stop-after", "0"} << true << int(ExitBroken)
      << "The radio holds perhaps block 1 of the new data; its old data after that. Write the data again." << 0;
  QTest::newRow("write, no reply after block 10")
      << QStringList{"--stop-after", "10"} << true << int(ExitBroken)
      << "The radio holds the new data up to block 10 and perhaps block 11; its old data after that. Write the data "
         "again." << 10;
  QTest::newRow("write, cable pulled after 100 bytes") << QStringList{"--pull-after", "100"} << true << int(ExitBroken) << ComError << -1;
}

void TstLinkE2e::Faults() {
  QFETCH(QStringList, switches);
  QFETCH(bool, write);
  QFETCH(int, exit);
  QFETCH(QString, message);
  QFETCH(int, newBlocks);
  QTemporaryDir dir;
  const QByteArray memory = PatternMemory();
  TVirtualRadio radio(switches, memory);
  QVERIFY(!radio.Device.isEmpty());
  QString file = dir.filePath("out.dat");
  const QByteArray written = PatternMemory("6405", 245, 13);   // another pattern than the radio's
  if (write) {
    file = PatternFile(dir, "UHF", written);
    QVERIFY(!file.isEmpty());
  }
  const QByteArray fileBefore = ReadFile(file);
  const TRun r = write ? RunCli({"write", "--port", radio.Device, file}) : RunCli({"read", "--port", radio.Device, "-o", file});
  QVERIFY2(r.Exit == exit, qPrintable(r.Err));
  const QStringList errors = r.Err.split('\n', Qt::SkipEmptyParts).filter("zl6405s-cli:");
  if (exit == ExitOk) {
    QVERIFY(errors.isEmpty());
    if (!write) QCOMPARE(ReadFile(file).mid(16, 368), memory);
    return;
  }
  // One line says what went wrong, with the message the program shows.
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
  if (exit != ExitModel) QVERIFY2(errors.first().contains(ComError), qPrintable(errors.first()));
  QVERIFY(!errors.first().contains("part of the new data"));
  if (newBlocks >= 0) {
    const int split = newBlocks * 8;
    const QByteArray after = radio.Memory();
    QCOMPARE(after.left(split), written.left(split));
    QCOMPARE(after.mid(split), memory.mid(split));
  }
  // A failed read writes no file; a failed write leaves its file alone, and a refused radio too.
  QCOMPARE(ReadFile(file), fileBefore);
  if (exit == ExitModel || exit == ExitNoAnswer) QCOMPARE(radio.Memory(), memory);
}

void TstLinkE2e::PortCannotOpen_data() {
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("reason");
  QTest::newRow("port held by another program") << "held" << "in use by another program";
  QTest::newRow("missing device") << "/dev/no-such-port" << "No such file or directory";
  QTest::newRow("port without a device") << "COM14" << "COM14 has no device";
  QTest::newRow("not a port name") << "PORTX" << "not a port name";
}

void TstLinkE2e::PortCannotOpen() {
  QFETCH(QString, port);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  TVirtualRadio radio({"--verbose"});
  TPosixSerialPort holder;   // another program, holding the radio's port
  if (port == "held") {
    QString why;
    QVERIFY2(holder.Open(radio.Device, &why), qPrintable(why));
    port = radio.Device;
  }
  const TRun r = RunCli({"read", "--port", port, "-o", dir.filePath("x.dat")});
  QCOMPARE(r.Exit, int(ExitPort));
  QVERIFY2(r.Err.contains(reason), qPrintable(r.Err));
  QVERIFY(!r.Err.contains(ComError));   // not reported as a radio that does not answer
  QVERIFY(!QFile::exists(dir.filePath("x.dat")));
  radio.Stop();
  QVERIFY(!radio.Process.readAllStandardError().contains("handshake"));
}

void TstLinkE2e::HangUpDuringHandshake_data() {
  QTest::addColumn<bool>("write");
  QTest::newRow("read") << false;
  QTest::newRow("write") << true;
}

void TstLinkE2e::HangUpDuringHandshake() {
  // The radio's end of the line closes after three bytes of the handshake: the port did open,
  // so the tool reports a broken link or a silent radio (which one depends on whether the rest
  // of the handshake was still written), never a port that cannot be opened.
  QFETCH(bool, write);
  QTemporaryDir dir;
  TVirtualRadio radio({"--pull-after", "3"});
  QVERIFY(!radio.Device.isEmpty());
  QString file = dir.filePath("out.dat");
  if (write) {
    file = PatternFile(dir, "UHF", PatternMemory());
    QVERIFY(!file.isEmpty());
  }
  const TRun r = write ? RunCli({"write", "--port", radio.Device, file}) : RunCli({"read", "--port", radio.Device, "-o", file});
  QVERIFY2(r.Exit == ExitBroken || r.Exit == ExitNoAnswer, qPrintable(r.Err));
  QVERIFY2(r.Err.contains(ComError), qPrintable(r.Err));
  QVERIFY2(!r.Err.contains("cannot open"), qPrintable(r.Err));
  if (write && r.Exit == ExitBroken) QVERIFY2(r.Err.contains("unchanged"), qPrintable(r.Err));
}

void TstLinkE2e::ArgumentsCheckedFirst_data() {
  QTest::addColumn<QStringList>("args");   // RADIO: the virtual radio's device; DIR: a scratch folder
  QTest::addColumn<int>("exit");
  QTest::addColumn<QString>("message");
  QTest::newRow("read, empty --port") << QStringList{"read", "--port", "", "-o", "DIR/a.dat"} << int(ExitUsage) << "--port needs";
  QTest::newRow("read, empty --port=") << QStringList{"read", "--port=", "-o", "DIR/a.dat"} << int(ExitUsage) << "--port needs";
  QTest::newRow("write, empty --port") << QStringList{"write", "--port", "", "DIR/UHF.dat"} << int(ExitUsage) << "--port needs";
  QTest::newRow("read -o into a missing folder") << QStringList{"read", "--port", "RADIO", "-o", "DIR/none/a.dat"}
                                                 << int(ExitFile) << "does not exist";
  QTest::newRow("read -o onto a folder") << QStringList{"read", "--port", "RADIO", "-o", "DIR"} << int(ExitFile)
                                         << "it is a folder";
  QTest::newRow("read -o below a file") << QStringList{"read", "--port", "RADIO", "-o", "DIR/UHF.dat/a.dat"}
                                        << int(ExitFile) << "is not a folder";
  QTest::newRow("read -o onto a device") << QStringList{"read", "--port", "RADIO", "-o", "/dev/null"} << int(ExitFile)
                                         << "not a regular file";
  QTest::newRow("read -o into a read-only file system") << QStringList{"read", "--port", "RADIO", "-o", "/proc/a.dat"}
                                                        << int(ExitFile) << "no file can be created in /proc";
}

void TstLinkE2e::ArgumentsCheckedFirst() {
  QFETCH(QStringList, args);
  QFETCH(int, exit);
  QFETCH(QString, message);
  QTemporaryDir dir;
  QVERIFY(!PatternFile(dir, "UHF", PatternMemory()).isEmpty());
  TVirtualRadio radio({"--verbose"});
  QVERIFY(!radio.Device.isEmpty());
  for (QString &a : args) a.replace("RADIO", radio.Device).replace("DIR", dir.path());
  // A copy of the tool whose default port is the radio: an empty --port must not fall back to it.
  const TCliCopy tool("[SysInfo]\nCom=COM1\n[Ports]\nCOM1=" + radio.Device.toLocal8Bit() + "\n");
  QVERIFY(tool.Ready);
  const TRun r = tool.Run(args);
  QCOMPARE(r.Exit, exit);
  QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
  // The radio was never touched, and no file appeared.
  radio.Stop();
  QVERIFY(!radio.Process.readAllStandardError().contains("handshake"));
  QVERIFY(!QFile::exists(dir.filePath("a.dat")));
  QVERIFY(!QFile::exists(dir.filePath("none")));
}

void TstLinkE2e::PortsThroughSettings() {
  // A copy of the tool in a directory of its own reads its own SysInfo.Ini.
  QTemporaryDir dir;
  const TCliCopy tool("; kept as it is\r\n[SysInfo]\r\nCom=COM7\r\n");
  QVERIFY(tool.Ready);
  TVirtualRadio radio;
  TRun r = tool.Run({"ports", "--set", "COM13=" + radio.Device});
  QCOMPARE(r.Exit, int(ExitOk));
  QVERIFY2(r.Out.contains(QStringLiteral("COM13   present  %1  (selected)").arg(radio.Device)), qPrintable(r.Out));
  QCOMPARE(tool.Settings(),
           QByteArray("; kept as it is\r\n[SysInfo]\r\nCom=COM7\r\n[Ports]\r\nCOM13=" + radio.Device.toLocal8Bit() + "\r\n"));
  // The port name reaches the virtual radio through the override, with or without --port.
  r = tool.Run({"read", "--port", "com13", "-o", dir.filePath("a.dat")});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  r = tool.Run({"read", "-o", dir.filePath("b.dat")});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  QVERIFY(r.Out.contains("COM13 (" + radio.Device + ")"));
}

void TstLinkE2e::NewPasswordTravelsScrambled() {
  TFreshState state;
  TMsgScript msgs;
  TVirtualRadio radio;
  AppState.Image.SetBytes(Layout::NewPassword, "NEWPASS1");
  AppState.NewPassword = true;
  const QByteArray stored = AppState.Image.Bytes(Layout::RadioPassword, 8);
  TPosixSerialPort port;
  TRealLinkClock clock;
  TWriteEngine engine(port, clock);
  engine.SetDevice(radio.Device);
  QVERIFY(engine.Show());
  engine.Start();
  QVERIFY(QTest::qWaitFor([&] { return engine.Outcome() != TLinkOutcome::Running; }, 30000));
  QCOMPARE(msgs.Texts(), QStringList{Messages.WriteOk});
  engine.ClosePort();
  const QByteArray memory = radio.Memory();
  // "NEWPASS1" scrambled: N ^ 0x9B, then every later character ^ N.
  QCOMPARE(memory.mid(328, 8), QByteArray::fromHex("d50b191e0f1d1d7f"));
  QCOMPARE(AppState.Image.Bytes(Layout::RadioPassword, 8), stored);
  QCOMPARE(memory.mid(320, 8), AppState.Image.Bytes(Layout::Ident, 8));
}


void TstLinkE2e::DiffFiles() {
  QTemporaryDir dir;
  QByteArray memory = PatternMemory();
  const QString a = PatternFile(dir, "UHF", memory);
  QVERIFY(!a.isEmpty());
  QVERIFY(QFile::copy(a, dir.filePath("b.dat")));
  TRun r = RunCli({"diff", a, dir.filePath("b.dat")});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  QVERIFY(r.Out.contains("hold the same programming"));

  memory[TFunctionByte::Squelch - 16] = char(3);
  memory[Layout::WriteTime - 16 + 3] = char(12);   // the write time's day: not a difference
  const QString c = dir.filePath("UHF.dat");
  QVERIFY(!PatternFile(dir, "UHF", memory).isEmpty());
  r = RunCli({"diff", dir.filePath("b.dat"), c});
  QCOMPARE(r.Exit, int(ExitDifferent));
  QCOMPARE(r.Out.split('\n', Qt::SkipEmptyParts).mid(2), QStringList{"Squelch level 5 \u2192 3"});

  r = RunCli({"diff", a, dir.filePath("missing.dat")});
  QCOMPARE(r.Exit, int(ExitFile));
  QVERIFY(r.Out.isEmpty());
}

void TstLinkE2e::DiffFileWithRadio() {
  QTemporaryDir dir;
  const QByteArray memory = PatternMemory();
  const QString file = PatternFile(dir, "UHF", memory);
  QVERIFY(!file.isEmpty());
  QByteArray radioMemory = memory;
  radioMemory.replace(32, 4, QByteArray::fromHex("00750246"));   // channel 2 RX 460.27500
  TVirtualRadio radio({}, radioMemory);
  QVERIFY(!radio.Device.isEmpty());
  TRun r = RunCli({"diff", file, "--port", radio.Device});
  QCOMPARE(r.Exit, int(ExitDifferent));
  const QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
  QVERIFY2(lines.filter(QRegularExpression("^Channel 2 \\(empty\\) \u2192 460.27500$")).size() == 1, qPrintable(r.Out));
  QCOMPARE(radio.Memory(), radioMemory);   // the radio was only read

  TVirtualRadio same({}, memory);
  r = RunCli({"diff", "--port", same.Device, file});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Out + r.Err));
  QCOMPARE(same.Memory(), memory);

  TVirtualRadio silent({"--silent"});
  r = RunCli({"diff", file, "--port", silent.Device});
  QCOMPARE(r.Exit, int(ExitNoAnswer));
}

void TstLinkE2e::BackupAndVerify() {
  QTemporaryDir dir;
  const QByteArray old = PatternMemory();
  const QByteArray written = PatternMemory("6405", 245);
  const QString file = PatternFile(dir, "UHF", written);
  QVERIFY(!file.isEmpty());
  const QString backups = dir.filePath("backups/radios");   // made, parents and all
  TVirtualRadio radio({}, old);
  const TRun r = RunCli({"write", "--port", radio.Device, "--backup", backups, "--verify", file});
  QVERIFY2(r.Exit == ExitOk, qPrintable(r.Err));
  QVERIFY(r.Out.contains("verified"));
  const QStringList saved = QDir(backups).entryList({"*.dat"}, QDir::Files);
  QCOMPARE(saved.size(), 1);
  QVERIFY2(QRegularExpression("^ZL6405sUHF-3AHOVdkry-\\d{8}-\\d{6}\\.dat$").match(saved.first()).hasMatch(), qPrintable(saved.first()));
  QVERIFY(r.Out.contains(saved.first()));
  QCOMPARE(ReadFile(QDir(backups).filePath(saved.first())).mid(16, 368), old);
  const QByteArray after = radio.Memory();
  QCOMPARE(after.left(352), written.left(352));
}

void TstLinkE2e::SafeWriteFaults_data() {
  QTest::addColumn<QStringList>("switches");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("exit");
  QTest::addColumn<bool>("writes");
  QTest::addColumn<QString>("message");
  QTest::newRow("backup read stops: nothing written")
      << QStringList{"--stop-after", "10"} << QStringList{"--backup", "B"} << int(ExitBroken) << false
      << "no backup of the radio: nothing written";
  QTest::newRow("backup folder is a file: the radio untouched")
      << QStringList{} << QStringList{"--backup", "file"} << int(ExitFile) << false << "it is not a folder";
  QTest::newRow("radio stops answering in the verify read")
      << QStringList{"--stop-after", "10", "--stop-session", "2"} << QStringList{"--verify"} << int(ExitVerify) << true
      << "reading it back failed";
  QTest::newRow("backup, write, then the verify read stops")
      << QStringList{"--stop-after", "20", "--stop-session", "3"} << QStringList{"--backup", "B", "--verify"}
      << int(ExitVerify) << true << "reading it back failed";
}

void TstLinkE2e::SafeWriteFaults() {
  QFETCH(QStringList, switches);
  QFETCH(QStringList, options);
  QFETCH(int, exit);
  QFETCH(bool, writes);
  QFETCH(QString, message);
  QTemporaryDir dir;
  const QByteArray old = PatternMemory();
  const QByteArray written = PatternMemory("6405", 245);
  const QString file = PatternFile(dir, "UHF", written);
  QVERIFY(!file.isEmpty());
  QVERIFY(QDir().mkpath(dir.filePath("B")));
  WriteFile(dir.filePath("file"), "x");
  options.replaceInStrings(QRegularExpression("^(B|file)$"), dir.filePath("\\1"));
  TVirtualRadio radio(switches, old);
  const TRun r = RunCli(QStringList{"write", "--port", radio.Device} + options + QStringList{file});
  QVERIFY2(r.Exit == exit, qPrintable(r.Err));
  QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
  const QByteArray after = radio.Memory();
  if (writes) {
    QCOMPARE(after.left(352), written.left(352));
  } else {
    QCOMPARE(after, old);
    QVERIFY(QDir(dir.filePath("B")).isEmpty());
  }
}

QTEST_GUILESS_MAIN(TstLinkE2e)
#include "tst_link_e2e.moc"

namespace {
// The tool as a normal user runs it: root ignores exclusive mode, so as root it runs as nobody,
// with the device and a folder of its own opened to everyone.
void AsNormalUser(QProcess &p, const QTemporaryDir &home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  p.setProcessEnvironment(env);
  if (::geteuid() != 0) return;
  p.setChildProcessModifier([] {
    const gid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(255);
  });
}
}

void TstLinkE2e::InterruptGivesPortBack_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("signal");
  QTest::newRow("read, Ctrl+C") << "read" << SIGINT;
  QTest::newRow("read, closed terminal") << "read" << SIGHUP;
  QTest::newRow("write, SIGTERM") << "write" << SIGTERM;
}

void TstLinkE2e::InterruptGivesPortBack() {
  QFETCH(QString, command);
  QFETCH(int, signal);
  const QByteArray old = PatternMemory();
  // Paced like the cable, with a turnaround: the transfer is still going when the signal comes.
  TVirtualRadio radio({"--paced", "--turnaround", "30", "--verbose"}, old);
  QVERIFY(!radio.Device.isEmpty());
  QTemporaryDir home;
  QVERIFY(QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777)));
  if (::geteuid() == 0) QCOMPARE(::chmod(QFile::encodeName(radio.Device).constData(), 0666), 0);
  const QString data = PatternFile(home, "UHF", PatternMemory("6405", 244, 11));
  QVERIFY(!data.isEmpty());
  const QString out = home.filePath("read.dat");
  const QStringList args = command == "write" ? QStringList{"write", "--port", radio.Device, data}
                                              : QStringList{"read", "--port", radio.Device, "-o", out};

  QProcess tool;
  AsNormalUser(tool, home);
  tool.start(QStringLiteral(ZL_BIN_DIR "/zl6405s-cli"), args);
  QVERIFY(tool.waitForStarted(10000));
  tool.setReadChannel(QProcess::StandardError);   // the progress
  QByteArray err;
  while (!err.contains("10/46 blocks") && tool.waitForReadyRead(20000)) err += tool.readAllStandardError();
  QVERIFY2(err.contains("10/46 blocks"), err.constData());
  QCOMPARE(::kill(pid_t(tool.processId()), signal), 0);
  QVERIFY(tool.waitForFinished(10000));
  err += tool.readAllStandardError();
  QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
  QCOMPARE(tool.exitCode(), 128 + signal);
  QVERIFY2(err.contains("interrupted"), err.constData());
  // The end command reached the radio: it left programming mode.
  QByteArray radioLog;
  QTRY_VERIFY_WITH_TIMEOUT((radioLog += radio.Process.readAllStandardError()).contains("virtual radio: end ("), 5000);

  // At once, a new read by a normal user opens the port and succeeds.
  QProcess again;
  AsNormalUser(again, home);
  again.start(QStringLiteral(ZL_BIN_DIR "/zl6405s-cli"), {"read", "--port", radio.Device, "-o", out});
  QVERIFY(again.waitForFinished(30000));
  QVERIFY2(again.exitCode() == ExitOk, again.readAllStandardError().constData());

  const QByteArray memory = radio.Memory();
  if (command == "read") {
    QCOMPARE(memory, old);
    return;
  }
  // The radio holds the new data up to the last block it acknowledged and its old data after
  // it, and the tool says so (the interrupt waits for the reply to the frame in flight).
  const QByteArray sent = ReadFile(data).mid(16, 368);
  int k = 0;
  while (k < 44 && memory.mid(k * 8, 8) == sent.mid(k * 8, 8)) ++k;   // the write time is stamped in block 44
  QVERIFY2(k >= 10 && k < 44, qPrintable(QString::number(k)));
  QCOMPARE(memory.mid(k * 8), old.mid(k * 8));
  QVERIFY2(QString::fromLocal8Bit(err).simplified().contains(BrokenWriteText(k, k).simplified()), err.constData());
}
