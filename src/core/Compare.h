#pragma once
// Differences between two memory images, in the words the program's views use: channel fields
// ("Channel 3 RX Frequency 462.56250 → 462.57500"), function settings ("Squelch level 5 → 3")
// and the radio's identity. And the block-by-block check of a write against its read-back.
//
// The write time is not a difference: every write stamps it, so a radio and the file written
// into it would never compare equal. Bytes that no field shows (the radio password, spare
// bytes, flag bits no column shows) are still compared and reported by offset, so no change
// goes unseen.
#include "image/MemoryImage.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The differences from a to b over the bytes that travel to the radio (16..383), one line each,
// in channel order, then settings, then identity, then other bytes. Empty: the same.
// channelCount: the channels compared (the model's count; at most TChannelRecord::Slots).
QStringList CompareImages(const TImage &a, const TImage &b, int channelCount = TChannelRecord::Slots);

// The image a read of radioBytes (the radio's 368 bytes) gives: the bytes at 16..383, zeros to
// 431, and the same normalisation (FixImage with the band the read selects) as
// TDocument::ApplyRead, without touching the program's document.
TImage NormalisedRead(const QByteArray &radioBytes);

// The radio's memory travels in blocks of 8 bytes, 46 of them (the link's Frame constants).
constexpr int RadioBlockSize = 8, RadioBlockCount = Layout::RadioSize / RadioBlockSize;

// One block of the radio whose bytes differ between what was sent and what was read back.
struct TBlockDifference {
  int Block;            // 0 to 45
  int Address;          // wire address of its first byte
  QByteArray Sent, Read;   // after the read's normalisation
};
// Compares the 368 bytes a write sent with the 368 a read brought back, both normalised as a
// read normalises, so a byte FixImage would put back does not count as a failed write.
std::vector<TBlockDifference> CompareBlocks(const QByteArray &sent, const QByteArray &read);
// "Block 12 (address 0x0060): sent 01 02 ... read 01 03 ..."
QString BlockDifferenceText(const TBlockDifference &d);
