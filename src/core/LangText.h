#pragma once
// Texts beyond the fixed message catalogue, by key, in the language loaded. The lowest layer of
// the program's texts: the file and settings code uses it too, so it depends on nothing.
#include <QString>
#include <functional>

// A message beyond the fixed catalogue: key's text from the [Language] section of the language
// file last loaded, or builtIn (English) when no language file is loaded or it lacks the key.
// Every key used here is in both language files.
QString LangText(const char *key, const char *builtIn);

// Where LangText looks a key up: the loaded language file's [Language] section (core/Language
// sets it when it loads one). Null: the built-in texts.
using TLangLookup = std::function<QString(const QString &key, const QString &builtIn)>;
void SetLangLookup(TLangLookup lookup);
