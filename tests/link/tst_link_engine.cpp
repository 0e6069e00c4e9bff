// The read and write engines against a scripted radio on a fake line with a fake clock.
#include "FakeLink.h"
#include "RadioModel.h"
#include "ScriptedLine.h"
#include "TestSupport.h"
#include "WriteClaim.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "image/ImageRoutines.h"
#include "link/LinkEngine.h"
#include "link/LinkLog.h"
#include "link/TransferTask.h"
#include "core/Document.h"
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(TLinkOutcome)
Q_DECLARE_METATYPE(TPhase)

namespace {
QByteArray One(char c) { return QByteArray(1, c); }

// The current text of a message key.
QString Text(const QString &key) {
  int count = 0;
  const TMessageKey *keys = MessageKeys(count);
  for (int i = 0; i < count; ++i)
    if (key == QLatin1String(keys[i].Key)) return Messages.*(keys[i].Field);
  return QString();
}

QList<QByteArray> HandshakeFrames() {
  QList<QByteArray> f;
  for (const char c : Frame::Handshake) f << One(c);
  return f << One(Frame::Identify) << One(Frame::Ack);
}

QList<QByteArray> ReadFrames() {
  QList<QByteArray> f = HandshakeFrames();
  for (int a = 0; a < Frame::EndAddr; a += Frame::BlockSize) f << Frame::BlockCommand(Frame::Read, a) << One(Frame::Ack);
  return f << One(Frame::End);
}

QByteArray ImageRadioPart() { return AppState.Image.Bytes(Layout::RadioStart, Layout::RadioSize); }

// A memory whose every block ends in 0x06: the last byte of a reply pushed back by a stray byte
// then passes for the acknowledgement that follows it.
QByteArray BlocksEndingInAck() {
  QByteArray m = PatternMemory();
  for (int a = Frame::BlockSize - 1; a < m.size(); a += Frame::BlockSize) m[a] = Frame::Ack;
  return m;
}

// One engine on a fake line to a scripted radio, in a fresh program state.
struct TRig {
  TFreshState State;
  TMsgScript Msgs;
  TFakeClock Clock;
  TFakePort Port {Clock};
  TRadioModel Radio;
  std::vector<qint64> Closes;       // times of CloseRequested
  std::vector<int> Positions;       // the progress bar after each change
  std::vector<qint64> MessageTimes;

  explicit TRig(const TRadioFaults &faults = {}, const QByteArray &memory = PatternMemory()) : Radio(faults, memory) {
    Port.Radio = [this](quint8 b) { return Radio.Feed(b); };
    // Marks in the bytes a read must keep.
    AppState.Image.Fill(0, 16, 0xA5);
    AppState.Image.Fill(432, 16, 0x5A);
    SetMsgHandler([this](const QString &c, const QString &t, int k, const QString &d) {
      MessageTimes.push_back(Clock.Now);
      Msgs.Calls.push_back({c, t, k, d});
      if (!IsQuestion(k) || Msgs.Answers.empty()) return IsQuestion(k) ? MsgNo : MsgOk;
      const int a = Msgs.Answers.front();
      Msgs.Answers.pop_front();
      return a;
    });
  }
  void Follow(TLinkEngine &engine) {
    engine.SetDevice(QStringLiteral("/dev/fake"));
    QObject::connect(&engine, &TLinkEngine::CloseRequested, [this] { Closes.push_back(Clock.Now); });
    QObject::connect(&engine, &TLinkEngine::Changed, [this, &engine] {
      if (Positions.empty() || Positions.back() != engine.Position()) Positions.push_back(engine.Position());
    });
  }
  QList<QByteArray> Frames() const {
    QList<QByteArray> f;
    for (const auto &w : Port.Writes) f << w.Bytes;
    return f;
  }
  // When the frame with this content was last written.
  qint64 WrittenAt(const QByteArray &frame) const {
    for (auto it = Port.Writes.rbegin(); it != Port.Writes.rend(); ++it)
      if (it->Bytes == frame) return it->At;
    return -1;
  }
};

enum TSetup { Plain, DropIdentReply, PullCable, HangUpInHandshake, LineErrorTwice, OpenDenied, DiscardFails };
// How a write loses its line: the cable pulled (the device goes) or the radio's end silent
// after some byte, an acknowledgement after the time-out, a foreign byte before one.
enum TDrop { PulledAt, SilentAt, LateAck, ForeignByte };
}
Q_DECLARE_METATYPE(TSetup)
Q_DECLARE_METATYPE(TDrop)
Q_DECLARE_METATYPE(TRadioFaults)
Q_DECLARE_METATYPE(TFakePort::TSplit)
Q_DECLARE_METATYPE(TTransferStep)
Q_DECLARE_METATYPE(TVerifyResult)

class TstLinkEngine : public QObject {
  Q_OBJECT
private slots:
  void ReadWholeRadio_data();
  void ReadWholeRadio();
  void ReadToleratesOddReplies_data();
  void ReadToleratesOddReplies();
  void ReadStrayByteBeforeDataReply_data();
  void ReadStrayByteBeforeDataReply();
  void ReadFailures_data();
  void ReadFailures();
  void ReadRestartsOnceAfterLineError_data();
  void ReadRestartsOnceAfterLineError();
  void RejectedModelRepeatsOnEveryReply();
  void LineErrorWhileMessageOpen_data();
  void LineErrorWhileMessageOpen();
  void CancelInEveryPhase_data();
  void CancelInEveryPhase();
  void WriteWholeRadio_data();
  void WriteWholeRadio();
  void WriteOtherModel_data();
  void WriteOtherModel();
  void WriteFailures_data();
  void WriteFailures();
  void BrokenWriteSaysWhatRadioHolds_data();
  void BrokenWriteSaysWhatRadioHolds();
  void ScrambleNewPassword();
  void LinkLogKeepsStartAndEnd();
  void TasksShowNoMessage_data();
  void TasksShowNoMessage();
  void SafeWriteTask_data();
  void SafeWriteTask();
  void FuzzFindingsStayMended_data();
  void FuzzFindingsStayMended();
};

void TstLinkEngine::ReadWholeRadio_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("band");
  QTest::addColumn<int>("voxLevel");
  QTest::addColumn<QString>("model");
  QTest::addColumn<QString>("bandName");
  QTest::newRow("UHF radio") << QByteArray("6405") << 244 << 4 << "6405" << "450 - 470MHz";
  QTest::newRow("VHF radio, VOX level out of range") << QByteArray("5405") << 242 << 9 << "5405" << "136 - 174MHz";
}

