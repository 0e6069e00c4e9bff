#pragma once
// SysInfo.Ini: port, language, help prefix and the language list. Beside the program, or in the
// user's configuration folder when the program is installed (core/AppPaths.h).
#include <QString>
#include <QStringList>

QString SettingsPath();   // the settings file in use
void LoadSettings();
void GetLanguageList(QStringList &displayNames, QStringList &fileNames);
// Writes those of Com, DefaultLanguage and PicID whose value this run changed since
// LoadSettings (all three when the file is new) into the file as it is now; every other line
// stays. A file that cannot be read or written is reported on standard error, left as it is,
// and the result is false; the program still ends normally.
bool SaveSettings();

// The language the settings selected: its file name and its index in the language list
// (0: the built-in English, nothing to translate).
QString LoadedLanguageName();
int LoadedLanguageIndex();
// Makes the language at index of the language list, whose file name is name, the current one.
void SelectLanguage(const QString &name, int index);
// Splits a "|"-separated list: empty elements between two "|" count, a "|" at the very end adds none.
QStringList SplitList(const QString &text);
// Element k of a "|" list; empty when the list is shorter or k is negative.
QString PickElement(const QString &text, int k);
