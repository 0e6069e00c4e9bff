// The fault matrix: every fault the virtual radio can play, for a read and for a write through the
// command-line tool, end to end over a pseudo-terminal. Each row says how the tool ends (exit
// status and message), how long it may take at least (the link's own pauses and time-outs) and
// at most, and what is left behind: a failed read writes no file and leaves an existing one
// alone; a failed write leaves the radio holding the new data in as many blocks as it says (the
// block in flight when the line broke may or may not be among them) and its old data after them.
#include "LinkSupport.h"
#include "TestSupport.h"
#include "WriteClaim.h"
#include "image/ImageRoutines.h"
#include "link/LinkProtocol.h"
#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

namespace {
const QString ComError = QStringLiteral("Please check all connections");   // built-in texts
const QString ModError = QStringLiteral("Model Type Wrong");

// The least time each ending takes: the pauses before the handshake, then the time-outs.
constexpr int Started = LinkTime::OpenPause + LinkTime::StartPause + LinkTime::SettlePause;
constexpr int Silent = Started + LinkTime::HeadTime + LinkTime::SilencePause;
constexpr int TimedOut = Started + LinkTime::TryTime;
constexpr int MostMs = 30000;   // far beyond any of them: the tool must not hang

// Bytes on the line (both directions, as --pull-after counts them) up to the end of each part.
constexpr int Handshake = 7 + 1, Identified = Handshake + 1 + 16, Accepted = Identified + 1 + 1;
constexpr int ReadBlock = 4 + 12 + 1 + 1, WriteBlock = 12 + 1;

// The radio's memory and the data written: different patterns, so a block in the wrong place shows.
QByteArray RadioMemory(const QByteArray &code) { return PatternMemory(code, code == "5405" ? 242 : 244); }
const QByteArray Written = PatternMemory("6405", 245, 13);

// A memory whose every block ends in 0x06: the last byte of a data reply pushed back by a stray
// byte then passes for the acknowledgement after it.
QByteArray BlocksEndingInAck() {
  QByteArray m = RadioMemory("6405");
  for (int a = Frame::BlockSize - 1; a < m.size(); a += Frame::BlockSize) m[a] = Frame::Ack;
  return m;
}

// What a read of a memory stores in its file: the memory, function settings brought into range.
QByteArray AsRead(const QByteArray &memory) {
  TImage image;
  image.SetBytes(Layout::RadioStart, memory);
  FixImage(image, quint8(memory[Layout::WireAddress(Layout::IdentBandCode)]));
  return image.Bytes(Layout::RadioStart, Layout::RadioSize);
}
}

class TstLinkFaults : public QObject {
  Q_OBJECT
private slots:
  void Matrix_data();
  void Matrix();
};