void TstLinkEngine::ReadWholeRadio() {
  QFETCH(QByteArray, code);
  QFETCH(int, band);
  QFETCH(int, voxLevel);
  QFETCH(QString, model);
  QFETCH(QString, bandName);
  QByteArray memory = PatternMemory(code, quint8(band));
  memory[TFunctionByte::VoxLevel - Layout::RadioStart] = char(voxLevel);
  TRig rig({code}, memory);
  TReadEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  const TImage before = AppState.Image;

  QVERIFY(engine.Show());
  QCOMPARE(rig.Clock.Now, LinkTime::OpenPause);
  const qint64 ok = rig.Clock.Now;
  engine.Start();
  QVERIFY(!engine.OkEnabled());
  QVERIFY(rig.Clock.RunUntil([&] { return engine.Outcome() != TLinkOutcome::Running; }));

  // The exchange, frame by frame, and its pacing.
  QCOMPARE(rig.Frames(), ReadFrames());
  QCOMPARE(rig.Port.Writes[0].At, ok + LinkTime::StartPause + LinkTime::SettlePause);
  for (int i = 1; i < 7; ++i) QCOMPARE(rig.Port.Writes[size_t(i)].At - rig.Port.Writes[size_t(i - 1)].At, LinkTime::HandshakeGap);
  QCOMPARE(rig.Port.Writes[7].At, rig.Port.Writes[6].At + rig.Port.Latency + LinkTime::IdentifyPause);

  QCOMPARE(rig.Msgs.Texts(), QStringList{Messages.ReadOk});
  QCOMPARE(engine.Outcome(), TLinkOutcome::Completed);
  QVERIFY(engine.ReadDone());
  QVERIFY(AppState.Modified);
  // The image: the radio's 368 bytes (settings brought into range), zeros to 431, the rest kept.
  QByteArray expected = memory;
  expected[TFunctionByte::VoxLevel - Layout::RadioStart] = 4;
  QCOMPARE(ImageRadioPart(), expected);
  QCOMPARE(AppState.Image.Bytes(Layout::RadioEnd, 48), QByteArray(48, '\0'));
  QCOMPARE(AppState.Image.Bytes(0, 16), before.Bytes(0, 16));
  QCOMPARE(AppState.Image.Bytes(432, 16), before.Bytes(432, 16));
  QCOMPARE(AppState.ModelCode, model);
  QCOMPARE(AppState.BandName, bandName);
  // The bar: one step per data reply, full from the 44th on.
  std::vector<int> steps;
  for (int p = 0; p <= Frame::ProgressMax; ++p) steps.push_back(p);
  QCOMPARE(rig.Positions, steps);
  // The window closes itself 300 ms after ReadOk.
  rig.Clock.RunFor(1000);
  QCOMPARE(rig.Closes, std::vector<qint64>{rig.MessageTimes.back() + LinkTime::CloseTime});
}

void TstLinkEngine::ReadToleratesOddReplies_data() {
  QTest::addColumn<TRadioFaults>("faults");
  QTest::addColumn<TFakePort::TSplit>("split");
  TRadioFaults none;
  TRadioFaults stray;
  stray.StrayByte = 0x55;
  TRadioFaults junk;
  junk.JunkHeaders = true;
  QTest::newRow("stray byte before the handshake acknowledgement") << stray << TFakePort::Whole;
  QTest::newRow("junk in data-reply headers") << junk << TFakePort::Whole;
  // However the bytes of a good reply are cut into arrivals, the read is the same.
  QTest::newRow("every reply's first byte arrives alone") << none << TFakePort::FirstAlone;
  QTest::newRow("every byte arrives alone") << none << TFakePort::EveryByte;
}

void TstLinkEngine::ReadToleratesOddReplies() {
  QFETCH(TRadioFaults, faults);
  QFETCH(TFakePort::TSplit, split);
  TRig rig(faults);
  rig.Port.Split = split;
  TReadEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  QVERIFY(engine.Show());
  engine.Start();
  QVERIFY(rig.Clock.RunUntil([&] { return engine.Outcome() != TLinkOutcome::Running; }));
  QCOMPARE(rig.Msgs.Texts(), QStringList{Messages.ReadOk});
  QCOMPARE(ImageRadioPart(), PatternMemory());
  QCOMPARE(rig.Radio.Handshakes, 1);
  QCOMPARE(engine.RxLen(), 0);   // the end command reset it
}

void TstLinkEngine::ReadStrayByteBeforeDataReply_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<int>("sessions");   // sessions with the stray byte; -1: every one
  QTest::addColumn<TFakePort::TSplit>("split");
  QTest::addColumn<QByteArray>("memory");
  QTest::addColumn<int>("blocksRead");   // blocks of the second attempt when it failed
  const QByteArray plain = PatternMemory();
  for (const int block : {0, 22, Frame::BlockCount - 1}) {
    QTest::addRow("block %d, once", block) << block << 1 << TFakePort::Whole << plain << block;
    QTest::addRow("block %d, every session", block) << block << -1 << TFakePort::Whole << plain << block;
  }
  QTest::newRow("block 22, once, arriving before the reply") << 22 << 1 << TFakePort::FirstAlone << plain << 22;
  QTest::newRow("block 22, every session, arriving before the reply") << 22 << -1 << TFakePort::FirstAlone << plain << 22;
  // Byte by byte, as a real line delivers them: the twelfth byte completes the reply one byte
  // off and its last byte passes for the acknowledgement, so every reply count comes out right.
  // Only the whole read's count shows the byte too many, once the radio's own last
  // acknowledgement has come.
  const QByteArray ack = BlocksEndingInAck();
  for (const int block : {0, 22, Frame::BlockCount - 1}) {
    QTest::addRow("block %d, once, byte by byte, blocks ending in 0x06", block) << block << 1 << TFakePort::EveryByte << ack
                                                                              << int(Frame::BlockCount);
    QTest::addRow("block %d, every session, byte by byte, blocks ending in 0x06", block)
        << block << -1 << TFakePort::EveryByte << ack << int(Frame::BlockCount);
  }
}

void TstLinkEngine::ReadStrayByteBeforeDataReply() {
  QFETCH(int, block);
  QFETCH(int, sessions);
  QFETCH(TFakePort::TSplit, split);
  QFETCH(QByteArray, memory);
  QFETCH(int, blocksRead);
  TRadioFaults faults;
  faults.StrayByte = 0x55;
  faults.StrayBlock = block;
  faults.StraySessions = sessions;
  TRig rig(faults, memory);
  rig.Port.Split = split;
  TReadEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  AppState.Document.ReplaceImage(AppState.Image, false);
  const TImage before = AppState.Image;
  QVERIFY(engine.Show());
  engine.Start();
  QVERIFY(rig.Clock.RunUntil([&] { return engine.Outcome() != TLinkOutcome::Running; }));
  rig.Clock.RunFor(2000);

  // Thirteen bytes where a reply has twelve: the block is never stored one byte off. The
  // attempt ends like a line error: the read restarts once, and a second fault is ComError.
  QCOMPARE(rig.Radio.Handshakes, 2);
  if (sessions == 1) {
    QCOMPARE(rig.Msgs.Texts(), QStringList{Messages.ReadOk});
    QCOMPARE(engine.RadioBytes(), memory);
    QVERIFY(engine.ReadDone());
    return;
  }
  QCOMPARE(rig.Msgs.Texts(), QStringList{Messages.ComError});
  QCOMPARE(engine.Outcome(), TLinkOutcome::Broken);
  QCOMPARE(engine.Blocks(), blocksRead);
  QCOMPARE(rig.Closes.size(), size_t(1));
  QVERIFY(AppState.Image == before);
  QVERIFY(!engine.ReadDone());
  QVERIFY(!AppState.Modified);
}

