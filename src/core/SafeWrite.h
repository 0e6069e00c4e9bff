#pragma once
// Backing up the radio before a write and verifying after it: the write window's two choices,
// kept in the settings file in a section of their own ([SafeWrite], Backup=0|1, Verify=0|1) so
// the program's own keys stay as they are, and where backups go and how they are named.
#include "image/MemoryImage.h"
#include <QString>

struct TSafeWriteOptions {
  bool Backup = false;   // read and save the radio before writing
  bool Verify = false;   // read back and compare after writing
};
TSafeWriteOptions LoadSafeWriteOptions();
bool SaveSafeWriteOptions(const TSafeWriteOptions &options, QString *error = nullptr);

// The desktop program's backups: $XDG_DATA_HOME/zl6405s/backups, by default
// ~/.local/share/zl6405s/backups.
QString BackupFolder();
// A backup's path in dir: the radio's model code, the date and the time
// (6405-20261211-183512.dat); a second backup within the same second gets a number rather than
// replacing the first.
QString BackupFilePath(const QString &dir, const TImage &radio);
