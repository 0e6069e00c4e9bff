// Comparing images: the lines a change gives, in the views' words, and the block check of a
// write against its read-back with the read's normalisation.
#include "TestSupport.h"
#include "core/ChannelRows.h"
#include "core/Compare.h"
#include "core/FunctionSettings.h"
#include "core/Language.h"
#include "core/AllClass.h"
#include "image/ImageRoutines.h"
#include <QtTest>

namespace {
void SetRecord(TImage &image, int n, const QByteArray &hex) {
  image.SetBytes(TChannelRecord::Offset(n), QByteArray::fromHex(hex));
}
}

class TestCompare : public QObject {
  Q_OBJECT
private slots:
  // Each row changes a copy of a programmed image and names the lines it must give.
  void fieldLines_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("receive frequency") << "rx" << QStringList{"Channel 3 RX Frequency 462.56250 \u2192 462.57500"};
    QTest::newRow("tone and power")
        << "tone" << QStringList{"Channel 3 QT/DQT Dec 88.5 \u2192 D023N", "Channel 3 Busy Lock Yes \u2192 No"};
    // A channel empty on one side is one line, named by its receive frequency.
    QTest::newRow("channel emptied") << "clear" << QStringList{"Channel 3 462.56250 \u2192 (empty)"};
    QTest::newRow("channel filled") << "fill" << QStringList{"Channel 5 (empty) \u2192 460.01250"};
    QTest::newRow("squelch") << "squelch" << QStringList{"Squelch level 5 \u2192 3"};
    QTest::newRow("serial number") << "serial" << QStringList{"Serial Number AB12 \u2192 XY99"};
    QTest::newRow("band") << "band" << QStringList{"Frequency[MHz] 450 - 470MHz \u2192 400 - 420MHz"};
    QTest::newRow("write time alone is no difference") << "time" << QStringList{};
    QTest::newRow("radio password, by offset") << "password" << QStringList{"Byte 344 FF \u2192 31"};
    QTest::newRow("a flag bit no column shows") << "hiddenflag" << QStringList{"Byte 79 FF \u2192 7F"};
  }
  void fieldLines() {
    QFETCH(QString, change);
    QFETCH(QStringList, lines);
    TFreshState state;
    TImage a;
    NewImage(a, QStringLiteral("6405"), 0xF4, QStringLiteral("2026-05-09 08:07:06"));
    a.SetText(Layout::Serial, Layout::SerialWidth, QStringLiteral("AB12"));
    SetRecord(a, 3, "50622546 50622546 8508 8508 FE FFFFFF");   // 462.5625, 88.5 both ways, flags FE
    a.SetByte(TFunctionByte::Squelch, 5);
    TImage b = a;
    if (change == "rx") SetRecord(b, 3, "00752546 50622546 8508 8508 FE FFFFFF");
    if (change == "tone") SetRecord(b, 3, "50622546 50622546 2380 8508 FF FFFFFF");
    if (change == "clear") ClearChannel(b, 3);
    if (change == "fill") QVERIFY(NewChannel(b, 5, QStringLiteral("460.0125")));
    if (change == "squelch") b.SetByte(TFunctionByte::Squelch, 3);
    if (change == "serial") b.SetText(Layout::Serial, Layout::SerialWidth, QStringLiteral("XY99"));
    if (change == "band") b.SetByte(Layout::IdentBandCode, 248);
    if (change == "time") StampWriteTime(b, QStringLiteral("2031-01-02 03:04:05"));
    if (change == "password") b.SetByte(Layout::RadioPassword, 0x31);
    if (change == "hiddenflag") b.SetByte(TChannelRecord::Offset(3) + 15, 0x7F);
    const QStringList got = CompareImages(a, b);
    QVERIFY2(got == lines, qPrintable(got.join('\n')));
    QVERIFY(CompareImages(a, a).isEmpty());
  }

  // Verify: a byte the read's normalisation puts back is no failed write; a real change is,
  // in the block that holds it, with what was sent and what came back.
  void blocks() {
    TFreshState state;
    QByteArray sent = PatternMemory();
    QVERIFY(CompareBlocks(sent, sent).empty());
    QByteArray read = sent;
    // The read keeps bit 0 of the voice prompt's byte: a radio that stored 0xFF as sent reads as 1.
    read[TFunctionByte::Voice - Layout::RadioStart] = char(0x01);
    sent[TFunctionByte::Voice - Layout::RadioStart] = char(0xFF);
    QVERIFY(CompareBlocks(sent, read).empty());
    read[100] = char(read[100] ^ 0x10);
    read[367] = char(read[367] ^ 0x01);
    const auto d = CompareBlocks(sent, read);
    QCOMPARE(int(d.size()), 2);
    QCOMPARE(d[0].Block, 12);
    QCOMPARE(d[0].Address, 96);
    QCOMPARE(d[1].Block, 45);
    const QString text = BlockDifferenceText(d[0]);
    QVERIFY2(text.startsWith("Block 12 (address 0x0060): sent ") && text.contains(", read "), qPrintable(text));
    QVERIFY(text.contains(QString::fromLatin1(sent.mid(96, 8).toHex(' ').toUpper())));
    QVERIFY(text.contains(QString::fromLatin1(read.mid(96, 8).toHex(' ').toUpper())));
  }

  // With the Chinese file chosen a line is Chinese throughout: the channel word, the column and
  // the empty side all come from the language file.
  void linesInTheChosenLanguage() {
    TFreshState state;
    QVERIFY(QFile::copy(QString(ZL_RESOURCES) + "/Chinese.Ini", state.Path("Chinese.Ini")));
    AppState.LanguageName = QStringLiteral("Chinese");
    AppState.LanguageIndex = 1;
    LoadMessages(AppState.LanguageName);
    TImage a;
    NewImage(a, QStringLiteral("6405"), 0xF4, QStringLiteral("2026-05-09 08:07:06"));
    SetRecord(a, 3, "50622546 50622546 8508 8508 FE FFFFFF");
    TImage b = a;
    SetRecord(b, 3, "00752546 50622546 8508 8508 FE FFFFFF");
    b.SetByte(Layout::RadioPassword, 0x31);
    ClearChannel(a, 5);
    QVERIFY(NewChannel(b, 5, QStringLiteral("460.0125")));
    const QStringList got = CompareImages(a, b);
    QCOMPARE(got.size(), 3);
    QVERIFY2(got[0].startsWith(QStringLiteral("信道 3 ")) && got[0].endsWith(QStringLiteral(" 462.56250 \u2192 462.57500")) &&
                 !got[0].contains(QRegularExpression("[A-Za-z]")),
             qPrintable(got[0]));
    QCOMPARE(got[1], QStringLiteral("信道 5 （空） \u2192 460.01250"));
    QCOMPARE(got[2], QStringLiteral("字节 344 FF \u2192 31"));
    AppState.LanguageIndex = 0;
    LoadMessages(QStringLiteral("NoSuchLanguage"));   // the built-in texts again for what follows
  }
};

QTEST_GUILESS_MAIN(TestCompare)
#include "tst_compare.moc"