void TstLinkEngine::ReadFailures_data() {
  QTest::addColumn<TRadioFaults>("faults");
  QTest::addColumn<TSetup>("setup");
  QTest::addColumn<QString>("message");
  QTest::addColumn<TLinkOutcome>("outcome");
  QTest::addColumn<qint64>("shownAfterOk");   // -1: do not check the time
  QTest::addColumn<bool>("closes");

  TRadioFaults none;
  TRadioFaults silent;
  silent.Silent = true;
  TRadioFaults unknown;
  unknown.ModelCode = "9999";
  TRadioFaults stop5;
  stop5.StopAfterBlocks = 5;
  TRadioFaults nak;
  nak.AckByte = 0x15;
  TRadioFaults extra;
  extra.ExtraBytes = 40;   // more than a data reply's 12 bytes: where the block starts is unknown
  const QString com = QStringLiteral("ComError"), mod = QStringLiteral("ModError"), port = QStringLiteral("LPortError");
  // A silent radio is reported 450 + 50 + 500 + 2500 ms after OK.
  QTest::newRow("silent radio") << silent << Plain << com << TLinkOutcome::NoAnswer << qint64(3500) << true;
  QTest::newRow("no identification reply") << none << DropIdentReply << com << TLinkOutcome::NoAnswer << qint64(-1) << true;
  QTest::newRow("model not in the catalogue") << unknown << Plain << mod << TLinkOutcome::ModelRefused << qint64(-1) << false;
  QTest::newRow("no reply after block 5") << stop5 << Plain << com << TLinkOutcome::Broken << qint64(-1) << true;
  QTest::newRow("acknowledgement 0x15") << nak << Plain << com << TLinkOutcome::Broken << qint64(-1) << true;
  QTest::newRow("40 extra bytes after every reply") << extra << Plain << com << TLinkOutcome::Broken << qint64(-1) << true;
  QTest::newRow("cable pulled during the transfer") << none << PullCable << com << TLinkOutcome::Broken << qint64(-1) << true;
  // The port opened; the line is gone before the handshake is out: not a port that cannot open.
  QTest::newRow("line lost during the handshake") << none << HangUpInHandshake << com << TLinkOutcome::Broken << qint64(-1) << true;
  QTest::newRow("a second line error") << none << LineErrorTwice << com << TLinkOutcome::Broken << qint64(-1) << true;
  QTest::newRow("port cannot be opened") << none << OpenDenied << port << TLinkOutcome::PortError << qint64(-1) << true;
  QTest::newRow("port fails while starting") << none << DiscardFails << port << TLinkOutcome::PortError << qint64(-1) << false;
}

void TstLinkEngine::ReadFailures() {
  QFETCH(TRadioFaults, faults);
  QFETCH(TSetup, setup);
  QFETCH(QString, message);
  QFETCH(TLinkOutcome, outcome);
  QFETCH(qint64, shownAfterOk);
  QFETCH(bool, closes);
  TRig rig(faults);
  TReadEngine engine(rig.Port, rig.Clock);
  TLinkLog log;
  engine.SetLog(&log);
  rig.Follow(engine);
  AppState.Document.ReplaceImage(AppState.Image, false);
  const TImage before = AppState.Image;
  if (setup == DropIdentReply)
    rig.Port.Radio = [&rig](quint8 b) { return b == quint8(Frame::Identify) ? QByteArray() : rig.Radio.Feed(b); };
  if (setup == PullCable) rig.Port.FailWritesFrom = 20;
  if (setup == HangUpInHandshake) rig.Port.FailWritesFrom = 3;
  if (setup == OpenDenied) rig.Port.OpenError = EACCES;

  const bool opened = engine.Show();
  QCOMPARE(opened, setup != OpenDenied);
  const qint64 ok = rig.Clock.Now;
  if (opened) {
    if (setup == DiscardFails) rig.Port.FailDiscard = true;
    if (setup == LineErrorTwice) {
      rig.Port.LineErrorAt(ok + 700);    // the first restarts the read ...
      rig.Port.LineErrorAt(ok + 2000);   // ... the second ends it
    }
    engine.Start();
  }
  rig.Clock.RunFor(20000);

  QCOMPARE(rig.Msgs.Texts(), QStringList{Text(message)});
  QCOMPARE(engine.Outcome(), outcome);
  if (shownAfterOk >= 0) QCOMPARE(rig.MessageTimes.front() - ok, shownAfterOk);
  QCOMPARE(rig.Closes.size(), size_t(closes ? 1 : 0));
  if (closes) QCOMPARE(rig.Closes.front(), rig.MessageTimes.front() + LinkTime::CloseTime);
  if (setup == OpenDenied) {
    QVERIFY(rig.Msgs.Calls.front().Details.contains("dialout"));
    QVERIFY(rig.Msgs.Calls.front().Details.contains("udev rule"));
  }
  if (outcome == TLinkOutcome::ModelRefused) QCOMPARE(rig.Frames().last(), One(Frame::End));
  if (faults.AckByte != 0x06 || faults.StopAfterBlocks >= 0)   // 450 ms after the unanswered frame
    QCOMPARE(rig.MessageTimes.front(), rig.Port.Writes.back().At + LinkTime::TryTime);
  // Nothing of a failed read reaches the image.
  QVERIFY(AppState.Image == before);
  QVERIFY(!engine.ReadDone());
  QVERIFY(!AppState.Modified);
  // The link log holds every byte that went out, a refused write noted as such, and the outcome.
  QList<QByteArray> logged;
  QByteArray outcomeLine;
  for (const QByteArray &line : log.Text().split('\n')) {
    if (line.contains("  ->  ")) logged << QByteArray::fromHex(line.mid(line.lastIndexOf("  ") + 2));
    if (line.contains("the port refused the write")) logged.removeLast();
    if (line.contains("  ==  ")) outcomeLine = line;
  }
  QList<QByteArray> written;
  for (const auto &w : rig.Port.Writes) written << w.Bytes;
  QCOMPARE(logged, written);
  const std::map<TLinkOutcome, QByteArray> words = {{TLinkOutcome::NoAnswer, "no answer"}, {TLinkOutcome::Broken, "broken off"},
                                                    {TLinkOutcome::ModelRefused, "model refused"}, {TLinkOutcome::PortError, "port error"}};
  QVERIFY2(outcomeLine.contains("outcome: " + words.at(outcome) + ". "), outcomeLine.constData());
  if (setup == OpenDenied) QVERIFY(outcomeLine.contains("dialout"));
}

// A runaway line (noise without end) cannot fill the memory: the log keeps the start of the
// transfer and its newest lines, and says how many lines between them are left out.
void TstLinkEngine::LinkLogKeepsStartAndEnd() {
  TLinkLog log;
  log.Begin("read on COM1", 1000);
  const int lines = 20000;
  for (int i = 0; i < lines; ++i)
    log.Frame(1000 + i, i % 2 ? TLinkDirection::Received : TLinkDirection::Sent, "transfer", QByteArray(16, char(i)));
  log.End(1000 + lines, "idle", "outcome: broken off.");
  const QByteArray text = log.Text();
  QVERIFY(text.size() <= TLinkLog::MaxBytes + 100);
  QVERIFY(text.startsWith("# read on COM1, "));
  QVERIFY(text.contains("\n       0 ms  ->  transfer   00 00 00"));   // the first frame
  QVERIFY(QRegularExpression("\\.\\.\\. \\d+ lines left out \\.\\.\\.\n").match(QString::fromLatin1(text)).hasMatch());
  QVERIFY(text.endsWith(QByteArray::number(lines).rightJustified(8) + " ms  ==  idle       outcome: broken off.\n"));
  log.Begin("write on COM1", 0);   // a new transfer starts empty
  QCOMPARE(log.Text().count('\n'), 1);
}

void TstLinkEngine::ReadRestartsOnceAfterLineError_data() {
  QTest::addColumn<TPhase>("phase");
  QTest::newRow("handshake sent") << TPhase::Handshake;
  QTest::newRow("identification requested") << TPhase::Identify;
  QTest::newRow("block transfer") << TPhase::Transfer;
}

