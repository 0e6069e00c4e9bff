/*
 * Emulates the radio's side of the programming protocol one byte at a time. Feed moves a state
 * machine from handshake through identification to a command session, and passes each session byte
 * to Command, which serves reads and writes from Memory. Reply, BlockAllowed, StrayDue and AckNow
 * apply the configured faults using the per-session counters, which each handshake resets. The
 * Noise generator is shared by trailing noise and junk headers, so its sequence carries over
 * between replies.
 */
#include "RadioModel.h"
#include "image/MemoryImage.h"
#include "link/LinkProtocol.h"

namespace {
// Wire addresses of the parts of the radio's memory that the default memory fills.
constexpr int IdentBlock = Layout::WireAddress(Layout::Ident);   // 'P', model code, band code, 0, 0
constexpr int FunctionBlock = Layout::WireAddress(Layout::FunctionStart);
constexpr int SerialBlock = Layout::WireAddress(Layout::Serial);
constexpr int WriteTimeBlock = Layout::WireAddress(Layout::WriteTime);

// Eight BCD digits of 10 Hz, least significant pair first.
QByteArray Bcd(double mhz) {
  // Units of 10 Hz: 146.52 MHz gives 14652000, stored as 0x00, 0x20, 0x65, 0x14. Digits above the
  // eighth are dropped.
  qint64 v = qRound64(mhz * 100000.0);
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) {
    const int lo = int(v % 10);
    v /= 10;
    const int hi = int(v % 10);
    v /= 10;
    out[i] = char((hi << 4) | lo);
  }
  return out;
}
}

TRadioModel::TRadioModel(const TRadioFaults &faults, const QByteArray &memory)
    : Memory(memory.left(MemorySize)), Faults(faults) {
  // A longer image is cut to MemorySize by left(). A shorter one is padded with 0xFF, like
  // unwritten memory.
  if (Memory.size() < MemorySize) Memory.append(QByteArray(MemorySize - Memory.size(), char(0xFF)));
}

QByteArray TRadioModel::DefaultMemory(const QByteArray &modelCode) {
  // Only the exact code "5405" gets the VHF band and plan. Any other code gets the UHF one.
  const bool vhf = modelCode == "5405";
  QByteArray m(MemorySize, char(0xFF));
  const double base = vhf ? 146.52 : 462.5625;
  const double step = vhf ? 0.5 : 0.025;
  // Channels 1 to 8: simplex, every other one with a CTCSS tone.
  for (int n = 1; n <= 8; ++n) {
    const int rec = Layout::WireAddress(TChannelRecord::Offset(n));
    // Channel n sits step * (n - 1) above base: UHF channel 3 is 462.6125 MHz. The same value goes
    // to both four-byte frequency fields.
    const QByteArray f = Bcd(base + step * (n - 1));
    m.replace(rec, 4, f);
    m.replace(rec + 4, 4, f);
    if (n % 2 == 0) {
      m[rec + TChannelRecord::RxTone] = char(0x85);   // 88.5 Hz as 885 in BCD, low byte first
      m[rec + TChannelRecord::RxTone + 1] = char(0x08);
      m[rec + TChannelRecord::TxTone] = char(0x85);
      m[rec + TChannelRecord::TxTone + 1] = char(0x08);
    }
    m[rec + TChannelRecord::Flags] = char(n % 3 == 0 ? 0xE3 : 0xEF);   // all scanned, every third one wide and low power
  }
  const char settings[20] = {1, 1, 0, 0, 4, 1, 1, 1, 0, 1, char(0xFF), char(0xFF), 0, 1, 4, char(0xFF), 1, 5, 1, 6};
  m.replace(FunctionBlock, Layout::FunctionSize, QByteArray(settings, Layout::FunctionSize));
  // The band byte also depends on whether the code is "5405".
  QByteArray ident = "P" + modelCode.left(4) + QByteArray(1, char(vhf ? 242 : 244)) + QByteArray(2, '\0');
  m.replace(IdentBlock, Layout::IdentSize, ident);
  m.replace(SerialBlock, Layout::SerialWidth, QByteArray("ZL6405S00012345 "));
  const char when[7] = {char(0xEA), 0x07, 1, 15, 10, 30, 0};   // 2026-01-15 10:30:00
  m.replace(WriteTimeBlock, Layout::WriteTimeSize, QByteArray(when, Layout::WriteTimeSize));
  return m;
}

QByteArray TRadioModel::Reply(QByteArray bytes) {
  for (int i = 0; i < Faults.ExtraBytes; ++i) {
    // A linear congruential step. Only the top byte of the state is sent.
    Noise = Noise * 1664525u + 1013904223u;
    bytes.append(char(Noise >> 24));
  }
  return bytes;
}

bool TRadioModel::BlockAllowed() {
  // The check runs before the block counters are bumped, so exactly StopAfterBlocks commands are
  // answered. Mute then holds until the next handshake clears it.
  if (Faults.StopAfterBlocks >= 0 && Handshakes >= Faults.StopFromSession && BlocksRead + BlocksWritten >= Faults.StopAfterBlocks) Mute = true;
  return !Mute;
}

bool TRadioModel::StrayDue(int block) const {
  // Handshakes has already been incremented for the current session, so StraySessions = 2 covers
  // sessions 1 and 2.
  return Faults.StrayByte >= 0 && Faults.StrayBlock == block &&
         (Faults.StraySessions < 0 || Handshakes <= Faults.StraySessions);
}

