/*
 * Keeps the write window's two safety choices in the settings file and saves a radio's bytes as a
 * backup that never overwrites another file. LoadSafeWriteOptions reads the [SafeWrite] keys, and
 * SaveSafeWriteOptions compares against what the file holds now before it writes anything.
 * SaveBackup makes the folder, takes the name from BackupStem and creates the file with
 * CreateFileExclusively, moving to a numbered name only when the name it tried is already taken.
 */
#include "core/SafeWrite.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Document.h"
#include "core/MacType.h"
#include "core/SafeFile.h"
#include "core/IniFile.h"
#include "core/Language.h"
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
  // Only the text 1, with any surrounding spaces, turns a choice on; a missing key, "yes" or "2"
  // all read as off.
  o.Backup = ini.ReadString(Section, BackupKey, QStringLiteral("0")).trimmed() == QLatin1String("1");
  o.Verify = ini.ReadString(Section, VerifyKey, QStringLiteral("0")).trimmed() == QLatin1String("1");
  return o;
}

bool SaveSafeWriteOptions(const TSafeWriteOptions &options, QString *error) {
  // The comparison is made with the file as it is now, so values the file already holds cause no
  // write at all.
  const TSafeWriteOptions stored = LoadSafeWriteOptions();
  if (stored.Backup == options.Backup && stored.Verify == options.Verify) return true;   // no needless rewrite
  TIniFile ini(SettingsPath());
  ini.WriteString(Section, BackupKey, options.Backup ? QStringLiteral("1") : QStringLiteral("0"));
  ini.WriteString(Section, VerifyKey, options.Verify ? QStringLiteral("1") : QStringLiteral("0"));
  return ini.UpdateFile(error);
}

QString BackupFolder() { return QDir(UserDataDir()).filePath(QStringLiteral("backups")); }

namespace {
QString LettersAndDigits(const QString &text) {
  QString kept;
  // Only ASCII letters and digits are kept, so a '-' or space in a model name or serial number
  // cannot be mistaken for the stem's field separator.
  for (const QChar c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) kept += c;
  return kept;
}
}

QString BackupStem(const TImage &radio) {
  const TMacType *model = ModelCatalogue.FindByBand(SelectedBand(radio.Byte(Layout::IdentBandCode)));
  QString modelPart = LettersAndDigits(model ? model->Name : VisibleText(radio, Layout::IdentModelCode, Layout::ModelCodeWidth));
  if (modelPart.isEmpty()) modelPart = QStringLiteral("radio");
  const QString serial = LettersAndDigits(VisibleText(radio, Layout::Serial, Layout::SerialWidth));
  QStringList parts{modelPart};
  if (!serial.isEmpty()) parts << serial;
  parts << Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  return parts.join('-');
}

QString SaveBackup(const QString &dir, const TDocument &radio, QString *error) {
  if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
    if (error) *error = LangText("BackupFolderError", "Cannot make the folder \"%1\"").arg(dir);
    return QString();
  }
  const QByteArray bytes = radio.FileBytes();
  const QString stem = BackupStem(radio.Image);
  // Bounded: a folder full of one second's names is a fault, not a reason to loop for ever.
  for (int n = 1; n <= 999; ++n) {
    // The first try has no number; later tries add -n, so n = 2 gives stem-2.dat and n = 3 gives
    // stem-3.dat.
    const QString path = QDir(dir).filePath(n == 1 ? stem + QStringLiteral(".dat") : QStringLiteral("%1-%2.dat").arg(stem).arg(n));
    QString reason;
    bool taken = false;
    if (CreateFileExclusively(path, bytes, &reason, &taken)) return path;
    // Only a name that is already taken moves on to the next number; any other failure is reported
    // at once with that path.
    if (taken) continue;
    if (error) *error = LangText("BackupNotWritten", "Cannot save \"%1\": %2").arg(path, reason);
    return QString();
  }
  if (error) *error = LangText("BackupNamesTaken", "Cannot save a backup in \"%1\": every name for %2 is taken").arg(dir, stem);
  return QString();
}