void TstLinkEngine::ReadRestartsOnceAfterLineError() {
  QFETCH(TPhase, phase);
  TRig rig;
  TReadEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  QVERIFY(engine.Show());
  engine.Start();
  QVERIFY(rig.Clock.RunUntil([&] { return engine.Phase() == phase && engine.Blocks() >= (phase == TPhase::Transfer ? 10 : 0); }));
  const qint64 error = rig.Clock.Now + 1;
  rig.Port.LineErrorAt(error);
  QVERIFY(rig.Clock.RunUntil([&] { return engine.Outcome() != TLinkOutcome::Running; }));

  // No message but ReadOk; the second handshake starts 500 ms after the error, then 450 + 50.
  QCOMPARE(rig.Msgs.Texts(), QStringList{Messages.ReadOk});
  QCOMPARE(rig.Radio.Handshakes, 2);
  QCOMPARE(rig.WrittenAt(One('P')), error + LinkTime::ReTime + LinkTime::StartPause + LinkTime::SettlePause);
  QCOMPARE(ImageRadioPart(), PatternMemory());
  QVERIFY(engine.ReadDone());
  QVERIFY(!engine.CanRetry());
}

void TstLinkEngine::RejectedModelRepeatsOnEveryReply() {
  TRadioFaults unknown;
  unknown.ModelCode = "9999";
  TRig rig(unknown);
  TReadEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  // Bytes arriving while ModError is open do not stack a second box on the first.
  int depth = 0, deepest = 0;
  SetMsgHandler([&](const QString &, const QString &t, int, const QString &) {
    rig.Msgs.Calls.push_back({QString(), t, MsgInfo, QString()});
    ++depth;
    deepest = qMax(deepest, depth);
    rig.Port.Deliver("x");
    --depth;
    return MsgOk;
  });
  QVERIFY(engine.Show());
  engine.Start();
  rig.Clock.RunFor(5000);
  QCOMPARE(rig.Msgs.Texts(), QStringList{Messages.ModError});
  QCOMPARE(deepest, 1);
  QVERIFY(!engine.OkEnabled());
  // Every later batch repeats the check, the end command and the message.
  rig.Port.Deliver("y");
  QCOMPARE(rig.Msgs.Texts(), (QStringList{Messages.ModError, Messages.ModError}));
  QCOMPARE(rig.Frames().mid(rig.Frames().size() - 2), (QList<QByteArray>{One(Frame::End), One(Frame::End)}));
  QCOMPARE(engine.Phase(), TPhase::Identify);
  QVERIFY(rig.Closes.empty());
}

void TstLinkEngine::LineErrorWhileMessageOpen_data() {
  QTest::addColumn<bool>("write");
  QTest::addColumn<TRadioFaults>("faults");
  QTest::addColumn<int>("answer");           // to Modforce
  QTest::addColumn<QString>("during");       // the message during which the line fails
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<TLinkOutcome>("outcome");
  QTest::addColumn<int>("handshakes");
  TRadioFaults none;
  TRadioFaults other;
  other.ModelCode = "5405";
  TRadioFaults unknown;
  unknown.ModelCode = "9999";
  TRadioFaults silent;
  silent.Silent = true;
  TRadioFaults stop7;
  stop7.StopAfterBlocks = 7;
  // The question is answered first; then the line error ends the write as line errors do.
  QTest::newRow("write, Modforce answered Yes") << true << other << int(MsgYes) << "Modforce"
                                                << QStringList{"Modforce", "ComError"} << TLinkOutcome::Broken << 1;
  QTest::newRow("write, Modforce answered No") << true << other << int(MsgNo) << "Modforce"
                                               << QStringList{"Modforce", "ComError"} << TLinkOutcome::Broken << 1;
  QTest::newRow("write, ModError") << true << unknown << 0 << "ModError" << QStringList{"ModError", "ComError"}
                                   << TLinkOutcome::Broken << 1;
  // Nothing is under way any more: the line error changes nothing.
  QTest::newRow("write, WriteOk") << true << none << 0 << "WriteOk" << QStringList{"WriteOk"} << TLinkOutcome::Completed << 1;
  QTest::newRow("write, ComError of a missing acknowledgement") << true << stop7 << 0 << "ComError" << QStringList{"ComError"}
                                                                 << TLinkOutcome::Broken << 1;
  QTest::newRow("read, ReadOk") << false << none << 0 << "ReadOk" << QStringList{"ReadOk"} << TLinkOutcome::Completed << 1;
  QTest::newRow("read, ComError of a silent radio") << false << silent << 0 << "ComError" << QStringList{"ComError"}
                                                    << TLinkOutcome::NoAnswer << 1;
  // A line error in the identification: the read's one restart, once ModError is closed; the
  // radio is refused again.
  QTest::newRow("read, ModError") << false << unknown << 0 << "ModError" << QStringList{"ModError", "ModError"}
                                  << TLinkOutcome::ModelRefused << 2;
}

void TstLinkEngine::LineErrorWhileMessageOpen() {
  QFETCH(bool, write);
  QFETCH(TRadioFaults, faults);
  QFETCH(int, answer);
  QFETCH(QString, during);
  QFETCH(QStringList, messages);
  QFETCH(TLinkOutcome, outcome);
  QFETCH(int, handshakes);
  TRig rig(faults);
  std::unique_ptr<TLinkEngine> engine;
  if (write) engine = std::make_unique<TWriteEngine>(rig.Port, rig.Clock);
  else engine = std::make_unique<TReadEngine>(rig.Port, rig.Clock);
  rig.Follow(*engine);
  const QByteArray radioBefore = rig.Radio.Memory;
  const TImage before = AppState.Image;
  // The line fails while the box is open, the first time that message is shown; the user reads
  // each box for two seconds, while port events and timers keep coming as in a real box.
  int depth = 0, deepest = 0;
  bool failed = false;
  SetMsgHandler([&](const QString &c, const QString &t, int kind, const QString &d) {
    rig.Msgs.Calls.push_back({c, t, kind, d});
    ++depth;
    deepest = qMax(deepest, depth);
    if (t == Text(during) && !failed) {
      failed = true;
      rig.Port.LineErrorNow();
    }
    rig.Clock.RunFor(2000);
    --depth;
    return IsQuestion(kind) ? answer : MsgOk;
  });
  QVERIFY(engine->Show());
  engine->Start();
  rig.Clock.RunFor(20000);

  QVERIFY(failed);
  QCOMPARE(deepest, 1);   // one box at a time
  QStringList expected;
  for (const QString &key : messages) expected << Text(key);
  QCOMPARE(rig.Msgs.Texts(), expected);
  QCOMPARE(engine->Outcome(), outcome);
  QCOMPARE(rig.Radio.Handshakes, handshakes);
  QCOMPARE(engine->Phase(), outcome == TLinkOutcome::ModelRefused ? TPhase::Identify : TPhase::Idle);
  if (during == "Modforce") {
    // Whatever the answer, nothing is written after the failure and the window waits for Cancel.
    QCOMPARE(rig.Frames().last(), One(Frame::Identify));
    QCOMPARE(rig.Radio.Memory, radioBefore);
    QCOMPARE(AppState.Image.Bytes(Layout::WriteTime, 7), before.Bytes(Layout::WriteTime, 7));
    QVERIFY(!engine->OkEnabled());
    QVERIFY(rig.Closes.empty());
    QVERIFY2(rig.Msgs.Calls.back().Details.contains("unchanged"), qPrintable(rig.Msgs.Calls.back().Details));
  }
  if (write && outcome == TLinkOutcome::Completed) QCOMPARE(rig.Radio.Memory, ImageRadioPart());
  if (!write && outcome == TLinkOutcome::Completed) {
    QVERIFY(static_cast<TReadEngine &>(*engine).ReadDone());
    QCOMPARE(ImageRadioPart(), PatternMemory());
  }
  if (!write && outcome != TLinkOutcome::Completed) QVERIFY(AppState.Image == before);
}

