/*
 * Helpers for programming many radios in one run. The index-th serial number is made by counting
 * up the trailing digits of a first serial, stored serial bytes become text, bytes get a short
 * SHA-256 fingerprint, and each radio's outcome becomes a CSV row. Appending reads the whole
 * existing log (a missing log counts as empty, an oversized one is refused), adds the header when
 * the log is empty, and writes everything back through WriteFileAtomically. CheckFleetLog runs the
 * same read plus folder checks before a run. The [Fleet] choices are read from the settings file
 * with defaults and written back with UpdateFile.
 */
#include "core/Fleet.h"
#include "core/IniFile.h"
#include "core/Language.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "image/MemoryImage.h"
#include <QCryptographicHash>
#include <QFileInfo>

// Works on the trimmed, upper-cased text. Example: "fleet0007" with index 1 gives base
// "FLEET0007", four trailing digits, start 7 and limit 10000; 8 stays below the limit, so the
// result is "FLEET" plus "0008". With "A99" and index 1, start 99 plus 1 reaches the limit 100,
// and that radio gets no number.
bool NumberedSerial(const QString &first, int index, QString *serial, QString *error) {
  const QString base = NormalisedSerial(first);
  const auto fail = [&](const QString &text) {
    if (error) *error = text;
    return false;
  };
  // Text that is empty after trimming, or longer than the radio's serial field, is refused before
  // any counting.
  if (base.isEmpty() || base.size() > Layout::SerialWidth)
    return fail(LangText("FleetSerialWidth", "A serial number has 1 to %1 characters.").arg(Layout::SerialWidth));
  // Only printable ASCII from 0x20 to 0x7E passes, so the digit count below sees only 0 to 9.
  for (const QChar c : base)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E)
      return fail(LangText("FleetSerialChars", "A serial number holds letters, digits and signs of plain ASCII only."));
  // Counts digits from the end; any non-digit after the last digit leaves zero digits and fails.
  int digits = 0;
  while (digits < base.size() && base[base.size() - 1 - digits].isDigit()) ++digits;
  if (digits == 0)
    return fail(LangText("FleetSerialDigits", "The first serial number must end in digits to count up: \"%1\".").arg(base));
  // At most 16 digits: the count fits a 64-bit number.
  const qulonglong start = base.right(digits).toULongLong();
  // limit is 10 to the power of digits, the first count that would need one more digit; a negative
  // index is refused as well.
  qulonglong limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  // The message counts radios from 1, hence index + 1.
  if (index < 0 || start + qulonglong(index) >= limit)
    return fail(LangText("FleetSerialOverflow", "Counting up from %1 would need more than %2 digits: radio %3 gets no serial number.")
                    .arg(base)
                    .arg(digits)
                    .arg(index + 1));
  // The prefix before the digits is kept and the new count is padded with zeros back to the old
  // width: FLEET0099 at index 1 becomes FLEET0100, since four digits still suffice.
  if (serial) *serial = base.left(base.size() - digits) + QString::number(start + qulonglong(index)).rightJustified(digits, '0');
  return true;
}

QString NormalisedSerial(const QString &typed) { return typed.trimmed().toUpper(); }

QString SerialText(const QByteArray &bytes) {
  // fromLatin1 maps each byte to one character, so an erased 0xFF byte becomes U+00FF and can be
  // trimmed below; padding in the middle of the text is kept.
  QString text = QString::fromLatin1(bytes);
  // Unused bytes are spaces, zeros or erased (0xFF).
  while (!text.isEmpty() && (text.back() == ' ' || text.back() == QChar(0) || text.back() == QChar(0xFF))) text.chop(1);
  return text;
}

QString Fingerprint(const QByteArray &bytes) {
  // toHex gives two lowercase digits per byte, so the eight digits are the digest's first four
  // bytes.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8));
}

QStringList FleetLogHeader() {
  // Eleven columns, in the same order as the fields FleetLogLine writes; changing one means
  // changing the other.
  return {QStringLiteral("Time"),       QStringLiteral("Radio"),       QStringLiteral("Port"),
          QStringLiteral("Model"),      QStringLiteral("SerialBefore"), QStringLiteral("SerialAfter"),
          QStringLiteral("File"),       QStringLiteral("Fingerprint"), QStringLiteral("Backup"),
          QStringLiteral("Outcome"),    QStringLiteral("Seconds")};
}

