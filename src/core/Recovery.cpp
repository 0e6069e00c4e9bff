#include "core/Recovery.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Document.h"
#include "core/Language.h"
#include "core/SafeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {
const QByteArray Mark = QByteArrayLiteral("\nZL6405S-RECOVERY\nFile=");
constexpr qint64 MaxTrailer = 64 * 1024;   // a file name, with room to spare

// The file name kept after the data file; empty when the file carries no trailer of ours.
bool ReadTrailer(const QString &path, QString *fileName) {
  QByteArray bytes;
  if (ReadRegularFile(path, DataFileSize + MaxTrailer, &bytes, nullptr) != TReadResult::Ok) return false;
  const QByteArray trailer = bytes.mid(DataFileSize);
  if (!trailer.startsWith(Mark) || !trailer.endsWith('\n')) return false;
  *fileName = QString::fromUtf8(trailer.mid(Mark.size(), trailer.size() - Mark.size() - 1));
  return true;
}
}

QString RecoveryDir() { return UserDataDir() + QStringLiteral("recovery/"); }

bool SaveRecovery(const TDocument &document, QString *path, QString *error) {
  path->clear();
  if (!document.Modified) return true;
  const QString dir = RecoveryDir();
  if (!QDir().mkpath(dir)) {
    if (error) *error = LangText("RecoveryFolderError", "Cannot make the folder \"%1\"").arg(dir);
    return false;
  }
  // One file for each program ended, so that two copies of the program keep both.
  const QString name = dir + QStringLiteral("%1-%2.dat")
                                 .arg(Now().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                 .arg(::getpid());
  QString reason;
  if (!WriteFileAtomically(name, document.FileBytes() + Mark + document.FileName.toUtf8() + '\n', &reason)) {
    if (error) *error = LangText("RecoveryNotSaved", "Cannot save \"%1\": %2").arg(name, reason);
    return false;
  }
  *path = name;
  return true;
}

std::vector<TRecovery> FindRecoveries() {
  std::vector<TRecovery> found;
  const QDir dir(RecoveryDir());
  for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Time)) {
    TRecovery r{f.filePath(), QString(), f.lastModified()};
    if (ReadTrailer(r.Path, &r.FileName)) found.push_back(r);
  }
  return found;
}

bool RestoreRecovery(TDocument &document, const TRecovery &recovery, QString *error) {
  if (document.Open(recovery.Path, error) != TOpenResult::Ok) return false;
  document.FileName = recovery.FileName;
  document.ReplaceImage(document.Image, true);   // the changes have still reached no file of the user's
  return true;
}

void RemoveRecovery(const QString &path) {
  if (path.isEmpty() || QFileInfo(path).absolutePath() + '/' != QDir::cleanPath(RecoveryDir()) + '/') return;
  QFile::remove(path);
}
