#pragma once
// A read or a write over the fake line whose radio replies are disturbed by a script: split at
// any point, delayed, dropped, cut, replaced, noise before or after them, line errors, a cable
// pulled. The engine fuzz target runs arbitrary scripts; the engine tests replay the scripts it
// found. RunLineScript checks what must hold whatever the line does, and says what did not.
//
// Script bytes: the first sets the scene (bit 0 write, bits 1-2 the radio's model code, bit 3
// answers the force question Yes, bit 4 sends a new password, bits 5-7 the line's latency); each
// later byte picks what happens to the next reply of the radio, with its arguments after it.
// When the script runs out, replies pass unchanged.
#include "FakeLink.h"
#include "RadioModel.h"
#include "TestSupport.h"
#include "WriteClaim.h"
#include "core/ShowMsg.h"
#include "link/LinkEngine.h"
#include <memory>

namespace ScriptedLine {

enum TReplyOp {
  Pass, Split, StrayBefore, ExtraAfter, Drop, Cut, Replace, JunkHeader, WrongAck, Delay, LineError,
  Duplicate, Trickle, Pull, OpCount
};

constexpr int StepLimit = 20000;          // events a transfer may take, whatever the line does
constexpr qint64 TimeLimitMs = 600000;    // and time on the fake clock

class TScript {
public:
  explicit TScript(const QByteArray &bytes) : Bytes(bytes) {}
  bool Done() const { return Pos >= Bytes.size(); }
  quint8 Next() { return Done() ? 0 : quint8(Bytes[Pos++]); }
  QByteArray Take(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out.append(char(Next()));
    return out;
  }

private:
  QByteArray Bytes;
  qsizetype Pos = 0;
};

// A memory in which neighbouring bytes differ, with settings in range and an identification
// block; no block ends in 0x06, so a byte taken from a reply's end can never pass for an
// acknowledgement.
inline QByteArray Memory(int mul, int add, const QByteArray &code, quint8 band) {
  QByteArray m(TRadioModel::MemorySize, '\0');
  for (int i = 0; i < m.size(); ++i) m[i] = char((i * mul + add) & 0xFF);
  const char settings[20] = {1, 1, 0, 0, 4, 1, 1, 1, 0, 1, char(0xFF), char(0xFF), 0x21, 1, 4, char(0xFF), 1, 5, 1, 6};
  m.replace(288, 20, QByteArray(settings, 20));
  m.replace(320, 8, "P" + code + QByteArray(1, char(band)) + QByteArray(2, '\0'));
  return m;
}

class TRun {
public:
  explicit TRun(const QByteArray &script) : Script(script) {
    const quint8 scene = Script.Next();
    Writing = scene & 0x01;
    const int codeChoice = (scene >> 1) & 0x03;
    TRadioFaults faults;
    faults.ModelCode = codeChoice == 0 ? QByteArray("6405") : codeChoice == 1 ? QByteArray("5405")
                     : codeChoice == 2 ? QByteArray("9999") : Script.Take(4);
    ForceYes = scene & 0x08;
    NewPassword = scene & 0x10;
    Latency = 1 + 5 * (scene >> 5);
    const bool vhf = faults.ModelCode == "5405";
    RadioBefore = Memory(7, 3, vhf ? QByteArray("5405") : QByteArray("6405"), vhf ? 242 : 244);
    Radio = std::make_unique<TRadioModel>(faults, RadioBefore);
  }

  // Runs the transfer to its end; empty when everything held, otherwise what went wrong.
  QString Run() {
    TFreshState state;
    const TMsgHandler previous = SetMsgHandler([this](const QString &, const QString &, int kind, const QString &) {
      if (!IsQuestion(kind)) return MsgOk;
      return ForceYes ? MsgYes : MsgNo;
    });
    const QString error = Transfer();
    SetMsgHandler(previous);
    return error;
  }

