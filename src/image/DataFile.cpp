#include "image/DataFile.h"
#include "core/AllClass.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/SafeFile.h"
#include "image/ImageRoutines.h"

namespace {
const int Body = DataFileSize - TDataFileHeader::Size;   // image bytes 16..447

QString ThreeDigits(double v) { return QStringLiteral("%1").arg(qRound(v), 3, 10, QLatin1Char('0')); }
}

QByteArray BuildDataFile() {
  QByteArray header(TDataFileHeader::Size, char(0xFF));
  const QByteArray mark = (QByteArray("P") + AppState.ModelCode.toLatin1() + QByteArray(8, ' ')).left(5);
  header.replace(0, 5, mark);
  const QString digits = ThreeDigits(AppState.BandLow) + ThreeDigits(AppState.BandHigh);
  for (int i = 0; i < 3; ++i)
    header[TDataFileHeader::BandDigits + i] = char(digits.mid(2 * i, 2).toUInt(nullptr, 16));
  const QDateTime now = Now();
  const int year = now.date().year();
  header[TDataFileHeader::Year] = char(year & 0xFF);
  header[TDataFileHeader::Year + 1] = char((year >> 8) & 0xFF);
  header[TDataFileHeader::Month] = char(now.date().month());
  header[TDataFileHeader::Day] = char(now.date().day());
  header[TDataFileHeader::Hour] = char(now.time().hour());
  header[TDataFileHeader::Minute] = char(now.time().minute());
  return header + AppState.Image.Bytes(Layout::RadioStart, Body);
}

bool SaveDataFile(const QString &path, QString *error) {
  const QByteArray bytes = BuildDataFile();
  QString reason;
  if (!WriteFileAtomically(path, bytes, &reason)) {
    if (error) *error = QStringLiteral("Cannot save \"%1\": %2").arg(path, reason);
    return false;
  }
  AppState.Modified = false;
  return true;
}

TOpenResult OpenDataFile(const QString &path, QString *error) {
  const auto fail = [&](TOpenResult r, const QString &text) {
    if (error) *error = text;
    return r;
  };
  QByteArray all;
  QString reason;
  qint64 size = 0;
  switch (ReadRegularFile(path, DataFileSize, &all, &reason, &size)) {
  case TReadResult::Ok: break;
  case TReadResult::CannotOpen:
    return fail(TOpenResult::CannotOpen, QStringLiteral("Cannot open \"%1\": %2").arg(path, reason));
  case TReadResult::NotRegular:
    return fail(TOpenResult::NotRegular, QStringLiteral("Cannot open \"%1\": %2.").arg(path, reason));
  }
  // A short file would leave the rest of the image as the previous document held it, and from
  // there reach a radio: refused whole. Bytes after the 448th are ignored.
  if (all.size() < DataFileSize)
    return fail(TOpenResult::TooShort, QStringLiteral("Cannot open \"%1\": it is %2 bytes, a data file has %3.")
                                           .arg(path)
                                           .arg(size)
                                           .arg(DataFileSize));
  const QString code = QString::fromLatin1(all.mid(TDataFileHeader::ModelCode, 4)).trimmed();
  if (!ModelCatalogue.FindByCode(code)) return fail(TOpenResult::UnknownModel, Messages.ModError);
  const QString digits = all.mid(TDataFileHeader::BandDigits, 3).toHex().toUpper();
  for (QChar c : digits)
    if (!c.isDigit())
      return fail(TOpenResult::BadBand,
                  QStringLiteral("\"%1\" is not a valid data file: its band digits (%2) are damaged.")
                      .arg(path, digits));

  // Everything is decoded before the first field changes, so no refusal leaves a mixture.
  const auto byteAt = [&](int i) { return quint8(all[i]); };
  const QString fileDate = QStringLiteral("%1-%2-%3 %4:%5")
                               .arg(byteAt(TDataFileHeader::Year) | (byteAt(TDataFileHeader::Year + 1) << 8))
                               .arg(byteAt(TDataFileHeader::Month), 2, 10, QLatin1Char('0'))
                               .arg(byteAt(TDataFileHeader::Day), 2, 10, QLatin1Char('0'))
                               .arg(byteAt(TDataFileHeader::Hour), 2, 10, QLatin1Char('0'))
                               .arg(byteAt(TDataFileHeader::Minute), 2, 10, QLatin1Char('0'));
  TImage image = AppState.Image;
  image.SetBytes(Layout::RadioStart, all.mid(TDataFileHeader::Size, Body));
  image.SetBytes(Layout::Password, all.left(8));

  AppState.FileDate = fileDate;
  AppState.BandLow = digits.left(3).toInt();
  AppState.BandHigh = digits.mid(3).toInt();
  AppState.Image = image;
  SelectModel(AppState.Image.Byte(Layout::IdentBandCode), true);
  FixImage();
  AppState.Modified = false;
  return TOpenResult::Ok;
}
