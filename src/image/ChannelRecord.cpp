/*
 * Reads and writes channel records in the image at offsets within TChannelRecord. Frequencies are
 * four BCD bytes and tones two bytes, both converted through the codecs. Flags are bits of one
 * byte, matched to their fields and TChannel members through ChannelFlags.
 */
#include "image/ChannelRecord.h"
#include "image/Codecs.h"

const TChannelFlag *ChannelFlagOf(TChannelField field) {
  // A linear search; the frequency and tone fields have no row, so they give nullptr.
  for (const TChannelFlag &f : ChannelFlags)
    if (f.Field == field) return &f;
  return nullptr;
}

TChannel ReadChannel(const TImage &image, int n) {
  TChannel ch;
  const int r = TChannelRecord::Offset(n);
  const auto b = [&](int i) { return image.Byte(r + i); };
  const int rxAt = TChannelRecord::RxFreq, txAt = TChannelRecord::TxFreq;
  const auto rx = BcdToFreq(b(rxAt), b(rxAt + 1), b(rxAt + 2), b(rxAt + 3));
  // Bytes that are not BCD, such as an erased record's 0xFF, make the channel absent, and every
  // other member keeps its default.
  if (!rx) return ch;
  ch.Present = true;
  ch.Rx = *rx;
  const auto tx = BcdToFreq(b(txAt), b(txAt + 1), b(txAt + 2), b(txAt + 3));
  ch.Tx = tx ? *tx : -1.0;
  ch.RxTone = BytesToTone(b(TChannelRecord::RxTone), b(TChannelRecord::RxTone + 1));
  ch.TxTone = BytesToTone(b(TChannelRecord::TxTone), b(TChannelRecord::TxTone + 1));
  for (const TChannelFlag &f : ChannelFlags)
    if (f.Member) ch.*f.Member = image.Bit(r + TChannelRecord::Flags, f.Bit);
  return ch;
}

bool WriteChannelField(TImage &image, int n, TChannelField field, const QString &text) {
  const int r = TChannelRecord::Offset(n);
  switch (field) {
  case RxFreq:
  case TxFreq: {
    const auto bcd = FreqToBcd(text);
    if (!bcd) return false;
    const int at = r + (field == RxFreq ? TChannelRecord::RxFreq : TChannelRecord::TxFreq);
    for (int i = 0; i < 4; ++i) image.SetByte(at + i, (*bcd)[size_t(i)]);
    // Only the empty text gives 0xFF in the first byte, because a BCD pair is at most 0x99.
    if ((*bcd)[0] == 0xFF) {
      // An empty receive frequency blanks the record; an empty transmit frequency takes its tone along.
      if (field == RxFreq) image.Fill(r + TChannelRecord::TxFreq, TChannelRecord::Size - TChannelRecord::TxFreq, 0xFF);
      else image.Fill(r + TChannelRecord::TxTone, 2, 0xFF);
    }
    return true;
  }
  case RxTone:
  case TxTone: {
    const auto tone = ToneToBytes(text);
    if (!tone) return false;
    const int at = r + (field == RxTone ? TChannelRecord::RxTone : TChannelRecord::TxTone);
    image.SetByte(at, (*tone)[0]);
    image.SetByte(at + 1, (*tone)[1]);
    return true;
  }
  default:
    if (const TChannelFlag *f = ChannelFlagOf(field)) {
      image.SetBit(r + TChannelRecord::Flags, f->Bit, text == QLatin1String("1"));
      return true;
    }
    return false;
  }
}
