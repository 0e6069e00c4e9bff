// The settings and language file reader on arbitrary bytes: the encoding is decided once for the
// whole file (UTF-8 when all of it is valid UTF-8, GB18030 otherwise), and writing the three keys
// the program saves at exit leaves every other line byte for byte as it was.
#include "FuzzSupport.h"
#include "core/IniFile.h"
#include "core/Language.h"
#include "core/Settings.h"
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const char Target[] = "ini file";
const QString Section = QStringLiteral("SysInfo");
// The keys SaveSettings writes and the values it writes for the state set below.
const char *const SavedKeys[] = {"Com", "DefaultLanguage", "PicID"};
const char *const SavedValues[] = {"COM7", "3", "5"};

bool ValidUtf8(const QByteArray &bytes) {
  QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString s = d.decode(bytes);
  return !d.hasError();
}

QByteArray Encoded(const QString &text, bool utf8) {
  if (utf8) return text.toUtf8();
  QStringEncoder e("GB18030");
  return e.encode(text);
}

// A value read from the file is a piece of one of its lines, decoded in the file's encoding:
// encoded back, it must stand in the file (values with undecodable bytes aside).
void CheckValue(const QByteArray &file, bool utf8, const QString &key, const QString &value) {
  if (value.isEmpty() || value.contains(QChar::ReplacementCharacter)) return;
  if (!file.contains(Encoded(value, utf8)))
    FuzzFail(Target, QStringLiteral("the value of %1 (\"%2\") is not the file's text in %3").arg(key, value, utf8 ? "UTF-8" : "GB18030"));
}

QList<QByteArray> Lines(const QByteArray &file) {
  if (file.isEmpty()) return {};
  QList<QByteArray> lines = file.split('\n');
  if (file.endsWith('\n')) lines.removeLast();
  return lines;
}

// A line that SaveSettings may have written: a saved key with its value, or the section line.
int SavedKeyOf(const QString &text) {
  const QString t = text.trimmed();
  const int eq = int(t.indexOf('='));
  if (eq < 0) return -1;
  for (int k = 0; k < 3; ++k)
    if (t.left(eq).trimmed().compare(QLatin1String(SavedKeys[k]), Qt::CaseInsensitive) == 0) return k;
  return -1;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 8192) return 0;
  const QByteArray file = InputBytes(data, size);
  TFreshState state(false);
  const QString path = SettingsPath();
  WriteBytes(path, file);
  LoadSettings();

  QByteArray body = file;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  const bool utf8 = ValidUtf8(body);
  const TIniFile ini(path);
  QStringList keys = {"Com", "DefaultLanguage", "Help", "PicID", "Language", "Chinese", "English"};
  for (const QString &key : keys) CheckValue(file, utf8, key, ini.ReadString(Section, key, QString()));
  int count = 0;
  const TMessageKey *messages = MessageKeys(count);
  for (int i = 0; i < count; ++i) {
    const QString key = QString::fromLatin1(messages[i].Key);
    CheckValue(file, utf8, key, ini.ReadString(QStringLiteral("Language"), key, QString()));
  }
  QStringList displayNames, fileNames;
  GetLanguageList(displayNames, fileNames);

  // Save the three keys as the program does at exit.
  AppState.ComPort = QString::fromLatin1(SavedValues[0]);
  AppState.LanguageIndex = 3;
  AppState.PicID = 6;
  if (!SaveSettings()) FuzzFail(Target, QStringLiteral("the settings file cannot be written"));
  const QByteArray after = ReadBytes(path);
  const TIniFile again(path);
  for (int k = 0; k < 3; ++k)
    if (again.ReadString(Section, QLatin1String(SavedKeys[k]), QString()) != QLatin1String(SavedValues[k]))
      FuzzFail(Target, QStringLiteral("%1 does not read back as written").arg(SavedKeys[k]));

  // A byte-order mark stays at the front, where it was; it belongs to no line (a file of the mark
  // alone gets the section line right after it).
  const QByteArray bom("\xEF\xBB\xBF");
  if (file.startsWith(bom) != after.startsWith(bom))
    FuzzFail(Target, QStringLiteral("the byte-order mark was %1").arg(file.startsWith(bom) ? "lost" : "added"));
  const QByteArray oldBody = file.startsWith(bom) ? file.mid(3) : file;
  const QByteArray newBody = after.startsWith(bom) ? after.mid(3) : after;

  // Every line of the file comes back byte for byte, but for the saved keys' lines, which may be
  // replaced, and new lines for them (with their section line).
  const QList<QByteArray> old = Lines(oldBody), now = Lines(newBody);
  const auto written = [&](const QByteArray &line) {
    const QString t = (utf8 ? QString::fromUtf8(line) : QStringDecoder("GB18030").decode(line)).trimmed();
    if (t.compare(QLatin1Char('[') + Section + QLatin1Char(']'), Qt::CaseInsensitive) == 0) return -2;
    const int k = SavedKeyOf(t);
    return k >= 0 && t.mid(t.indexOf('=') + 1).trimmed() == QLatin1String(SavedValues[k]) ? k : -1;
  };
  qsizetype i = 0, j = 0;
  while (i < old.size() || j < now.size()) {
    // The last line, when it had no line end, gets the file's one if lines follow it.
    const bool lastGainedEnd = i + 1 == old.size() && !oldBody.endsWith('\n') && j + 1 < now.size() &&
                               now[j] == old[i] + '\r';
    if (i < old.size() && j < now.size() && (old[i] == now[j] || lastGainedEnd)) {
      ++i;
      ++j;
      continue;
    }
    const int k = j < now.size() ? written(now[j]) : -1;
    if (k == -1)
      FuzzFail(Target, QStringLiteral("line %1 (\"%2\") did not come back byte for byte")
                           .arg(i + 1)
                           .arg(QString::fromLatin1(old.value(i).toHex(' '))));
    const QByteArray line = i < old.size() ? old[i] : QByteArray();
    const QString oldText = utf8 ? QString::fromUtf8(line) : QStringDecoder("GB18030").decode(line);
    if (k >= 0 && i < old.size() && SavedKeyOf(oldText) == k) ++i;   // the key's line, rewritten
    ++j;
  }
  return 0;
}
