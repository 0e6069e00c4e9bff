#pragma once
// What went over the line in a transfer, for a field report: every frame sent and received in hex
// with its time and the engine's phase, then the outcome. The last transfer stays in memory
// (bounded); a file, when one is given, gets every transfer's lines; the category zl6405s.link
// prints the same lines on standard error when its debug messages are enabled
// (QT_LOGGING_RULES=zl6405s.link.debug=true).
#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <deque>

Q_DECLARE_LOGGING_CATEGORY(LinkCategory)

enum class TLinkDirection { Sent, Received, Event };

class TLinkLog {
public:
  // Memory for the last transfer. Beyond it the middle goes: the start (the handshake, the
  // identification) and the newest lines (the failure) are what a report needs.
  static constexpr qsizetype MaxBytes = 256 * 1024;
  static constexpr int HeadLines = 64;

  // A transfer begins: the memory is cleared and times count from nowMs (the engine's clock).
  void Begin(const QString &title, qint64 nowMs);
  void Frame(qint64 nowMs, TLinkDirection direction, const QString &phase, const QByteArray &bytes);
  void Note(qint64 nowMs, const QString &phase, const QString &text);
  // The outcome ends the transfer; frames that follow (the end command) still go into it.
  void End(qint64 nowMs, const QString &phase, const QString &outcome);
  bool Running() const { return FRunning; }
  bool IsEmpty() const { return Head.empty(); }
  // The last transfer's lines; a dropped middle is named by a line of its own.
  QByteArray Text() const;

  // Every line is also added to path (made when missing); false with the reason when it cannot
  // be opened. An empty path stops that.
  bool SetFile(const QString &path, QString *error);
  QString FileName() const { return File.isOpen() ? File.fileName() : QString(); }

private:
  void Add(qint64 nowMs, const char *direction, const QString &phase, const QByteArray &text);
  void Keep(const QByteArray &line);
  std::deque<QByteArray> Head, Tail;
  qsizetype Bytes = 0;
  qint64 Dropped = 0;
  qint64 StartMs = 0;
  bool FRunning = false;
  QFile File;
};

// The log the transfer engines record into unless they are given another: the program's one.
TLinkLog &ProgramLinkLog();
