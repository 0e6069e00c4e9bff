#include "core/Settings.h"
#include "core/AllClass.h"
#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "core/Language.h"
#include <cstdio>

namespace {
const QString Section = QStringLiteral("SysInfo");
const QString DefaultLanguageList = QStringLiteral("Chinese|English");
const QString DefaultDisplayNames = QStringLiteral("中文|英文");

// The languages of the Language key, then those whose files the user added to their data folder.
QStringList LanguageFileNames(const TIniFile &ini) {
  QStringList names = SplitList(ini.ReadString(Section, QStringLiteral("Language"), DefaultLanguageList));
  for (const QString &added : UserLanguageNames())
    if (!names.contains(added, Qt::CaseInsensitive)) names << added;
  return names;
}

// The values this run started with: at exit only the keys whose value the run changed are
// written, so a second copy of the program that exits later does not undo the first one's
// choices. Unset before the first LoadSettings: then every key is written.
struct TLoaded {
  bool Valid = false;
  QString ComPort;
  int LanguageIndex = 0, PicID = 0;
} Loaded;

int ToIntOr(const QString &text, int fallback) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : fallback;
}
}

QString SettingsPath() { return ResolvedSettingsFile(); }

QStringList SplitList(const QString &text) {
  QStringList out;
  QString rest = text;
  while (!rest.isEmpty()) {
    const int bar = rest.indexOf('|');
    if (bar < 0) { out << rest; break; }
    out << rest.left(bar);
    rest.remove(0, bar + 1);
  }
  return out;
}

QString PickElement(const QString &text, int k) {
  if (k < 0) return QString();
  const QStringList items = SplitList(text);
  return k < items.size() ? items[k] : QString();
}

void LoadSettings() {
  const TIniFile ini(SettingsPath());
  AppState.ComPort = ini.ReadString(Section, QStringLiteral("Com"), QStringLiteral("Com1"));
  const QString defaultLanguage = ini.ReadString(Section, QStringLiteral("DefaultLanguage"), QStringLiteral("0"));
  AppState.HelpPrefix = ini.ReadString(Section, QStringLiteral("Help"), QStringLiteral("QK"));
  AppState.LanguageIndex = ToIntOr(defaultLanguage, 0);
  AppState.PicID = ToIntOr(ini.ReadString(Section, QStringLiteral("PicID"), QStringLiteral("0")), 0) + 1;
  const QStringList names = LanguageFileNames(ini);
  const int k = AppState.LanguageIndex;
  AppState.LanguageName = k >= 0 && k < names.size() ? names[k] : QString();
  Loaded = {true, AppState.ComPort, AppState.LanguageIndex, AppState.PicID};
  ReportNotLoaded(ini);
}

void GetLanguageList(QStringList &displayNames, QStringList &fileNames) {
  const TIniFile ini(SettingsPath());
  const int listed = SplitList(ini.ReadString(Section, QStringLiteral("Language"), DefaultLanguageList)).size();
  const QStringList names = LanguageFileNames(ini);
  fileNames << names;
  displayNames << SplitList(ini.ReadString(Section, AppState.LanguageName, DefaultDisplayNames));
  // An added language shows its file name, at the same position as in fileNames.
  if (names.size() > listed) {
    while (displayNames.size() < listed) displayNames << names[displayNames.size()];
    displayNames = displayNames.mid(0, listed) + names.mid(listed);
  }
}

bool SaveSettings() {
  // Read again now: another copy may have written the file since this one started.
  TIniFile ini(SettingsPath());
  // A new file gets all three keys. The start-up's upper-casing of the port is no choice of the user.
  const bool all = !Loaded.Valid || !ini.Exists();
  int written = 0;
  const auto write = [&](bool changed, const char *key, const QString &value) {
    if (!all && !changed) return;
    ini.WriteString(Section, QLatin1String(key), value);
    ++written;
  };
  write(AppState.ComPort.compare(Loaded.ComPort, Qt::CaseInsensitive) != 0, "Com", AppState.ComPort);
  write(AppState.LanguageIndex != Loaded.LanguageIndex, "DefaultLanguage", QString::number(AppState.LanguageIndex));
  write(AppState.PicID != Loaded.PicID, "PicID", QString::number(AppState.PicID - 1));
  if (written == 0) return true;   // nothing of this run's: the file stays as the other copies left it
  QString error;
  if (ini.UpdateFile(&error)) return true;
  if (error.contains(SettingsPath())) std::fprintf(stderr, "Cannot save settings: %s\n", qPrintable(error));
  else std::fprintf(stderr, "Cannot save settings to %s: %s\n", qPrintable(SettingsPath()), qPrintable(error));
  return false;
}

QString LoadedLanguageName() { return AppState.LanguageName; }
int LoadedLanguageIndex() { return AppState.LanguageIndex; }
void SelectLanguage(const QString &name, int index) {
  AppState.LanguageName = name;
  AppState.LanguageIndex = index;
}
