#pragma once
// What a broken write says the radio holds, read back from its (built-in English) text, and
// whether a radio's memory bears it out.
#include "link/LinkProtocol.h"
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// The radio holds the new data in its first Least to Most blocks and its old data after them.
struct TWriteClaim {
  int Least = -1, Most = -1;   // -1: the text says neither
  bool Valid() const { return Least >= 0; }
};

inline TWriteClaim ClaimOf(const QString &text) {
  if (text.contains(QLatin1String("it is unchanged"))) return {0, 0};
  if (text.contains(QLatin1String("accepted all 46 blocks"))) return {Frame::BlockCount, Frame::BlockCount};
  if (text.contains(QLatin1String("holds perhaps block 1 of the new data"))) return {0, 1};
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("holds the new data up to block (\\d+) and perhaps block (\\d+);")).match(text);
  if (m.hasMatch()) return {m.captured(1).toInt(), m.captured(2).toInt()};
  return {};
}

// Empty when some n from Least to Most has the radio holding the new data in its first n blocks
// and the old data after them; otherwise what the radio holds instead.
inline QString CheckClaim(const TWriteClaim &claim, const QByteArray &radio, const QByteArray &newData,
                          const QByteArray &oldData) {
  if (!claim.Valid()) return QStringLiteral("the text says nothing of what the radio holds");
  for (int n = claim.Least; n <= claim.Most; ++n) {
    const int split = n * Frame::BlockSize;
    if (radio.left(split) == newData.left(split) && radio.mid(split) == oldData.mid(split)) return QString();
  }
  int n = 0;
  while (n < Frame::BlockCount && radio.mid(n * Frame::BlockSize, Frame::BlockSize) == newData.mid(n * Frame::BlockSize, Frame::BlockSize)) ++n;
  return QStringLiteral("said %1 to %2 new blocks; the radio's first %3 blocks are new, %4")
      .arg(claim.Least)
      .arg(claim.Most)
      .arg(n)
      .arg(radio.mid(n * Frame::BlockSize) == oldData.mid(n * Frame::BlockSize) ? QStringLiteral("old data after them")
                                                                                 : QStringLiteral("not old data after them"));
}
