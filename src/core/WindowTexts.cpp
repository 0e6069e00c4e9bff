/*
 * Looks up a window's texts in the current language's file. It falls back to the built-in text
 * when no language is selected, when the file is missing or when the key is absent.
 */
#include "core/WindowTexts.h"
#include <QRegularExpression>
#include "core/Settings.h"
#include "core/Language.h"

TWindowTexts::TWindowTexts(const QString &window) : Window(window) {
  if (LoadedLanguageIndex() <= 0) return;
  Ini = std::make_unique<TIniFile>(LanguageFilePath(LoadedLanguageName()));
  if (!Ini->Exists()) Ini.reset();
}

QString TWindowTexts::WindowCaption(const QString &builtIn) const { return Caption(Window, builtIn); }

QString TWindowTexts::Caption(const QString &component, const QString &builtIn) const {
  return Ini ? Ini->ReadString(Window, component + QStringLiteral(".Caption"), builtIn) : builtIn;
}

QString TWindowTexts::Item(const QString &list, int i, const QString &builtIn, int tag) const {
  // Tag -2 keeps every item built in, and tag -3 translates only item 0.
  if (!Ini || tag == -2 || (tag == -3 && i > 0)) return builtIn;
  return Ini->ReadString(Window, list + '.' + QString::number(i), builtIn);
}

QString WithoutAccessKey(const QString &caption) {
  QString text = caption;
  // A translation names the key apart, in brackets after the words.
  static const QRegularExpression apart(QStringLiteral("\\s*\\(&[^&()]\\)"));
  text.remove(apart);
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An '&' takes the character after it, so "&&" yields one '&' and "&File" yields "File"; a
    // trailing '&' stays as it is.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}
