#pragma once
// The command-line tool as a user runs it, from a copy of its own. The copy sits in bin/ of a
// temporary folder with the default SysInfo.Ini beside it and its own user folders, so neither a
// developer's SysInfo.Ini beside the built tool (another port, another language) nor language
// files in their home change what a test sees.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

struct TRun {
  int Exit = -1;   // -1: the tool crashed or did not finish
  QString Out, Err;
};

class TCliCopy {
public:
  // settings: the copy's SysInfo.Ini; empty: the one a fresh build puts beside the tool.
  explicit TCliCopy(const QByteArray &settings = QByteArray()) {
    const QString bin = Dir.filePath(QStringLiteral("bin"));
    Ready = QDir().mkpath(bin) && QFile::copy(QStringLiteral(ZL_BIN_DIR "/zl6405s-cli"), Program()) &&
            WriteSettings(settings.isEmpty() ? DefaultSettings() : settings);
  }
  QString Program() const { return Dir.filePath(QStringLiteral("bin/zl6405s-cli")); }
  QString SettingsFile() const { return Dir.filePath(QStringLiteral("bin/SysInfo.Ini")); }
  QByteArray Settings() const {
    QFile f(SettingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool WriteSettings(const QByteArray &text) const {
    QFile f(SettingsFile());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
  }

  // setup: what the test changes about the process (its standard output, its user) before start.
  TRun Run(const QStringList &args, int timeoutMs = 60000, const std::function<void(QProcess &)> &setup = {}) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir.filePath(QStringLiteral("home/config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Dir.filePath(QStringLiteral("home/data")));
    p.setProcessEnvironment(env);
    if (setup) setup(p);
    p.start(Program(), args);
    TRun r;
    if (!p.waitForFinished(timeoutMs)) {
      p.kill();
      p.waitForFinished();
      return r;
    }
    r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    if (r.Exit < 0) r.Err += QStringLiteral("\n(the tool ended abnormally: %1)").arg(p.errorString());
    return r;
  }

  static QByteArray DefaultSettings() {
    QFile f(QStringLiteral(ZL_RESOURCES "/SysInfo.Ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir Dir;
  bool Ready = false;
};

// One copy with the default settings, for tests that do not change them.
inline const TCliCopy &DefaultCli() {
  static const TCliCopy copy;
  return copy;
}
inline TRun RunCli(const QStringList &args) { return DefaultCli().Run(args); }
