#pragma once
// The virtual radio as a child process, pseudo-terminals, and port overrides for the link tests.
#include "TestSupport.h"
#include "cli/CliCommon.h"
#include "cli/CliSupport.h"
#include "core/Settings.h"
#include "link/PortList.h"
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A data file whose radio part is the pattern memory of a model (file offset = image offset).
inline QString PatternFile(const QTemporaryDir &dir, const QString &model, const QByteArray &memory) {
  const QString path = dir.filePath(model + ".dat");
  if (RunCli({"new", "--model", model, "-o", path}).Exit != ExitOk) return QString();
  QByteArray bytes = ReadFile(path);
  bytes.replace(16, memory.size(), memory);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
  return path;
}

// The write time bytes of a radio memory as a date and time.
inline QDateTime WriteTimeOf(const QByteArray &memory) {
  const auto b = [&](int i) { return int(quint8(memory[352 + i])); };
  return QDateTime(QDate(b(0) | (b(1) << 8), b(2), b(3)), QTime(b(4), b(5), b(6)));
}

class TVirtualRadio {
public:
  // Starts the virtual radio with a memory (none: its own) and further switches.
  explicit TVirtualRadio(const QStringList &switches = {}, const QByteArray &memory = QByteArray()) {
    QStringList args = switches;
    args << "--save" << SavePath();
    if (!memory.isEmpty()) {
      QFile f(Dir.filePath("memory.bin"));
      if (f.open(QIODevice::WriteOnly)) f.write(memory);
      args << "--memory" << f.fileName();
    }
    Process.start(QStringLiteral(ZL_BIN_DIR "/zl6405s-virtual-radio"), args);
    if (Process.waitForStarted(10000) && Process.waitForReadyRead(10000))
      Device = QString::fromLocal8Bit(Process.readLine()).trimmed();
  }
  ~TVirtualRadio() { Stop(); }
  // Stops the radio (it saves on the way out) and gives its memory.
  QByteArray Memory() {
    Stop();
    QFile f(SavePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Stop() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.terminate();
    if (!Process.waitForFinished(10000)) Process.kill();
  }
  bool Running() { return Process.state() == QProcess::Running; }
  QString SavePath() const { return Dir.filePath("saved.bin"); }

  QTemporaryDir Dir;
  QProcess Process;
  QString Device;
};

// A pseudo-terminal whose far end the test holds.
class TPty {
public:
  TPty() {
    if (openpty(&Master, &Slave, nullptr, nullptr, nullptr) != 0) return;
    termios t {};
    tcgetattr(Master, &t);
    cfmakeraw(&t);
    tcsetattr(Master, TCSANOW, &t);
    Device = QString::fromLocal8Bit(ptsname(Master));
  }
  ~TPty() {
    CloseMaster();
    if (Slave >= 0) ::close(Slave);
  }
  void CloseMaster() {
    if (Master >= 0) ::close(Master);
    Master = -1;
  }
  int Master = -1, Slave = -1;
  QString Device;
};

// SysInfo.Ini of the program's directory with a [Ports] section: the given ports, every other
// port of the fixed table without a device, so that the machine's own ports do not interfere.
inline void WritePortOverrides(const QMap<int, QString> &devices) {
  QFile f(SettingsPath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QByteArray text = "[SysInfo]\nCom=Com1\n[Ports]\n";
  for (int n = 1; n <= 20; ++n) text += "COM" + QByteArray::number(n) + "=" + devices.value(n).toLocal8Bit() + "\n";
  for (auto it = devices.cbegin(); it != devices.cend(); ++it)
    if (it.key() > 20) text += "COM" + QByteArray::number(it.key()) + "=" + it.value().toLocal8Bit() + "\n";
  f.write(text);
}
