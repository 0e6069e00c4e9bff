#pragma once
// The message catalogue: one text per message key, from the language file or built in.
#include "core/LangText.h"
#include <QString>

class TIniFile;

class TLanguage {
public:
  QString Confirmation, ExitProgram, OutRange, ErrRange, Channel, Info, Caution, SaveProgram, FChBigT, All,
      Close, Open, ComError, ModError, PwdError, ModelType, Frequency, ReadOk, WriteOk, LPortError, ClearData,
      Modforce;
};

extern TLanguage Messages;

struct TMessageKey {
  const char *Key;
  QString TLanguage::*Field;
  const char *BuiltIn;
};
// Every message key in loading order, with its built-in English text.
const TMessageKey *MessageKeys(int &count);

QString LanguageFilePath(const QString &languageName);   // name + ".Ini" in the first data folder holding it
void LoadMessages(const QString &languageName);
// The locale whose Qt translations (standard buttons, file and print dialogs) go with a language
// file, as "zh_CN"; empty when Qt's built-in English fits (English, or a name not recognised).
QString QtLocaleName(const QString &languageName);
// Tells the user (information box) why an existing settings or language file was not loaded;
// nothing when it was loaded or is missing. Works before the messages are loaded.
void ReportNotLoaded(const TIniFile &ini);
