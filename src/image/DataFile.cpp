/*
 * Builds and reads the 448-byte data file. EncodeDataFile puts a 16-byte header in front of image
 * bytes 16..447. DecodeDataFile checks such bytes and splits them into a TDataFileContents without
 * touching any image, and ApplyDataFile then writes an accepted result into an image.
 * HasDataFileMark looks only at the first five bytes, so it can tell a file of an unknown model
 * from bytes that are no data file.
 */
#include "image/DataFile.h"

namespace {
// Rounds to a whole MHz and pads with zeros to three digits: 399.6 gives "400".
QString ThreeDigits(double v) { return QStringLiteral("%1").arg(qRound(v), 3, 10, QLatin1Char('0')); }
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
}

QByteArray EncodeDataFile(const TImage &image, const QString &modelCode, double bandLow, double bandHigh,
                          const QDateTime &saved) {
  // Bytes 14 and 15 are never set below, so they stay 0xFF.
  QByteArray header(TDataFileHeader::Size, char(0xFF));
  header[TDataFileHeader::Mark] = 'P';
  // The model code is cut or space-padded to exactly four bytes, so the band digits always start
  // at byte 5.
  header.replace(TDataFileHeader::ModelCode, TDataFileHeader::ModelCodeWidth,
                 (modelCode.toLatin1() + QByteArray(TDataFileHeader::ModelCodeWidth, ' '))
                     .left(TDataFileHeader::ModelCodeWidth));
  // Six decimal digits, low edge then high edge, two to a byte: BCD.
  const QString digits = ThreeDigits(bandLow) + ThreeDigits(bandHigh);
  // Each two-character slice is read as hexadecimal, so its two decimal digits become the byte's
  // two nibbles: low 400 and high 470 give "400470", then the bytes 0x40, 0x04, 0x70.
  for (int i = 0; i < TDataFileHeader::BandDigitsSize; ++i)
    header[TDataFileHeader::BandDigits + i] = char(digits.mid(2 * i, 2).toUInt(nullptr, 16));
  // The year takes two bytes, low byte first.
  const int year = saved.date().year();
  header[TDataFileHeader::Year] = char(year & 0xFF);
  header[TDataFileHeader::Year + 1] = char((year >> 8) & 0xFF);
  header[TDataFileHeader::Month] = char(saved.date().month());
  header[TDataFileHeader::Day] = char(saved.date().day());
  header[TDataFileHeader::Hour] = char(saved.time().hour());
  header[TDataFileHeader::Minute] = char(saved.time().minute());
  // 16 header bytes plus 432 body bytes give the 448 that DecodeDataFile demands.
  return header + image.Bytes(Layout::RadioStart, DataFileBody);
}

TDataFileContents DecodeDataFile(const QByteArray &bytes, const std::function<bool(const QString &)> &knownModel) {
  TDataFileContents file;
  file.Size = bytes.size();
  // A short file would leave the rest of an image as it was before, and from there reach a
  // radio: refused whole.
  if (bytes.size() < DataFileSize) {
    file.Verdict = TOpenResult::TooShort;
    return file;
  }
  file.ModelCode =
      QString::fromLatin1(bytes.mid(TDataFileHeader::ModelCode, TDataFileHeader::ModelCodeWidth)).trimmed();
  if (!knownModel(file.ModelCode)) {
    file.Verdict = TOpenResult::UnknownModel;
    return file;
  }
  // toHex turns each byte back into two nibble characters; a nibble above 9 becomes a letter,
  // which the digit check refuses.
  file.BandDigits = QString::fromLatin1(bytes.mid(TDataFileHeader::BandDigits, TDataFileHeader::BandDigitsSize)
                                            .toHex()
                                            .toUpper());
  for (QChar c : file.BandDigits)
    if (!c.isDigit()) {
      file.Verdict = TOpenResult::BadBand;
      return file;
    }
  // Continuing the example, "400470" gives BandLow 400 and BandHigh 470.
  file.BandLow = file.BandDigits.left(3).toInt();
  file.BandHigh = file.BandDigits.mid(3).toInt();
  const auto byteAt = [&](int i) { return int(quint8(bytes[i])); };
  // The year is rebuilt from its two bytes, low first; the other fields are padded to two digits.
  file.FileDate = QStringLiteral("%1-%2-%3 %4:%5")
                      .arg(byteAt(TDataFileHeader::Year) | (byteAt(TDataFileHeader::Year + 1) << 8))
                      .arg(TwoDigits(byteAt(TDataFileHeader::Month)), TwoDigits(byteAt(TDataFileHeader::Day)),
                           TwoDigits(byteAt(TDataFileHeader::Hour)), TwoDigits(byteAt(TDataFileHeader::Minute)));
  // These eight bytes later land at image offset 0; the save time in bytes 8..15 never reaches an
  // image.
  file.ImageHead = bytes.left(TDataFileHeader::ImageCopy);
  file.Body = bytes.mid(TDataFileHeader::Size, DataFileBody);
  return file;
}

void ApplyDataFile(TImage &image, const TDataFileContents &file) {
  // Body covers image bytes 16..447 and ImageHead covers 0..7; they do not overlap, so the order
  // of the two calls does not matter.
  image.SetBytes(Layout::RadioStart, file.Body);
  image.SetBytes(Layout::Password, file.ImageHead);
}

bool HasDataFileMark(const QByteArray &bytes) {
  // The length check comes first so that every byte read below lies inside the array.
  if (bytes.size() < TDataFileHeader::ModelCode + TDataFileHeader::ModelCodeWidth || bytes[TDataFileHeader::Mark] != 'P')
    return false;
  for (int i = 0; i < TDataFileHeader::ModelCodeWidth; ++i) {
    const char c = bytes[TDataFileHeader::ModelCode + i];
    // Only printable ASCII passes; where char is signed, a byte of 0x80 or above is negative and
    // is refused as well.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}
