/*
 * Records each transfer for a field report. Begin clears the memory and sets the time origin.
 * Frame, Note and End format one line each through Add, and Keep stores it: the first HeadLines
 * lines are kept whole, and later lines form a tail that is trimmed from its oldest end once the
 * total passes MaxBytes. Text joins both parts with a count of the dropped lines. When SetFile has
 * opened a file, each line is also appended and flushed there, and it is printed to the debug
 * category.
 */
#include "link/LinkLog.h"
#include <QDateTime>

Q_LOGGING_CATEGORY(LinkCategory, "zl6405s.link", QtInfoMsg)

void TLinkLog::Begin(const QString &title, qint64 nowMs) {
  Head.clear();
  Tail.clear();
  Bytes = 0;
  Dropped = 0;
  StartMs = nowMs;
  FRunning = true;
  const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QByteArray line = QStringLiteral("# %1, %2\n").arg(title, when).toUtf8();
  // The title line goes through Keep like any other, so it takes the first of the HeadLines slots.
  Keep(line);
  if (File.isOpen()) {
    File.write(line);
    File.flush();
  }
  qCDebug(LinkCategory).noquote() << QString::fromUtf8(line.chopped(1));
}

void TLinkLog::Frame(qint64 nowMs, TLinkDirection direction, const QString &phase, const QByteArray &bytes) {
  const char *mark = direction == TLinkDirection::Sent ? "->" : direction == TLinkDirection::Received ? "<-" : "--";
  Add(nowMs, mark, phase, bytes.toHex(' ').toUpper());
}

void TLinkLog::Note(qint64 nowMs, const QString &phase, const QString &text) { Add(nowMs, "--", phase, text.toUtf8()); }

void TLinkLog::End(qint64 nowMs, const QString &phase, const QString &outcome) {
  Add(nowMs, "==", phase, outcome.toUtf8());
  FRunning = false;
}

void TLinkLog::Add(qint64 nowMs, const char *direction, const QString &phase, const QByteArray &text) {
  // Several lines of a message stay one line of the log.
  QByteArray body = text;
  body.replace('\n', " | ");
  // Example: nowMs 1234 with StartMs 1000 and phase "Transfer" gives "     234 ms  ->  Transfer
  // 06". Longer phases are padded to nothing and are not cut.
  const QByteArray line = QByteArray::number(nowMs - StartMs).rightJustified(8) + " ms  " + direction + "  " +
                          phase.toUtf8().leftJustified(9) + "  " + body + '\n';
  Keep(line);
  if (File.isOpen()) {
    File.write(line);
    File.flush();   // a report must not lose the lines before a crash or a pulled plug
  }
  qCDebug(LinkCategory).noquote() << QString::fromUtf8(line.chopped(1));
}

void TLinkLog::Keep(const QByteArray &line) {
  Bytes += line.size();
  if (int(Head.size()) < HeadLines) {
    Head.push_back(line);
  } else {
    Tail.push_back(line);
  }
  // Only tail lines are dropped, oldest first. Head lines stay, so Bytes may remain above MaxBytes
  // once the tail is empty.
  while (Bytes > MaxBytes && !Tail.empty()) {
    Bytes -= Tail.front().size();
    Tail.pop_front();
    ++Dropped;
  }
}

QByteArray TLinkLog::Text() const {
  QByteArray text;
  text.reserve(Bytes + 64);
  for (const QByteArray &line : Head) text += line;
  // The marker sits where the dropped lines were, between the head and the kept tail.
  if (Dropped > 0) text += "         ... " + QByteArray::number(Dropped) + " lines left out ...\n";
  for (const QByteArray &line : Tail) text += line;
  return text;
}

bool TLinkLog::SetFile(const QString &path, QString *error) {
  // Closing first means a failed open leaves no file attached, so later lines go only to memory
  // and the category.
  File.close();
  if (path.isEmpty()) return true;
  File.setFileName(path);
  if (File.open(QIODevice::WriteOnly | QIODevice::Append)) return true;
  if (error) *error = QStringLiteral("Cannot save the link log \"%1\": %2").arg(path, File.errorString());
  return false;
}

TLinkLog &ProgramLinkLog() {
  static TLinkLog log;
  return log;
}
