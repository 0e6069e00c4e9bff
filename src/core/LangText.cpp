/*
 * Keeps one process-wide lookup in a function-local static; without one, LangText returns the
 * built-in text.
 */
#include "core/LangText.h"

namespace {
TLangLookup &Lookup() {
  static TLangLookup lookup;
  return lookup;
}
}

void SetLangLookup(TLangLookup lookup) { Lookup() = std::move(lookup); }

QString LangText(const char *key, const char *builtIn) {
  const QString text = QString::fromUtf8(builtIn);
  if (!Lookup()) return text;
  return Lookup()(QString::fromLatin1(key), text);
}
