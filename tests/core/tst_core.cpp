// Catalogue, band table, settings file and message catalogue.
#include "TestSupport.h"
#include "core/AppPaths.h"
#include "core/Document.h"
#include "core/IniFile.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/RecentFiles.h"
#include "core/SafeWrite.h"
#include "core/Settings.h"
#include "link/PortList.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>
#include <sys/stat.h>
#include <algorithm>
#include <thread>
#include <unistd.h>

namespace {
// Points the user's configuration and data folders somewhere else for one test.
class TXdgHome {
public:
  TXdgHome(const QString &config, const QString &data)
      : OldConfig(qgetenv("XDG_CONFIG_HOME")), OldData(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
  }
  ~TXdgHome() {
    qputenv("XDG_CONFIG_HOME", OldConfig);
    qputenv("XDG_DATA_HOME", OldData);
  }

private:
  QByteArray OldConfig, OldData;
};

QByteArray Gbk(const QString &s) {
  QStringEncoder enc("GB18030");
  return enc.encode(s);
}

// A settings file as a user's may be: a comment, CRLF line ends, a display name in GBK, the
// program's keys and a section of another part.
QByteArray UsersSettings() {
  return "; our radios\r\n[SysInfo]\r\nCom=COM1\r\nHelp=ZL\r\n" + Gbk("Chinese=中文|英文") +
         "\r\nDefaultLanguage=1\r\nPicID=7\r\n[Ports]\r\nCOM3=/dev/ttyUSB0\r\n";
}
}