void TstLinkEngine::CancelInEveryPhase_data() {
  QTest::addColumn<bool>("write");
  QTest::addColumn<TPhase>("phase");
  QTest::addColumn<bool>("lineError");   // then a line error: the read waits for its restart
  QTest::addColumn<int>("blocks");       // in the transfer: blocks done before the cancel
  for (const bool write : {false, true}) {
    const char *what = write ? "write" : "read";
    QTest::addRow("%s, ready", what) << write << TPhase::Idle << false << 0;
    QTest::addRow("%s, handshake sent", what) << write << TPhase::Handshake << false << 0;
    QTest::addRow("%s, identification requested", what) << write << TPhase::Identify << false << 0;
    QTest::addRow("%s, block transfer", what) << write << TPhase::Transfer << false << 3;
  }
  QTest::newRow("read, waiting to restart after a line error") << false << TPhase::Transfer << true << 3;
  // Every block is in and the end command sent; the read waits for a byte too many.
  QTest::newRow("read, end command sent") << false << TPhase::Transfer << false << int(Frame::BlockCount);
}

void TstLinkEngine::CancelInEveryPhase() {
  QFETCH(bool, write);
  QFETCH(TPhase, phase);
  QFETCH(bool, lineError);
  QFETCH(int, blocks);
  TRig rig;
  std::unique_ptr<TLinkEngine> engine;
  if (write) engine = std::make_unique<TWriteEngine>(rig.Port, rig.Clock);
  else engine = std::make_unique<TReadEngine>(rig.Port, rig.Clock);
  rig.Follow(*engine);
  const TImage before = AppState.Image;
  const QByteArray radioBefore = rig.Radio.Memory;
  QVERIFY(engine->Show());
  if (phase != TPhase::Idle) {
    engine->Start();
    QVERIFY(rig.Clock.RunUntil([&] {
      return engine->Phase() == phase && engine->Blocks() >= blocks &&
             (blocks < Frame::BlockCount || rig.Frames().last() == One(Frame::End));
    }));
  }
  if (lineError) {
    rig.Port.LineErrorAt(rig.Clock.Now);
    QVERIFY(rig.Clock.RunUntil([&] { return engine->Phase() == TPhase::Idle; }));
  }
  const size_t sent = rig.Port.Writes.size();
  engine->ClosePort();   // Cancel
  rig.Clock.RunFor(10000);
  QCOMPARE(rig.Port.Writes.size(), sent);   // nothing is sent on closing, no end command
  QVERIFY(rig.Msgs.Calls.empty());
  QVERIFY(!rig.Port.IsOpen());
  if (write) {
    // A write changes the identification block from OK on and the write time once accepted.
    if (phase == TPhase::Idle) QVERIFY(AppState.Image == before);
  } else {
    QVERIFY(AppState.Image == before);
    QVERIFY(!static_cast<TReadEngine &>(*engine).ReadDone());
    QCOMPARE(rig.Radio.Memory, radioBefore);
  }
}

void TstLinkEngine::WriteWholeRadio_data() {
  QTest::addColumn<bool>("newPassword");
  QTest::newRow("password as read") << false;
  QTest::newRow("new password set") << true;
}

void TstLinkEngine::WriteWholeRadio() {
  QFETCH(bool, newPassword);
  TRig rig;
  TWriteEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  // An image with a pattern, a foreign identification block and a new password.
  AppState.Image.SetBytes(Layout::RadioStart, PatternMemory("5405", 242));
  AppState.Image.SetBytes(Layout::NewPassword, "AB12cd90");
  AppState.NewPassword = newPassword;
  AppState.Document.ReplaceImage(AppState.Image, false);
  const QByteArray storedPassword = AppState.Image.Bytes(Layout::RadioPassword, 8);

  QVERIFY(engine.Show());
  engine.Start();
  QVERIFY(rig.Clock.RunUntil([&] { return engine.Outcome() != TLinkOutcome::Running; }));

  QCOMPARE(rig.Msgs.Texts(), QStringList{Messages.WriteOk});
  // Stamps: the program's model and band, and the time the radio was accepted.
  QCOMPARE(AppState.Image.Bytes(Layout::Ident, 8), QByteArray("P6405\xF4\0\0", 8));
  QCOMPARE(AppState.Image.Bytes(Layout::WriteTime, 7), QByteArray("\xEA\x07\x05\x09\x08\x07\x06", 7));
  QVERIFY(!AppState.Modified);
  QCOMPARE(AppState.Image.Bytes(Layout::RadioPassword, 8), storedPassword);   // the image keeps it

  // The frames: handshake, identify, acknowledgement, 46 write commands, end.
  QList<QByteArray> frames = HandshakeFrames();
  QByteArray expected = ImageRadioPart();
  // "AB12cd90" scrambled: A ^ 0x9B, then every later character ^ A.
  if (newPassword) expected.replace(328, 8, QByteArray::fromHex("da03707322257871"));
  for (int a = 0; a < Frame::EndAddr; a += Frame::BlockSize)
    frames << Frame::BlockCommand(Frame::Write, a) + expected.mid(a, Frame::BlockSize);
  frames << One(Frame::End);
  QCOMPARE(rig.Frames(), frames);
  QCOMPARE(rig.Radio.Memory, expected);

  // The window stays open with OK enabled; the bar is full from the 44th block on and stays
  // full after WriteOk.
  QVERIFY(engine.OkEnabled());
  QCOMPARE(engine.Position(), Frame::ProgressMax);
  QCOMPARE(rig.Positions[size_t(Frame::ProgressMax)], Frame::ProgressMax);
  QCOMPARE(rig.Positions.back(), Frame::ProgressMax);
  rig.Clock.RunFor(2000);
  QVERIFY(rig.Closes.empty());

  // OK again: a complete new write with a new time, its bar from 0.
  SetClock([] { return QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)); });
  engine.Start();
  QCOMPARE(engine.Position(), 0);
  QVERIFY(rig.Clock.RunUntil([&] { return rig.Msgs.Calls.size() == 2; }));
  QCOMPARE(rig.Msgs.Texts().last(), Messages.WriteOk);
  QCOMPARE(rig.Radio.Memory.mid(352, 7), QByteArray("\xEB\x07\x01\x02\x03\x04\x05", 7));
  QCOMPARE(rig.Radio.Handshakes, 2);
}

void TstLinkEngine::WriteOtherModel_data() {
  QTest::addColumn<QByteArray>("radioCode");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<TLinkOutcome>("outcome");
  const QStringList force = {"Modforce", "WriteOk"};
  QTest::newRow("other catalogue model, Yes") << QByteArray("5405") << MsgYes << force << TLinkOutcome::Completed;
  QTest::newRow("other catalogue model, No") << QByteArray("5405") << MsgNo << QStringList{"Modforce"} << TLinkOutcome::Declined;
  QTest::newRow("model not in the catalogue") << QByteArray("9999") << 0 << QStringList{"ModError"} << TLinkOutcome::ModelRefused;
}

