// export and import on the command line: files, exit statuses, what goes to which stream.
#include "TestSupport.h"
#include "cli/CliSupport.h"
#include <QtTest>

namespace {
const QByteArray List =
    "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Power\r\n"
    "1,460.125,+,5,Tone,88.5,,,,,,Low\r\n"
    "2,460.0031,,,TSQL,,100.0,,,,,\r\n"
    "5,462.5,split,467.5,DTCS,,,754,NR,,,High\r\n";
}

class TestCliLists : public QObject {
  Q_OBJECT
  QTemporaryDir Dir;
  QString Path(const QString &n) { return Dir.filePath(n); }
  // This is the shared default copy, so its SysInfo.Ini must stay as it is for every test here.
  const TCliCopy &Tool = DefaultCli();
  TRun Cli(const QStringList &args) { return Tool.Run(args); }

private slots:
  void initTestCase() {
    QVERIFY(Tool.Ready);
    // blank.dat is the --into base for later imports, and each of them saves elsewhere (-o or a
    // copy), so it stays blank throughout.
    QCOMPARE(Cli({"new", "-o", Path("blank.dat")}).Exit, 0);
  }

  // A list into a blank file, out again, and into another blank file: the same data file.
  void importExportImport() {
    WriteFile(Path("list.csv"), List);
    TRun r = Cli({"import", Path("list.csv"), "--into", Path("blank.dat"), "-o", Path("one.dat")});
    QCOMPARE(r.Exit, 0);
    QVERIFY2(r.Err.isEmpty(), qPrintable(r.Err));
    QVERIFY(r.Out.contains("line 3, Frequency: 460.0031 MHz put on the channel raster: 460.00000\n"));
    QVERIFY(r.Out.contains(QStringLiteral("3 channels imported (3 changed, 1 value adjusted), 0 rows refused; saved to %1\n").arg(Path("one.dat"))));
    r = Cli({"info", Path("one.dat")});
    // 460.125 with duplex + and offset 5 gives TX 465.125; tone 88.5 is encode only, so the
    // decoder shows None.
    QVERIFY(r.Out.contains(QRegularExpression("\n1 +460.12500 +465.12500 +None +88.5 +Low")));
    QVERIFY(r.Out.contains(QRegularExpression("\n5 +462.50000 +467.50000 +D754I +D754N +High")));

    r = Cli({"export", Path("one.dat"), "-o", Path("one.csv")});
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Out, QStringLiteral("3 channels exported to %1\n").arg(Path("one.csv")));
    const QByteArray csv = ReadFile(Path("one.csv"));
    QVERIFY(csv.startsWith("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                           "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE,"
                           "BusyLock,Compander,Scrambler\r\n"));
    // Exported, the split channel comes out as duplex + with offset 5, since 467.5 - 462.5 = 5.
    QVERIFY(csv.contains("\r\n5,,462.50000,+,5.00000,DTCS,88.5,88.5,754,NR,754,Tone->Tone,FM,5.00,S,High,,,,,,No,No,No\r\n"));

    r = Cli({"import", Path("one.csv"), "--into", Path("blank.dat"), "-o", Path("two.dat")});
    QCOMPARE(r.Exit, 0);
    // No value is adjusted this time, because the exported frequencies are already on the raster.
    QVERIFY(r.Out.endsWith(QStringLiteral("3 channels imported (3 changed), 0 rows refused; saved to %1\n").arg(Path("two.dat"))));
    // Byte equality shows that export followed by import loses nothing.
    QCOMPARE(ReadFile(Path("two.dat")), ReadFile(Path("one.dat")));
    // Back into the file it came from: nothing differs, and the summary says so.
    r = Cli({"import", Path("one.csv"), "--into", Path("two.dat")});
    // Without -o the import saves into its --into file; every value already matches, so 0 changed.
    QVERIFY(r.Out.endsWith(QStringLiteral("3 channels imported (0 changed), 0 rows refused; saved to %1\n").arg(Path("two.dat"))));