void TstLinkFaults::Matrix_data() {
  QTest::addColumn<bool>("write");
  QTest::addColumn<QStringList>("switches");   // the virtual radio's
  QTest::addColumn<QStringList>("options");    // the tool's, beside --port
  QTest::addColumn<QByteArray>("radioCode");   // the model of the radio's memory
  QTest::addColumn<QList<int>>("exits");       // allowed exit statuses
  QTest::addColumn<QString>("message");        // part of the one error line
  QTest::addColumn<int>("leastMs");
  QTest::addColumn<int>("radioBlocks");        // a write: blocks of new data in the radio afterwards
  QTest::addColumn<QByteArray>("memory");      // the radio's memory; empty: the pattern of its model

  const QString none;
  for (const bool write : {false, true}) {
    const char *what = write ? "write" : "read";
    const auto row = [&](const QString &name, const QStringList &switches, const QList<int> &exits, const QString &message,
                         int leastMs, int radioBlocks, const QStringList &options = {}, const QByteArray &code = "6405",
                         const QByteArray &memory = {}) {
      QTest::addRow("%s, %s", what, qPrintable(name))
          << write << switches << options << code << exits << message << leastMs << radioBlocks << memory;
    };
    const auto brokenAfter = [&](int blocks) {
      return write ? QString() : QStringLiteral("broke off after %1 of 46 blocks").arg(blocks);
    };

    row("silent radio", {"--silent"}, {ExitNoAnswer}, "does not answer", Silent, 0);
    // The reply time-outs: 500 ms for the handshake and the identification, 450 ms in the
    // transfer. The first five replies (handshake, identification, the first blocks) come 300 ms
    // late, inside both; the handshake's 700 ms and a transfer reply's 650 ms late, past them.
    // The margins are wide enough for a busy machine.
    row("turnaround 300 ms, inside the time-outs", {"--turnaround", "300", "--turnaround-replies", "1-5"}, {ExitOk}, none,
        Started + 5 * 300, Frame::BlockCount);
    row("turnaround 700 ms, past the handshake's time-out", {"--turnaround", "700", "--turnaround-replies", "1"},
        {ExitNoAnswer}, "does not answer", Silent, 0);
    row("turnaround 650 ms, past the transfer's time-out", {"--turnaround", "650", "--turnaround-replies", "3"},
        {ExitBroken}, brokenAfter(0), TimedOut, 0);
    const int middle = Frame::BlockCount / 2, last = Frame::BlockCount - 1;
    for (const int k : {0, 1, middle, last})
      row(QStringLiteral("no reply after block %1").arg(k), {"--stop-after", QString::number(k)}, {ExitBroken}, brokenAfter(k),
          TimedOut, k);
    // The radio answers block 1 on a paced line after the 450 ms time-out (650 ms, as above, so a
    // busy machine cannot make the answer arrive in time). A write's radio did store that block.
    row("answer to block 1 after the time-out", {"--paced", "--turnaround", "650", "--turnaround-replies", "4"},
        {ExitBroken}, write ? QStringLiteral("perhaps block 1") : brokenAfter(0), TimedOut, write ? 1 : 0);
    row("wrong acknowledgement from the first block", {"--ack", "0x15"}, {ExitBroken}, brokenAfter(0), TimedOut, 0);
    row(QStringLiteral("wrong acknowledgement from block %1").arg(middle),
        {"--ack", "0x15", "--ack-from", QString::number(middle)}, {ExitBroken}, brokenAfter(middle), TimedOut, middle);
    row("stray byte before the handshake acknowledgement", {"--stray-byte", "0x55"}, {ExitOk}, none, Started, Frame::BlockCount);
    if (!write) {
      // Before a data reply: where the block starts is unknown, the read starts again once.
      row("stray byte before block 22 once", {"--stray-byte", "0x06", "--stray-block", "22", "--stray-sessions", "1"}, {ExitOk},
          none, Started + LinkTime::ReTime + LinkTime::StartPause + LinkTime::SettlePause, 0);
      row("stray byte before block 22 every time", {"--stray-byte", "0x06", "--stray-block", "22"}, {ExitBroken},
          brokenAfter(22), TimedOut, 0);
      // The reply's bytes one at a time, as a real line delivers them, and blocks that end in
      // 0x06: twelve bytes complete the reply one byte off and its last byte passes for the
      // acknowledgement. Only the count of the whole read shows the byte too many.
      for (const int k : {0, middle, last}) {
        const QStringList stray{"--trickle", "--stray-byte", "0x55", "--stray-block", QString::number(k)};
        row(QStringLiteral("stray byte before block %1 once, byte by byte, blocks ending in 0x06").arg(k),
            stray + QStringList{"--stray-sessions", "1"}, {ExitOk}, none,
            Started + LinkTime::ReTime + LinkTime::StartPause + LinkTime::SettlePause, 0, {}, "6405", BlocksEndingInAck());
        row(QStringLiteral("stray byte before block %1 every time, byte by byte, blocks ending in 0x06").arg(k), stray,
            {ExitBroken}, ComError, TimedOut, 0, {}, "6405", BlocksEndingInAck());
      }
    }
    row("junk in data reply headers", {"--junk-headers"}, {ExitOk}, none, Started, Frame::BlockCount);
    // Noise after every reply. A read cannot tell it from a stray byte before a data reply and
    // keeps nothing; a write only looks at the first byte of an acknowledgement.
    for (const int n : {10, 40})
      row(QStringLiteral("%1 bytes of noise after every reply (%2 the receive buffer)").arg(n).arg(n < Frame::RxBufSize ? "within" : "beyond"),
          {"--extra-bytes", QString::number(n)}, {write ? ExitOk : ExitBroken}, write ? none : brokenAfter(0),
          write ? Started : TimedOut, Frame::BlockCount);
    // The cable pulled. In the handshake the rest of it may or may not still be written before
    // the device goes: the tool then reports a broken link or a radio that does not answer.
    row("cable pulled in the handshake", {"--pull-after", "3"}, {ExitBroken, ExitNoAnswer}, ComError, Started, 0);
    // In the identification the tool either waits out the reply's time-out (no answer) or sees the
    // device go first (a broken link); which comes first depends on how busy the machine is.
    row("cable pulled in the identification", {"--pull-after", QString::number(Handshake + 7)},
        {ExitNoAnswer, ExitBroken}, ComError, Started, 0);
    const int inBlock10 = Accepted + 10 * (write ? WriteBlock : ReadBlock) + 6;
    // Broken either way; seeing the device go is quicker than the reply's time-out.
    row("cable pulled in block 10", {"--pull-after", QString::number(inBlock10)}, {ExitBroken}, brokenAfter(10), Started, 10);
    // Right after the last block's acknowledgement: the radio holds everything. Whether the
    // tool still sees that acknowledgement and gets the end command out before the device goes
    // is a race; either it completes, or it reports the transfer broken (a write with all, or
    // all but the last, blocks accepted).
    const int end = Accepted + Frame::BlockCount * (write ? WriteBlock : ReadBlock);
    row("cable pulled before the end command", {"--pull-after", QString::number(end)}, {ExitOk, ExitBroken},
        brokenAfter(Frame::BlockCount), Started, Frame::BlockCount);
    row("unknown model 9999", {"--model", "9999"}, {ExitModel}, ModError, Started, 0);
    if (write) {
      row("other model without --force", {"--model", "5405"}, {ExitModel}, "--force", Started, 0, {}, "5405");
      row("other model with --force", {"--model", "5405"}, {ExitOk}, none, Started, Frame::BlockCount, {"--force"}, "5405");
    } else {
      row("other model", {"--model", "5405"}, {ExitOk}, none, Started, 0, {}, "5405");
    }
  }
}