void TstLinkEngine::WriteOtherModel() {
  QFETCH(QByteArray, radioCode);
  QFETCH(int, answer);
  QFETCH(QStringList, messages);
  QFETCH(TLinkOutcome, outcome);
  TRadioFaults faults;
  faults.ModelCode = radioCode;
  TRig rig(faults, PatternMemory("5405", 242));
  TWriteEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  if (answer) rig.Msgs.Answer(answer);
  const QByteArray radioBefore = rig.Radio.Memory;
  const QByteArray timeBefore = AppState.Image.Bytes(Layout::WriteTime, 7);
  QVERIFY(engine.Show());
  engine.Start();
  rig.Clock.RunFor(20000);

  QStringList expected;
  for (const QString &key : messages) expected << Text(key);
  QCOMPARE(rig.Msgs.Texts(), expected);
  QCOMPARE(engine.Outcome(), outcome);
  if (radioCode == "5405") {
    // The question: No is the default answer, and the details name both models.
    const auto &ask = rig.Msgs.Calls.front();
    QCOMPARE(ask.Kind, MsgQuestionDefaultNo);
    QVERIFY2(ask.Details.contains("ZL-6405s(VHF) (model code 5405)"), qPrintable(ask.Details));
    QVERIFY2(ask.Details.contains("ZL-6405s(UHF) (model code 6405), band 450 - 470MHz"), qPrintable(ask.Details));
  }
  if (outcome == TLinkOutcome::Completed) {
    // The whole image, with the program's identification, not the radio's.
    QCOMPARE(rig.Radio.Memory, ImageRadioPart());
    QCOMPARE(rig.Radio.Memory.mid(321, 4), QByteArray("6405"));
    return;
  }
  QCOMPARE(rig.Radio.Memory, radioBefore);
  QCOMPARE(AppState.Image.Bytes(Layout::WriteTime, 7), timeBefore);   // stamped only once accepted
  if (outcome == TLinkOutcome::ModelRefused) {
    QCOMPARE(rig.Frames().last(), One(Frame::End));
    QCOMPARE(rig.Closes, std::vector<qint64>{rig.MessageTimes.front() + LinkTime::CloseTime});
    return;
  }
  // No: nothing more happens, no end command, no timer; the next bytes ask again.
  QVERIFY(rig.Frames().last() != One(Frame::End));
  QVERIFY(!engine.OkEnabled());
  QVERIFY(rig.Closes.empty());
  QCOMPARE(engine.Phase(), TPhase::Identify);
  rig.Msgs.Answer(MsgYes);
  rig.Port.Deliver("z");
  rig.Clock.RunFor(20000);
  QCOMPARE(rig.Msgs.Texts(), (QStringList{Messages.Modforce, Messages.Modforce, Messages.WriteOk}));
}

void TstLinkEngine::WriteFailures_data() {
  QTest::addColumn<TRadioFaults>("faults");
  QTest::addColumn<TSetup>("setup");
  QTest::addColumn<TLinkOutcome>("outcome");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<int>("newBlocks");   // blocks the radio acknowledged, -1: not checked
  QTest::addColumn<QString>("expected");   // the message's details then
  TRadioFaults none;
  TRadioFaults silent;
  silent.Silent = true;
  TRadioFaults stop0;
  stop0.StopAfterBlocks = 0;
  TRadioFaults stop7;
  stop7.StopAfterBlocks = 7;
  TRadioFaults nak;
  nak.AckByte = 0x15;
  const QString unchanged = "The radio did not accept any of the new data: it is unchanged.";
  const QString none0;
  QTest::newRow("silent radio") << silent << Plain << TLinkOutcome::NoAnswer << true << -1 << none0;
  // Block 1 went out: the radio may have stored it, so it is not said to be unchanged.
  QTest::newRow("no acknowledgement of the first block")
      << stop0 << Plain << TLinkOutcome::Broken << true << 0
      << "The radio holds perhaps block 1 of the new data; its old data after that. Write the data again.";
  QTest::newRow("no acknowledgement after block 7")
      << stop7 << Plain << TLinkOutcome::Broken << true << 7
      << "The radio holds the new data up to block 7 and perhaps block 8; its old data after that. Write the data again.";
  // The go-ahead itself is refused: no block was sent.
  QTest::newRow("acknowledgement 0x15") << nak << Plain << TLinkOutcome::Broken << true << 0 << unchanged;
  QTest::newRow("cable pulled") << none << PullCable << TLinkOutcome::Broken << true << -1 << none0;
  QTest::newRow("line lost during the handshake") << none << HangUpInHandshake << TLinkOutcome::Broken << true << 0 << unchanged;
  QTest::newRow("line errors") << none << LineErrorTwice << TLinkOutcome::Broken << false << -1 << none0;
  QTest::newRow("port cannot be opened") << none << OpenDenied << TLinkOutcome::PortError << true << -1 << none0;
}

void TstLinkEngine::WriteFailures() {
  QFETCH(TRadioFaults, faults);
  QFETCH(TSetup, setup);
  QFETCH(TLinkOutcome, outcome);
  QFETCH(bool, closes);
  QFETCH(int, newBlocks);
  QFETCH(QString, expected);
  TRig rig(faults);
  TWriteEngine engine(rig.Port, rig.Clock);
  rig.Follow(engine);
  const QByteArray radioBefore = rig.Radio.Memory;
  AppState.Image.SetBytes(Layout::RadioStart, PatternMemory("6405", 245));   // differs from the radio in every block
  if (setup == PullCable) rig.Port.FailWritesFrom = 20;
  if (setup == HangUpInHandshake) rig.Port.FailWritesFrom = 3;
  if (setup == OpenDenied) rig.Port.OpenError = ENOENT;
  const bool opened = engine.Show();
  if (opened) {
    const qint64 ok = rig.Clock.Now;
    if (setup == LineErrorTwice) {
      rig.Port.LineErrorAt(ok + 700);
      rig.Port.LineErrorAt(ok + 900);
    }
    engine.Start();
  }
  rig.Clock.RunFor(20000);
  // One message, no restart.
  QCOMPARE(rig.Msgs.Texts(), QStringList{outcome == TLinkOutcome::PortError ? Messages.LPortError : Messages.ComError});
  QCOMPARE(engine.Outcome(), outcome);
  QVERIFY(rig.Radio.Handshakes <= 1);
  QCOMPARE(rig.Closes.size(), size_t(closes ? 1 : 0));
  if (setup == LineErrorTwice) QVERIFY(!engine.OkEnabled());   // the window waits for Cancel
  if (faults.AckByte != 0x06 || faults.StopAfterBlocks >= 0) {
    QCOMPARE(rig.MessageTimes.front(), rig.Port.Writes.back().At + LinkTime::TryTime);
    QVERIFY(engine.OkEnabled());
  }
  if (setup == OpenDenied) QVERIFY(rig.Msgs.Calls.front().Details.contains("plugged in"));
  if (newBlocks < 0) return;
  // The details say what the radio now holds, and it does hold that.
  const QString details = rig.Msgs.Calls.front().Details;
  const int split = newBlocks * Frame::BlockSize;
  QCOMPARE(rig.Radio.Memory.left(split), ImageRadioPart().left(split));
  QCOMPARE(rig.Radio.Memory.mid(split), radioBefore.mid(split));
  QCOMPARE(details, expected);
}

void TstLinkEngine::BrokenWriteSaysWhatRadioHolds_data() {
  QTest::addColumn<TDrop>("drop");
  QTest::addColumn<QList<int>>("where");   // bytes on the line before the drop, or the block (1 to 46) it hits
  // Handshake and its acknowledgement, identification, the go-ahead, 46 write commands with
  // their acknowledgements, the end command; and beyond, where the write has completed.
  QList<int> everyByte;
  for (int n = 1; n <= 7 + 1 + 1 + 16 + 1 + 1 + Frame::BlockCount * (Frame::WriteCommandSize + 1) + 2; ++n) everyByte << n;
  const QList<int> blocks{1, 2, 18, Frame::BlockCount};
  QTest::newRow("cable pulled after every byte") << PulledAt << everyByte;
  QTest::newRow("radio falls silent after every byte") << SilentAt << everyByte;
  QTest::newRow("acknowledgement after the time-out") << LateAck << blocks;
  QTest::newRow("foreign byte before the acknowledgement") << ForeignByte << blocks;
}