  bool Writing = false;
  TLinkOutcome Outcome = TLinkOutcome::Running;

private:
  QString Transfer() {
    TFakeClock clock;
    TFakePort port(clock);
    Clock = &clock;
    Port = &port;
    // The program's image differs from the radio's memory everywhere, so a block in the wrong
    // place shows; marks in the bytes a read must keep.
    AppState.Image.SetBytes(Layout::RadioStart, Memory(13, 5, "6405", 244));
    AppState.Image.Fill(0, 16, 0xA5);
    AppState.Image.Fill(432, 16, 0x5A);
    AppState.Image.SetBytes(Layout::NewPassword, "Nw1pAss9");
    AppState.NewPassword = NewPassword;
    AppState.Document.ReplaceImage(AppState.Image, false);
    const TImage before = AppState.Image;

    port.Radio = [this](quint8 b) {
      const QByteArray reply = Radio->Feed(b);
      if (!reply.isEmpty()) Deliver(reply);
      return QByteArray();   // every reply travels through the script
    };
    std::unique_ptr<TLinkEngine> engine;
    if (Writing) engine = std::make_unique<TWriteEngine>(port, clock);
    else engine = std::make_unique<TReadEngine>(port, clock);
    engine->SetDevice(QStringLiteral("/dev/fake"));
    QObject::connect(engine.get(), &TLinkEngine::CloseRequested, engine.get(), [&] { engine->ClosePort(); });

    if (!engine->Show()) return QStringLiteral("the fake port did not open");
    engine->Start();
    int steps = 0;
    while (clock.Step()) {
      if (engine->RxLen() < 0 || engine->RxLen() > Frame::RxBufSize)
        return QStringLiteral("RxLen %1 outside the receive buffer").arg(engine->RxLen());
      if (++steps > StepLimit) return QStringLiteral("no end after %1 events").arg(StepLimit);
      if (clock.Now > TimeLimitMs) return QStringLiteral("no end after %1 ms").arg(TimeLimitMs);
    }
    Outcome = engine->Outcome();
    if (Outcome == TLinkOutcome::Running) return QStringLiteral("the transfer stopped without an outcome");
    return Writing ? CheckWrite(static_cast<TWriteEngine &>(*engine), before)
                   : CheckRead(static_cast<TReadEngine &>(*engine), before);
  }

  QString CheckRead(const TReadEngine &engine, const TImage &before) {
    if (!engine.ReadDone()) {
      if (Outcome == TLinkOutcome::Completed) return QStringLiteral("completed without ReadDone");
      return AppState.Image == before ? QString() : QStringLiteral("a read that did not complete changed the image");
    }
    TImage expected = before;
    expected.SetBytes(Layout::RadioStart, RadioBefore);
    expected.Fill(Layout::RadioEnd, Layout::ReadCopySize - Layout::RadioSize, 0);
    // However the bytes of a reply arrive, a byte too many (stray, doubled, late from an
    // earlier attempt) never lets a read complete; only bytes lost or changed on the line can.
    if (Tainted) {
      // Replies were cut or replaced, or arrived so late they could pass for later ones: the
      // data may differ, nothing outside the read's bytes may.
      TImage outside = AppState.Image;
      outside.SetBytes(Layout::RadioStart, expected.Bytes(Layout::RadioStart, Layout::ReadCopySize));
      return outside == expected ? QString() : QStringLiteral("a read changed bytes outside 16 to 431");
    }
    if (AppState.Image == expected) return QString();
    for (int a = 0; a < Frame::MemorySize; a += Frame::BlockSize)
      if (AppState.Image.Bytes(Layout::RadioStart + a, Frame::BlockSize) != expected.Bytes(Layout::RadioStart + a, Frame::BlockSize))
        return QStringLiteral("a completed read stored block %1 as %2, the radio holds %3")
            .arg(a)
            .arg(QString::fromLatin1(AppState.Image.Bytes(Layout::RadioStart + a, Frame::BlockSize).toHex(' ')),
                 QString::fromLatin1(expected.Bytes(Layout::RadioStart + a, Frame::BlockSize).toHex(' ')));
    return QStringLiteral("a completed read changed bytes outside the radio's memory");
  }