char TRadioModel::AckNow() const {
  // With AckFromBlock = 2, the first two blocks of a session get 0x06 and every later one gets
  // AckByte.
  return BlocksRead + BlocksWritten >= Faults.AckFromBlock ? char(Faults.AckByte) : Frame::Ack;
}

QByteArray TRadioModel::Feed(quint8 byte) {
  if (Pulled) return QByteArray();
  // Counts the incoming byte before any reply, so PullAfterBytes sees both directions.
  ++Moved;
  QByteArray out;
  const char c = char(byte);
  switch (State) {
  case Idle:
    if (c == Frame::Handshake[Matched]) ++Matched;
    else Matched = c == Frame::Handshake[0] ? 1 : 0;
    if (Matched == Frame::Handshake.size()) {
      Matched = 0;
      State = WaitIdentify;
      Mute = false;
      // Counters are reset before Handshakes is incremented, so StrayDue and BlockAllowed judge
      // the new session.
      BlocksRead = BlocksWritten = 0;
      ++Handshakes;
      if (StrayDue(-1)) out.append(char(Faults.StrayByte));
      out.append(Frame::Ack);
      out = Reply(out);
    }
    break;
  case WaitIdentify:
    if (c == Frame::Identify) {
      QByteArray ident = Memory.mid(IdentBlock, Layout::IdentSize);
      // The configured code, space-padded to four characters, overrides whatever code the memory
      // holds.
      ident.replace(Frame::IdentCodePos, Frame::IdentCodeLen, (Faults.ModelCode + "    ").left(4));
      ident.append(QByteArray(8, char(0xFF)));
      out = Reply(ident);
      State = WaitIdentAck;
    } else if (c == Frame::Handshake[0]) {
      State = Idle;
      Matched = 1;
    }
    break;
  case WaitIdentAck:
    if (c == Frame::Ack) {
      out = Reply(QByteArray(1, AckNow()));
      State = Session;
      Cmd.clear();
    } else if (c == Frame::Handshake[0]) {
      State = Idle;
      Matched = 1;
    }
    break;
  case Session:
    // Only between commands: a handshake byte inside a partial command is taken as data.
    if (Cmd.isEmpty() && c == Frame::Handshake[0]) {   // a new handshake: the last session was cut off
      State = Idle;
      Matched = 1;
      break;
    }
    Cmd.append(c);
    // Command returns nothing until the command is complete. Cmd keeps accumulating until it
    // clears it.
    out = Command(Cmd);
    break;
  }
  // State and memory still change. Only the answer is withheld.
  if (Faults.Silent || Mute) out.clear();
  if (Faults.PullAfterBytes >= 0) {
    // Example: limit 10, Moved 7 after this byte, and a 5-byte reply. Room is 3, so the reply is
    // cut to 3 bytes and Pulled is set.
    const int room = Faults.PullAfterBytes - Moved;
    if (room <= 0) {
      Pulled = true;
      return QByteArray();
    }
    if (out.size() >= room) {
      Pulled = true;
      out.truncate(room);
    }
    Moved += int(out.size());
  }
  return out;
}

QByteArray TRadioModel::Command(QByteArray cmd) {
  const char kind = cmd[0];
  const auto addrOf = [&] { return (quint8(cmd[1]) << 8) | quint8(cmd[2]); };
  // Byte 3 must equal BlockSize, and the whole block must lie inside Memory.
  const auto validAddr = [&](int a) { return a >= 0 && a + Frame::BlockSize <= MemorySize && cmd[3] == Frame::BlockSize; };
  switch (kind) {
  case Frame::Ack:
    Cmd.clear();
    return Reply(QByteArray(1, AckNow()));
  case Frame::End:
    Cmd.clear();
    State = Idle;
    SessionEnded = true;
    return QByteArray();
  case Frame::Read: {
    // Incomplete: Cmd is kept and waits for further bytes.
    if (cmd.size() < Frame::CommandSize) return QByteArray();
    Cmd.clear();
    const int a = addrOf();
    if (!validAddr(a) || !BlockAllowed()) return QByteArray();
    ++BlocksRead;
    QByteArray header = cmd.left(Frame::CommandSize);
    // The data reply echoes the command header with its kind changed to Write.
    header[0] = Frame::Write;
    if (Faults.JunkHeaders)
      for (char &h : header) {
        Noise = Noise * 1664525u + 1013904223u;
        h = char(Noise >> 24);
      }
    const QByteArray stray = StrayDue(a / Frame::BlockSize) ? QByteArray(1, char(Faults.StrayByte)) : QByteArray();
    return Reply(stray + header + Memory.mid(a, Frame::BlockSize));
  }
  case Frame::Write: {
    if (cmd.size() < Frame::WriteCommandSize) return QByteArray();
    Cmd.clear();
    const int a = addrOf();
    if (!validAddr(a) || !BlockAllowed()) return QByteArray();
    const char ack = AckNow();
    // A refused write is neither stored nor counted.
    if (ack != Frame::Ack) return Reply(QByteArray(1, ack));   // the block is refused
    ++BlocksWritten;
    Memory.replace(a, Frame::BlockSize, cmd.mid(Frame::CommandSize, Frame::BlockSize));
    return Reply(QByteArray(1, ack));
  }
  default:
    // The unknown byte is dropped, and the next byte starts a new command.
    Cmd.clear();   // not a command: wait for the next one
    return QByteArray();
  }
}
