#pragma once
// Whole-file reads and writes that touch regular files only. A FIFO, device node, socket or
// folder is refused at once: reading one could block for ever or never end, and replacing one
// would swap a device or pipe for a plain file.
#include <QByteArray>
#include <QString>

// Writes a whole file through a temporary file in the same directory that is renamed over the
// target only when every byte reached the disk; on failure the target stays as it was. A
// symbolic link to a regular file is followed: the link stays and its target is replaced.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Creates a new file with these bytes, never replacing one: O_EXCL, so of two writers racing
// for one name exactly one gets it. A name already taken gives false with *taken set; a failed
// write removes the file it began.
bool CreateFileExclusively(const QString &path, const QByteArray &bytes, QString *error, bool *taken = nullptr);

// Whether two names are one file, whatever links lead to it (same device and inode). A name with
// no file behind it is no file's.
bool SameFile(const QString &a, const QString &b);

enum class TReadResult { Ok, CannotOpen, NotRegular };
// Reads at most maxBytes from the start of a regular file (a symbolic link to one is followed).
// Never blocks on a FIFO. reason gets the system's error or what the path is instead of a
// regular file ("it is a FIFO, not a regular file"); size gets the file's full size.
TReadResult ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason,
                            qint64 *size = nullptr);