  QString CheckWrite(const TWriteEngine &engine, const TImage &before) {
    // The image changes only in the identification block and the write time.
    TImage unstamped = AppState.Image;
    unstamped.SetBytes(Layout::Ident, before.Bytes(Layout::Ident, Layout::IdentSize));
    unstamped.SetBytes(Layout::WriteTime, before.Bytes(Layout::WriteTime, Layout::WriteTimeSize));
    if (unstamped != before) return QStringLiteral("a write changed the image outside its stamps");
    QByteArray sent = AppState.Image.Bytes(Layout::RadioStart, Layout::RadioSize);
    if (NewPassword) sent.replace(Layout::WireAddress(Layout::RadioPassword), Layout::PasswordWidth, ScrambleNewPassword());
    int commands = 0;
    for (const auto &w : Port->Writes)
      if (w.Bytes.size() == Frame::WriteCommandSize && w.Bytes[0] == Frame::Write) ++commands;
    const QByteArray &radio = Radio->Memory;
    if (Outcome == TLinkOutcome::Completed)
      return radio == sent ? QString() : QStringLiteral("a completed write left the radio holding other data");
    // Broken: every acknowledged block is in the radio, nothing after the last one sent is.
    const int acked = engine.Blocks() * Frame::BlockSize;
    const int reached = commands * Frame::BlockSize;
    if (engine.Blocks() > commands) return QStringLiteral("%1 blocks counted, %2 sent").arg(engine.Blocks()).arg(commands);
    if (radio.left(acked) != sent.left(acked))
      return QStringLiteral("the radio lacks blocks the write counted as acknowledged (%1)").arg(engine.Blocks());
    if (radio.mid(reached) != RadioBefore.mid(reached)) return QStringLiteral("the radio changed beyond the blocks sent");
    // What the window says the radio holds is so; a write that did not get to the blocks says
    // the radio is unchanged.
    if (Outcome != TLinkOutcome::Broken)
      return radio == RadioBefore ? QString() : engine.OutcomeText() + QStringLiteral(", yet the radio changed");
    const QString wrong = CheckClaim(ClaimOf(engine.OutcomeText()), radio, sent, RadioBefore);
    return wrong.isEmpty() ? QString() : engine.OutcomeText() + QStringLiteral(" ") + wrong;
  }

  // One reply of the radio, through the next step of the script.
  void Deliver(QByteArray reply) {
    const qint64 at = Clock->Now + Latency;
    const bool dataReply = !Port->Writes.empty() && Port->Writes.back().Bytes.size() == Frame::CommandSize &&
                           Port->Writes.back().Bytes[0] == Frame::Read;
    const int op = Script.Next() % OpCount;
    switch (op) {
    case Split: {
      const int cut = reply.isEmpty() ? 0 : Script.Next() % reply.size();
      const int gap = Script.Next() * 4;
      if (dataReply && gap > LinkTime::TryTime) Tainted = true;
      Port->DeliverAt(at, reply.left(cut));
      Port->DeliverAt(at + gap, reply.mid(cut));
      return;
    }
    case StrayBefore:
      Port->DeliverAt(at, QByteArray(1, char(Script.Next())) + reply);
      return;
    case ExtraAfter:
      Port->DeliverAt(at, reply + Script.Take(Script.Next() % 40));
      return;
    case Drop:
      return;
    case Cut:
      if (dataReply) Tainted = true;
      Port->DeliverAt(at, reply.left(reply.isEmpty() ? 0 : Script.Next() % reply.size()));
      return;
    case Replace:
      if (dataReply) Tainted = true;
      Port->DeliverAt(at, Script.Take(Script.Next() % 32));
      return;
    case JunkHeader:
      if (reply.size() == Frame::DataLen) reply.replace(0, Frame::CommandSize, Script.Take(Frame::CommandSize));
      break;
    case WrongAck:
      if (reply.size() == Frame::AckLen) reply[0] = char(Script.Next());
      break;
    case Delay: {
      const int late = Script.Next() * 4;
      if (dataReply && late > LinkTime::TryTime) Tainted = true;
      Port->DeliverAt(at + late, reply);
      return;
    }
    case LineError:
      Port->LineErrorAt(at);
      break;
    case Duplicate:
      Port->DeliverAt(at, reply);
      Port->DeliverAt(at + 1, reply);
      return;
    case Trickle:
      for (int i = 0; i < reply.size(); ++i) Port->DeliverAt(at + i, reply.mid(i, 1));
      return;
    case Pull:
      Port->FailWritesFrom = int(Port->Writes.size());
      return;
    default:
      break;
    }
    Port->DeliverAt(at, reply);
  }

  TScript Script;
  bool ForceYes = false, NewPassword = false, Tainted = false;
  int Latency = 1;
  QByteArray RadioBefore;
  std::unique_ptr<TRadioModel> Radio;
  TFakeClock *Clock = nullptr;
  TFakePort *Port = nullptr;
};

// Runs a script; empty when every rule held.
inline QString RunLineScript(const QByteArray &script) { return TRun(script).Run(); }

}
