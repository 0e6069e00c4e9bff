#pragma once
// Sectioned key=value text files (settings and language files).
// Section and key names match without regard to case. The encoding is decided once for the
// whole file: UTF-8 when all of it is valid UTF-8, otherwise GBK (read as GB18030) for every
// line. Writing a key rewrites only that key's line: every other line stays byte for byte.
// A file that is not a regular file, cannot be read, or is larger than IniFileLimit, is not
// loaded: it reads like a missing file and is never written over.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

constexpr qint64 IniFileLimit = 1024 * 1024;

// Decodes 8-bit text: UTF-8 when valid, otherwise GBK (GB18030, its superset).
QString DecodeText(const QByteArray &bytes);

class TIniFile {
public:
  explicit TIniFile(const QString &path);
  QString ReadString(const QString &section, const QString &key, const QString &def) const;
  bool ValueExists(const QString &section, const QString &key) const;
  void WriteString(const QString &section, const QString &key, const QString &value);
  // Takes the key's line out of the file (every line of it, should the key be there twice).
  void DeleteKey(const QString &section, const QString &key);
  // Writes the file back; false with the system's reason on failure.
  bool UpdateFile(QString *error = nullptr) const;
  bool Exists() const { return Existed; }
  // Why an existing file was not loaded ("\"…/SysInfo.Ini\" is not loaded: it is … bytes, …");
  // empty when it was loaded or is simply missing.
  QString NotLoadedMessage() const;
  QString Path() const { return FilePath; }

private:
  // Kept small: a file may hold a great many lines, most of them blank or comments.
  // A line's own line end as read; a last line may have none.
  enum TLineEnd : quint8 { NoEnd, Lf, CrLf };
  struct TLine {
    QByteArray Raw;          // the line as stored, without its line end
    TLineEnd End = Lf;
    int Section = -1;        // index in SectionNames of the section it sits in (a section line: its own)
    int Entry = -1;          // key line: index in Entries
    bool IsSection = false;
  };
  struct TEntry {
    QString Key, Value;
  };
  int FindKey(const QString &section, const QString &key) const;
  bool InSection(const TLine &line, const QString &section) const;
  QByteArray Encode(const QString &text) const;

  QString FilePath;
  std::vector<TLine> Lines;
  std::vector<TEntry> Entries;
  QStringList SectionNames;
  QByteArray LineEnd = "\n";   // for new lines: CRLF when the file has any
  bool Bom = false;            // a UTF-8 byte-order mark, written back as it was
  bool Utf8 = true;
  bool Existed = false;
  QString Refusal;   // why an existing file was not loaded: "it is a FIFO, not a regular file"
  bool EndsWithNewline = true;
};
