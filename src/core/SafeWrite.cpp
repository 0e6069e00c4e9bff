#include "core/SafeWrite.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "image/ImageRoutines.h"
#include <QDir>
#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("SafeWrite");
const QString BackupKey = QStringLiteral("Backup"), VerifyKey = QStringLiteral("Verify");
}

TSafeWriteOptions LoadSafeWriteOptions() {
  const TIniFile ini(SettingsPath());
  TSafeWriteOptions o;
  o.Backup = ini.ReadString(Section, BackupKey, QStringLiteral("0")).trimmed() == QLatin1String("1");
  o.Verify = ini.ReadString(Section, VerifyKey, QStringLiteral("0")).trimmed() == QLatin1String("1");
  return o;
}

bool SaveSafeWriteOptions(const TSafeWriteOptions &options, QString *error) {
  const TSafeWriteOptions stored = LoadSafeWriteOptions();
  if (stored.Backup == options.Backup && stored.Verify == options.Verify) return true;   // no needless rewrite
  TIniFile ini(SettingsPath());
  ini.WriteString(Section, BackupKey, options.Backup ? QStringLiteral("1") : QStringLiteral("0"));
  ini.WriteString(Section, VerifyKey, options.Verify ? QStringLiteral("1") : QStringLiteral("0"));
  return ini.UpdateFile(error);
}

QString BackupFolder() { return QDir(UserDataDir()).filePath(QStringLiteral("backups")); }

QString BackupFilePath(const QString &dir, const TImage &radio) {
  QString model;
  for (const QChar c : VisibleText(radio, Layout::IdentModelCode, Layout::ModelCodeWidth))
    if (c != ' ') model += c;
  const QString stem = QStringLiteral("%1-%2").arg(model.isEmpty() ? QStringLiteral("radio") : model,
                                                   Now().toString(QStringLiteral("yyyyMMdd-HHmmss")));
  QString path = QDir(dir).filePath(stem + QStringLiteral(".dat"));
  for (int n = 2; QFileInfo::exists(path); ++n) path = QDir(dir).filePath(QStringLiteral("%1-%2.dat").arg(stem).arg(n));
  return path;
}
