#pragma once
// Channel records of an image: decoding one record, and writing one field of it from the text
// the channel editors show.
#include "image/MemoryImage.h"
#include <QString>

// The fields WriteChannelField writes, by number.
enum TChannelField {
  RxFreq = 0, TxFreq = 1, RxTone = 2, TxTone = 3, BusyLockBit = 4, SpareBit = 5, NarrowBit = 6,
  HighPowerBit = 7, ScanOffBit = 8, CompanderOffBit = 9, ScramblerOffBit = 10, WhisperOffBit = 11
};

// One decoded channel. The flags are the bits of record byte 12 as stored: for the on/off
// features a set bit means the feature is off. Bit 7 (whisper) is not decoded.
struct TChannel {
  bool Present = false;
  double Rx = 0, Tx = -1.0;     // MHz; Tx -1.0 when the channel has no transmit frequency
  QString RxTone, TxTone;       // empty for no tone
  bool BusyLockOff = false, Spare = false, Narrow = false, HighPower = false, ScanOff = false,
       CompanderOff = false, ScramblerOff = false;
};

// The flag bits of record byte 12, one row per bit: the field that writes it and the member
// that holds it decoded (none for bit 7).
struct TChannelFlag {
  TChannelField Field;
  int Bit;
  bool TChannel::*Member;
};
inline constexpr TChannelFlag ChannelFlags[] = {
    {BusyLockBit, 0, &TChannel::BusyLockOff},   {SpareBit, 1, &TChannel::Spare},
    {NarrowBit, 2, &TChannel::Narrow},          {HighPowerBit, 3, &TChannel::HighPower},
    {ScanOffBit, 4, &TChannel::ScanOff},        {CompanderOffBit, 5, &TChannel::CompanderOff},
    {ScramblerOffBit, 6, &TChannel::ScramblerOff}, {WhisperOffBit, 7, nullptr},
};
// The row of a flag field; nullptr for the frequency and tone fields.
const TChannelFlag *ChannelFlagOf(TChannelField field);

// Channel n (1..16) of the image. An empty record (a receive frequency that is not BCD) reads
// as not present, and nothing else of it is decoded.
TChannel ReadChannel(const TImage &image, int n);
// Writes one field of channel n from its display text: a frequency with five decimals, a tone
// text, or "1" to set a flag bit (any other text clears it). An empty receive frequency blanks
// the record; an empty transmit frequency takes the transmit tone along. A text the field
// cannot hold (not a number, not a tone) writes nothing and gives false.
bool WriteChannelField(TImage &image, int n, TChannelField field, const QString &text);
