#include "core/IniFile.h"
#include "core/LangText.h"
#include "core/SafeFile.h"
#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <sys/stat.h>

namespace {
// The rest of the line after '=': trailing blanks dropped (they are never meant), leading
// blanks kept (" Information"), and one pair of enclosing double quotes removed.
QString UnquotedValue(QString value) {
  while (!value.isEmpty() && value.back().isSpace()) value.chop(1);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.mid(1, value.size() - 2);
  return value;
}

bool IsMissing(const QString &path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool IsValidUtf8(const QByteArray &bytes) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = dec.decode(bytes);   // decoding is lazy: convert to find errors
  return !dec.hasError();
}
}

QString DecodeText(const QByteArray &bytes) {
  if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes);
  QStringDecoder gbk("GB18030");
  if (!gbk.isValid()) return QString::fromLatin1(bytes);
  return gbk.decode(bytes);
}

TIniFile::TIniFile(const QString &path) : FilePath(path) {
  QByteArray all;
  QString reason;
  qint64 size = 0;
  // One byte past the limit is enough to tell an oversized file.
  const TReadResult read = ReadRegularFile(path, IniFileLimit + 1, &all, &reason, &size);
  if (read == TReadResult::NotRegular) Refusal = reason;
  // A file that is there but cannot be read (permissions, an I/O error) is no missing file:
  // writing the few known keys in its place would lose all the rest.
  if (read == TReadResult::CannotOpen && !IsMissing(path))
    Refusal = LangText("IniUnreadable", "it cannot be read (%1)").arg(reason);
  if (read == TReadResult::Ok && all.size() > IniFileLimit)
    Refusal = LangText("IniTooLarge", "it is %1 bytes, more than the %2 bytes (1 MiB) a settings or language file may have")
                  .arg(size)
                  .arg(IniFileLimit);
  if (read != TReadResult::Ok || !Refusal.isEmpty()) return;
  Existed = true;
  Bom = all.startsWith("\xEF\xBB\xBF");
  if (Bom) all.remove(0, 3);   // a byte-order mark is not a section
  Utf8 = IsValidUtf8(all);
  if (all.contains("\r\n")) LineEnd = "\r\n";
  EndsWithNewline = all.isEmpty() || all.endsWith('\n');
  // Decided once for the file: a GBK line can be valid UTF-8 on its own ("模式" is C4 A3 CA BD).
  QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
  const auto decode = [&](const QByteArray &raw) {
    if (Utf8) return QString::fromUtf8(raw);
    return gbk.isValid() ? QString(gbk.decode(raw)) : QString::fromLatin1(raw);
  };
  Lines.reserve(size_t(all.count('\n')) + 1);
  int section = -1;
  for (qsizetype from = 0; from < all.size();) {
    qsizetype end = all.indexOf('\n', from);
    if (end < 0) end = all.size();
    // Each line keeps its own line end, so that a file with mixed ends (or a last line without
    // one, or ending in a lone CR) comes back byte for byte when a key is written.
    TLine line;
    line.Raw = all.mid(from, end - from);
    from = end + 1;
    if (end == all.size()) line.End = NoEnd;
    else if (line.Raw.endsWith('\r')) line.End = CrLf;
    if (line.End == CrLf) line.Raw.chop(1);
    const QString text = decode(line.Raw);
    const QString t = text.trimmed();
    if (t.startsWith('[') && t.contains(']')) {
      SectionNames << t.mid(1, t.indexOf(']') - 1).trimmed();
      section = int(SectionNames.size()) - 1;
      line.IsSection = true;
    } else if (!t.isEmpty() && !t.startsWith(';') && text.contains('=')) {
      const int eq = int(text.indexOf('='));
      line.Entry = int(Entries.size());
      Entries.push_back({text.left(eq).trimmed(), UnquotedValue(text.mid(eq + 1))});
    }
    line.Section = section;
    Lines.push_back(line);
  }
}

QString TIniFile::NotLoadedMessage() const {
  if (Refusal.isEmpty()) return QString();
  return LangText("IniNotLoaded", "\"%1\" is not loaded: %2. The built-in defaults apply.").arg(FilePath, Refusal);
}

bool TIniFile::InSection(const TLine &line, const QString &section) const {
  const QString name = line.Section < 0 ? QString() : SectionNames[line.Section];
  return name.compare(section, Qt::CaseInsensitive) == 0;
}

int TIniFile::FindKey(const QString &section, const QString &key) const {
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TLine &l = Lines[i];
    if (l.Entry >= 0 && Entries[size_t(l.Entry)].Key.compare(key, Qt::CaseInsensitive) == 0 && InSection(l, section))
      return int(i);
  }
  return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
  const int i = FindKey(section, key);
  return i < 0 ? def : Entries[size_t(Lines[size_t(i)].Entry)].Value;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
  return FindKey(section, key) >= 0;
}

QByteArray TIniFile::Encode(const QString &text) const {
  if (Utf8) return text.toUtf8();
  QStringEncoder enc("GB18030");
  return enc.isValid() ? QByteArray(enc.encode(text)) : text.toLatin1();
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  const int i = FindKey(section, key);
  if (i >= 0) {
    TLine &line = Lines[size_t(i)];
    TEntry &entry = Entries[size_t(line.Entry)];
    entry.Value = value;
    line.Raw = Encode(entry.Key + '=' + value);   // the key keeps the spelling it has in the file
    return;
  }
  TLine line;
  line.End = LineEnd == "\r\n" ? CrLf : Lf;
  line.Entry = int(Entries.size());
  Entries.push_back({key, value});
  line.Raw = Encode(key + '=' + value);
  // New key: after the last line of its section, or in a new section at the end.
  int last = -1;
  for (size_t j = 0; j < Lines.size(); ++j)
    if ((Lines[j].IsSection || Lines[j].Entry >= 0) && InSection(Lines[j], section)) last = int(j);
  if (last < 0) {
    TLine head;
    head.IsSection = true;
    SectionNames << section;
    head.Section = line.Section = int(SectionNames.size()) - 1;
    head.Raw = Encode('[' + section + ']');
    head.End = line.End;
    Lines.push_back(head);
    Lines.push_back(line);
  } else {
    line.Section = Lines[size_t(last)].Section;
    Lines.insert(Lines.begin() + last + 1, line);
  }
}

void TIniFile::DeleteKey(const QString &section, const QString &key) {
  // The entry stays behind in Entries, where no line refers to it any more.
  for (int i = FindKey(section, key); i >= 0; i = FindKey(section, key)) Lines.erase(Lines.begin() + i);
}

bool TIniFile::UpdateFile(QString *error) const {
  // Writing the few known keys over a file that was never read would lose all the rest.
  if (!Refusal.isEmpty()) {
    if (error) *error = LangText("IniNotWritten", "\"%1\" is not written: %2; it is left as it is").arg(FilePath, Refusal);
    return false;
  }
  QByteArray out = Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  for (size_t i = 0; i < Lines.size(); ++i) {
    out += Lines[i].Raw;
    // A line that was last without a line end gets one when new lines follow it; a new last
    // line ends the file as the old last line did.
    if (i + 1 < Lines.size() || EndsWithNewline)
      out += Lines[i].End == CrLf ? QByteArray("\r\n") : Lines[i].End == Lf ? QByteArray("\n") : LineEnd;
  }
  return WriteFileAtomically(FilePath, out, error);
}
