#pragma once
// A window's texts in the current language, for library code that words things as the window
// shows them: each text from the window's section of the language file, read the way the window
// translates itself, or the built-in text when no language is chosen or the key is missing.
#include "core/IniFile.h"
#include <QString>
#include <memory>

class TWindowTexts {
public:
  explicit TWindowTexts(const QString &window);
  QString WindowCaption(const QString &builtIn) const;                        // window + ".Caption"
  QString Caption(const QString &component, const QString &builtIn) const;    // component + ".Caption"
  // Item i of a list (component + "." + i). tag -2: no item is translated, -3: only the first.
  QString Item(const QString &list, int i, const QString &builtIn, int tag = 0) const;

private:
  QString Window;
  std::unique_ptr<TIniFile> Ini;   // none: the built-in texts
};

// A menu text without its access key, as a name shown elsewhere (a step of the history):
// "Cop&y Channels" gives "Copy Channels", "复制信道(&Y)" gives "复制信道"; "&&" is one '&'.
QString WithoutAccessKey(const QString &caption);
