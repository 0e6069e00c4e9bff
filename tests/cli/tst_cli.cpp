// The command-line tool as a user runs it: exit status, standard output and error, files.
#include "TestSupport.h"
#include "cli/CliSupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <QFileInfo>
#include <sys/stat.h>
#include <grp.h>
#include <unistd.h>

class TestCli : public QObject {
  Q_OBJECT
  QTemporaryDir Dir;
  QString Path(const QString &n) { return Dir.filePath(n); }
  const TCliCopy &Tool = DefaultCli();
  TRun Cli(const QStringList &args) { return Tool.Run(args); }

private slots:
  void initTestCase() { QVERIFY(Tool.Ready); }

  void newThenInfo() {
    TRun r = Cli({"new", "-o", Path("blank.dat")});
    QCOMPARE(r.Exit, 0);
    QCOMPARE(QFileInfo(Path("blank.dat")).size(), 448);
    r = Cli({"info", Path("blank.dat")});
    QCOMPARE(r.Exit, 0);
    QVERIFY(r.Err.isEmpty());
    QVERIFY(r.Out.contains(QRegularExpression("Model: +ZL-6405s\\(UHF\\)\n")));
    QVERIFY(r.Out.contains(QRegularExpression("Band: +450 - 470MHz\n")));
    QVERIFY(r.Out.contains("Channel No.  RX Frequency  TX Frequency  QT/DQT Dec"));
    QVERIFY(r.Out.contains(QRegularExpression("\n16\n")));
    QVERIFY(r.Out.contains(QRegularExpression("Side Key +Monmome\n")));
    QVERIFY(r.Out.contains(QRegularExpression("Low Vol Inhibit Tx +Opened\n")));
  }

  void newVhfBand() {
    QCOMPARE(Cli({"new", "--model", "VHF", "--band", "136-174", "-o", Path("vhf.dat")}).Exit, 0);
    const TRun r = Cli({"info", Path("vhf.dat")});
    QVERIFY(r.Out.contains(QRegularExpression("Model: +ZL-6405s\\(VHF\\)\n")));
    QVERIFY(r.Out.contains(QRegularExpression("Band: +136 - 174MHz\n")));
  }

