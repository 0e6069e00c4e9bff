#pragma once
// Where the program finds its data files and keeps its settings. The same program runs from its
// build folder or a portable copy (everything beside it) and installed (data files in
// share/zl6405s, settings in the user's configuration folder).
#include <QString>
#include <QStringList>

// The program's directory with a trailing '/' (AppState.AppPath): where the paths below start.
QString &ProgramDir();
// Directory of the running executable with a trailing '/', never the working directory.
QString ExecutableDir();

// The installed data folder that belongs to a program in appPath (share/zl6405s beside bin/).
QString InstalledDataDir(const QString &appPath);
// $XDG_CONFIG_HOME/zl6405s/, by default ~/.config/zl6405s/.
QString UserConfigDir();
// $XDG_DATA_HOME/zl6405s/, by default ~/.local/share/zl6405s/: language files the user adds.
QString UserDataDir();
// $XDG_CACHE_HOME/zl6405s/, by default ~/.cache/zl6405s/: what the program may forget at any time.
QString UserCacheDir();
// Folders searched for language files and manuals, in order: the program's own folder, the
// user's data folder, the installed data folder.
QStringList DataDirs();
// The first file called name in DataDirs(); AppPath + name when none holds it.
QString DataFilePath(const QString &name);

// The settings file of a program in appPath. SysInfo.Ini beside the program when it exists and
// can be written, or when it is missing from a writable folder that is not an installed one (a
// portable copy makes its own); otherwise configDir + SysInfo.Ini.
QString ChooseSettingsFile(const QString &appPath, const QString &configDir);
// Decides the settings file for AppState.AppPath and, when it is the user's and does not exist
// yet, creates it from the default beside the program or in the installed data folder.
void ResolveSettingsFile();
// The settings file decided by ResolveSettingsFile (AppPath + SysInfo.Ini before that).
QString ResolvedSettingsFile();

// Base names of the language files in the user's data folder (without ".Ini"), sorted.
QStringList UserLanguageNames();

// The files the programs read and write, for their --help (and so their manual pages); the last
// line names the settings file this copy of the program uses.
QString FilesHelp();