    // "-o -": the same list on standard output, and nothing else there.
    r = Cli({"export", Path("one.dat"), "-o", "-"});
    QCOMPARE(r.Exit, 0);
    // With "-o -" standard output holds the CSV bytes alone, with no summary line.
    QCOMPARE(r.Out.toUtf8(), csv);
    QVERIFY(r.Err.isEmpty());
    // "-" is taken as standard output, not as a file name in the working folder.
    QVERIFY(!QFile::exists("-"));
  }

  // A refused row: named on standard error by line, nothing written; --skip-invalid imports the
  // rest; --replace clears the channels the list does not name; without -o the file itself.
  void refusedRowsAndOptions() {
    WriteFile(Path("bad.csv"), List + "7,700,,,,,,,,,,\r\n");
    WriteFile(Path("target.dat"), ReadFile(Path("blank.dat")));
    const QByteArray before = ReadFile(Path("target.dat"));
    TRun r = Cli({"import", Path("bad.csv"), "--into", Path("target.dat"), "-o", Path("never.dat")});
    QCOMPARE(r.Exit, 2);
    QVERIFY(r.Err.contains("zl6405s-cli: line 5, Frequency: 700 MHz is beyond the model's limits"));
    QVERIFY(r.Err.contains("nothing imported: 1 row refused"));
    QVERIFY(!QFile::exists(Path("never.dat")));
    // A refused row stops the whole import: no -o file, and the --into file is unchanged.
    QCOMPARE(ReadFile(Path("target.dat")), before);

    r = Cli({"import", Path("bad.csv"), "--into", Path("target.dat"), "--skip-invalid"});
    QCOMPARE(r.Exit, 0);
    // With --skip-invalid the refusal stays on standard error, marked "(skipped)", while the exit
    // is 0.
    QVERIFY(r.Err.contains("line 5, Frequency: 700 MHz is beyond the model's limits 300.00000 - 650.00000 MHz (skipped)"));
    QVERIFY2(r.Out.contains("3 channels imported (3 changed, 1 value adjusted), 1 row refused; saved to"), qPrintable(r.Out));
    // Channel 2 read back at 460.00000 shows the other rows went into target.dat itself.
    QVERIFY(Cli({"info", Path("target.dat")}).Out.contains(QRegularExpression("\n2 +460.00000")));

    // A list with LF-only line ends. --replace clears channels 1 and 5, which it does not name,
    // hence "2 channels cleared".
    WriteFile(Path("one.csv"), "Location,Frequency\n2,461\n");
    r = Cli({"import", Path("one.csv"), "--into", Path("target.dat"), "--replace"});
    QCOMPARE(r.Exit, 0);
    QVERIFY2(r.Out.contains("1 channel imported (1 changed), 0 rows refused, 2 channels cleared"), qPrintable(r.Out));
    const QString info = Cli({"info", Path("target.dat")}).Out;
    // Channel 1 prints as the number alone (empty); channel 2 gets RX = TX = 461 with the default
    // remaining columns.
    QVERIFY(info.contains(QRegularExpression("\n1\n2 +461.00000 +461.00000 +None +None +High +Wide +No")));
    QVERIFY(info.contains(QRegularExpression("\n5\n")));
  }

  // A spreadsheet's "1.0" is channel 1. A list whose every row is refused imports and clears
  // nothing, even with --skip-invalid --replace, and its cells cannot act on the terminal.
  void spreadsheetNumbersAndRefusedLists() {
    // "1.0", "2.0" and "3.00" are each taken as whole channel numbers.
    WriteFile(Path("sheet.csv"), "Location,Frequency\r\n1.0,460.125\r\n2.0,460.15\r\n3.00,460.175\r\n");
    TRun r = Cli({"import", Path("sheet.csv"), "--into", Path("blank.dat"), "-o", Path("sheet.dat")});
    QCOMPARE(r.Exit, 0);
    QVERIFY2(r.Out.contains("3 channels imported (3 changed), 0 rows refused"), qPrintable(r.Out + r.Err));
    const QByteArray before = ReadFile(Path("sheet.dat"));

    // Row "1.5" is refused as a channel, and row 2's frequency is escape and bell bytes, so every
    // row is refused.
    WriteFile(Path("refused.csv"), "Location,Frequency\r\n1.5,460.125\r\n2,\"\x1b]0;owned\x07\x1b[2J\"\r\n");
    r = Cli({"import", Path("refused.csv"), "--into", Path("sheet.dat"), "--skip-invalid", "--replace"});
    QCOMPARE(r.Exit, 2);
    QCOMPARE(ReadFile(Path("sheet.dat")), before);
    QVERIFY(r.Out.isEmpty());
    // Control bytes in the cell appear as \x escapes in the message.
    QVERIFY2(r.Err.contains("line 3, Frequency: \"\\x1b]0;owned\\x07\\x1b[2J\" is not a frequency in MHz\n"), qPrintable(r.Err));
    QVERIFY2(r.Err.contains("nothing imported: every row of the list is refused (2 rows), no channel changed\n"), qPrintable(r.Err));
    // No raw ESC reaches standard error, and nothing is marked skipped, because nothing was
    // imported.
    QVERIFY(!r.Err.contains(QChar(0x1b)) && !r.Err.contains("(skipped)"));
  }

  // @blank, @list, @xlsx and @out in the arguments are replaced with paths in failures().
  void failures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("export without -o") << QStringList{"export", "@blank"} << 1 << "usage: export";
    QTest::newRow("import without --into") << QStringList{"import", "@list"} << 1 << "usage: import";
    QTest::newRow("import, list missing") << QStringList{"import", "/nonexistent.csv", "--into", "@blank", "-o", "@out"} << 2 << "Cannot open \"/nonexistent.csv\"";
    QTest::newRow("import, not a list") << QStringList{"import", "@blank", "--into", "@blank", "-o", "@out"} << 2 << "is not a channel list";
    QTest::newRow("import, a spreadsheet file") << QStringList{"import", "@xlsx", "--into", "@blank", "-o", "@out"} << 2 << "save it as CSV first";
    QTest::newRow("export of a missing file") << QStringList{"export", "/nonexistent.dat", "-o", "@out"} << 2 << "Cannot open";
    QTest::newRow("export, unwritable") << QStringList{"export", "@blank", "-o", "/nonexistent/x.csv"} << 2 << "Cannot save";
  }
  void failures() {
    QFETCH(QStringList, args);
    WriteFile(Path("list.csv"), List);
    // The length 8 is given because the ZIP signature bytes hold NULs; the list text follows them.
    WriteFile(Path("list.xlsx"), QByteArray("PK\x03\x04\x14\0\x06\0", 8) + List);
    args.replaceInStrings("@blank", Path("blank.dat")).replaceInStrings("@list", Path("list.csv"));
    args.replaceInStrings("@xlsx", Path("list.xlsx"));
    args.replaceInStrings("@out", Path("never.out"));
    const TRun r = Cli(args);
    QTEST(r.Exit, "code");
    QFETCH(QString, message);
    QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
    QVERIFY(r.Out.isEmpty());
    // A failing command leaves no output file behind.
    QVERIFY(!QFile::exists(Path("never.out")));
  }
};

QTEST_GUILESS_MAIN(TestCliLists)
#include "tst_clilists.moc"
