#pragma once
// The data files last opened or saved, newest first, and the folder the file dialogs start in.
// They live in the settings file in a section of their own ([Recent]: File1 to File8, Folder), so
// the program's own keys stay as they are, and are written as soon as they change: the next start,
// and a second copy of the program running beside this one, find them as they are now.
#include <QString>
#include <QStringList>

constexpr int RecentFileLimit = 8;

// The list with path first: an older entry of the same file goes, and the list ends after
// RecentFileLimit entries. Paths are compared as absolute paths.
QStringList WithRecentFile(const QStringList &files, const QString &path);

QStringList RecentFiles();   // absolute paths, newest first
// Puts path first in the list; its folder becomes the one the dialogs start in. False with the
// reason when the settings file cannot be written (the list then stays as it was).
bool RememberRecentFile(const QString &path, QString *error = nullptr);
bool ForgetRecentFile(const QString &path, QString *error = nullptr);
bool ClearRecentFiles(QString *error = nullptr);

QString RecentFolder();   // empty when no dialog has been used yet
bool RememberRecentFolder(const QString &folder, QString *error = nullptr);
