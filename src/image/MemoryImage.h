#pragma once
// The 448-byte memory image and the named layout of its records.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

// Where things live in the image (decimal image offsets).
namespace Layout {
constexpr int ImageSize = 448;
constexpr int Password = 0, NewPassword = 8, PasswordWidth = 8;
constexpr int RadioStart = 16;          // first byte that travels to and from the radio
constexpr int RadioSize = 368;          // bytes 16..383
constexpr int RadioEnd = RadioStart + RadioSize;
constexpr int ReadCopySize = 416;       // a completed read copies 16..431
constexpr int FunctionStart = 304, FunctionSize = 20;
constexpr int Ident = 336, IdentSize = 8;
constexpr int IdentModelCode = 337, ModelCodeWidth = 4, IdentBandCode = 341;
constexpr int IdentReserved = 342, IdentReservedSize = 2;
constexpr int RadioPassword = 344;
constexpr int Serial = 352, SerialWidth = 16;
constexpr int WriteTime = 368, WriteTimeSize = 7;
// Wire address of an image offset within 16..383.
constexpr int WireAddress(int offset) { return offset - RadioStart; }
}

// One 16-byte channel record; channel n starts at 16 + 16 * n. The image has room for Slots
// records (32..287); how many channels a radio has is its model's (AppState.ChannelCount).
struct TChannelRecord {
  static constexpr int Size = 16, RxFreq = 0, TxFreq = 4, RxTone = 8, TxTone = 10, Flags = 12;
  static constexpr int Slots = 16;
  // The offset of channel n's record. A number outside 1..count (count: the model's channels,
  // never more than Slots) would land in the bytes around the records: refused by throwing.
  static constexpr int Offset(int channel, int count = Slots) {
    if (channel < 1 || channel > count || channel > Slots)
      throw std::out_of_range("channel " + std::to_string(channel) + " outside 1.." + std::to_string(count));
    return Layout::RadioStart + Size * channel;
  }
};

// Function-settings bytes.
struct TFunctionByte {
  static constexpr int Voice = 304, VoiceAnnunciation = 305, Scan = 306, VoxFunction = 307, VoxLevel = 308,
                       VoxInhibit = 309, LowVolInhibit = 310, HighVolInhibit = 311, InceptAlarm = 312,
                       FmFunction = 313, Spare314 = 314, Spare315 = 315, Nibbles = 316, Epilogue = 317,
                       BatterySave = 318, Whisper = 319, ClewVoice = 320, Squelch = 321, SideKey = 322,
                       TxTimeout = 323;
};

// Bounds-checked byte access; an offset outside the image is a programming error and throws.
class TImage {
public:
  TImage() { Bytes_.fill(0); }

  quint8 Byte(int off) const { return Bytes_.at(Check(off, 1)); }
  void SetByte(int off, quint8 v) { Bytes_.at(Check(off, 1)) = v; }
  bool Bit(int off, int bit) const { return (Byte(off) >> bit) & 1; }
  void SetBit(int off, int bit, bool on) {
    const quint8 mask = quint8(1u << bit);
    SetByte(off, on ? quint8(Byte(off) | mask) : quint8(Byte(off) & ~mask));
  }
  quint16 Word(int off) const { Check(off, 2); return quint16(Bytes_[off] | (Bytes_[off + 1] << 8)); }
  void SetWord(int off, quint16 v) { Check(off, 2); Bytes_[off] = quint8(v); Bytes_[off + 1] = quint8(v >> 8); }
  QByteArray Bytes(int off, int len) const {
    Check(off, len);
    return QByteArray(reinterpret_cast<const char *>(Bytes_.data() + off), len);
  }
  void SetBytes(int off, const QByteArray &data) {
    Check(off, int(data.size()));
    for (int i = 0; i < data.size(); ++i) Bytes_[off + i] = quint8(data[i]);
  }
  void Fill(int off, int len, quint8 v) { Check(off, len); for (int i = 0; i < len; ++i) Bytes_[off + i] = v; }
  // A fixed-width text: the typed text padded with spaces and cut to the width.
  void SetText(int off, int width, const QString &text) {
    SetBytes(off, (text.toLatin1() + QByteArray(width, ' ')).left(width));
  }
  bool operator==(const TImage &o) const { return Bytes_ == o.Bytes_; }
  bool operator!=(const TImage &o) const { return Bytes_ != o.Bytes_; }

private:
  static int Check(int off, int len);
  std::array<quint8, Layout::ImageSize> Bytes_;
};