void TstLinkEngine::BrokenWriteSaysWhatRadioHolds() {
  QFETCH(TDrop, drop);
  QFETCH(QList<int>, where);
  for (const int at : where) {
    TRadioFaults faults;
    if (drop == PulledAt || drop == SilentAt) faults.PullAfterBytes = at;
    TRig rig(faults);
    TWriteEngine engine(rig.Port, rig.Clock);
    rig.Follow(engine);
    const QByteArray radioBefore = rig.Radio.Memory;
    AppState.Image.SetBytes(Layout::RadioStart, PatternMemory("6405", 245));   // differs from the radio in every block
    rig.Port.Radio = [&](quint8 b) {
      const int stored = rig.Radio.BlocksWritten;
      QByteArray reply = rig.Radio.Feed(b);
      if (drop == PulledAt && rig.Radio.Pulled && rig.Port.FailWritesFrom < 0)
        rig.Port.FailWritesFrom = int(rig.Port.Writes.size());   // the device is gone
      if (rig.Radio.BlocksWritten == at && stored == at - 1) {   // the radio has just stored block `at`
        if (drop == LateAck) {
          rig.Port.DeliverAt(rig.Clock.Now + LinkTime::TryTime + 50, reply);
          return QByteArray();
        }
        if (drop == ForeignByte) reply.prepend('\x55');
      }
      return reply;
    };
    QVERIFY(engine.Show());
    engine.Start();
    rig.Clock.RunFor(20000);
    const QString where = QStringLiteral("at %1: ").arg(at);
    QVERIFY2(!rig.Msgs.Calls.empty(), qPrintable(where + "no message"));
    if (engine.Outcome() == TLinkOutcome::Completed) {
      QVERIFY2(rig.Radio.Memory == ImageRadioPart(), qPrintable(where + "completed, yet the radio holds other data"));
      continue;
    }
    QVERIFY2(engine.Outcome() == TLinkOutcome::Broken || engine.Outcome() == TLinkOutcome::NoAnswer,
             qPrintable(where + engine.OutcomeText()));
    // The message's details (ComError's) and the line in the window say the same, and it is so.
    const QString details = rig.Msgs.Calls.back().Details;
    if (engine.Outcome() == TLinkOutcome::NoAnswer) {
      QVERIFY2(rig.Radio.Memory == radioBefore, qPrintable(where + "a radio that did not answer was changed"));
      continue;
    }
    QVERIFY2(engine.OutcomeText().endsWith(details), qPrintable(where + engine.OutcomeText()));
    const QString wrong = CheckClaim(ClaimOf(details), rig.Radio.Memory, ImageRadioPart(), radioBefore);
    QVERIFY2(wrong.isEmpty(), qPrintable(where + details + " " + wrong));
    if (drop == LateAck || drop == ForeignByte)   // the radio stored the block it did not acknowledge in time
      QCOMPARE(ClaimOf(details).Most, at);
  }
}

void TstLinkEngine::ScrambleNewPassword() {
  TFreshState state;
  // p1 = 0x31: byte 1 is 0x31 ^ 0x9B, bytes 2 to 8 are pk ^ 0x31 (0xFF and 0x00 included).
  AppState.Image.SetBytes(Layout::NewPassword, QByteArray("\x31\x32\x33\x34\xFF\x00\x41\x20", 8));
  const QByteArray scrambled = QByteArray::fromHex("aa030205ce317011");
  QCOMPARE(::ScrambleNewPassword(), scrambled);
  // Block 328 carries it only while NewPassword is set.
  AppState.NewPassword = false;
  QCOMPARE(WriteBlockData(328), AppState.Image.Bytes(344, 8));
  AppState.NewPassword = true;
  QCOMPARE(WriteBlockData(328), scrambled);
  QCOMPARE(WriteBlockData(320), AppState.Image.Bytes(336, 8));
}

// Every line the engine fuzzer once found breaking a rule (tests/data/fuzz/link_engine), replayed
// with the rules it checks: ack-twice-before-data-reply is an acknowledgement that arrived twice,
// so that its second copy stood before block 0's data reply and the read stored the block one
// byte off.
void TstLinkEngine::FuzzFindingsStayMended_data() {
  QTest::addColumn<QByteArray>("script");
  const QDir dir(QStringLiteral(ZL_TEST_DATA "/fuzz/link_engine"));
  const QStringList names = dir.entryList(QDir::Files);
  QVERIFY(!names.isEmpty());
  for (const QString &name : names) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTest::newRow(qPrintable(name)) << f.readAll();
  }
}