  void failures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 1 << "unknown command";
    QTest::newRow("missing file") << QStringList{"info", "/nonexistent/x.dat"} << 2 << "Cannot open";
    QTest::newRow("band of the other model") << QStringList{"new", "--band", "136 - 174MHz", "-o", "@out"} << 1 << "has no band";
    QTest::newRow("unknown model") << QStringList{"new", "--model", "HF", "-o", "@out"} << 1 << "unknown model";
    QTest::newRow("no output") << QStringList{"new"} << 1 << "usage";
    QTest::newRow("unwritable") << QStringList{"new", "-o", "/nonexistent/dir/x.dat"} << 2 << "Cannot save";
    // An option without its value used to become a file name ("new -o" saved a file named "-o").
    QTest::newRow("-o without value") << QStringList{"new", "-o"} << 1 << "option -o needs a value";
    QTest::newRow("-o followed by an option") << QStringList{"new", "-o", "--model", "VHF"} << 1
                                              << "option -o needs a value, not the option \"--model\"";
    QTest::newRow("--model without value") << QStringList{"new", "-o", "@out", "--model"} << 1
                                           << "option --model needs a value";
    QTest::newRow("--port without value") << QStringList{"write", "@out", "--port"} << 1 << "option --port needs a value";
    QTest::newRow("--set without value") << QStringList{"ports", "--set"} << 1 << "option --set needs a value";
    QTest::newRow("unknown option") << QStringList{"new", "--out", "@out"} << 1 << "new has no option \"--out\"";
    QTest::newRow("unknown option before the command") << QStringList{"--out", "new"} << 1 << "unknown command \"--out\"";
    QTest::newRow("a flag given a value") << QStringList{"write", "--force=yes", "@out"} << 1
                                          << "write has no option \"--force=yes\"";
    // Taken twice, one of the two values would be quietly lost.
    QTest::newRow("-o twice") << QStringList{"new", "-o", "@out", "-o", "@out"} << 1 << "option -o is given more than once";
    QTest::newRow("option of another command") << QStringList{"info", "--force", "@out"} << 1
                                               << "info has no option \"--force\"";
    // A line break in a device would end its settings line and start a key of its own.
    QTest::newRow("--set with a line break") << QStringList{"ports", "--set", "COM3=/dev/ttyUSB0\nCom=COM9"} << 1
                                             << "control character U+000A";
    QTest::newRow("--set with a tab in the name") << QStringList{"ports", "--set=CO\tM3=/dev/ttyUSB0"} << 1
                                                  << "control character U+0009";
  }
  void failures() {
    QFETCH(QStringList, args);
    const QString out = Path("never.dat");
    args.replaceInStrings("@out", out);
    const QByteArray settings = Tool.Settings();
    const TRun r = Cli(args);
    QTEST(r.Exit, "code");
    QFETCH(QString, message);
    QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
    QCOMPARE(r.Err.count('\n'), 1);   // one line
    QVERIFY(r.Out.isEmpty());
    QVERIFY(!QFile::exists(out));
    for (const char *name : {"-o", "--model", "--out"}) QVERIFY(!QFile::exists(QString(name)));
    QCOMPARE(Tool.Settings(), settings);   // nothing written by a refused --set
  }

  // A data file that is refused is named with the reason, by info and by write; write refuses it
  // before any port is opened (the port here does not even exist).
  void refusedFile_data() {
    QTest::addColumn<QString>("kind");   // file or fifo
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");   // "@" stands for the file
    QByteArray whole = QByteArray("P6405") + QByteArray::fromHex("450470") + QByteArray(440, char(0xFF));
    QTest::newRow("100 bytes") << "file" << whole.left(100) << "Cannot open \"@\": it is 100 bytes, a data file has 448.";
    QTest::newRow("447 bytes") << "file" << whole.left(447) << "Cannot open \"@\": it is 447 bytes, a data file has 448.";
    QByteArray model = whole;
    model.replace(1, 4, "9999");
    QTest::newRow("unknown model") << "file" << model << "Cannot open \"@\": Model Type Wrong.";
    // No data file at all: said after the model refusal, which alone would suggest another model.
    const QByteArray list = "Location,Frequency\r\n" + QByteArray(500, '1');
    QTest::newRow("a channel list") << "file" << list
                                    << "Cannot open \"@\": Model Type Wrong. (not a data file of this program)";
    QTest::newRow("an archive, P and binary") << "file" << QByteArray("PK\x03\x04") + QByteArray(500, '\0')
                                              << "Cannot open \"@\": Model Type Wrong. (not a data file of this program)";
    QTest::newRow("fifo") << "fifo" << QByteArray() << "Cannot open \"@\": it is a FIFO, not a regular file.";
  }
  void refusedFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = Path("bad.dat");
    QFile::remove(path);
    if (kind == "fifo") {
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    message.replace('@', path);
    const QString missingPort = Path("no-such-tty");
    for (const QStringList &args : {QStringList{"info", path}, QStringList{"write", "--port", missingPort, path}}) {
      const TRun r = Cli(args);
      QCOMPARE(r.Exit, 2);
      QCOMPARE(r.Err, "zl6405s-cli: " + message + '\n');
      QVERIFY(r.Out.isEmpty());
    }
    QFile::remove(path);
  }

  // An output never replaces an input of the same command, whatever name or link reaches it;
  // import saves into its --into file without -o, as it always did, and with -o naming it.
  void outputNamesInput_data() {
    QTest::addColumn<QStringList>("args");   // @dat, @csv: the inputs; @link: a symbolic link to
    QTest::addColumn<QString>("refused");    // @dat, @hard: a hard link to @csv; empty: accepted
    QTest::newRow("export over its data file") << QStringList{"export", "@dat", "-o", "@dat"} << "@dat";
    QTest::newRow("export over a link to it") << QStringList{"export", "@dat", "-o", "@link"} << "@dat";
    QTest::newRow("import over its list") << QStringList{"import", "@csv", "--into", "@dat", "-o", "@csv"} << "@csv";
    QTest::newRow("import over a hard link to its list")
        << QStringList{"import", "@csv", "--into", "@dat", "-o", "@hard"} << "@csv";
    QTest::newRow("import into the --into file") << QStringList{"import", "@csv", "--into", "@dat"} << "";
    QTest::newRow("import, -o naming the --into file")
        << QStringList{"import", "@csv", "--into", "@link", "-o", "@dat"} << "";
  }
  void outputNamesInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const QString dat = dir.filePath("a.dat"), csv = dir.filePath("a.csv");
    QCOMPARE(Cli({"new", "-o", dat}).Exit, 0);
    QCOMPARE(Cli({"export", dat, "-o", csv}).Exit, 0);
    QVERIFY(QFile::link(dat, dir.filePath("link.dat")));
    QCOMPARE(::link(QFile::encodeName(csv).constData(), QFile::encodeName(dir.filePath("hard.csv")).constData()), 0);
    const QByteArray datBytes = ReadFile(dat), csvBytes = ReadFile(csv);
    const auto name = [&](QString arg) {
      return arg.replace("@dat", dat).replace("@csv", csv).replace("@link", dir.filePath("link.dat"))
          .replace("@hard", dir.filePath("hard.csv"));
    };
    for (QString &a : args) a = name(a);
    const TRun r = Cli(args);
    QCOMPARE(ReadFile(csv), csvBytes);
    if (refused.isEmpty()) {
      QVERIFY2(r.Exit == 0, qPrintable(r.Err));
      QCOMPARE(ReadFile(dat).size(), datBytes.size());
      return;
    }
    QCOMPARE(r.Exit, 2);
    QCOMPARE(r.Err, QString("zl6405s-cli: Cannot save \"%1\": it is the input \"%2\", which is left as it is\n")
                        .arg(args.last(), name(refused)));
    QCOMPARE(ReadFile(dat), datBytes);
    QVERIFY(QFileInfo(dir.filePath("link.dat")).isSymLink());
  }

  // Output that never arrived is a failure: exit 2 and the reason on standard error. A closed
  // standard output is not taken over by the file a command saves.
  void standardOutputFails_data() {
    QTest::addColumn<QString>("command");   // info or export
    QTest::addColumn<QString>("output");    // a file for standard output; empty: closed
    QTest::addColumn<QString>("reason");
    QTest::newRow("info to a full disk") << "info" << "/dev/full" << "No space left on device";
    QTest::newRow("info, standard output closed") << "info" << "" << "Bad file descriptor";
    QTest::newRow("export, standard output closed") << "export" << "" << "Bad file descriptor";
  }
  void standardOutputFails() {
    QFETCH(QString, command);
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString dat = dir.filePath("a.dat"), csv = dir.filePath("a.csv");
    QCOMPARE(Cli({"new", "-o", dat}).Exit, 0);
    const QStringList args = command == "info" ? QStringList{"info", dat} : QStringList{"export", dat, "-o", csv};
    const TRun r = Tool.Run(args, 60000, [&](QProcess &p) {
      if (!output.isEmpty()) p.setStandardOutputFile(output);
      else p.setChildProcessModifier([] { ::close(1); });
    });
    QCOMPARE(r.Exit, 2);
    QCOMPARE(r.Err, "zl6405s-cli: cannot write to standard output: " + reason + '\n');
    if (command == "export") QVERIFY(ReadFile(csv).startsWith("Location,"));
  }

  // A settings file that is there but cannot be read (here: write-only) is never replaced:
  // ports --set refuses, naming the file and the reason. Root reads every file, so as root the
  // tool runs as nobody, owning its folder and the file.
  void unreadableSettingsStay() {
    TCliCopy tool;
    QVERIFY(tool.Ready);
    const QByteArray before = tool.Settings();
    const QByteArray file = QFile::encodeName(tool.SettingsFile());
    QCOMPARE(::chmod(file.constData(), 0200), 0);
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (root) {
      for (const QString &path : {tool.Dir.path(), tool.Dir.filePath("bin"), tool.Program(), tool.SettingsFile()})
        QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody, nobody), 0);
    }
    const TRun r = tool.Run({"ports", "--set", "COM3=/dev/ttyUSB1"}, 60000, [&](QProcess &p) {
      if (root)
        p.setChildProcessModifier([nobody] {
          if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(125);
        });
    });
    QCOMPARE(::chmod(file.constData(), 0600), 0);
    QCOMPARE(r.Exit, 2);
    QVERIFY2(r.Err.contains(QString("\"%1\" is not written: it cannot be read (Permission denied); it is left as it is")
                                .arg(tool.SettingsFile())),
             qPrintable(r.Err));
    QCOMPARE(tool.Settings(), before);
  }

  // Without a command: the usage on standard error, nothing on standard output, exit 1.
  void usageWithoutCommand_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("first");   // the first line on standard error
    QTest::newRow("nothing") << QStringList{} << "Usage: zl6405s-cli [OPTIONS] COMMAND [ARGUMENTS]";
    QTest::newRow("an option alone") << QStringList{"--log-link", Path("x.log")} << "zl6405s-cli: no command";
  }
  void usageWithoutCommand() {
    QFETCH(QStringList, args);
    QFETCH(QString, first);
    const TRun r = Cli(args);
    QCOMPARE(r.Exit, 1);
    QVERIFY(r.Out.isEmpty());
    QCOMPARE(r.Err.section('\n', 0, 0), first);
    QVERIFY2(r.Err.contains("\nUsage: zl6405s-cli") || r.Err.startsWith("Usage:"), qPrintable(r.Err));
    QVERIFY(r.Err.contains("\n  export FILE.dat -o LIST.csv|-\n"));
    QVERIFY(!QFile::exists(Path("x.log")));
  }

  void help() {
    const TRun r = Cli({"--help"});
    QCOMPARE(r.Exit, 0);
    for (const char *command : {"new", "info"}) QVERIFY(r.Out.contains(QString("  %1 ").arg(command)));
    QVERIFY(r.Out.contains("\n  --version\n"));
  }

  void version() {
    const TRun r = Cli({"--version"});
    QCOMPARE(r.Exit, 0);
    QVERIFY2(QRegularExpression("^zl6405s-cli \\d+\\.\\d+\\.\\d+\n$").match(r.Out).hasMatch(), qPrintable(r.Out));
    QVERIFY(r.Err.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
