#pragma once
// Programming a row of radios with one programming: how each radio's serial number is chosen,
// the short fingerprint of the bytes written, the run's CSV log, and the choices kept in the
// settings file (section [Fleet], so the program's own keys stay as they are).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

enum class TFleetSerialMode {
  Keep,     // each radio keeps its own serial number
  Number,   // the radios are numbered from a first serial number
  File,     // the programming's own serial number goes into every radio, as a plain write does
};

// The serial number of the index-th radio (0: the first) numbered from first: its trailing
// digits count up and keep their width (FLEET0007, FLEET0008, ...). False with error set when
// first is no serial number (more than 16 characters, not printable ASCII, no trailing digits)
// or when the count would need another digit.
bool NumberedSerial(const QString &first, int index, QString *serial, QString *error);
// A typed first serial number as the radio stores it: upper case, no surrounding spaces.
QString NormalisedSerial(const QString &typed);
// The serial number held in 16 bytes as text: trailing spaces and padding left out.
QString SerialText(const QByteArray &bytes);

// A short fingerprint of bytes: the first 8 hex digits of their SHA-256.
QString Fingerprint(const QByteArray &bytes);

// One row of the run's log.
struct TFleetLogRow {
  QDateTime Time;
  int Radio = 0;             // the radio's number in the run, from 1
  QString Port, Model, SerialBefore, SerialAfter, File, Fingerprint, BackupPath, Outcome;
  double Seconds = 0;
};
QStringList FleetLogHeader();
// One CSV line (no line end): fields quoted where they hold a separator, quote or line break.
QString FleetLogLine(const TFleetLogRow &row);
// Appends a row to the log in UTF-8, with the header first when the file is new or empty. The
// file is replaced whole only once the new contents are on disk: a failed append leaves it as
// it was. False with error set, naming the file.
bool AppendFleetLog(const QString &path, const TFleetLogRow &row, QString *error);
// Whether a row could be appended to the log now (checked before the first radio).
bool CheckFleetLog(const QString &path, QString *error);

struct TFleetSettings {
  TFleetSerialMode SerialMode = TFleetSerialMode::Keep;
  QString FirstSerial;
  bool Backup = false;
  QString BackupDir;   // empty: the program's backup folder
  QString LogPath;     // empty: no log
};
TFleetSettings LoadFleetSettings();
bool SaveFleetSettings(const TFleetSettings &settings, QString *error = nullptr);