class TestCore : public QObject {
  Q_OBJECT
private slots:
  void selectModel_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("applyBand");
    QTest::addColumn<QString>("modelCode");
    QTest::addColumn<QString>("band");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("maxFreq");
    QTest::addColumn<double>("minFreq");
    // Edges 1 and 2: they stay as they were before the call.
    QTest::newRow("UHF 244") << 244 << true << "6405" << "450 - 470MHz" << 450.0 << 470.0 << 650.0 << 300.0;
    QTest::newRow("VHF 242") << 242 << true << "5405" << "136 - 174MHz" << 136.0 << 174.0 << 300.0 << 67.0;
    QTest::newRow("VHF 240 band not applied") << 240 << false << "5405" << "150 - 174MHz" << 1.0 << 2.0 << 300.0 << 67.0;
    QTest::newRow("unknown code 7") << 7 << true << "6405" << "440 - 480MHz" << 440.0 << 480.0 << 650.0 << 300.0;
    QTest::newRow("code 0 at start-up") << 0 << false << "6405" << "450 - 470MHz" << 1.0 << 2.0 << 650.0 << 300.0;
  }
  void selectModel() {
    QFETCH(int, code);
    QFETCH(bool, applyBand);
    TFreshState state(false);
    AppState.BandLow = 1;
    AppState.BandHigh = 2;
    SelectModel(code, applyBand);
    QFETCH(QString, modelCode);
    QFETCH(QString, band);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, maxFreq);
    QFETCH(double, minFreq);
    QCOMPARE(AppState.ModelCode, modelCode);
    QCOMPARE(AppState.CurrentModel, ModelCatalogue.FindByCode(modelCode));
    QCOMPARE(AppState.BandName, band);
    QCOMPARE(AppState.BandLow, low);
    QCOMPARE(AppState.BandHigh, high);
    QCOMPARE(AppState.MaxFreq, maxFreq);
    QCOMPARE(AppState.MinFreq, minFreq);
    QCOMPARE(AppState.ChannelCount, 16);
  }

  // A band no model is sold in keeps the current model, band and edges.
  void selectModelBandWithoutModel() {
    TFreshState state;
    SelectModel(242, true);
    SelectModel(NoModelBandCode, true);
    QCOMPARE(AppState.ModelCode, QString("5405"));
    QCOMPARE(AppState.BandName, QString("136 - 174MHz"));
    QCOMPARE(AppState.BandLow, 136.0);
    QCOMPARE(AppState.BandHigh, 174.0);
  }

  void bandTable() {
    TFreshState state(false);
    QCOMPARE(BandTable.CodeOf("450 - 470MHz"), 244);
    QCOMPARE(BandTable.CodeOf("nothing"), 253);
    QCOMPARE(BandTable.TextOf(253), QString(" 27 -  72MHz"));
    QCOMPARE(BandTable.TextOf(1), QString("440 - 480MHz"));
    QStringList names{"stale"};
    ModelCatalogue.FillNames(names);
    QCOMPARE(names, QStringList({"ZL-6405s(UHF)", "ZL-6405s(VHF)"}));
    QVERIFY(!ModelCatalogue.FindByBand(" 27 -  72MHz"));
    QVERIFY(!ModelCatalogue.ItemAt(2));
    double low = 0, high = 0;
    QVERIFY(ParseBandText(" 27 -  72MHz", low, high));
    QCOMPARE(low, 27.0);
    QCOMPARE(high, 72.0);
  }

  void loadSettings_data() {
    QTest::addColumn<QByteArray>("file");   // empty: no file at all
    QTest::addColumn<QString>("com");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("help");
    QTest::addColumn<int>("picId");
    QTest::newRow("no file") << QByteArray() << "Com1" << 0 << "Chinese" << "QK" << 1;
    QTest::newRow("index 1") << QByteArray("[SysInfo]\nDefaultLanguage=1\n") << "Com1" << 1 << "English" << "QK" << 1;
    QTest::newRow("bad numbers") << QByteArray("[SysInfo]\nDefaultLanguage=x\nPicID=7a\n") << "Com1" << 0 << "Chinese" << "QK" << 1;
    QTest::newRow("index past list") << QByteArray("[SysInfo]\nDefaultLanguage=5\n") << "Com1" << 5 << "" << "QK" << 1;
    QTest::newRow("negative index") << QByteArray("[SysInfo]\nDefaultLanguage=-1\n") << "Com1" << -1 << "" << "QK" << 1;
    QTest::newRow("empty element") << QByteArray("[sysinfo]\nlanguage=A||B|\ndefaultlanguage=1\n") << "Com1" << 1 << "" << "QK" << 1;
    QTest::newRow("case and values") << QByteArray("[SYSINFO]\r\nCOM=com3\r\nhelp=ZL\r\nPicId=7\r\nDefaultLanguage=2\r\nLanguage=A||B|\r\n")
                                     << "com3" << 2 << "B" << "ZL" << 8;
    // Found by fuzzing the reader: in a file that is not UTF-8 as a whole, a line that happens
    // to be valid UTF-8 ("Q", U+3000, "K") is GBK all the same.
    QFile gbk(QStringLiteral(ZL_TEST_DATA "/fuzz/ini_file/utf8-line-in-gbk-file.Ini"));
    QVERIFY(gbk.open(QIODevice::ReadOnly));
    QTest::newRow("UTF-8 line in a GBK file") << gbk.readAll() << "C\"OM1" << 0 << "English"
                                              << QString(QStringDecoder("GB18030").decode(QByteArray("Q\xE3\x80\x80K"))) << 1;
  }
  void loadSettings() {
    QFETCH(QByteArray, file);
    TFreshState outer(false);
    if (!file.isEmpty()) WriteFile(outer.Path("SysInfo.Ini"), file);
    DataModuleCreate(outer.Dir.path());
    QTEST(AppState.ComPort, "com");
    QTEST(AppState.LanguageIndex, "index");
    QTEST(AppState.LanguageName, "language");
    QTEST(AppState.HelpPrefix, "help");
    QTEST(AppState.PicID, "picId");
  }

  void splitList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("two") << "Chinese|English" << QStringList{"Chinese", "English"};
    QTest::newRow("empty between") << "A||B" << QStringList{"A", "", "B"};
    QTest::newRow("bar at end") << "A|B|" << QStringList{"A", "B"};
    QTest::newRow("leading bar") << "|A" << QStringList{"", "A"};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void splitList() {
    QFETCH(QString, text);
    QTEST(SplitList(text), "items");
  }

  // Only Com, DefaultLanguage and PicID are rewritten; every other byte stays.
  void saveSettingsKeepsOtherLines() {
    TFreshState state(false);
    const QByteArray before = UsersSettings();
    WriteFile(state.Path("SysInfo.Ini"), before);
    DataModuleCreate(state.Dir.path());
    AppState.ComPort = "COM4";
    AppState.LanguageIndex = 0;
    QVERIFY(SaveSettings());
    QByteArray expected = before;
    expected.replace("Com=COM1", "Com=COM4").replace("DefaultLanguage=1", "DefaultLanguage=0");
    QCOMPARE(ReadFile(state.Path("SysInfo.Ini")), expected);
  }

  // Line ends stay as each line had them, a byte-order mark stays, and new lines follow the
  // file's last line whatever it ended with (lone CR, a mark alone: found by fuzzing the reader).
  void saveSettingsKeepsLineEnds_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray keys = "Com=COM7\nDefaultLanguage=3\nPicID=5";
    QFile cr(QStringLiteral(ZL_TEST_DATA "/fuzz/ini_file/lone-cr-at-end.Ini"));
    QVERIFY(cr.open(QIODevice::ReadOnly));
    QTest::newRow("a lone CR, no line end") << cr.readAll() << "\r\n[SysInfo]\n" + keys;
    QTest::newRow("last line without a line end") << QByteArray("[Other]\nA=1") << "[Other]\nA=1\n[SysInfo]\n" + keys;
    QTest::newRow("mixed line ends") << QByteArray("; note\n[SysInfo]\r\nCom=COM1\r\nHelp=ZL\n")
                                     << QByteArray("; note\n[SysInfo]\r\nCom=COM7\r\nHelp=ZL\nDefaultLanguage=3\r\nPicID=5\r\n");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[SysInfo]\nCom=COM1\n")
                                     << "\xEF\xBB\xBF[SysInfo]\n" + keys + "\n";
    QFile bom(QStringLiteral(ZL_TEST_DATA "/fuzz/ini_file/byte-order-mark-alone.Ini"));
    QVERIFY(bom.open(QIODevice::ReadOnly));
    QTest::newRow("a byte-order mark alone") << bom.readAll() << "\xEF\xBB\xBF[SysInfo]\n" + keys + "\n";
  }
  void saveSettingsKeepsLineEnds() {
    QFETCH(QByteArray, before);
    TFreshState state(false);
    WriteFile(state.Path("SysInfo.Ini"), before);
    DataModuleCreate(state.Dir.path());
    AppState.ComPort = "COM7";
    AppState.LanguageIndex = 3;
    AppState.PicID = 6;
    QVERIFY(SaveSettings());
    QTEST(ReadFile(state.Path("SysInfo.Ini")), "after");
  }

  void saveSettingsCreatesFile() {
    TFreshState state(false);
    AppState.ComPort = "COM2";
    QVERIFY(SaveSettings());
    DataModuleCreate(state.Dir.path());
    QCOMPARE(AppState.ComPort, QString("COM2"));
    QCOMPARE(AppState.LanguageIndex, 0);
    QCOMPARE(AppState.PicID, 1);
    AppState.LanguageIndex = 5;   // beyond the list: kept and written back
    QVERIFY(SaveSettings());
    QVERIFY(ReadFile(state.Path("SysInfo.Ini")).contains("DefaultLanguage=5"));
  }

  // Another copy of the program writes the file while this one runs: at exit this run writes
  // only what it changed itself, into the file as the other copy left it.
  void settingsOfTwoCopies_data() {
    QTest::addColumn<QString>("port");   // this run's choices
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("after");
    const QByteArray other = "[SysInfo]\nCom=COM5\nDefaultLanguage=0\nPicID=7\n";   // the other copy's
    QTest::newRow("nothing changed: the other copy's file stays") << "COM1" << 1 << other;
    QTest::newRow("the port upper-cased at start: no change") << "com1" << 1 << other;
    QTest::newRow("the language changed") << "COM1" << 2 << QByteArray(other).replace("Language=0", "Language=2");
    QTest::newRow("the port changed") << "COM2" << 1 << QByteArray(other).replace("COM5", "COM2");
  }
  void settingsOfTwoCopies() {
    QFETCH(QString, port);
    QFETCH(int, language);
    TFreshState state(false);
    const QString file = state.Path("SysInfo.Ini");
    WriteFile(file, "[SysInfo]\nCom=COM1\nDefaultLanguage=1\nPicID=7\n");
    DataModuleCreate(state.Dir.path());
    WriteFile(file, "[SysInfo]\nCom=COM5\nDefaultLanguage=0\nPicID=7\n");
    AppState.ComPort = port;
    AppState.LanguageIndex = language;
    QVERIFY(SaveSettings());
    QTEST(ReadFile(file), "after");
  }

  // Files remembered one after another (relative to the settings folder), and the list kept.
  void recentFiles_data() {
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("newest first") << QStringList{"a.dat", "b.dat", "c.dat"} << QStringList{"c.dat", "b.dat", "a.dat"};
    QTest::newRow("again: to the top, once") << QStringList{"a.dat", "b.dat", "c.dat", "a.dat"}
                                             << QStringList{"a.dat", "c.dat", "b.dat"};
    QTest::newRow("the same file by another path") << QStringList{"a.dat", "sub/../a.dat", "./a.dat"}
                                                   << QStringList{"a.dat"};
    QStringList nine;
    for (int n = 1; n <= 9; ++n) nine << QStringLiteral("%1.dat").arg(n);
    QTest::newRow("eight kept") << nine << QStringList{"9.dat", "8.dat", "7.dat", "6.dat", "5.dat", "4.dat", "3.dat", "2.dat"};
    // A line break would end the settings line and start another one.
    QTest::newRow("a name with a line break") << QStringList{"a.dat", "b\n[SysInfo]\nCom=COM9.dat"} << QStringList{"a.dat"};
  }
  void recentFiles() {
    QFETCH(QStringList, remembered);
    QFETCH(QStringList, list);
    TFreshState state(false);
    for (const QString &name : remembered) QVERIFY(RememberRecentFile(state.Path(name)));
    QStringList expected;
    for (const QString &name : list) expected << state.Path(name);
    QCOMPARE(RecentFiles(), expected);
    DataModuleCreate(state.Dir.path());   // the next start
    QCOMPARE(RecentFiles(), expected);
    QCOMPARE(AppState.ComPort, QStringLiteral("Com1"));
  }

  // The list and the dialogs' folder have a section of their own: every byte of the rest of the
  // file stays as it was, whatever its encoding and line ends, and the program's keys too.
  void recentFilesKeepOtherLines() {
    TFreshState state(false);
    const QByteArray before = UsersSettings();
    WriteFile(state.Path("SysInfo.Ini"), before);
    DataModuleCreate(state.Dir.path());
    const QString radio = state.Path(QStringLiteral("电台/a.dat")), other = state.Path("b.dat");
    QVERIFY(RememberRecentFile(radio));
    QVERIFY(RememberRecentFile(other));
    QCOMPARE(RecentFolder(), state.Dir.path());
    QCOMPARE(ReadFile(state.Path("SysInfo.Ini")),
             before + "[Recent]\r\nFolder=" + Gbk(state.Dir.path()) + "\r\nFile1=" + Gbk(other) + "\r\nFile2=" +
                 Gbk(radio) + "\r\n");
    QVERIFY(ForgetRecentFile(other));
    QVERIFY(RememberRecentFolder(state.Path("sub")));
    const QByteArray recent = "[Recent]\r\nFolder=" + Gbk(state.Path("sub")) + "\r\nFile1=" + Gbk(radio) + "\r\n";
    QCOMPARE(ReadFile(state.Path("SysInfo.Ini")), before + recent);
    // The next start reads them back (in GBK, as the file is), and the exit keeps them.
    DataModuleCreate(state.Dir.path());
    QCOMPARE(RecentFiles(), QStringList{radio});
    QCOMPARE(RecentFolder(), state.Path("sub"));
    QVERIFY(SaveSettings());
    QCOMPARE(ReadFile(state.Path("SysInfo.Ini")), before + recent);
    QVERIFY(ClearRecentFiles());
    QCOMPARE(ReadFile(state.Path("SysInfo.Ini")), before + "[Recent]\r\nFolder=" + Gbk(state.Path("sub")) + "\r\n");
  }

  // A settings file that cannot be written is reported and the program goes on.
  void saveSettingsUnwritable() {
    TFreshState state(false);
    // Neither the program's folder nor the user's configuration folder can be made.
    WriteFile(state.Path("file"), "");
    const TXdgHome home(state.Path("file/config"), state.Path("file/data"));
    DataModuleCreate(state.Path("no/such/dir"));
    AppState.ComPort = "COM9";
    QVERIFY(!SaveSettings());
    QVERIFY(!QFile::exists(state.Path("no/such/dir/SysInfo.Ini")));
  }

  // Display names of the language dialog, stored in GBK or UTF-8. The encoding is decided for
  // the whole file: "模式" in GBK (C4 A3 CA BD) is valid UTF-8 on its own ("ģʽ").
  void languageListDecodesGbkAndUtf8_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("display");
    const QByteArray head = "[SysInfo]\nLanguage=Chinese|English\n";
    QTest::newRow("GBK") << head + Gbk("Chinese=中文|英文\n") << QStringList{"中文", "英文"};
    QTest::newRow("UTF-8") << head + QString("Chinese=中文|英文\n").toUtf8() << QStringList{"中文", "英文"};
    QTest::newRow("GBK line that is valid UTF-8") << head + Gbk("; 中文\nChinese=模式|\n")
                                                  << QStringList{"模式"};
  }
  void languageListDecodesGbkAndUtf8() {
    QFETCH(QByteArray, file);
    TFreshState state(false);
    QCOMPARE(Gbk("模式"), QByteArray::fromHex("C4A3CABD"));
    WriteFile(state.Path("SysInfo.Ini"), file);
    DataModuleCreate(state.Dir.path());
    QStringList display, files;
    GetLanguageList(display, files);
    QCOMPARE(files, QStringList({"Chinese", "English"}));
    QTEST(display, "display");
  }

  // A settings or language file that is larger than 1 MiB, or not a regular file (a FIFO would
  // block the start for ever), is not loaded: the user is told, the defaults apply as for a
  // missing file, and saving the settings leaves the file as it is.
  void filesThatAreNotLoaded_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");     // big, limit (exactly 1 MiB: loaded), fifo
    QTest::addColumn<QString>("reason");   // empty: loaded
    const QString big = QString("it is %1 bytes, more than the 1048576 bytes (1 MiB) a settings or language file may have")
                            .arg(IniFileLimit + 1);
    const QString fifo = "it is a FIFO, not a regular file";
    for (const QString name : {"SysInfo.Ini", "Chinese.Ini"}) {
      QTest::newRow(qPrintable(name + " over 1 MiB")) << name << "big" << big;
      QTest::newRow(qPrintable(name + " of 1 MiB")) << name << "limit" << "";
      QTest::newRow(qPrintable(name + " FIFO")) << name << "fifo" << fifo;
      // There but unreadable, even for root: never taken for a missing file and written over.
      QTest::newRow(qPrintable(name + " link to itself")) << name << "loop"
                                                          << "it cannot be read (Too many levels of symbolic links)";
    }
  }
  void filesThatAreNotLoaded() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TFreshState state(false);
    const QString path = state.Path(name);
    const bool settings = name == "SysInfo.Ini";
    QByteArray bytes = settings ? "[SysInfo]\nCom=COM7\n" : "[Language]\nExitProgram=Quit now?\n";
    bytes += QByteArray(IniFileLimit - bytes.size() + (kind == "big" ? 1 : 0), '\n');   // blank lines
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "loop") QVERIFY(QFile::link(name, path));
    else WriteFile(path, bytes);
    TMsgScript msgs;
    DataModuleCreate(state.Dir.path());
    const bool loaded = reason.isEmpty();
    QCOMPARE(AppState.ComPort, QString(settings && loaded ? "COM7" : "Com1"));
    QCOMPARE(Messages.ExitProgram, QString(!settings && loaded ? "Quit now?" : "Do you wish to exit program?"));
    if (loaded) {
      QVERIFY(msgs.Calls.empty());
    } else {
      QCOMPARE(msgs.Texts(), QStringList{QString("\"%1\" is not loaded: %2. The built-in defaults apply.").arg(path, reason)});
      QCOMPARE(msgs.Calls.front().Caption, QString("Confirmation"));
      QCOMPARE(msgs.Calls.front().Kind, MsgInfo);
    }
    if (!settings) return;
    AppState.ComPort = "COM2";
    QCOMPARE(SaveSettings(), loaded);
    struct stat st{};
    if (kind == "loop") {
      QCOMPARE(QFile::symLinkTarget(path), path);
      return;
    }
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    if (kind == "fifo") QVERIFY(S_ISFIFO(st.st_mode));
    else if (!loaded) QCOMPARE(ReadFile(path), bytes);
  }

  void messagesFallBackKeyByKey() {
    TFreshState state(false);
    LoadMessages("Nothing");
    int count = 0;
    const TMessageKey *keys = MessageKeys(count);
    QCOMPARE(count, 22);
    for (int i = 0; i < count; ++i) QCOMPARE(Messages.*(keys[i].Field), QString::fromLatin1(keys[i].BuiltIn));
    QCOMPARE(Messages.Channel + Messages.Info, QString("Channel Information"));
    QCOMPARE(Messages.OutRange, QString("Frequecy is Out of range."));

    QCOMPARE(LangText("BrandNew", "Built in"), QString("Built in"));
    WriteFile(state.Path("Test.Ini"), "[language]\r\nexitprogram=Quit now?\r\nbrandnew=Beside the catalogue\r\n"
                                      "[fMainFrm]\r\nConfirmation=not here\r\n");
    LoadMessages("Test");
    QCOMPARE(LangText("BrandNew", "Built in"), QString("Beside the catalogue"));
    QCOMPARE(LangText("Confirmation", "Built in"), QString("Built in"));   // another section's key
    for (int i = 0; i < count; ++i) {
      const QString expected = QString::fromLatin1(keys[i].Key) == "ExitProgram" ? "Quit now?" : keys[i].BuiltIn;
      QCOMPARE(Messages.*(keys[i].Field), expected);
    }
    WriteFile(state.Path("Chinese.Ini"), Gbk("[Language]\nConfirmation=确认 \r\nInfo= 信息\nChannel=\"频道\"\n"));
    LoadMessages("Chinese");
    QCOMPARE(Messages.Confirmation, QString("确认"));
    QCOMPARE(Messages.Info, QString(" 信息"));   // a leading blank is part of the text
    QCOMPARE(Messages.Channel, QString("频道"));
  }

  // The shipped language files name the same keys in the same sections, so no text stays English
  // in Chinese (or the reverse).
  void languageFilesHaveTheSameKeys() {
    const auto keys = [](const QString &name) {
      QFile file(QString(ZL_RESOURCES) + "/" + name);
      if (!file.open(QIODevice::ReadOnly)) return QStringList{"cannot read " + name};
      QStringList found;
      QString section;
      for (const QString &line : DecodeText(file.readAll()).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith('[')) section = t;
        else if (!t.isEmpty() && !t.startsWith(';') && t.contains('=')) found << section + t.section('=', 0, 0).trimmed();
      }
      found.sort(Qt::CaseInsensitive);
      return found;
    };
    const QStringList english = keys("English.Ini"), chinese = keys("Chinese.Ini");
    QStringList onlyEnglish, onlyChinese;
    for (const QString &k : english) if (!chinese.contains(k, Qt::CaseInsensitive)) onlyEnglish << k;
    for (const QString &k : chinese) if (!english.contains(k, Qt::CaseInsensitive)) onlyChinese << k;
    QCOMPARE(onlyEnglish, QStringList());
    QCOMPARE(onlyChinese, QStringList());
  }

  // Every LangText("Key", "text") of the program: the English file holds the key with exactly the
  // built-in text, so loading English changes nothing, and one key has one built-in text.
  void langTextKeysMatchTheEnglishFile() {
    const QRegularExpression call(QStringLiteral("LangText\\(\\s*\"(\\w+)\"\\s*,\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)\\)"));
    const QRegularExpression piece(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    const auto unescaped = [](const QString &literal) {
      QString out;
      for (int i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) { out += literal[i]; continue; }
        const QChar c = literal[++i];
        if (c == 'n') out += '\n';
        else if (c == 'u') { out += QChar(literal.mid(i + 1, 4).toUShort(nullptr, 16)); i += 4; }
        else out += c;
      }
      return out;
    };
    const TIniFile english(QString(ZL_RESOURCES) + "/English.Ini");
    QMap<QString, QString> builtIn;
    QStringList faults;
    QDirIterator it(QString(ZL_RESOURCES) + "/../src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString source = QString::fromUtf8(file.readAll());
      for (auto m = call.globalMatch(source); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        const QString key = found.captured(1);
        QString text;
        for (auto p = piece.globalMatch(found.captured(2)); p.hasNext();) text += unescaped(p.next().captured(1));
        if (builtIn.contains(key) && builtIn[key] != text) faults << key + ": two built-in texts";
        builtIn[key] = text;
        if (english.ReadString("Language", key, "\x01missing") != text)
          faults << key + ": English.Ini has \"" + english.ReadString("Language", key, "(no key)") + "\"";
      }
    }
    QVERIFY(builtIn.contains("CompareSummary"));   // the scan found the calls
    QCOMPARE(faults, QStringList());
  }

  // Which settings file a program uses, by what is beside it.
  void chooseSettingsFile_data() {
    QTest::addColumn<QString>("besideFile");     // "", "writable" or "read-only"
    QTest::addColumn<bool>("installedDefault");  // share/zl6405s/SysInfo.Ini beside bin/
    QTest::addColumn<bool>("usesUserFile");
    QTest::newRow("build folder") << "writable" << false << false;
    QTest::newRow("portable copy after installing") << "writable" << true << false;
    QTest::newRow("new portable folder") << "" << false << false;
    QTest::newRow("installed") << "" << true << true;
    QTest::newRow("read-only copy") << "read-only" << false << true;
  }
  void chooseSettingsFile() {
    QFETCH(QString, besideFile);
    QFETCH(bool, installedDefault);
    QFETCH(bool, usesUserFile);
    if (besideFile == "read-only" && ::geteuid() == 0) QSKIP("root may write every file");
    QTemporaryDir dir;
    const QString bin = dir.filePath("usr/bin/"), config = dir.filePath("config/zl6405s/");
    QVERIFY(QDir().mkpath(bin));
    if (!besideFile.isEmpty()) {
      WriteFile(bin + "SysInfo.Ini", "[SysInfo]\n");
      if (besideFile == "read-only") QFile::setPermissions(bin + "SysInfo.Ini", QFile::ReadOwner);
    }
    if (installedDefault) {
      QVERIFY(QDir().mkpath(dir.filePath("usr/share/zl6405s")));
      WriteFile(dir.filePath("usr/share/zl6405s/SysInfo.Ini"), "[SysInfo]\n");
    }
    QCOMPARE(ChooseSettingsFile(bin, config), (usesUserFile ? config : bin) + "SysInfo.Ini");
  }

  // An installed program: data files from share/zl6405s, settings in the user's folder, made from
  // the installed default, and language files the user adds are found and offered.
  void installedProgramUsesUserFolders() {
    QTemporaryDir dir;
    const QString bin = dir.filePath("usr/bin/"), share = dir.filePath("usr/share/zl6405s/");
    const QString config = dir.filePath("home/config"), data = dir.filePath("home/data");
    const TXdgHome home(config, data);
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(share) && QDir().mkpath(data + "/zl6405s"));
    const QByteArray installed = "[SysInfo]\nCom=COM1\nDefaultLanguage=0\nLanguage=English|Chinese\nEnglish=English|Chinese\n";
    WriteFile(share + "SysInfo.Ini", installed);
    WriteFile(share + "English.Ini", "[Language]\nExitProgram=Leave?\n");
    WriteFile(share + "Manual_English.html", "<html></html>");
    WriteFile(data + "/zl6405s/Chinese.Ini", "[Language]\nExitProgram=User's own\n");
    WriteFile(data + "/zl6405s/Klingon.Ini", "[Language]\n");
    WriteFile(data + "/zl6405s/notes.ini", "");

    DataModuleCreate(bin);
    const QString user = config + "/zl6405s/SysInfo.Ini";
    QCOMPARE(SettingsPath(), user);
    QCOMPARE(ReadFile(user), installed);
    QCOMPARE(AppState.LanguageName, QString("English"));
    QCOMPARE(Messages.ExitProgram, QString("Leave?"));
    QCOMPARE(DataFilePath("Manual_English.html"), share + "Manual_English.html");
    QCOMPARE(LanguageFilePath("Chinese"), data + "/zl6405s/Chinese.Ini");
    QStringList display, files;
    GetLanguageList(display, files);
    QCOMPARE(files, QStringList({"English", "Chinese", "Klingon"}));
    QCOMPARE(display, QStringList({"English", "Chinese", "Klingon"}));

    AppState.ComPort = "COM5";
    AppState.LanguageIndex = 2;
    QVERIFY(SaveSettings());
    QCOMPARE(ReadFile(share + "SysInfo.Ini"), installed);
    QVERIFY(!QFile::exists(bin + "SysInfo.Ini"));
    DataModuleCreate(bin);
    QCOMPARE(AppState.ComPort, QString("COM5"));
    QCOMPARE(AppState.LanguageName, QString("Klingon"));   // an added language stays chosen
    // Port devices go to the same file; a relative one is taken from its folder.
    QVERIFY(SetPortDevice("COM13", "radio.tty", nullptr));
    QVERIFY(ReadFile(user).contains("[Ports]\nCOM13=radio.tty"));
    QCOMPARE(PortDevice("COM13"), config + "/zl6405s/radio.tty");
  }

  // A backup is named by the radio: the catalogue model of its band code and its serial number,
  // letters and digits only, so that '-' parts the fields.
  void backupNames_data() {
    QTest::addColumn<int>("band");
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("stem");
    QTest::newRow("UHF") << 244 << QByteArray("A1-23 b/4.\xFF") << "ZL6405sUHF-A123b4-20260509-080706";
    QTest::newRow("VHF") << 242 << QByteArray("0042") << "ZL6405sVHF-0042-20260509-080706";
    QTest::newRow("no serial number") << 244 << QByteArray(16, char(0xFF)) << "ZL6405sUHF-20260509-080706";
    QTest::newRow("a serial of dashes and dots only") << 244 << QByteArray("-../../x") << "ZL6405sUHF-x-20260509-080706";
  }
  void backupNames() {
    QFETCH(int, band);
    QFETCH(QByteArray, serial);
    TFreshState state;
    TDocument radio;
    radio.Image.SetByte(Layout::IdentBandCode, quint8(band));
    radio.Image.SetBytes(Layout::Serial, (serial + QByteArray(16, ' ')).left(Layout::SerialWidth));
    QTEST(BackupStem(radio.Image), "stem");
  }

  // Backups made in one second never replace each other, nor anything planted under their name;
  // the folder is made with its parents.
  void backupsNeverReplaceEachOther() {
    TFreshState state;
    TDocument radio;
    radio.ApplyRead(PatternMemory().replace(336, 16, QByteArray("SN 7/").leftJustified(16, ' ')));
    const QString dir = state.Path("a/b");
    QVERIFY(QDir().mkpath(dir));
    const QString stem = BackupStem(radio.Image);
    QCOMPARE(stem, QString("ZL6405sUHF-SN7-20260509-080706"));
    // A link left dangling under the first name would otherwise create the file it points to.
    QVERIFY(QFile::link(state.Path("victim.dat"), QDir(dir).filePath(stem + ".dat")));
    // Eight writers at once, as two radios on two cables would be.
    QStringList paths(8);
    QStringList errors(8);
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i)
      writers.emplace_back([&, i] { paths[i] = SaveBackup(dir, radio, &errors[i]); });
    for (auto &w : writers) w.join();
    QVERIFY2(!paths.contains(QString()), qPrintable(errors.join('\n')));
    QStringList expected;
    for (int n = 2; n <= 9; ++n) expected << QStringLiteral("%1/%2-%3.dat").arg(dir, stem).arg(n);
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QCOMPARE(paths, expected);
    for (const QString &path : paths) QCOMPARE(ReadFile(path), radio.FileBytes());
    QVERIFY(!QFile::exists(state.Path("victim.dat")));
    // A missing folder is made, parents and all.
    QString error;
    QCOMPARE(SaveBackup(state.Path("new/folder"), radio, &error), state.Path("new/folder/" + stem + ".dat"));
    // A file where the folder should be is refused, naming it.
    WriteFile(state.Path("plain"), "x");
    QCOMPARE(SaveBackup(state.Path("plain"), radio, &error), QString());
    QCOMPARE(error, QString("Cannot make the folder \"%1\"").arg(state.Path("plain")));
    QCOMPARE(ReadFile(state.Path("plain")), QByteArray("x"));
  }

  void iniFileAddsKeysWhereTheyBelong() {
    TFreshState state(false);
    WriteFile(state.Path("a.ini"), "[One]\nA=1\n\n[Two]\nB=2");
    TIniFile ini(state.Path("a.ini"));
    ini.WriteString("one", "C", "3");
    ini.WriteString("Three", "D", "4");
    QVERIFY(ini.UpdateFile());
    QCOMPARE(ReadFile(state.Path("a.ini")), QByteArray("[One]\nA=1\nC=3\n\n[Two]\nB=2\n[Three]\nD=4"));
    const TIniFile again(state.Path("a.ini"));
    QCOMPARE(again.ReadString("ONE", "c", "x"), QString("3"));
    QCOMPARE(again.ReadString("Two", "A", "x"), QString("x"));
  }
};

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
