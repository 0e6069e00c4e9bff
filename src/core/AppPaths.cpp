/*
 * Works out where settings and data files live, starting from ProgramDir(), which stays empty
 * until a caller assigns it, so that assignment must come first. Data files are searched for in
 * three folders in a fixed order. The settings file is chosen by ChooseSettingsFile.
 * ResolveSettingsFile stores that choice together with the ProgramDir it was made for, and
 * ResolvedSettingsFile returns the stored choice only while ProgramDir is unchanged.
 */
#include "core/AppPaths.h"
#include "core/SafeFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef ZL_BIN_TO_DATA
// Relative to the program's folder: for /usr/bin/ the result is /usr/bin/../share/zl6405s, which
// cleanPath turns into /usr/share/zl6405s/.
#define ZL_BIN_TO_DATA "../share/zl6405s"
#endif

namespace {
const QString SettingsName = QStringLiteral("SysInfo.Ini");
const QString ProgramFolder = QStringLiteral("zl6405s");
// Empty until ResolveSettingsFile runs; ResolvedFor records the ProgramDir the choice belongs to.
QString Resolved;
QString ResolvedFor;

QString WithSlash(const QString &dir) { return dir.endsWith('/') ? dir : dir + '/'; }

// An XDG base folder: the variable when it holds an absolute path, otherwise the fallback under home.
QString XdgDir(const char *variable, const QString &fallback) {
  const QString value = qEnvironmentVariable(variable);
  // An empty or relative value is ignored: XDG_CONFIG_HOME=cfg still gives ~/.config/zl6405s/.
  const QString base = value.startsWith('/') ? value : QDir::homePath() + '/' + fallback;
  return WithSlash(QDir::cleanPath(base)) + ProgramFolder + '/';
}

bool CanWrite(const QString &path) { return QFileInfo(path).isWritable(); }
}

// A function-local static handed out by reference, so callers set it by assigning through this
// call.
QString &ProgramDir() {
  static QString dir;
  return dir;
}

QString ExecutableDir() {
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  // Without an application object, or with an empty path, the folder of /proc/self/exe is used:
  // /usr/bin/zl becomes /usr/bin.
  if (dir.isEmpty()) dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
  return QDir(dir).absolutePath() + '/';
}

QString InstalledDataDir(const QString &appPath) {
  return WithSlash(QDir::cleanPath(WithSlash(appPath) + QStringLiteral(ZL_BIN_TO_DATA)));
}

QString UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString UserDataDir() { return XdgDir("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QString UserCacheDir() { return XdgDir("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QStringList DataDirs() {
  QStringList dirs{ProgramDir(), UserDataDir(), InstalledDataDir(ProgramDir())};
  // Keeps the first of equal entries, so a folder that appears twice is searched once, at its
  // earlier place.
  dirs.removeDuplicates();
  return dirs;
}

QString DataFilePath(const QString &name) {
  for (const QString &dir : DataDirs())
    if (QFileInfo(dir + name).isFile()) return dir + name;
  // When no folder has the file, this path does not exist and opening it fails there.
  return ProgramDir() + name;
}

QString ChooseSettingsFile(const QString &appPath, const QString &configDir) {
  const QString dir = WithSlash(appPath);
  const QString beside = dir + SettingsName;
  // The file is replaced through a temporary file beside it, so its folder must be writable too.
  if (QFileInfo::exists(beside)) {
    if (CanWrite(beside) && CanWrite(dir)) return beside;
  } else if (CanWrite(dir) && !QFileInfo::exists(InstalledDataDir(dir) + SettingsName)) {
    return beside;
  }
  return WithSlash(configDir) + SettingsName;
}

void ResolveSettingsFile() {
  const QString path = ChooseSettingsFile(ProgramDir(), UserConfigDir());
  Resolved = path;
  ResolvedFor = ProgramDir();
  // An existing file is left untouched; no copy is made.
  if (QFileInfo::exists(path)) return;
  // The user's folder is made now, so that saving at exit and "ports --set" can write there.
  if (path != ProgramDir() + SettingsName) QDir().mkpath(QFileInfo(path).absolutePath());
  // The copy beside the program is tried before the installed default, and the first one that
  // opens is copied.
  for (const QString &source : {ProgramDir() + SettingsName, InstalledDataDir(ProgramDir()) + SettingsName}) {
    if (source == path) continue;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) continue;
    // Without a copy the built-in defaults apply and the file is made at exit, as for a new folder.
    QString error;
    WriteFileAtomically(path, in.readAll(), &error);
    return;
  }
}

QString ResolvedSettingsFile() {
  // Before resolving, or once ProgramDir has been changed, the stored choice no longer applies.
  if (Resolved.isEmpty() || ResolvedFor != ProgramDir()) return ProgramDir() + SettingsName;
  return Resolved;
}

QStringList UserLanguageNames() {
  QStringList names;
  const QDir dir(UserDataDir());
  // The program opens name + ".Ini", so only that spelling counts.
  for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.Ini")}, QDir::Files | QDir::CaseSensitive, QDir::Name))
    if (f.fileName().compare(SettingsName, Qt::CaseInsensitive) != 0) names << f.completeBaseName();
  names.removeDuplicates();
  return names;
}

QString FilesHelp() {
  // Uses the running executable's folder rather than ProgramDir, so --help names the right file
  // even before ProgramDir is set.
  const QString inUse = ChooseSettingsFile(ExecutableDir(), UserConfigDir());
  return QStringLiteral(
             "Files:\n"
             "  SysInfo.Ini\n"
             "      The settings: serial port (Com), language (DefaultLanguage, Language) and, in section\n"
             "      [Ports], the device of a port (COM3=/dev/ttyUSB1; a relative path is taken from the\n"
             "      settings file's folder). The file beside the program is used when it exists and can be\n"
             "      written (the build folder, a portable copy); otherwise, for an installed program,\n"
             "      $XDG_CONFIG_HOME/zl6405s/SysInfo.Ini (by default ~/.config/zl6405s/SysInfo.Ini),\n"
             "      made from the installed default at the first start.\n"
             "  English.Ini, Chinese.Ini, Manual_English.html, Manual_Chinese.html\n"
             "      Language files and manuals, looked for beside the program, then in\n"
             "      $XDG_DATA_HOME/zl6405s/ (by default ~/.local/share/zl6405s/, where added language\n"
             "      files are offered too), then in share/zl6405s/ of the installation (/usr/share/zl6405s\n"
             "      for the Debian package).\n"
             "  ThemePictures\n"
             "      In $XDG_CACHE_HOME/zl6405s/ (by default ~/.cache/zl6405s/): which toolbar pictures the\n"
             "      desktop's icon theme had when the desktop program last looked; it may be deleted.\n"
             "  Settings file in use: %1")
      .arg(inUse);
}