void TstLinkFaults::Matrix() {
  QFETCH(bool, write);
  QFETCH(QStringList, switches);
  QFETCH(QStringList, options);
  QFETCH(QByteArray, radioCode);
  QFETCH(QList<int>, exits);
  QFETCH(QString, message);
  QFETCH(int, leastMs);
  QFETCH(int, radioBlocks);
  QFETCH(QByteArray, memory);
  if (memory.isEmpty()) memory = RadioMemory(radioCode);
  QTemporaryDir dir;
  const QString file = write ? PatternFile(dir, "UHF", Written) : QString();
  if (write) QVERIFY(!file.isEmpty());

  // A read that fails runs twice: into a new file, then over an existing one.
  for (const bool existing : {false, true}) {
    TVirtualRadio radio(switches, memory);
    QVERIFY(!radio.Device.isEmpty());
    QString target = file;
    if (!write) {
      target = dir.filePath(existing ? "existing.dat" : "new.dat");
      if (existing) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(448, 'k')) == 448);
      }
    }
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray fileBefore = ReadFile(target);
    const QStringList args = (write ? QStringList{"write", "--port", radio.Device, target}
                                    : QStringList{"read", "--port", radio.Device, "-o", target}) + options;
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    QElapsedTimer clock;
    clock.start();
    const TRun r = RunCli(args);
    const qint64 took = clock.elapsed();
    const QDateTime ended = QDateTime::currentDateTime().addSecs(1);

    QVERIFY2(exits.contains(r.Exit), qPrintable(QStringLiteral("exit %1: %2").arg(r.Exit).arg(r.Err)));
    QVERIFY2(took >= leastMs && took <= MostMs, qPrintable(QStringLiteral("%1 ms").arg(took)));
    const QStringList errors = r.Err.split('\n', Qt::SkipEmptyParts).filter("zl6405s-cli:");
    if (r.Exit == ExitOk) {
      QVERIFY2(errors.isEmpty(), qPrintable(r.Err));
    } else {
      QCOMPARE(errors.size(), 1);
      QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
      if (r.Exit != ExitModel) QVERIFY2(errors.first().contains(ComError), qPrintable(errors.first()));
    }

    if (!write) {
      if (r.Exit == ExitOk) {
        QCOMPARE(ReadFile(target).mid(16, 368), AsRead(memory));
        break;   // nothing more to learn from a second run
      }
      // No file written, no temporary one left, an existing file as it was.
      QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
      QCOMPARE(ReadFile(target), fileBefore);
      continue;
    }

    // A write never changes its file. The radio holds the new data in its first radioBlocks
    // blocks and its old data after them, the write time stamped when it got that far.
    QCOMPARE(ReadFile(file), fileBefore);
    const QByteArray after = radio.Memory();
    QCOMPARE(after.size(), memory.size());
    QByteArray expected = Written;
    expected.replace(352, 7, after.mid(352, 7));
    const int split = radioBlocks * Frame::BlockSize;
    QCOMPARE(after.left(split), expected.left(split));
    QCOMPARE(after.mid(split), memory.mid(split));
    if (split > 352) {
      const QDateTime stamped = WriteTimeOf(after);
      QVERIFY2(stamped >= started && stamped <= ended, qPrintable(stamped.toString()));
    }
    if (r.Exit == ExitBroken) {
      // What the tool says the radio holds is so.
      const TWriteClaim claim = ClaimOf(errors.first());
      QVERIFY2(claim.Valid() && claim.Least <= radioBlocks && radioBlocks <= claim.Most, qPrintable(errors.first()));
      const QString wrong = CheckClaim(claim, after, expected, memory);
      QVERIFY2(wrong.isEmpty(), qPrintable(errors.first() + " " + wrong));
    }
    break;
  }
}

QTEST_GUILESS_MAIN(TstLinkFaults)
#include "tst_link_faults.moc"
