/*
 * Builds readable differences between two memory images, and a block-by-block check of a write
 * against its read-back. CompareImages walks channels, then visible function settings, then the
 * radio's identity. It records in a set every byte offset a reported line accounts for, and a last
 * pass reports each remaining differing byte by offset. CompareBlocks first runs both byte strings
 * through NormalisedRead, which uses a private TDocument, so only differences that survive
 * normalisation count.
 */
#include "core/Compare.h"
#include "core/ChannelRows.h"
#include "core/Document.h"
#include "core/FunctionSettings.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/ReportRows.h"
#include "core/WindowTexts.h"
#include "image/ImageRoutines.h"
#include <set>

namespace {
const QString Arrow = QStringLiteral(" \u2192 ");
// A blank or all-space value reads as "(none)", so a side that holds nothing still shows something
// after the arrow.
QString Shown(const QString &text) {
  return text.trimmed().isEmpty() ? LangText("CompareNone", "(none)") : text.trimmed();
}

QString InfoLabel(const TWindowTexts &texts, int i) {
  return texts.Caption(QString::fromLatin1(InfoCaptions[i].Label), QString::fromLatin1(InfoCaptions[i].Text));
}

// As Radio Information shows it: stored letters as they are.
QString SerialText(const TImage &image) { return VisibleText(image, Layout::Serial, Layout::SerialWidth); }

// "Channel 3": the word from the language file, so a line reads in one language.
QString ChannelWord(int n) { return LangText("CompareChannel", "Channel %1").arg(n); }

// Gives upper-case hex with a space between bytes: bytes 0x0a and 0xff give "0A FF".
QString Hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }
}

