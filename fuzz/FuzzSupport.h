#pragma once
// What the fuzz targets share: a fresh program state for every input, a folder for the files
// they write (in memory where the system offers it), and a way to report a broken rule.
#include "TestSupport.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// Stops the run with a finding: the broken rule on standard error, then abort (libFuzzer saves
// the input).
[[noreturn]] inline void FuzzFail(const char *target, const QString &what) {
  std::fprintf(stderr, "%s: %s\n", target, qPrintable(what));
  std::abort();
}

// The fresh program state of every input lives in a temporary folder: in memory where the
// system offers it, so that a million inputs do not wear a disk.
inline const bool TempInMemory = [] {
  if (QDir(QStringLiteral("/dev/shm")).exists()) qputenv("TMPDIR", "/dev/shm");
  return true;
}();

// A folder for the files of one run: /dev/shm when it exists, so that no input reaches a disk.
inline const QString &FuzzDir() {
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zl-fuzz-XXXXXX")
                                                                     : QDir::tempPath() + QStringLiteral("/zl-fuzz-XXXXXX"));
  static const QString path = dir.path();
  return path;
}

inline void WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    FuzzFail("fuzz", QStringLiteral("cannot write %1").arg(path));
}

inline QByteArray ReadBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray InputBytes(const uint8_t *data, size_t size) {
  return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
