// The channel-row layer: records as the channel views show them and back, new and cleared
// channels, the texts of the current language and the report's channel rows, on any image.
#include "TestSupport.h"
#include "core/ChannelRows.h"
#include "core/ReportRows.h"
#include "image/ImageRoutines.h"
#include "core/Language.h"
#include <QFile>
#include <QHash>
#include <QtTest>

namespace {
QByteArray Record(const TImage &image, int n) { return image.Bytes(TChannelRecord::Offset(n), TChannelRecord::Size); }
void SetRecord(TImage &image, int n, const QByteArray &hex) {
  image.SetBytes(TChannelRecord::Offset(n), QByteArray::fromHex(hex));
}
TImage BlankImage() {
  TImage image;
  image.Fill(Layout::RadioStart, Layout::ReadCopySize, 0xFF);
  return image;
}
// A new image of the UHF model, as File New makes it.
TImage NewUhfImage() {
  TImage image;
  NewImage(image, QStringLiteral("6405"), 0xF4, QStringLiteral("2026-05-09 08:07:06"));
  return image;
}
void WriteLanguageFile(const TFreshState &state, const QByteArray &text) {
  QFile f(state.Path(QStringLiteral("Test.Ini")));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
  AppState.LanguageName = QStringLiteral("Test");
  AppState.LanguageIndex = 1;
}
}