QStringList CompareImages(const TImage &a, const TImage &b, int channelCount) {
  QStringList lines;
  std::set<int> explained;   // offsets a line above already accounts for
  const auto explain = [&](int offset, int width) {
    for (int i = 0; i < width; ++i) explained.insert(offset + i);
  };

  const TChannelTexts texts = CurrentChannelTexts();
  // Clamped to 0..Slots, so a count above the image's records is cut to the records it holds.
  const int channels = qBound(0, channelCount, int(TChannelRecord::Slots));
  for (int n = 1; n <= channels; ++n) {
    const int offset = TChannelRecord::Offset(n);
    // Equal records are skipped by their raw bytes. A record that differs only in bits no column
    // shows still goes through the column loop below.
    if (a.Bytes(offset, TChannelRecord::Size) == b.Bytes(offset, TChannelRecord::Size)) continue;
    const QStringList ra = ChannelRowTexts(a, n, texts), rb = ChannelRowTexts(b, n, texts);
    // A channel that is empty on one side is one line, named by its receive frequency: its
    // other fields have nothing to be compared with.
    const bool presentA = ReadChannel(a, n).Present, presentB = ReadChannel(b, n).Present;
    if (presentA != presentB) {
      const QString empty = LangText("CompareEmptyChannel", "(empty)");
      lines << ChannelWord(n) + QLatin1Char(' ') +
               QStringLiteral("%1%2%3").arg(presentA ? Shown(ra.value(ColRx)) : empty, Arrow, presentB ? Shown(rb.value(ColRx)) : empty);
      explain(offset, TChannelRecord::Size);
      continue;
    }
    bool any = false;
    for (int c = ColRx; c < ChannelColumnCount; ++c) {
      const QString va = c < ra.size() ? ra[c] : QString(), vb = c < rb.size() ? rb[c] : QString();
      if (va == vb) continue;
      lines << ChannelWord(n) + QLatin1Char(' ') + QStringLiteral("%1 %2%3%4").arg(texts.Titles.value(c), Shown(va), Arrow, Shown(vb));
      any = true;
    }
    // Only a record with at least one column line is marked explained. When every column text
    // agrees, its differing bytes are left to the byte-by-byte pass at the end.
    if (any) explain(offset, TChannelRecord::Size);
  }

  for (const TFunctionSetting &s : FunctionSettings()) {
    if (s.Hidden) continue;
    const QString va = SettingValueText(s, a), vb = SettingValueText(s, b);
    if (va == vb) continue;
    const TWindowTexts wt(s.Window);
    // List settings are captioned by their label, all others by their control.
    const QString caption = wt.Caption(s.Kind == TSettingKind::List ? s.Label : s.Control, s.Caption);
    lines << caption + ' ' + Shown(va) + Arrow + Shown(vb);
    // "Clew Voice" is bit 0 of its byte; the other bits are compared below.
    if (s.Kind != TSettingKind::Bit0Check) explain(s.Offset, 1);
  }

  const TWindowTexts info(QStringLiteral("fInfoMsg"));
  const QString modelA = VisibleText(a, Layout::IdentModelCode, Layout::ModelCodeWidth).trimmed();
  const QString modelB = VisibleText(b, Layout::IdentModelCode, Layout::ModelCodeWidth).trimmed();
  // Compared by raw bytes but shown trimmed, so a change in padding alone still gives a line.
  if (a.Bytes(Layout::IdentModelCode, Layout::ModelCodeWidth) != b.Bytes(Layout::IdentModelCode, Layout::ModelCodeWidth)) {
    lines << InfoLabel(info, 0) + ' ' + Shown(modelA) + Arrow + Shown(modelB);
    explain(Layout::IdentModelCode, Layout::ModelCodeWidth);
  }
  if (a.Byte(Layout::IdentBandCode) != b.Byte(Layout::IdentBandCode)) {
    const QString bandA = SelectedBand(a.Byte(Layout::IdentBandCode)), bandB = SelectedBand(b.Byte(Layout::IdentBandCode));
    lines << InfoLabel(info, 1) + ' ' + Shown(bandA) + Arrow + Shown(bandB);
    explain(Layout::IdentBandCode, 1);
  }
  // The serial is compared by its visible text, so its bytes reach the byte pass only when that
  // text is equal.
  if (SerialText(a) != SerialText(b)) {
    lines << InfoLabel(info, 2) + ' ' + Shown(SerialText(a)) + Arrow + Shown(SerialText(b));
    explain(Layout::Serial, Layout::SerialWidth);
  }
  explain(Layout::WriteTime, Layout::WriteTimeSize);   // stamped by every write: not a difference

  // Whatever no field above shows, by offset, so that nothing differs unseen.
  for (int off = Layout::RadioStart; off < Layout::RadioEnd; ++off) {
    if (a.Byte(off) == b.Byte(off) || explained.count(off)) continue;
    lines << LangText("CompareByte", "Byte %1").arg(off) + QLatin1Char(' ') + Hex(a.Bytes(off, 1)) + Arrow + Hex(b.Bytes(off, 1));
  }
  return lines;
}

// The TDocument here is a fresh document whose signals reach no one. ApplyRead throws
// std::invalid_argument for any size but the radio's, and that passes out to the caller.
TImage NormalisedRead(const QByteArray &radioBytes) {
  TDocument read;   // not the program's document: nothing current changes
  read.ApplyRead(radioBytes);
  return read.Image;
}

std::vector<TBlockDifference> CompareBlocks(const QByteArray &sent, const QByteArray &read) {
  const TImage s = NormalisedRead(sent), r = NormalisedRead(read);
  std::vector<TBlockDifference> out;
  for (int k = 0; k < RadioBlockCount; ++k) {
    // Image offset and wire address differ by RadioStart: block 12 is read at RadioStart + 96 and
    // reported at address 96.
    const int offset = Layout::RadioStart + k * RadioBlockSize;
    const QByteArray bs = s.Bytes(offset, RadioBlockSize), br = r.Bytes(offset, RadioBlockSize);
    if (bs != br) out.push_back({k, k * RadioBlockSize, bs, br});
  }
  return out;
}

// The address is four hex digits, zero-padded: 96 prints as 0060.
QString BlockDifferenceText(const TBlockDifference &d) {
  return LangText("VerifyBlock", "Block %1 (address 0x%2): sent %3, read %4")
      .arg(d.Block)
      .arg(d.Address, 4, 16, QLatin1Char('0'))
      .arg(Hex(d.Sent), Hex(d.Read));
}
