#include "core/SafeFile.h"
#include "core/LangText.h"
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString NotRegularReason(mode_t mode) {
  const QString kind = S_ISDIR(mode)                    ? LangText("FileKindFolder", "a folder")
                      : S_ISFIFO(mode)                 ? LangText("FileKindFifo", "a FIFO")
                      : S_ISCHR(mode) || S_ISBLK(mode) ? LangText("FileKindDevice", "a device")
                      : S_ISSOCK(mode)                 ? LangText("FileKindSocket", "a socket")
                                                       : LangText("FileKindOther", "something else");
  return LangText("FileNotRegular", "it is %1, not a regular file").arg(kind);
}
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error) {
  // stat follows a symbolic link, so a link to a regular file passes and its target is replaced.
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (error) *error = NotRegularReason(st.st_mode) + LangText("FileLeftAsIs", "; it is left as it is");
    return false;
  }
  QSaveFile f(path);
  // A short write (disk full, file size limit) shows only in flush(): QSaveFile::commit()
  // alone may rename a truncated file into place.
  const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
  if (!ok) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

bool CreateFileExclusively(const QString &path, const QByteArray &bytes, QString *error, bool *taken) {
  if (taken) *taken = false;
  const QByteArray name = QFile::encodeName(path);
  const auto fail = [&](int code) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
  };
  // O_NOFOLLOW as well: a link planted under the name is a name taken, not a way elsewhere.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    if (taken) *taken = errno == EEXIST;
    return fail(errno);
  }
  qsizetype done = 0;
  int code = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      code = n < 0 ? errno : ENOSPC;
      break;
    }
    done += n;
  }
  if (code == 0 && ::fsync(fd) != 0 && errno != EINVAL) code = errno;
  if (::close(fd) != 0 && code == 0 && errno != EINTR) code = errno;
  if (code == 0) return true;
  ::unlink(name.constData());
  return fail(code);
}

TReadResult ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason,
                            qint64 *size) {
  const auto say = [&](TReadResult r, const QString &text) {
    if (reason) *reason = text;
    return r;
  };
  const QByteArray name = QFile::encodeName(path);
  // Looked at before opening: opening a serial device may already switch its lines.
  struct stat st{};
  if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
    return say(TReadResult::NotRegular, NotRegularReason(st.st_mode));
  // Non-blocking, so a FIFO swapped in after the look above cannot hang the open either.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return say(TReadResult::CannotOpen, QString::fromLocal8Bit(std::strerror(errno)));
  if (::fstat(fd, &st) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return say(TReadResult::CannotOpen, why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return say(TReadResult::NotRegular, NotRegularReason(st.st_mode));
  }
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return say(TReadResult::CannotOpen, f.errorString());
  }
  const QByteArray read = f.read(maxBytes);
  if (f.error() != QFileDevice::NoError) return say(TReadResult::CannotOpen, f.errorString());
  if (size) *size = qMax(qint64(st.st_size), qint64(read.size()));
  if (bytes) *bytes = read;
  return TReadResult::Ok;
}

bool SameFile(const QString &a, const QString &b) {
  struct stat sa{}, sb{};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
