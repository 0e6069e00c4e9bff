#include "core/Language.h"
#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "core/ShowMsg.h"
#include <QLocale>
#include <memory>

TLanguage Messages;

namespace {
const TMessageKey Keys[] = {
    {"Confirmation", &TLanguage::Confirmation, "Confirmation"},
    {"ExitProgram", &TLanguage::ExitProgram, "Do you wish to exit program?"},
    {"OutRange", &TLanguage::OutRange, "Frequecy is Out of range."},
    {"ErrRange", &TLanguage::ErrRange, "The frequecy number come amiss!"},
    {"Channel", &TLanguage::Channel, "Channel"},
    {"Info", &TLanguage::Info, " Information"},
    {"Caution", &TLanguage::Caution, "Caution"},
    {"SaveProgram", &TLanguage::SaveProgram, "Do you wish to save the changes?"},
    {"FChBigT", &TLanguage::FChBigT, "Start Channel must less than End Channel!"},
    {"All", &TLanguage::All, "All"},
    {"Close", &TLanguage::Close, "Closed"},
    {"Open", &TLanguage::Open, "Opened"},
    {"ComError", &TLanguage::ComError, "Please check all connections and communication port settings."},
    {"ModError", &TLanguage::ModError, "Model Type Wrong."},
    {"PwdError", &TLanguage::PwdError, "Pass Word Wrong."},
    {"ModelType", &TLanguage::ModelType, "Model Type"},
    {"Frequency", &TLanguage::Frequency, "Frequency"},
    {"ReadOk", &TLanguage::ReadOk, "Reading Completed."},
    {"WriteOk", &TLanguage::WriteOk, "Writing Completed."},
    {"LPortError", &TLanguage::LPortError, "Cannot Open Commcmication Port."},
    {"ClearData", &TLanguage::ClearData, "Do you wish to Clear Data?"},
    {"Modforce", &TLanguage::Modforce, "Do you wish to Force write data?"},
};
}

const TMessageKey *MessageKeys(int &count) {
  count = int(sizeof(Keys) / sizeof(Keys[0]));
  return Keys;
}

QString LanguageFilePath(const QString &languageName) {
  return DataFilePath(languageName + QStringLiteral(".Ini"));
}

void LoadMessages(const QString &languageName) {
  auto ini = std::make_unique<TIniFile>(LanguageFilePath(languageName));
  for (const TMessageKey &k : Keys)
    Messages.*(k.Field) = ini->ReadString(QStringLiteral("Language"), QString::fromLatin1(k.Key),
                                          QString::fromLatin1(k.BuiltIn));
  ReportNotLoaded(*ini);
  // The [Language] section's other texts, read on demand by LangText.
  std::shared_ptr<TIniFile> loaded(std::move(ini));
  SetLangLookup([loaded](const QString &key, const QString &builtIn) {
    return loaded->ReadString(QStringLiteral("Language"), key, builtIn);
  });
}

// A language file is known only by its name, which a user adding one picks freely. Qt's texts
// follow that name when it is a locale code ("zh_CN", "pt_BR", "de"), a language's English name
// ("Chinese", "German") or its own name ("Deutsch"); a language name stands for its main country
// (Chinese: zh_CN, simplified, as the shipped Chinese file is written). English, and a name that
// is none of these, keep Qt's built-in English. Only Qt's texts change: numbers and dates are
// still written the one way the data files and fields expect.
QString QtLocaleName(const QString &languageName) {
  const QString name = languageName.trimmed();
  if (name.isEmpty()) return QString();
  QLocale locale(QLocale::C);
  const QString code = name.section('_', 0, 0).section('-', 0, 0).toLower();
  if (QLocale::codeToLanguage(code) != QLocale::AnyLanguage) {
    locale = QLocale(name);
  } else {
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage && locale.language() == QLocale::C; ++l) {
      const auto language = QLocale::Language(l);
      const QLocale candidate(language);
      if (candidate.language() != language) continue;   // no locale data for it
      if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0 ||
          candidate.nativeLanguageName().compare(name, Qt::CaseInsensitive) == 0)
        locale = candidate;
    }
  }
  if (locale.language() == QLocale::C || locale.language() == QLocale::English) return QString();
  return locale.name();
}

void ReportNotLoaded(const TIniFile &ini) {
  const QString text = ini.NotLoadedMessage();
  if (text.isEmpty()) return;
  // The settings file is read before any message text is loaded: then the built-in caption.
  QString caption = Messages.Confirmation;
  for (const TMessageKey &k : Keys)
    if (caption.isEmpty() && k.Field == &TLanguage::Confirmation) caption = QString::fromLatin1(k.BuiltIn);
  ShowMsg(caption, text, MsgInfo);
}
