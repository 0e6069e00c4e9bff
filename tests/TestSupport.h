#pragma once
// Shared test fixtures: a scripted message box, a fresh program state in a temporary directory,
// file helpers and a radio memory pattern.
#include "core/AllClass.h"
#include "core/Clock.h"
#include "core/Maindb.h"
#include "core/ShowMsg.h"
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

inline QByteArray ReadFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The radio's 368 bytes of memory (image offsets 16 to 383), in which neighbouring bytes differ
// and every byte value occurs (0xFF included), so that a byte in the wrong place shows; with the
// function settings in range and an identification block of the given model and band code.
// Another step gives another pattern (data to write that differs from what a radio holds).
inline QByteArray PatternMemory(const QByteArray &code = "6405", quint8 band = 244, int step = 7) {
  QByteArray m(368, '\0');
  for (int i = 0; i < m.size(); ++i) m[i] = char((i * step + 3) & 0xFF);
  const char settings[20] = {1, 1, 0, 0, 4, 1, 1, 1, 0, 1, char(0xFF), char(0xFF), 0x21, 1, 4, char(0xFF), 1, 5, 1, 6};
  m.replace(288, 20, QByteArray(settings, 20));
  m.replace(320, 8, "P" + code + QByteArray(1, char(band)) + QByteArray(2, '\0'));
  return m;
}

// Records every ShowMsg call and answers questions from a queue (No when the queue is empty).
class TMsgScript {
public:
  struct TCall { QString Caption, Text; int Kind; QString Details; };
  TMsgScript() {
    Previous = SetMsgHandler([this](const QString &c, const QString &t, int k, const QString &d) {
      Calls.push_back({c, t, k, d});
      if (!IsQuestion(k)) return MsgOk;
      if (Answers.empty()) return MsgNo;
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    });
  }
  ~TMsgScript() { SetMsgHandler(Previous); }
  void Answer(int a) { Answers.push_back(a); }
  QStringList Texts() const { QStringList l; for (const auto &c : Calls) l << c.Text; return l; }
  void Clear() { Calls.clear(); }

  std::vector<TCall> Calls;
  std::deque<int> Answers;

private:
  TMsgHandler Previous;
};

// The program's state as after start-up, with the program's directory in a temporary folder.
class TFreshState {
public:
  explicit TFreshState(bool blankImage = true) {
    DataModuleCreate(Dir.path());
    SetClock([] { return QDateTime(QDate(2026, 5, 9), QTime(8, 7, 6)); });
    if (blankImage) StartWithBlankImage();
  }
  ~TFreshState() { SetClock(nullptr); }
  QString Path(const QString &name) const { return Dir.filePath(name); }
  QTemporaryDir Dir;
};
