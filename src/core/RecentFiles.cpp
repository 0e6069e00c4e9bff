#include "core/RecentFiles.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include <QDir>
#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("Recent");
const QString FolderKey = QStringLiteral("Folder");
QString FileKey(int n) { return QStringLiteral("File%1").arg(n); }

QString Absolute(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// A line break in a name would end the settings line and start another.
bool Storable(const QString &path) {
  return !path.isEmpty() && !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

struct TRecent {
  QStringList Files;
  QString Folder;
  bool operator==(const TRecent &o) const { return Files == o.Files && Folder == o.Folder; }
};

TRecent Load(const TIniFile &ini) {
  TRecent r;
  // Read oldest first, so that a file listed twice by hand keeps its newer place.
  for (int n = RecentFileLimit; n >= 1; --n) {
    const QString path = ini.ReadString(Section, FileKey(n), QString());
    if (!path.isEmpty()) r.Files = WithRecentFile(r.Files, path);
  }
  r.Folder = ini.ReadString(Section, FolderKey, QString());
  return r;
}

// Loads the list, lets change alter it, and writes it back when it did.
template <class F> bool Change(F change, QString *error) {
  TIniFile ini(SettingsPath());
  const TRecent before = Load(ini);
  TRecent after = before;
  change(after);
  if (after == before) return true;   // no needless rewrite
  // The folder first: a new section then lists the files in order after it.
  if (after.Folder != before.Folder) ini.WriteString(Section, FolderKey, after.Folder);
  for (int n = 1; n <= RecentFileLimit; ++n) {
    if (n <= after.Files.size()) ini.WriteString(Section, FileKey(n), after.Files[n - 1]);
    else ini.DeleteKey(Section, FileKey(n));
  }
  return ini.UpdateFile(error);
}
}

QStringList WithRecentFile(const QStringList &files, const QString &path) {
  if (!Storable(path)) return files;
  const QString absolute = Absolute(path);
  QStringList out{absolute};
  for (const QString &f : files)
    if (out.size() < RecentFileLimit && Absolute(f) != absolute) out << f;
  return out;
}

QStringList RecentFiles() { return Load(TIniFile(SettingsPath())).Files; }

bool RememberRecentFile(const QString &path, QString *error) {
  return Change([&](TRecent &r) {
    r.Files = WithRecentFile(r.Files, path);
    if (Storable(path)) r.Folder = QFileInfo(Absolute(path)).path();
  }, error);
}

bool ForgetRecentFile(const QString &path, QString *error) {
  return Change([&](TRecent &r) { r.Files.removeAll(Absolute(path)); }, error);
}

bool ClearRecentFiles(QString *error) {
  return Change([](TRecent &r) { r.Files.clear(); }, error);
}

QString RecentFolder() { return Load(TIniFile(SettingsPath())).Folder; }

bool RememberRecentFolder(const QString &folder, QString *error) {
  return Change([&](TRecent &r) {
    if (Storable(folder)) r.Folder = Absolute(folder);
  }, error);
}
