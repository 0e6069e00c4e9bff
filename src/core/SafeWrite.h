#pragma once
// Backing up the radio before a write and verifying after it: the write window's two choices,
// kept in the settings file in a section of their own ([SafeWrite], Backup=0|1, Verify=0|1) so
// the program's own keys stay as they are, and where backups go and how they are named.
#include "image/MemoryImage.h"
#include <QString>

class TDocument;

struct TSafeWriteOptions {
  bool Backup = false;   // read and save the radio before writing
  bool Verify = false;   // read back and compare after writing
};
TSafeWriteOptions LoadSafeWriteOptions();
bool SaveSafeWriteOptions(const TSafeWriteOptions &options, QString *error = nullptr);

// The desktop program's backups: $XDG_DATA_HOME/zl6405s/backups, by default
// ~/.local/share/zl6405s/backups.
QString BackupFolder();
// A backup's file name without ".dat": the catalogue model of the radio's band code and the
// radio's serial number, each with letters and digits only (so '-' parts the fields), then the
// date and time: ZL6405sUHF-A1234-20261211-183512. A radio without a serial number leaves
// its field out.
QString BackupStem(const TImage &radio);
// Saves a radio's contents (read before a write) as a new file in dir, made with its parents
// when missing: BackupStem + ".dat", created exclusively; when that name is taken (two radios
// backed up into one folder in the same second), "-2", "-3", ... are added, so a backup never
// replaces another. The file's path, or empty with error set, naming the file or folder.
QString SaveBackup(const QString &dir, const TDocument &radio, QString *error);
