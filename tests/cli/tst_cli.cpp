// The command-line tool as a user runs it: exit status, standard output and error, files.
#include "TestSupport.h"
#include "cli/CliSupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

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

  void help() {
    const TRun r = Cli({"--help"});
    QCOMPARE(r.Exit, 0);
    for (const char *command : {"new", "info"}) QVERIFY(r.Out.contains(QString("  %1 ").arg(command)));
  }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