void TstLinkEngine::FuzzFindingsStayMended() {
  QFETCH(QByteArray, script);
  const QString broken = ScriptedLine::RunLineScript(script);
  QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

// The tasks: what the engines did, told in the outcome, with no message box; the force question
// goes to the caller's callback; a write sends and stamps the document it is given.
void TstLinkEngine::TasksShowNoMessage_data() {
  QTest::addColumn<QString>("task");   // read, blocks, write
  QTest::addColumn<QByteArray>("radioCode");
  QTest::addColumn<int>("force");      // the callback's answer: -1 none given, 0 No, 1 Yes
  QTest::addColumn<TLinkOutcome>("outcome");
  QTest::addColumn<QString>("message");
  QTest::newRow("read") << "read" << QByteArray("6405") << -1 << TLinkOutcome::Completed << "ReadOk";
  QTest::newRow("read of the serial number's blocks") << "blocks" << QByteArray("6405") << -1 << TLinkOutcome::Completed << "ReadOk";
  QTest::newRow("read of an unknown model") << "read" << QByteArray("9999") << -1 << TLinkOutcome::ModelRefused << "ModError";
  QTest::newRow("write") << "write" << QByteArray("6405") << -1 << TLinkOutcome::Completed << "WriteOk";
  QTest::newRow("write, other model, no callback") << "write" << QByteArray("5405") << -1 << TLinkOutcome::Declined << "";
  QTest::newRow("write, other model, No") << "write" << QByteArray("5405") << 0 << TLinkOutcome::Declined << "";
  QTest::newRow("write, other model, Yes") << "write" << QByteArray("5405") << 1 << TLinkOutcome::Completed << "WriteOk";
  QTest::newRow("write, silent radio") << "write" << QByteArray() << -1 << TLinkOutcome::NoAnswer << "ComError";
}

void TstLinkEngine::TasksShowNoMessage() {
  QFETCH(QString, task);
  QFETCH(QByteArray, radioCode);
  QFETCH(int, force);
  QFETCH(TLinkOutcome, outcome);
  QFETCH(QString, message);
  TRadioFaults faults;
  faults.Silent = radioCode.isEmpty();
  if (!radioCode.isEmpty()) faults.ModelCode = radioCode;
  TRig rig(faults, PatternMemory(radioCode == "5405" ? "5405" : "6405", radioCode == "5405" ? 242 : 244));
  const QByteArray radioBefore = rig.Radio.Memory;
  const TImage programBefore = AppState.Image;
  std::unique_ptr<TTransferTask> t;
  TDocument data;   // the write's document, beside the program's
  data.Image = AppState.Image;
  data.Image.SetBytes(Layout::RadioStart, PatternMemory("5405", 242));
  QStringList asked;
  if (task == "write") {
    auto *write = new TWriteTask(rig.Port, rig.Clock);
    write->SetDocument(&data);
    if (force >= 0)
      write->SetForceQuestion([&](const QString &code, const QString &details) {
        asked << code << details;
        return force == 1;
      });
    t.reset(write);
  } else {
    auto *read = new TReadTask(rig.Port, rig.Clock);
    if (task == "blocks") read->SetBlocks({336, 344});
    t.reset(read);
  }
  t->SetDevice(QStringLiteral("/dev/fake"));
  QSignalSpy finished(t.get(), &TTransferTask::Finished);
  TTransferProgress last;
  connect(t.get(), &TTransferTask::Progress, [&](const TTransferProgress &p) { last = p; });
  t->Start();
  QVERIFY(rig.Clock.RunUntil([&] { return !finished.isEmpty(); }));
  rig.Clock.RunFor(2000);

  QVERIFY(rig.Msgs.Calls.empty());   // the caller presents the outcome
  const TTransferOutcome &o = t->Outcome();
  QCOMPARE(finished.size(), 1);
  QCOMPARE(o.Result, outcome);
  QCOMPARE(o.Message, message.isEmpty() ? QString() : Text(message));
  QCOMPARE(o.Where, QString("/dev/fake"));
  QCOMPARE(o.RadioModelCode, QString::fromLatin1(radioCode));
  QCOMPARE(asked.size(), force >= 0 ? 2 : 0);
  if (!asked.isEmpty()) QVERIFY2(asked[1].contains("(model code 5405)"), qPrintable(asked[1]));
  QCOMPARE(o.Text(), LinkOutcomeText(task == "write", outcome, QString::fromLatin1(radioCode), o.BlocksAccepted, o.BlocksSent));
  qint64 sent = 0;
  for (const QByteArray &f : rig.Frames()) sent += f.size();
  QCOMPARE(last.BytesSent, sent);
  if (task == "blocks") {
    // Identification, the two blocks, the end; no document changes.
    QList<QByteArray> frames = HandshakeFrames();
    frames << Frame::BlockCommand(Frame::Read, 336) << One(Frame::Ack) << Frame::BlockCommand(Frame::Read, 344)
           << One(Frame::Ack) << One(Frame::End);
    QCOMPARE(rig.Frames(), frames);
    QCOMPARE(o.RadioBytes, radioBefore.mid(336, 16));
    QCOMPARE(last.BlockTotal, 2);
  } else if (task == "read") {
    QCOMPARE(o.RadioBytes, outcome == TLinkOutcome::Completed ? radioBefore : QByteArray());
  }
  QVERIFY(AppState.Image == programBefore);   // a task writes into the documents it is given only
  if (task == "write" && outcome == TLinkOutcome::Completed) {
    QCOMPARE(rig.Radio.Memory, data.Image.Bytes(Layout::RadioStart, Layout::RadioSize));
    QCOMPARE(o.SentBytes, rig.Radio.Memory);
    QCOMPARE(rig.Radio.Memory.mid(321, 4), QByteArray("6405"));   // stamped with the data's model
    QCOMPARE(o.BlocksAccepted, Frame::BlockCount);
    QCOMPARE(last.Blocks, Frame::BlockCount);
  } else if (task == "write") {
    QCOMPARE(rig.Radio.Memory, radioBefore);
  }
}

// Backup, write, verify, written once: each step only after the one before it; one message at
// the end; the backup on disk; the verify's finding.
void TstLinkEngine::SafeWriteTask_data() {
  QTest::addColumn<TRadioFaults>("faults");
  QTest::addColumn<bool>("backup");
  QTest::addColumn<bool>("verify");
  QTest::addColumn<TTransferStep>("step");
  QTest::addColumn<TVerifyResult>("verified");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("written");
  TRadioFaults none, silent, stopInThird, nakAll;
  silent.Silent = true;
  stopInThird.StopAfterBlocks = 10;
  stopInThird.StopFromSession = 3;
  nakAll.AckByte = 0x15;
  nakAll.AckFromBlock = 40;   // the last blocks are refused but the write goes on to its end
  QTest::newRow("backup, write, verify") << none << true << true << TTransferStep::Verify << TVerifyResult::Verified
                                         << "Verified: the radio holds what was written." << true;
  QTest::newRow("write and verify") << none << false << true << TTransferStep::Verify << TVerifyResult::Verified
                                    << "Verified: the radio holds what was written." << true;
  QTest::newRow("backup and write") << none << true << false << TTransferStep::Write << TVerifyResult::NotAsked
                                    << Messages.WriteOk << true;
  QTest::newRow("silent radio: no backup, nothing written") << silent << true << true << TTransferStep::Backup
                                                            << TVerifyResult::NotAsked << "No backup of the radio: nothing written." << false;
  QTest::newRow("read-back fails") << stopInThird << true << true << TTransferStep::Verify << TVerifyResult::ReadBackFailed
                                   << "The write completed, but reading it back failed: it is not verified." << true;
}

void TstLinkEngine::SafeWriteTask() {
  QFETCH(TRadioFaults, faults);
  QFETCH(bool, backup);
  QFETCH(bool, verify);
  QFETCH(TTransferStep, step);
  QFETCH(TVerifyResult, verified);
  QFETCH(QString, message);
  QFETCH(bool, written);
  TRig rig(faults);
  TFakePort readPort(rig.Clock);
  readPort.Radio = rig.Port.Radio;
  const QByteArray radioBefore = rig.Radio.Memory;
  TSafeWriteTask task(rig.Port, readPort, rig.Clock);
  task.SetDevice(QStringLiteral("/dev/fake"));
  task.SetDocument(&AppState.Document);
  task.SetBackupFolder(backup ? rig.State.Path("backups") : QString());
  task.SetVerify(verify);
  QSignalSpy finished(&task, &TTransferTask::Finished);
  task.Start();
  QVERIFY(rig.Clock.RunUntil([&] { return !finished.isEmpty(); }));
  rig.Clock.RunFor(5000);

  QVERIFY(rig.Msgs.Calls.empty());
  QCOMPARE(finished.size(), 1);
  const TTransferOutcome &o = task.Outcome();
  QCOMPARE(o.Step, step);
  QCOMPARE(o.Verify, verified);
  QCOMPARE(o.Message, message);
  QCOMPARE(o.Succeeded(), verified == TVerifyResult::Verified || (written && !verify));
  QCOMPARE(rig.Radio.Memory == radioBefore, !written);
  if (written) QCOMPARE(o.SentBytes, ImageRadioPart());
  const QStringList backups = QDir(rig.State.Path("backups")).entryList({"*.dat"}, QDir::Files);
  QCOMPARE(backups.size(), backup && written ? 1 : 0);
  if (!backups.isEmpty()) {
    QCOMPARE(o.BackupPath, rig.State.Path("backups/") + backups.first());
    QCOMPARE(ReadFile(o.BackupPath).mid(16, 368), radioBefore);
    QVERIFY(o.Text().startsWith(o.BackupText()));
  }
  QVERIFY2(o.Text().endsWith(step == TTransferStep::Backup ? LinkOutcomeText(false, TLinkOutcome::NoAnswer, {}, 0, 0) : message),
           qPrintable(o.Text()));
}

QTEST_GUILESS_MAIN(TstLinkEngine)
#include "tst_link_engine.moc"