namespace {
QString CsvField(QString text) {
  // Text without a comma, quote, LF or CR goes out as it is; otherwise it is wrapped in quotes
  // with each inner quote doubled, so a"b becomes "a""b".
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')))
    return text;
  return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// 64 MiB, used both as the cap on the read and as the size above which an existing log is refused.
constexpr qint64 LogLimit = 64 * 1024 * 1024;   // a log far beyond a year of fleets is no log of ours
}

QString FleetLogLine(const TFleetLogRow &row) {
  // Seconds always has two decimals: 3.5 is written as 3.50.
  const QStringList fields = {row.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              QString::number(row.Radio),
                              row.Port,
                              row.Model,
                              row.SerialBefore,
                              row.SerialAfter,
                              row.File,
                              row.Fingerprint,
                              row.BackupPath,
                              row.Outcome,
                              QString::number(row.Seconds, 'f', 2)};
  QStringList quoted;
  for (const QString &f : fields) quoted << CsvField(f);
  return quoted.join(QLatin1Char(','));
}

namespace {
bool ReadLog(const QString &path, QByteArray *bytes, QString *error) {
  // A log that does not exist yet is no error: bytes stay empty, and the caller starts a new file.
  if (!QFileInfo::exists(path)) return true;
  QString reason;
  qint64 size = 0;
  // The read is capped at LogLimit; a reported size above the limit is refused too, with its own
  // reason in place of the read's.
  if (ReadRegularFile(path, LogLimit, bytes, &reason, &size) != TReadResult::Ok || size > LogLimit) {
    if (error)
      *error = LangText("FleetLogUnreadable", "Cannot add to the log \"%1\": %2")
                   .arg(path, size > LogLimit ? LangText("FleetLogTooLarge", "it is too large") : reason);
    return false;
  }
  return true;
}
}

bool AppendFleetLog(const QString &path, const TFleetLogRow &row, QString *error) {
  QByteArray bytes;
  if (!ReadLog(path, &bytes, error)) return false;
  // A new or empty log gets the header line first; every line written here ends in CRLF.
  if (bytes.isEmpty()) bytes = FleetLogHeader().join(QLatin1Char(',')).toUtf8() + "\r\n";
  else if (!bytes.endsWith('\n')) bytes += "\r\n";   // a line cut short by hand stays a line of its own
  bytes += FleetLogLine(row).toUtf8() + "\r\n";
  QString reason;
  // The old rows are written again together with the new one, because the file is replaced whole
  // rather than appended to.
  if (WriteFileAtomically(path, bytes, &reason)) return true;
  if (error) *error = LangText("FleetLogUnwritable", "Cannot add to the log \"%1\": %2").arg(path, reason);
  return false;
}

bool CheckFleetLog(const QString &path, QString *error) {
  QByteArray bytes;
  // Uses the same read as AppendFleetLog, so an unreadable or oversized log is reported before the
  // first radio; the file itself is not created here.
  if (!ReadLog(path, &bytes, error)) return false;
  const QFileInfo info(path);
  const QFileInfo folder(info.absolutePath());
  // No append could succeed if the path is a folder, or if its parent folder is missing or cannot
  // be written to.
  if (info.isDir() || !folder.isDir() || !QFileInfo(folder.absoluteFilePath()).isWritable()) {
    if (error)
      *error = LangText("FleetLogUnwritable", "Cannot add to the log \"%1\": %2")
                   .arg(path, LangText("FleetLogNoFolder", "its folder is missing or cannot be written"));
    return false;
  }
  return true;
}

namespace {
// All fleet keys live in this section; TIniFile compares section and key names without regard to
// case.
const QString Section = QStringLiteral("Fleet");
}

TFleetSettings LoadFleetSettings() {
  const TIniFile ini(SettingsPath());
  TFleetSettings s;
  // Only the exact spellings Number and File select those modes; a missing, misspelt or
  // differently cased value falls back to Keep.
  const QString mode = ini.ReadString(Section, QStringLiteral("SerialMode"), QStringLiteral("Keep")).trimmed();
  s.SerialMode = mode == QLatin1String("Number") ? TFleetSerialMode::Number
               : mode == QLatin1String("File")   ? TFleetSerialMode::File
                                                 : TFleetSerialMode::Keep;
  s.FirstSerial = ini.ReadString(Section, QStringLiteral("FirstSerial"), QString()).trimmed();
  // Only the text 1 turns backups on; anything else, including a missing key, leaves them off.
  s.Backup = ini.ReadString(Section, QStringLiteral("Backup"), QStringLiteral("0")).trimmed() == QLatin1String("1");
  s.BackupDir = ini.ReadString(Section, QStringLiteral("BackupFolder"), QString()).trimmed();
  s.LogPath = ini.ReadString(Section, QStringLiteral("Log"), QString()).trimmed();
  return s;
}

bool SaveFleetSettings(const TFleetSettings &s, QString *error) {
  TIniFile ini(SettingsPath());
  // Written in the same spellings LoadFleetSettings accepts, so a saved mode reads back unchanged.
  const char *mode = s.SerialMode == TFleetSerialMode::Number ? "Number" : s.SerialMode == TFleetSerialMode::File ? "File" : "Keep";
  ini.WriteString(Section, QStringLiteral("SerialMode"), QString::fromLatin1(mode));
  ini.WriteString(Section, QStringLiteral("FirstSerial"), s.FirstSerial);
  ini.WriteString(Section, QStringLiteral("Backup"), s.Backup ? QStringLiteral("1") : QStringLiteral("0"));
  ini.WriteString(Section, QStringLiteral("BackupFolder"), s.BackupDir);
  ini.WriteString(Section, QStringLiteral("Log"), s.LogPath);
  // Every key is written each time; UpdateFile refuses and leaves the file alone when the file
  // could not be read at load time.
  return ini.UpdateFile(error);
}
