#pragma once
// The data file (*.dat): a 16-byte header and image bytes 16 to 447. Encoding and decoding work
// on bytes and images only; reading and writing files, and what an open makes current in the
// program, are the document's (core/Document.h).
#include "image/MemoryImage.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

struct TDataFileHeader {
  static constexpr int Size = 16, Mark = 0, ModelCode = 1, ModelCodeWidth = 4, BandDigits = 5, BandDigitsSize = 3,
                       Year = 8, Month = 10, Day = 11, Hour = 12, Minute = 13;
  // Header bytes 0..7 ('P', model code, band digits) land in image bytes 0..7 on an open.
  static constexpr int ImageCopy = 8;
};
constexpr int DataFileSize = 448;
constexpr int DataFileBody = DataFileSize - TDataFileHeader::Size;   // image bytes 16..447

// Why a data file is refused, or Ok.
enum class TOpenResult { Ok, CannotOpen, NotRegular, TooShort, BadBand, UnknownModel };

// What a data file holds, decoded without touching any image or state.
struct TDataFileContents {
  TOpenResult Verdict = TOpenResult::Ok;
  qint64 Size = 0;              // the bytes decoded
  QString ModelCode;            // header bytes 1..4, trimmed
  QString BandDigits;           // header bytes 5..7 as six hexadecimal digits
  double BandLow = 0, BandHigh = 0;
  QString FileDate;             // the save time, year-MM-dd HH:mm
  QByteArray ImageHead;         // header bytes 0..7, for image bytes 0..7
  QByteArray Body;              // image bytes 16..447
};

// The 448 bytes of a data file: the header names the model code, the band edges and the time of
// saving (seconds are not stored), then image bytes 16..447.
QByteArray EncodeDataFile(const TImage &image, const QString &modelCode, double bandLow, double bandHigh,
                          const QDateTime &saved);
// Decodes a data file's bytes; bytes after the 448th are ignored. Refused: fewer than 448 bytes
// (TooShort), a model code knownModel does not know (UnknownModel), band digits that are not
// decimal (BadBand); the fields are then filled only as far as the checks got.
TDataFileContents DecodeDataFile(const QByteArray &bytes, const std::function<bool(const QString &)> &knownModel);
// Whether bytes begin as this program's data files do: the mark 'P' and a model code of
// printable characters. A file refused for its model without it is no data file at all (a
// channel list, a picture), not one of another model.
bool HasDataFileMark(const QByteArray &bytes);
// Puts an accepted file into an image: bytes 16..447 from the file, 0..7 from its header; image
// bytes 8..15 keep what they held.
void ApplyDataFile(TImage &image, const TDataFileContents &file);