class TestChannelRows : public QObject {
  Q_OBJECT
private slots:
  // Record bytes and the texts of the table's columns, with the built-in texts.
  void rowTexts_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("back");   // the record once the texts are written into it
    QTest::newRow("channel") << QByteArray("00250146 00250146 8508 2380 F5 FFFFFF")
                             << QStringList{"2", "460.12500", "460.12500", "88.5", "D023N", "Low", "Narrow", "No",
                                            "No", "No", "No"}
                             << QByteArray("00250146 00250146 8508 2380 F5 FFFFFF");
    QTest::newRow("no transmit, features on")
        << QByteArray("00250146 FFFFFFFF 0010 FFFF 0A 123456")
        << QStringList{"2", "460.12500", "", "100.0", "None", "High", "Wide", "Yes", "Yes", "Yes", "Yes"}
        << QByteArray("00250146 FFFFFFFF 0010 FFFF 0A 123456");
    QTest::newRow("zero MHz, inverted code") << QByteArray("00000000 00000000 54C7 FFFF FF FFFFFF")
                                             << QStringList{"2", "0.00000", "0.00000", "D754I", "None", "High",
                                                            "Narrow", "No", "No", "No", "No"}
                                             << QByteArray("00000000 00000000 54C7 FFFF FF FFFFFF");
    QTest::newRow("blank") << QByteArray(32, 'F') << QStringList{"2", "", "", "", "", "", "", "", "", "", ""}
                           << QByteArray(32, 'F');
    QTest::newRow("empty whatever else it holds")
        << QByteArray("0025014F 00250146 8508 2380 00 000000")
        << QStringList{"2", "", "", "", "", "", "", "", "", "", ""} << QByteArray(32, 'F');
  }
  void rowTexts() {
    QFETCH(QByteArray, record);
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, back);
    TFreshState state;
    const TImage document = AppState.Image;
    TImage image = BlankImage();
    SetRecord(image, 2, record);
    const TChannelTexts builtIn = BuiltInChannelTexts();
    QCOMPARE(ChannelRowTexts(image, 2, builtIn), texts);
    const TChannel ch = ReadChannel(image, 2);
    for (int c = 0; c < ChannelColumnCount; ++c) QCOMPARE(ChannelCellText(ch, 2, c, builtIn), texts[c]);
    // Texts back into the record they came from, and into a blank one: both read as the texts.
    QVERIFY(WriteChannelRowTexts(image, 2, texts, builtIn));
    QCOMPARE(Record(image, 2), QByteArray::fromHex(back));
    TImage blank = BlankImage();
    QVERIFY(WriteChannelRowTexts(blank, 2, texts, builtIn));
    QCOMPARE(ChannelRowTexts(blank, 2, builtIn), texts);
    QCOMPARE(Record(blank, 1), QByteArray(16, char(0xFF)));   // neighbours untouched
    QCOMPARE(Record(blank, 3), QByteArray(16, char(0xFF)));
    QVERIFY(AppState.Image == document);   // the document was never touched
  }

  // Texts a record cannot take leave the record as it was.
  void rowTextsRefused_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("frequency") << int(ColTx) << "46x";
    QTest::newRow("too high for the record") << int(ColRx) << "1200.00000";
    QTest::newRow("tone") << int(ColRxTone) << "abc";
    QTest::newRow("flag not in its list") << int(ColScan) << "Ja";
    QTest::newRow("power of another list") << int(ColPower) << "Wide";
  }
  void rowTextsRefused() {
    QFETCH(int, column);
    QFETCH(QString, text);
    TImage image = BlankImage();
    SetRecord(image, 4, "00250146 00250146 8508 2380 F5 FFFFFF");
    const TImage before = image;
    QStringList texts = ChannelRowTexts(image, 4, BuiltInChannelTexts());
    texts[column] = text;
    QVERIFY(!WriteChannelRowTexts(image, 4, texts, BuiltInChannelTexts()));
    QVERIFY(image == before);
    QVERIFY(!ChannelFieldText(ColNo, QStringLiteral("4"), BuiltInChannelTexts()));
  }

  // The flag columns follow the one table of flag bits: column, field and bit agree.
  void flagColumns() {
    const TChannelTexts t = BuiltInChannelTexts();
    const std::pair<int, int> columnBit[] = {{ColPower, 3}, {ColWidth, 2}, {ColScan, 4},
                                             {ColCompander, 5}, {ColScrambler, 6}, {ColBusy, 0}};
    for (const auto &[column, bit] : columnBit) {
      QVERIFY(IsFlagColumn(column));
      QCOMPARE(ChannelFlagOf(TChannelField(ChannelColumn(column).Field))->Bit, bit);
      TImage image = BlankImage();
      SetRecord(image, 1, "00250146 00250146 FFFF FFFF FF FFFFFF");
      image.SetBit(TChannelRecord::Offset(1) + TChannelRecord::Flags, bit, false);
      const TChannel ch = ReadChannel(image, 1);
      QCOMPARE(ChannelCellBit(ch, column), 0);
      QCOMPARE(ChannelCellText(ch, 1, column, t), t.ListOf(column).at(0));
    }
    QVERIFY(!IsFlagColumn(ColTxTone));
    QCOMPARE(ChannelCellBit(ReadChannel(BlankImage(), 1), ColPower), -1);
    QCOMPARE(ChannelColumnTexts().size(), 33);
    QCOMPARE(ChannelColumnTexts().mid(11, 2), (QStringList{"70", "90"}));
    QCOMPARE(ChannelColumnTexts().mid(22, 3), (QStringList{"2", "3", "3"}));
  }

  void newAndClearedChannels() {
    TImage image = BlankImage();
    SetRecord(image, 7, "FFFFFFFF FFFFFFFF FFFF FFFF FF 010203");
    // High power, wide, no tones, the four features off; bits no column shows stay set.
    QVERIFY(NewChannel(image, 7, QStringLiteral("460.01250")));
    QCOMPARE(Record(image, 7), QByteArray::fromHex("50120046 50120046 FFFF FFFF FB 010203"));
    QCOMPARE(ChannelRowTexts(image, 7, BuiltInChannelTexts()),
             (QStringList{"7", "460.01250", "460.01250", "None", "None", "High", "Wide", "No", "No", "No", "No"}));
    // A frequency the record cannot hold makes no channel.
    const TImage before = image;
    QVERIFY(!NewChannel(image, 8, QStringLiteral("1200.00000")));
    QVERIFY(image == before);
    // Clearing the transmit frequency takes its tone along; clearing the receive one blanks all.
    SetRecord(image, 7, "00250146 00250146 8508 2380 F5 010203");
    ClearTransmit(image, 7);
    QCOMPARE(Record(image, 7), QByteArray::fromHex("00250146 FFFFFFFF 8508 FFFF F5 010203"));
    ClearChannel(image, 7);
    QCOMPARE(Record(image, 7), QByteArray(16, char(0xFF)));
  }

  // The texts the channel table shows in the chosen language, read as the table translates itself.
  void languageTexts() {
    TFreshState state;
    WriteLanguageFile(state, "[fChInfo]\nBColText.1=Empfang\ncbQT.0=Keiner\ncbQT.1=67,0\ncbHave.0=Ja\ncbkz.1=Schmal\n"
                             "[fBInfoEdit]\ncbfsgl.0=Niedrig\n");
    TChannelTexts t = CurrentChannelTexts();
    QCOMPARE(t.Titles.value(ColRx), QStringLiteral("Empfang"));
    QCOMPARE(t.Titles.value(ColTx), QStringLiteral("TX Frequency"));
    QCOMPARE(t.NoneText, QStringLiteral("Keiner"));
    QCOMPARE(t.YesNo, (QStringList{"Ja", "No"}));
    QCOMPARE(t.Width, (QStringList{"Wide", "Schmal"}));
    QCOMPARE(t.Power, (QStringList{"Low", "High"}));   // another window's section
    // Language 0 is never translated.
    AppState.LanguageIndex = 0;
    t = CurrentChannelTexts();
    QCOMPARE(t.Titles, BuiltInChannelTexts().Titles);
    QCOMPARE(t.NoneText, QStringLiteral("None"));
  }

  // The report's channel group comes from the image it is given, worded in the given texts.
  void reportRows() {
    TFreshState state;
    const TImage document = AppState.Image;
    TImage image = BlankImage();
    SetRecord(image, 3, "00250146 00250146 FFFF FFFF EE FFFFFF");
    SetRecord(image, 5, "FFFFFFFF 00250146 8508 2380 00 000000");   // no receive frequency: no rows
    TChannelTexts texts = BuiltInChannelTexts();
    texts.Titles[ColNo] = QStringLiteral("Kanal ");
    TReportTables tables;
    AddChannelReportRows(tables, image, 16, texts);
    QStringList rows;
    for (const TReportRow &r : tables.myAdo)
      rows << QStringList{QString::number(r.TypeID), r.TypeName, r.AField, r.AValue, r.BField, r.BValue}.join('|');
    QCOMPARE(rows, (QStringList{
                       "8|Channel Information||||",
                       "8|Channel Information|Kanal 3|||",
                       "8|Channel Information|RX Frequency|460.12500|TX Frequency|460.12500",
                       "8|Channel Information|QT/DQT Dec|None|QT/DQT Enc|None",
                       "8|Channel Information|TX Power|High|W/N|Narrow",
                       "8|Channel Information|Scan Add|Yes|Compander|No",
                       "8|Channel Information|Scrambler|No|Busy Lock|Yes",
                   }));
    QVERIFY(tables.myMain.empty());
    QVERIFY(AppState.Image == document);
  }

  // The header record: series, model, band and serial number as the radio-information window
  // shows them; the header adds no row of its own.
  void reportHeader() {
    TFreshState state;
    TImage image = NewUhfImage();
    image.SetText(Layout::Serial, Layout::SerialWidth, "SN-42");
    const TImage document = AppState.Image;
    TReportTables tables;
    BuildReportTables(tables, image, 16, AppState.Document);
    QCOMPARE(int(tables.myMain.size()), 1);
    const TReportMain &m = tables.myMain.front();
    QCOMPARE(m.Title, QString("ZL-6405s"));
    QCOMPARE(QStringList({m.AField, m.AValue, m.BField, m.BValue, m.CField, m.CValue}),
             QStringList({"Model Type", AppState.ModelName, "Frequency[MHz]", "450 - 470MHz", "Serial Number",
                          "SN 42" + QString(11, ' ')}));
    QCOMPARE(int(tables.myAdo.size()), 16 + 1);   // the settings and the channel heading
    QVERIFY(AppState.Image == document);
    QVERIFY(!AppState.Modified);
  }

  // The rows of the key, VOX and optional-function settings of a new image, in the order the
  // report asks for them; they add no header record.
  void reportSettingRows() {
    TFreshState state;
    TReportTables tables;
    BuildReportTables(tables, NewUhfImage(), 16, AppState.Document);
    QStringList rows;
    for (const auto &r : tables.myAdo)
      rows << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r.TypeID).arg(r.TypeName, r.AField, r.AValue, r.BField, r.BValue);
    const QStringList expected = {
        "9|Key Function|Side Key|Monmome||",
        "9|Vox Function|VOX Function|Closed||",
        "9|Vox Function|VOX Gain Level|5||",
        "9|Vox Function|VOX Inhibit OnReceive|Opened||",
        "9|Optional Function|Squelch level|5||",
        "9|Optional Function|TX Time Out|180||",
        "9|Optional Function|Voice|On||",
        "9|Optional Function|Voice Annunciation|Chinese||",
        "9|Optional Function|Scan|Off||",
        "9|Optional Function|FM Function|Turn on||",
        "9|Optional Function|Incept Alarm|Off||",
        "9|Optional Function|Epilogue|Type-1||",
        "9|Optional Function|Battery Save|1:4||",
        "9|Optional Function|Clew Voice|Opened||",
        "9|Optional Function|High Vol Inhibit Tx|Opened||",
        "9|Optional Function|Low Vol Inhibit Tx|Opened||",
        "8|Channel Information||||",
    };
    QCOMPARE(rows, expected);
    QCOMPARE(int(tables.myMain.size()), 1);   // the radio information's alone
    QVERIFY(!AppState.Modified);
  }

  // The whole report from the image, in the chosen language: the windows' sections word it, with
  // the lists' tags kept (squelch levels never translated, of the time-outs only "Off").
  void reportTablesInTheLanguage() {
    TFreshState state;
    WriteLanguageFile(state, "[fInfoMsg]\nLabel1.Caption=Typ\n"
                             "[fKeyFun]\nfKeyFun.Caption=Tasten\nL1.Caption=Seitentaste\ncbKey1.1=Monitor\n"
                             "[fVoxFun]\nchVoxFun.Caption=VOX\n"
                             "[fOptFun]\ncbSQvelch.5=fuenf\ncbTxTimeout.6=drei\n"
                             "[fChInfo]\nBColText.0=Kanal\n");
    const TImage document = AppState.Image;
    TImage image = NewUhfImage();
    SetRecord(image, 2, "50120046 50120046 FFFF FFFF FF FFFFFF");
    image.SetText(Layout::Serial, Layout::SerialWidth, QStringLiteral("ab-1"));   // a radio may hold lower case
    TReportTables tables;
    tables.myAdo.push_back({});   // an earlier report's row goes
    BuildReportTables(tables, image, 16, AppState.Document);
    QCOMPARE(int(tables.myMain.size()), 1);
    const TReportMain &m = tables.myMain.front();
    QCOMPARE((QStringList{m.Title, m.AField, m.AValue, m.BField, m.BValue, m.CField, m.CValue}),
             (QStringList{"ZL-6405s", "Typ", AppState.ModelName, "Frequency[MHz]", "450 - 470MHz", "Serial Number",
                          "ab 1" + QString(12, ' ')}));   // the letters as stored
    QStringList rows;
    for (const TReportRow &r : tables.myAdo) rows << QStringList{r.TypeName, r.AField, r.AValue, r.BValue}.join('|');
    QCOMPARE(rows.size(), 16 + 1 + 6);
    QCOMPARE(rows[0], QStringLiteral("Tasten|Seitentaste|Monitor|"));
    QCOMPARE(rows[1], QStringLiteral("Vox Function|VOX|Closed|"));
    QCOMPARE(rows[4], QStringLiteral("Optional Function|Squelch level|5|"));
    QCOMPARE(rows[5], QStringLiteral("Optional Function|TX Time Out|180|"));
    QCOMPARE(rows[16], QStringLiteral("Channel Information|||"));
    QCOMPARE(rows[17], QStringLiteral("Channel Information|Kanal2||"));
    QVERIFY(AppState.Image == document);
  }

  // Channel numbers in a question: runs of three or more as ranges, in order, once each.
  void channelNumbersText_data() {
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<int>{} << QString();
    QTest::newRow("one") << QList<int>{4} << "channel 4";
    QTest::newRow("two in a row") << QList<int>{5, 4} << "channels 4 and 5";
    QTest::newRow("a run") << QList<int>{4, 5, 6, 7, 8, 9, 10, 11} << "channels 4 to 11";
    QTest::newRow("mixed, unsorted, twice") << QList<int>{16, 3, 1, 7, 6, 5, 3} << "channels 1, 3, 5 to 7 and 16";
  }
  void channelNumbersText() {
    QFETCH(QList<int>, channels);
    TFreshState state;
    QTEST(ChannelNumbersText(channels), "text");
  }

  // The names over the program's image reach AppState's image and no other.
  // Whole channels inserted and moved on a fixture of channels 1 to 5 (channel 3 with a flag bit
  // no column shows): each slot afterwards holds the record of the channel listed (0: empty).
  void rowCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QList<int>>("after");   // channels 1..7; the rest stay as they were
    QTest::newRow("insert at 2") << "insert" << QList<int>{2} << QList<int>{1, 0, 2, 3, 4, 5, 0};
    QTest::newRow("insert two at 1") << "insert" << QList<int>{1, 2} << QList<int>{0, 0, 1, 2, 3, 4, 5};
    QTest::newRow("insert with 16 taken") << "insert16" << QList<int>{2} << QList<int>{1, 2, 3, 4, 5, 0, 0};
    QTest::newRow("move 3 up") << "up" << QList<int>{3} << QList<int>{1, 3, 2, 4, 5, 0, 0};
    QTest::newRow("move 2 and 3 down") << "down" << QList<int>{2, 3} << QList<int>{1, 4, 2, 3, 5, 0, 0};
    QTest::newRow("move 2 and 4 up") << "up" << QList<int>{4, 2} << QList<int>{2, 1, 4, 3, 5, 0, 0};
    QTest::newRow("move 1 up: refused") << "up" << QList<int>{1, 3} << QList<int>{1, 2, 3, 4, 5, 0, 0};
    QTest::newRow("move 16 down: refused") << "down" << QList<int>{16} << QList<int>{1, 2, 3, 4, 5, 0, 0};
  }
  void rowCommands() {
    QFETCH(QString, command);
    QFETCH(QList<int>, channels);
    QFETCH(QList<int>, after);
    TFreshState state;
    TImage image = BlankImage();
    QHash<int, QByteArray> records;
    for (int n = 1; n <= 5; ++n) {
      QVERIFY(NewChannel(image, n, QString::number(450 + n)));
      records[n] = Record(image, n);
    }
    image.SetBit(TChannelRecord::Offset(3) + TChannelRecord::Flags, 1, false);   // whisper, shown by no column
    records[3] = Record(image, 3);
    records[0] = Record(BlankImage(), 6);
    if (command == "insert16") SetRecord(image, 16, "00250146 00250146 FFFF FFFF FF FFFFFF");
    const TImage before = image;
    QString refusal;
    bool done = false;
    if (command.startsWith("insert")) done = InsertChannels(image, channels.front(), int(channels.size()), 16, &refusal);
    else done = MoveChannels(image, channels, command == "up" ? -1 : 1, 16);
    QCOMPARE(done, after != QList<int>({1, 2, 3, 4, 5, 0, 0}));
    if (!done) {
      QVERIFY(image == before);
      if (command == "insert16") QCOMPARE(refusal, QStringLiteral("Channel 16 is not empty: clear it first, so that no channel is pushed out."));
      return;
    }
    for (int n = 1; n <= 7; ++n) QVERIFY2(Record(image, n) == records[after[n - 1]], qPrintable(QString::number(n)));
    QVERIFY(image.Bytes(TChannelRecord::Offset(8), 9 * TChannelRecord::Size) == before.Bytes(TChannelRecord::Offset(8), 9 * TChannelRecord::Size));
  }

  void documentChannels() {
    TFreshState state;
    QVERIFY(WriteChannelField(2, RxFreq, QStringLiteral("460.0125")));
    QVERIFY(ReadChannel(2).Present);
    QVERIFY(ReadChannel(AppState.Image, 2).Present);
    QVERIFY(!ReadChannel(BlankImage(), 2).Present);
    const TFrequencyLimits limits = CurrentFrequencyLimits();
    QCOMPARE(limits.MaxFreq, AppState.MaxFreq);
    QCOMPARE(limits.MinFreq, AppState.MinFreq);
    QCOMPARE(limits.BandHigh, AppState.BandHigh);
    QCOMPARE(limits.BandLow, AppState.BandLow);
  }
};

QTEST_GUILESS_MAIN(TestChannelRows)
#include "tst_channelrows.moc"
