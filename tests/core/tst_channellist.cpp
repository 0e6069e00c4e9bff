// Channel lists: CSV rows and the records they make, refusals by line and column, the export →
// import round trip and a file as a spreadsheet saves it.
#include "TestSupport.h"
#include "core/ChannelList.h"
#include "core/ChannelRows.h"
#include <QRandomGenerator>
#include <QtTest>

namespace {
QByteArray Record(const TImage &image, int n) { return image.Bytes(TChannelRecord::Offset(n), TChannelRecord::Size); }
TImage BlankImage() {
  TImage image;
  image.Fill(Layout::RadioStart, Layout::ReadCopySize, 0xFF);
  return image;
}
const QByteArray Header =
    "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,Skip,"
    "Power,BusyLock,Compander,Scrambler\r\n";
// A row of the header above for channel 1 at 460.125 MHz: duplex, offset, tone columns, flags.
QByteArray Row(const QByteArray &duplex, const QByteArray &tones, const QByteArray &flags = "FM,,High,No,No,No",
               const QByteArray &frequency = "460.125") {
  return "1," + frequency + "," + duplex + "," + tones + "," + flags + "\r\n";
}
QByteArray Hex(const char *spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(" ", "")); }
const QByteArray NoTones = ",88.5,88.5,023,NN,023,Tone->Tone";
}

class TestChannelList : public QObject {
  Q_OBJECT
private slots:
  // Every duplex, tone mode and flag column, into an empty channel of a blank image.
  void rowToRecord_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("changed");
    // Record: rx, tx, rx tone, tx tone, flags, three bytes the list does not touch.
    QTest::newRow("simplex") << Header + Row(",0", NoTones) << QByteArray("00250146 00250146 FFFF FFFF EB FFFFFF") << false;
    QTest::newRow("plus") << Header + Row("+,5", NoTones) << QByteArray("00250146 00255146 FFFF FFFF EB FFFFFF") << false;
    QTest::newRow("minus") << Header + Row("-,5.0", NoTones) << QByteArray("00250146 00255145 FFFF FFFF EB FFFFFF") << false;
    QTest::newRow("split") << Header + Row("split,462.5", NoTones) << QByteArray("00250146 00002546 FFFF FFFF EB FFFFFF") << false;
    QTest::newRow("off") << Header + Row("off,0", NoTones) << QByteArray("00250146 FFFFFFFF FFFF FFFF EB FFFFFF") << false;
    QTest::newRow("Tone") << Header + Row(",0", "Tone,88.5,100.0,023,NN,023,Tone->Tone") << QByteArray("00250146 00250146 FFFF 8508 EB FFFFFF") << false;
    QTest::newRow("TSQL") << Header + Row(",0", "TSQL,88.5,100.0,023,NN,023,Tone->Tone") << QByteArray("00250146 00250146 0010 0010 EB FFFFFF") << false;
    QTest::newRow("DTCS RN") << Header + Row(",0", "DTCS,88.5,88.5,23,RN,754,Tone->Tone") << QByteArray("00250146 00250146 2380 23C0 EB FFFFFF") << false;
    QTest::newRow("Tone->Tone") << Header + Row(",0", "Cross,88.5,100.0,023,NN,023,Tone->Tone") << QByteArray("00250146 00250146 0010 8508 EB FFFFFF") << false;
    QTest::newRow("Tone->DTCS") << Header + Row(",0", "Cross,88.5,100.0,023,NR,754,Tone->DTCS") << QByteArray("00250146 00250146 54C7 8508 EB FFFFFF") << false;
    QTest::newRow("DTCS->Tone") << Header + Row(",0", "Cross,88.5,100.0,023,NN,754,DTCS->Tone") << QByteArray("00250146 00250146 0010 2380 EB FFFFFF") << false;
    QTest::newRow("->Tone") << Header + Row(",0", "Cross,88.5,100.0,023,NN,754,->Tone") << QByteArray("00250146 00250146 0010 FFFF EB FFFFFF") << false;
    QTest::newRow("->DTCS") << Header + Row(",0", "Cross,88.5,100.0,023,NN,754,->DTCS") << QByteArray("00250146 00250146 5487 FFFF EB FFFFFF") << false;
    QTest::newRow("DTCS->") << Header + Row(",0", "Cross,88.5,100.0,023,RN,754,DTCS->") << QByteArray("00250146 00250146 FFFF 23C0 EB FFFFFF") << false;
    QTest::newRow("DTCS->DTCS") << Header + Row(",0", "Cross,88.5,100.0,023,NR,754,DTCS->DTCS") << QByteArray("00250146 00250146 54C7 2380 EB FFFFFF") << false;
    QTest::newRow("flags the other way") << Header + Row(",0", NoTones, "NFM,S,Low,Yes,Yes,Yes") << QByteArray("00250146 00250146 FFFF FFFF 96 FFFFFF") << false;
    QTest::newRow("words in any case") << Header + Row(",0", "tsql,88.5,100.0,023,NN,023,", "nfm,s,low,yes,YES,no") << QByteArray("00250146 00250146 0010 0010 D6 FFFFFF") << false;
    QTest::newRow("missing columns: a new channel") << QByteArray("Location,Frequency\n1,460.125\n") << QByteArray("00250146 00250146 FFFF FFFF FB FFFFFF") << false;
    QTest::newRow("raster snaps") << Header + "1,460.0031,,0," + NoTones + ",FM,,High,No,No,No\r\n" << QByteArray("00000046 00000046 FFFF FFFF EB FFFFFF") << true;
    QTest::newRow("tone normalises") << Header + Row(",0", "Tone,88.53,100.0,023,NN,023,Tone->Tone") << QByteArray("00250146 00250146 FFFF 8508 EB FFFFFF") << true;
    QTest::newRow("offset leaves the raster") << Header + Row("+,0.0031", NoTones) << QByteArray("00250146 00250146 FFFF FFFF EB FFFFFF") << true;
    QTest::newRow("no frequency: an empty channel") << Header + "1,,,,,,,,,,,,,,,,\r\n" << QByteArray(32, 'F') << false;
    // A spreadsheet saves whole numbers with a zero fraction.
    QTest::newRow("whole numbers as 1.0") << Header + Row(",0", "DTCS,88.5,88.5,23.0,RN,754.00,Tone->Tone").replace("1,460", "1.0,460") << QByteArray("00250146 00250146 2380 23C0 EB FFFFFF") << false;
  }
  void rowToRecord() {
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, record);
    TFreshState state;
    const TImage blank = BlankImage();
    const TChannelListCheck check = CheckChannelList(csv, blank, 16, CurrentFrequencyLimits());
    QVERIFY2(check.FileError.isEmpty(), qPrintable(check.FileError));
    for (const auto &n : check.Notes) QVERIFY2(n.Kind != TListNote::Refused, qPrintable(n.Text()));
    QCOMPARE(check.Rows.size(), 1);
    QTEST(check.Rows[0].Changed, "changed");
    TImage image = blank;
    const TListApplyResult result = ApplyChannelList(image, check, 16, false, false);
    QVERIFY(result.Applied);
    QCOMPARE(Record(image, 1).toHex().toUpper(), QByteArray(record).replace(" ", ""));
    QCOMPARE(image.Bytes(TChannelRecord::Offset(2), 15 * 16), blank.Bytes(TChannelRecord::Offset(2), 15 * 16));
  }

  // A row that cannot be stored as written is named by line, column and reason, and stops the
  // whole import unless invalid rows are skipped; then the valid rows go in and the refused
  // row's channel stays as it was.
  void refusals_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("reason");
    QTest::newRow("channel beyond 16") << Row(",0", NoTones).replace("1,460", "17,460") << "Location" << "\"17\" is not a channel number 1 to 16";
    QTest::newRow("channel with a fraction") << Row(",0", NoTones).replace("1,460", "1.5,460") << "Location" << "\"1.5\" is not a channel number 1 to 16";
    QTest::newRow("DCS code with a fraction") << Row(",0", "DTCS,88.5,88.5,23.5,NN,023,") << "DtcsCode" << "\"23.5\" is not a DCS code";
    QTest::newRow("channel twice") << Row(",0", NoTones).replace("1,460", "2,460") << "Location" << "channel 2 is already on line 2";
    QTest::newRow("not a number") << Row(",0", NoTones).replace("460.125", "46O.125") << "Frequency" << "\"46O.125\" is not a frequency in MHz";
    QTest::newRow("beyond the model") << Row(",0", NoTones).replace("460.125", "700") << "Frequency" << "700 MHz is beyond the model's limits";
    QTest::newRow("offset beyond the model") << Row("+,300", NoTones) << "Offset" << "beyond the model's limits";
    QTest::newRow("duplex") << Row("x,5", NoTones) << "Duplex" << "\"x\" is not a duplex";
    QTest::newRow("offset missing") << Row("+,", NoTones) << "Offset" << "\"\" is not a frequency in MHz";
    QTest::newRow("tone mode") << Row(",0", "DCS,88.5,88.5,023,NN,023,") << "Tone" << "\"DCS\" is not a tone mode";
    QTest::newRow("cross mode") << Row(",0", "Cross,88.5,88.5,023,NN,023,Tone=>DTCS") << "CrossMode" << "\"Tone=>DTCS\" is not a cross mode";
    QTest::newRow("DCS code") << Row(",0", "DTCS,88.5,88.5,089,NN,023,") << "DtcsCode" << "\"089\" is not a DCS code";
    QTest::newRow("polarity") << Row(",0", "DTCS,88.5,88.5,023,NI,023,") << "DtcsPolarity" << "\"NI\" is not two letters N or R";
    QTest::newRow("tone out of range") << Row(",0", "Tone,10,88.5,023,NN,023,") << "rToneFreq" << "10 Hz is outside the radio's tones";
    QTest::newRow("tone missing") << Row(",0", "TSQL,88.5,,023,NN,023,") << "cToneFreq" << "needs a tone frequency";
    QTest::newRow("mode") << Row(",0", NoTones, "AM,,High,No,No,No") << "Mode" << "\"AM\" is not one of FM, NFM";
    QTest::newRow("power") << Row(",0", NoTones, "FM,,5W,No,No,No") << "Power" << "\"5W\" is not one of Low, High";
    QTest::newRow("skip") << Row(",0", NoTones, "FM,P,High,No,No,No") << "Skip" << "\"P\" is not one of , S";
    QTest::newRow("busy lock") << Row(",0", NoTones, "FM,,High,On,No,No") << "BusyLock" << "\"On\" is not one of Yes, No";
  }
  void refusals() {
    QFETCH(QByteArray, row);
    QFETCH(QString, column);
    QFETCH(QString, reason);
    TFreshState state;
    TImage image = BlankImage();
    image.SetBytes(TChannelRecord::Offset(1), QByteArray::fromHex("00000045 00000045 FFFF FFFF FB 123456"));
    const TImage before = image;
    const QByteArray csv = Header + Row(",0", NoTones).replace("1,460.125", "2,461") + row;
    const TChannelListCheck check = CheckChannelList(csv, image, 16, CurrentFrequencyLimits());
    QCOMPARE(check.RefusedCount(), 1);
    const auto refusal = std::find_if(check.Notes.begin(), check.Notes.end(), [](const TListNote &n) { return n.Kind == TListNote::Refused; });
    QCOMPARE(refusal->Line, 3);
    QCOMPARE(refusal->Column, column);
    QVERIFY2(refusal->Reason.contains(reason), qPrintable(refusal->Reason));
    QVERIFY(refusal->Text().startsWith(QStringLiteral("line 3, %1: ").arg(column)));

    TListApplyResult result = ApplyChannelList(image, check, 16, true, false);
    QVERIFY(!result.Applied);
    QCOMPARE(result.Refused, 1);
    QCOMPARE(image.Bytes(0, Layout::ImageSize), before.Bytes(0, Layout::ImageSize));

    result = ApplyChannelList(image, check, 16, true, true);
    QVERIFY(result.Applied);
    QCOMPARE(result.Imported, 1);
    QCOMPARE(ReadChannel(image, 2).Rx, 461.0);
    // With --replace, channel 1 goes unless the refused row named it.
    QCOMPARE(ReadChannel(image, 1).Present, row.startsWith("1,") && column != "Location");
  }

  // Export → import gives the same records for every kind of channel, into a blank image and
  // into the image it came from (which keeps the record bytes no column holds).
  void roundTrip() {
    TFreshState state;
    TImage image = BlankImage();
    const char *records[] = {
        "00250146 00250146 FFFF FFFF FB FFFFFF",   // new channel
        "00250146 00255146 0010 8508 EB FFFFFF",   // +5, cross Tone->Tone
        "00250146 00255145 0010 0010 96 FFFFFF",   // -5, TSQL, flags the other way
        "00250146 00005046 2380 23C0 FB FFFFFF",   // split, DTCS RN
        "00250146 FFFFFFFF FFFF FFFF FF FFFFFF",   // receive only
        "00250146 FFFFFFFF FFFF 8508 FF FFFFFF",   // receive only with a transmit tone left
        "25060045 25060045 54C7 8508 FB FFFFFF",   // 6.25 kHz raster, Tone->DTCS
        "00250146 00250146 0010 2380 FB FFFFFF",   // DTCS->Tone
        "00250146 00250146 0010 FFFF FB FFFFFF",   // ->Tone
        "00250146 00250146 5487 FFFF FB FFFFFF",   // ->DTCS
        "00250146 00250146 FFFF 23C0 FB FFFFFF",   // DTCS->
        "00250146 00250146 54C7 2380 FB FFFFFF",   // DTCS->DTCS
        "00000044 00000044 1015 FFFF FB FFFFFF",   // outside the band (kept), off-list tone 151.0
        "00250146 00250040 FFFF FFFF FB FFFFFF",   // 400.0250 transmit: split
    };
    int n = 1;
    for (const char *r : records) image.SetBytes(TChannelRecord::Offset(n++), QByteArray::fromHex(QByteArray(r).replace(" ", "")));
    const QByteArray csv = ExportChannelList(image, 16);
    QVERIFY(csv.endsWith("\r\n"));
    QCOMPARE(csv.count("\r\n"), 15);   // the header and the 14 channels
    QVERIFY(!csv.contains("\n\n"));

    const auto importInto = [&](TImage target) {
      const TChannelListCheck check = CheckChannelList(csv, target, 16, CurrentFrequencyLimits());
      for (const auto &note : check.Notes) {
        [&] { QVERIFY2(note.Kind == TListNote::Warning, qPrintable(note.Text())); }();
      }
      [&] { QVERIFY(check.Ignored.isEmpty()); }();
      ApplyChannelList(target, check, 16, true, false);
      return target;
    };
    QCOMPARE(importInto(BlankImage()).Bytes(TChannelRecord::Offset(1), 256), image.Bytes(TChannelRecord::Offset(1), 256));

    // Into channels that hold something else: every record as exported, with its own last three
    // bytes (and flag bits 1 and 7, set here); the channels the list does not name are cleared.
    TImage full = BlankImage();
    for (int c = 1; c <= 16; ++c) full.SetBytes(TChannelRecord::Offset(c), QByteArray::fromHex("00000045000000452380238082AABBCC"));
    const TImage imported = importInto(full);
    for (int c = 1; c <= 16; ++c) {
      const QByteArray expected = c <= 14 ? Record(image, c).left(13) + QByteArray::fromHex("AABBCC") : QByteArray(16, char(0xFF));
      QCOMPARE(Record(imported, c).toHex(), expected.toHex());
    }

    // Into the image it came from: nothing changes, not even bytes no column holds.
    image.SetBytes(TChannelRecord::Offset(3) + 13, QByteArray::fromHex("123456"));
    QCOMPARE(ExportChannelList(image, 16), csv);
    QCOMPARE(importInto(image).Bytes(0, Layout::ImageSize), image.Bytes(0, Layout::ImageSize));
  }

  // Channels pasted into the table: copied rows (an empty channel among them) land from the
  // channel pasted at, whatever their Location says; a spreadsheet's tab-separated cells with or
  // without a header row; a row past the last channel and a row that cannot be stored are refused
  // by line.
  void pastedChannels() {
    TFreshState state;
    TImage image = BlankImage();
    image.SetBytes(TChannelRecord::Offset(1), QByteArray::fromHex("0025014600255146001085 08EBFFFFFF"));
    image.SetBytes(TChannelRecord::Offset(2), QByteArray::fromHex("00250146002501462380 23C0FBFFFFFF"));
    image.SetBytes(TChannelRecord::Offset(11), QByteArray::fromHex("00250146002501462380 23C0FBFFFFFF"));
    const QString copied = QString::fromUtf8(ChannelListText(image, {1, 5, 2}));
    QCOMPARE(copied.count(QStringLiteral("\r\n")), 4);
    TChannelListCheck check = CheckPastedChannels(copied, image, 10, 16, CurrentFrequencyLimits());
    QVERIFY(check.Notes.isEmpty());
    TImage target = image;
    QVERIFY(ApplyChannelList(target, check, 16, false, false).Applied);
    QCOMPARE(Record(target, 10), Record(image, 1));
    QCOMPARE(Record(target, 11), QByteArray(16, char(0xFF)));   // the empty row clears its channel
    QCOMPARE(Record(target, 12), Record(image, 2));
    QCOMPARE(Record(target, 1), Record(image, 1));

    // The same rows as a spreadsheet copies its cells: tabs, no header row.
    const QString cells = copied.section(QStringLiteral("\r\n"), 1).replace(QLatin1Char(','), QLatin1Char('\t'));
    check = CheckPastedChannels(cells, image, 15, 16, CurrentFrequencyLimits());
    QCOMPARE(check.Rows.size(), 2);
    QCOMPARE(check.Rows[0].Record, Record(image, 1));
    QCOMPARE(check.RefusedCount(), 1);
    QCOMPARE(check.Notes.value(0).Text(), QStringLiteral("line 3: there is no channel 17: the last is 16"));

    check = CheckPastedChannels(QStringLiteral("Frequency\tPower\n460.125\tLow\n460,5\tHigh\n"), image, 1, 16,
                                CurrentFrequencyLimits());
    QCOMPARE(check.Rows.size(), 1);
    QCOMPARE(check.RefusedCount(), 1);
    QVERIFY2(check.Notes.value(0).Text().startsWith(QStringLiteral("line 3, Frequency: ")), qPrintable(check.Notes.value(0).Text()));
    QVERIFY(!CheckPastedChannels(QStringLiteral(" \n"), image, 1, 16, CurrentFrequencyLimits()).FileError.isEmpty());

    // A list's rows keep the export's order though the table's columns are given: they have more cells.
    const TChannelTexts texts = BuiltInChannelTexts();
    check = CheckPastedChannels(cells, image, 15, 16, CurrentFrequencyLimits(), &texts, {ColNo, ColRx, ColTx});
    QCOMPARE(check.Rows.size(), 2);
    QCOMPARE(check.Rows[0].Record, Record(image, 1));
  }

  // Cells copied from the channel table, or from a spreadsheet they were pasted into: tabs, no
  // header row, in the table's visible columns. What a cell shows as the channel holds it stays;
  // a new channel takes its defaults where the row has no column; a cell is checked as typed.
  void pastedTableCells_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QStringList>("shown");   // channel 5's row as the table shows it after the paste
    QTest::addColumn<QString>("notes");
    const QList<int> all{ColNo, ColRx, ColTx, ColRxTone, ColTxTone, ColPower, ColWidth, ColScan, ColCompander, ColScrambler, ColBusy};
    QTest::newRow("every column") << all << "9\t460.125\t465.125\tD023N\t88.5\tLow\tNarrow\tYes\tNo\tYes\tNo\n"
        << QStringList{"5", "460.12500", "465.12500", "D023N", "88.5", "Low", "Narrow", "Yes", "No", "Yes", "No"} << "";
    QTest::newRow("some, reordered") << QList<int>{ColPower, ColTx, ColRx} << "low\t462.5\t460.125\n"
        << QStringList{"5", "460.12500", "462.50000", "None", "None", "Low", "Wide", "No", "No", "No", "No"} << "";
    QTest::newRow("no transmit column: transmit on receive") << QList<int>{ColRx, ColPower} << "460.0031\tHigh\n"
        << QStringList{"5", "460.00000", "460.00000", "None", "None", "High", "Wide", "No", "No", "No", "No"}
        << "line 1, RX Frequency: 460.0031 MHz put on the channel raster: 460.00000";
    QTest::newRow("not a frequency") << QList<int>{ColNo, ColRx} << "5\t460.1x\n" << QStringList{"5"}
        << "line 1, RX Frequency: \"460.1x\" is not a frequency in MHz";
    QTest::newRow("beyond the model") << QList<int>{ColRx, ColTx} << "460\t700\n" << QStringList{"5"}
        << "line 1, TX Frequency: 700 MHz is beyond the model's limits 300.00000 - 650.00000 MHz";
    QTest::newRow("tone stored as another code") << QList<int>{ColRx, ColRxTone} << "460\tD8\n"
        << QStringList{"5", "460.00000", "460.00000", "D777N", "None", "High", "Wide", "No", "No", "No", "No"}
        << "line 1, QT/DQT Dec: tone D8 stored as D777N";
    QTest::newRow("not an entry") << QList<int>{ColRx, ColWidth} << "460\tWideband\n" << QStringList{"5"}
        << "line 1, W/N: \"Wideband\" is not one of Wide, Narrow";
    QTest::newRow("no frequency: an empty channel") << all << "5\t\t\t\t\t\t\t\t\t\t\n" << QStringList{"5"} << "";
    QTest::newRow("one column shown") << QList<int>{ColRx} << "460.125\n"
        << QStringList{"5", "460.12500", "460.12500", "None", "None", "High", "Wide", "No", "No", "No", "No"} << "";
  }
  void pastedTableCells() {
    QFETCH(QList<int>, columns);
    QFETCH(QString, cells);
    QFETCH(QStringList, shown);
    QFETCH(QString, notes);
    TFreshState state;
    const TChannelTexts texts = BuiltInChannelTexts();
    TImage image = BlankImage();
    const TChannelListCheck check = CheckPastedChannels(cells, image, 5, 16, CurrentFrequencyLimits(), &texts, columns);
    QVERIFY2(check.FileError.isEmpty(), qPrintable(check.FileError));
    QCOMPARE(check.Notes.isEmpty() ? QString() : check.Notes[0].Text(), notes);
    ApplyChannelList(image, check, 16, false, false);
    QStringList row = ChannelRowTexts(image, 5, texts);
    while (row.size() > 1 && row.last().isEmpty()) row.removeLast();
    QCOMPARE(row, shown);
  }
  // A lone value pasted over a channel (a frequency copied from elsewhere) is refused: as a list
  // row it would name no frequency and empty the channel.
  void pastedLoneValueRefused() {
    TFreshState state;
    const TChannelTexts texts = BuiltInChannelTexts();
    TImage image = BlankImage();
    QVERIFY(NewChannel(image, 5, QStringLiteral("462.5")));
    const TImage before = image;
    const QList<int> columns{ColNo, ColRx, ColTx};
    for (const QList<int> &shown : {columns, QList<int>{}}) {
      const TChannelListCheck check = CheckPastedChannels("460.125\n", image, 5, 16, CurrentFrequencyLimits(), &texts, shown);
      QVERIFY(check.FileError.startsWith("the clipboard holds a single value"));
      QVERIFY(!ApplyChannelList(image, check, 16, false, true).Applied);
      QCOMPARE(image.Bytes(0, Layout::ImageSize), before.Bytes(0, Layout::ImageSize));
    }
  }


  // Copied as the table shows them and pasted back, channels show the same, and a cell that shows
  // what a channel holds keeps the bytes it has; a row of empty cells empties its channel.
  void tableCellsRoundTrip() {
    TFreshState state;
    const TChannelTexts texts = BuiltInChannelTexts();
    TImage image = BlankImage();
    image.SetBytes(TChannelRecord::Offset(1), Hex("00250146 00255146 2380 8508 96 FFFFFF"));
    image.SetBytes(TChannelRecord::Offset(2), Hex("00250146 FFFFFFFF FFFF FFFF EB FFFFFF"));
    image.SetBytes(TChannelRecord::Offset(7), Hex("00250146 00255146 2380 8508 96 FFFFFF"));
    const QList<int> columns{ColRx, ColTx, ColRxTone, ColTxTone, ColPower, ColWidth, ColScan, ColCompander, ColScrambler, ColBusy};
    const QString cells = ChannelCellsText(image, {1, 3, 2}, texts, columns);
    QCOMPARE(cells.count('\n'), 3);
    const TChannelListCheck check = CheckPastedChannels(cells, image, 7, 16, CurrentFrequencyLimits(), &texts, columns);
    QVERIFY2(check.Notes.isEmpty(), qPrintable(check.NoteLines(true)));
    TImage target = image;
    QVERIFY(ApplyChannelList(target, check, 16, false, false).Applied);
    QCOMPARE(Record(target, 7), Record(image, 1));
    QCOMPARE(Record(target, 8), QByteArray(16, char(0xFF)));
    QCOMPARE(ChannelRowTexts(target, 9, texts).mid(1), ChannelRowTexts(image, 2, texts).mid(1));
  }

  // A list as a spreadsheet saves it: byte-order mark, CRLF, columns in its own order and case,
  // quoted fields with commas, quotes and a line break, columns of its own.
  void spreadsheetFile() {
    TFreshState state;
    const QByteArray csv =
        "\xEF\xBB\xBF"
        "frequency,LOCATION,Name,tone,RTONEFREQ,Notes,Power\r\n"
        "\"460.125\",1,\"Hill, \"\"north\"\"\r\nside\",Tone,88.5,\"a,b\",Low\r\n"
        "\r\n"
        "461.0,2,,,,,\r\n"
        "462,99,,,,,\r\n";
    const TChannelListCheck check = CheckChannelList(csv, BlankImage(), 16, CurrentFrequencyLimits());
    QVERIFY2(check.FileError.isEmpty(), qPrintable(check.FileError));
    QCOMPARE(check.Rows.size(), 2);
    QCOMPARE(check.Rows[0].Record.toHex().toUpper(), QByteArray("0025014600250146FFFF8508F3FFFFFF"));
    QCOMPARE(check.Rows[1].Line, 5);
    QCOMPARE(check.Notes.size(), 1);
    QCOMPARE(check.Notes[0].Text(), QStringLiteral("line 6, Location: \"99\" is not a channel number 1 to 16"));
    QCOMPARE(check.Ignored, QStringList{"Name"});

    // Fields that need quotes survive writing and reading.
    const QStringList fields{"a,b", "say \"hi\"", "two\r\nlines", " padded", "plain", ""};
    QStringList quoted;
    for (const QString &f : fields) quoted << CsvField(f);
    QList<QStringList> records;
    QList<int> lines;
    QVERIFY(ParseCsv(quoted.join(',') + "\r\nnext\r\n", records, lines, nullptr));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0], QStringList(fields).replaceInStrings("\r\n", "\n"));
    QCOMPARE(lines, (QList<int>{1, 3}));
  }

  // One list as spreadsheets save it in other locales and encodings reads as the same rows and
  // refusals: ';' with decimal commas, UTF-16 "Unicode text" with tabs, 8-bit Chinese text.
  void spreadsheetEncodings_data() {
    QTest::addColumn<QByteArray>("csv");
    const QString list = QStringLiteral("Location,Frequency,Duplex,Offset,Tone,rToneFreq,DtcsCode,Name\r\n"
                                        "1,460.125,+,5.0,Tone,88.5,,北京\r\n"
                                        "2,461,,,,,,\r\n"
                                        "3,462,,,音,,,\r\n");
    const auto utf16 = [&](QStringConverter::Encoding e) {
      QStringEncoder encode(e, QStringConverter::Flag::WriteBom);
      return QByteArray(encode(QString(list).replace(',', '\t')));
    };
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + list.toUtf8();
    QTest::newRow("';', decimal commas") << QStringLiteral("Location;Frequency;Duplex;Offset;Tone;rToneFreq;DtcsCode;Name\r\n"
                                                           "1;460,125;+;5,0;Tone;88,5;;北京\r\n"
                                                           "2;461;;;;;;\r\n"
                                                           "3;462;;;音;;;\r\n").toUtf8();
    QTest::newRow("';', whole numbers as 1,0") << QStringLiteral("Location;Frequency;Duplex;Offset;Tone;rToneFreq;DtcsCode;Name\r\n"
                                                                 "1,0;460,125;+;5;Tone;88,50;;\"北京\"\r\n"
                                                                 "2;461,0;;;;;;\r\n"
                                                                 "3;462;;;音;;;\r\n").toUtf8();
    QTest::newRow("UTF-16LE, tabs") << utf16(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16BE, tabs") << utf16(QStringConverter::Utf16BE);
    QStringEncoder gb("GB18030");
    QTest::newRow("GB18030") << QByteArray(gb(list));
  }
  void spreadsheetEncodings() {
    QFETCH(QByteArray, csv);
    TFreshState state;
    const TChannelListCheck check = CheckChannelList(csv, BlankImage(), 16, CurrentFrequencyLimits());
    QVERIFY2(check.FileError.isEmpty(), qPrintable(check.FileError));
    QCOMPARE(check.Rows.size(), 2);
    QCOMPARE(check.Rows[0].Record, Hex("00250146 00255146 FFFF 8508 FB FFFFFF"));
    QCOMPARE(check.Rows[1].Record, Hex("00001046 00001046 FFFF FFFF FB FFFFFF"));
    QCOMPARE(check.NoteLines(true), QStringLiteral("line 4, Tone: \"音\" is not a tone mode (empty, Tone, TSQL, DTCS or Cross)"));
    QCOMPARE(check.NoteLines(false), QString());
    QCOMPARE(check.Ignored, QStringList{"Name"});
  }

  // A list whose every row is refused stores nothing and clears nothing, whatever the flags.
  void everyRowRefused() {
    TFreshState state;
    TImage image = BlankImage();
    image.SetBytes(TChannelRecord::Offset(3), Hex("00250146 00250146 FFFF FFFF EB FFFFFF"));
    const TImage before = image;
    const TChannelListCheck check =
        CheckChannelList(Header + "1.5,460.125\r\n2,700\r\n", image, 16, CurrentFrequencyLimits());
    QCOMPARE(check.RefusedCount(), 2);
    for (const bool skip : {false, true}) {
      const TListApplyResult result = ApplyChannelList(image, check, 16, true, skip);
      QVERIFY(!result.Applied);
      QCOMPARE(result.Cleared, 0);
      QCOMPARE(image.Bytes(0, Layout::ImageSize), before.Bytes(0, Layout::ImageSize));
    }
  }

  // A refusal quotes the cell with its control characters as escapes, so that it neither acts on a
  // terminal nor breaks its line, and cuts a long cell.
  void cellsInMessages_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("shown");
    const QString x39(39, QLatin1Char('x'));
    QTest::newRow("title escape") << QStringLiteral("\x1b]0;owned\x07") << QStringLiteral("\\x1b]0;owned\\x07");
    QTest::newRow("clear screen") << QStringLiteral("1\x1b[2J\x1b[H") << QStringLiteral("1\\x1b[2J\\x1b[H");
    QTest::newRow("line break, tab") << QStringLiteral("1\n2\r3\t4") << QStringLiteral("1\\n2\\r3\\t4");
    QTest::newRow("NUL") << QStringLiteral("1") + QChar(0) + QStringLiteral("2") << QStringLiteral("1\\x002");
    QTest::newRow("8-bit CSI, DEL") << QStringLiteral("1\u009b2J\u007f") << QStringLiteral("1\\x9b2J\\x7f");
    QTest::newRow("direction override") << QStringLiteral("1\u202e2") << QStringLiteral("1\\u202e2");
    QTest::newRow("placeholders") << QStringLiteral("%1 %2") << QStringLiteral("%1 %2");
    QTest::newRow("40 characters") << x39 + QStringLiteral("y") << x39 + QStringLiteral("y");
    QTest::newRow("41 characters") << x39 + QStringLiteral("yz") << x39 + QStringLiteral("y…");
    QTest::newRow("cut after a pair") << x39 + QStringLiteral("😀z") << x39 + QStringLiteral("😀…");
    QTest::newRow("escape past the cut") << x39 + QStringLiteral("y\x1b") << x39 + QStringLiteral("y…");
  }
  void cellsInMessages() {
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    TFreshState state;
    QString field = cell;
    const QByteArray csv = "Location,Frequency\r\n\"" + field.replace("\"", "\"\"").toUtf8() + "\",460\r\n";
    const TChannelListCheck check = CheckChannelList(csv, BlankImage(), 16, CurrentFrequencyLimits());
    QCOMPARE(check.Notes.size(), 1);
    QCOMPARE(check.Notes[0].Reason, QStringLiteral("\"%1\" is not a channel number 1 to 16").arg(shown));
    for (const QChar c : check.NoteLines(true))
      QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format, qPrintable(check.NoteLines(true)));
  }

  // A value a row gives that is exactly what the channel holds is kept as it is, with a warning
  // where the table would not take it typed; a value that changes the channel is checked as typed
  // (a receive frequency kept beyond the limits made the transmit frequency, here).
  void heldValues_data() {
    QTest::addColumn<QByteArray>("held");     // channel 1's record; empty: an empty channel
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<int>("kind");            // of the one note; -1: no note
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("record");   // what channel 1 becomes; empty: refused
    const QByteArray flags = "FM,,High,No,No,No";
    const QByteArray beyond = "00000070 00000070 FFFF FFFF EB 123456";
    QTest::newRow("beyond the model: kept") << beyond << Row(",0", NoTones, flags, "700") << int(TListNote::Warning)
        << "700.00000 MHz is beyond the model's limits 300.00000 - 650.00000 MHz; kept as the channel holds it" << beyond;
    QTest::newRow("beyond the model into an empty channel") << QByteArray() << Row(",0", NoTones, flags, "700")
        << int(TListNote::Refused) << "700 MHz is beyond the model's limits 300.00000 - 650.00000 MHz" << QByteArray();
    QTest::newRow("beyond the model, changed") << beyond << Row(",0", NoTones, flags, "710") << int(TListNote::Refused)
        << "710 MHz is beyond the model's limits" << QByteArray();
    QTest::newRow("kept receive made the transmit frequency") << QByteArray("00000070 00250146 FFFF FFFF EB 123456")
        << Row(",0", NoTones, flags, "700") << int(TListNote::Refused) << "700.00000 MHz is beyond the model's limits" << QByteArray();
    const QByteArray offRaster = "10030046 10030046 FFFF FFFF EB 123456";
    QTest::newRow("off the raster: kept") << offRaster << Row(",0", NoTones, flags, "460.0031") << int(TListNote::Warning)
        << "460.00310 MHz is off the channel raster; kept as the channel holds it" << offRaster;
    const QByteArray highTone = "00250146 00250146 FFFF 1234 EB 123456";
    QTest::newRow("tone above 290 Hz: kept") << highTone << Row(",0", "Tone,341.2,88.5,023,NN,023,Tone->Tone") << int(TListNote::Warning)
        << "341.2 Hz is outside the radio's tones, 30.0 - 290.0 Hz; kept as the channel holds it" << highTone;
    QTest::newRow("held tone given to the other side") << QByteArray("00250146 00250146 1234 FFFF EB 123456")
        << Row(",0", "TSQL,88.5,341.2,023,NN,023,Tone->Tone") << int(TListNote::Refused) << "341.2 Hz is outside the radio's tones" << QByteArray();
    const QByteArray hexCode = "00250146 00250146 AF80 AF80 EB 123456";
    QTest::newRow("DCS code not octal: kept") << hexCode << Row(",0", "DTCS,88.5,88.5,0AF,NN,0AF,Tone->Tone") << int(TListNote::Warning)
        << "\"0AF\" is not a DCS code; kept as the channel holds it" << hexCode;
    const QByteArray noTones = "00250146 00250146 00A0 12BC EB 123456";
    QTest::newRow("tone bytes that are no tone") << noTones << Row(",0", NoTones) << -1 << QString() << noTones;
    const QByteArray receiveOnly = "00250146 A0B1C2D3 FFFF 8508 EB 123456";
    QTest::newRow("transmit bytes that are no frequency") << receiveOnly << Row("off,0", "Tone,88.5,88.5,023,NN,023,") << -1 << QString() << receiveOnly;
    const QByteArray empty = "A0000000 00250146 1234 5678 EB 123456";
    QTest::newRow("no frequency for an empty channel") << empty << QByteArray("1,,,,,,,,,,,,,,,,\r\n") << -1 << QString() << empty;
  }
  void heldValues() {
    QFETCH(QByteArray, held);
    QFETCH(QByteArray, row);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(QByteArray, record);
    TFreshState state;
    TImage image = BlankImage();
    if (!held.isEmpty()) image.SetBytes(TChannelRecord::Offset(1), Hex(held));
    const TChannelListCheck check = CheckChannelList(Header + row, image, 16, CurrentFrequencyLimits());
    const QString notes = check.NoteLines(true) + '\n' + check.NoteLines(false);
    const auto note = std::find_if(check.Notes.begin(), check.Notes.end(), [&](const TListNote &n) { return int(n.Kind) == kind; });
    if (kind < 0) QVERIFY2(check.Notes.isEmpty(), qPrintable(notes));
    else QVERIFY2(note != check.Notes.end() && note->Reason.startsWith(reason), qPrintable(notes));
    QCOMPARE(check.Rows.size(), record.isEmpty() ? 0 : 1);
    if (!record.isEmpty()) {
      QCOMPARE(check.Rows[0].Changed, false);
      QCOMPARE(check.Rows[0].Record.toHex(), Hex(record).toHex());
    }
  }

  // A column the list lacks (another program's list has no BusyLock, Compander or Scrambler)
  // leaves a present channel's setting as it is.
  void missingColumnsKeepSettings() {
    TFreshState state;
    TImage image = BlankImage();
    const QByteArray held = Hex("00250146 00250146 FFFF FFFF 96 123456");   // NFM, skipped, low, the three on
    image.SetBytes(TChannelRecord::Offset(1), held);
    const TChannelListCheck check =
        CheckChannelList("Location,Frequency,Duplex,Offset\r\n1,460.125,,0\r\n", image, 16, CurrentFrequencyLimits());
    QCOMPARE(check.Rows.size(), 1);
    QCOMPARE(check.Rows[0].Record.toHex(), held.toHex());
  }

  // Export → import into the image it came from changes no byte, for images no editor would
  // make: frequencies anywhere in 0 - 999.99999 MHz, off the raster; transmit bytes that are no
  // frequency; tone bytes of every kind (beyond 290 Hz, DCS codes that are not octal, no tone).
  void oddImagesRoundTrip() {
    TFreshState state;
    QRandomGenerator random(6405);
    const auto bcd = [](quint32 units) {
      QByteArray b(4, '\0');
      for (int i = 0; i < 4; ++i, units /= 100) b[i] = char((units % 100 / 10) << 4 | units % 10);
      return b;
    };
    const auto frequency = [&](quint32 near) -> QByteArray {
      switch (random.bounded(5)) {
      case 0: return bcd(random.bounded(100000000u));                         // anywhere, beyond the limits too
      case 1: return bcd(45000000 + 625 * random.bounded(3200u));             // in the band, on the raster
      case 2: return bcd(near + random.bounded(1000000u) - 500000);           // an offset, off the raster
      case 3: return bcd(near);
      default: return bcd(random.generate()).replace(random.bounded(4), 1, "\xA5");   // no frequency
      }
    };
    const auto tone = [&]() -> QByteArray {
      const quint32 r = random.generate();
      switch (random.bounded(5)) {
      case 0: return QByteArray(2, char(0xFF));
      case 1: return bcd(r % 10000).left(2);                                  // 0.0 - 999.9 Hz
      case 2: return QByteArray(1, char(r)) + char(0x80 | (r >> 8 & 0x4F));   // DCS, any digits
      default: return QByteArray(1, char(r)) + char(r >> 8);                  // anything
      }
    };
    int kept = 0;
    for (int n = 0; n < 300; ++n) {
      TImage image = BlankImage();
      for (int c = 1; c <= 16; ++c) {
        const quint32 rxUnits = random.bounded(100000000u);
        const QByteArray rx = random.bounded(8) == 0 ? frequency(rxUnits) : bcd(rxUnits);
        QByteArray record = rx + frequency(rxUnits) + tone() + tone();
        for (int i = 0; i < 4; ++i) record += char(random.bounded(256));
        image.SetBytes(TChannelRecord::Offset(c), record);
      }
      const QByteArray csv = ExportChannelList(image, 16);
      const TChannelListCheck check = CheckChannelList(csv, image, 16, CurrentFrequencyLimits());
      QVERIFY2(check.FileError.isEmpty(), qPrintable(check.FileError));
      for (const TListNote &note : check.Notes) {
        QVERIFY2(note.Kind == TListNote::Warning, qPrintable(QStringLiteral("%1\n%2").arg(note.Text(), QString::fromUtf8(csv))));
        kept += note.Reason.endsWith(QLatin1String("kept as the channel holds it")) ? 1 : 0;
      }
      TImage back = image;
      QVERIFY(ApplyChannelList(back, check, 16, true, false).Applied);
      for (int c = 1; c <= 16; ++c) QCOMPARE(Record(back, c).toHex(' '), Record(image, c).toHex(' '));
      QCOMPARE(back.Bytes(0, Layout::ImageSize), image.Bytes(0, Layout::ImageSize));
    }
    QVERIFY2(kept > 1000, qPrintable(QString::number(kept)));   // the corpus is odd indeed
  }

  // However long a list, only its first hundred refused rows are named, the others counted; a
  // header and rows behind thousands of empty columns and blank lines still line up.
  void longLists() {
    TFreshState state;
    QByteArray csv = Header;
    for (int i = 0; i < 150; ++i) csv += "17,460\r\n";
    csv += QByteArray(5000, '\n') + "3,461\r\n";
    TChannelListCheck check = CheckChannelList(csv, BlankImage(), 16, CurrentFrequencyLimits());
    QCOMPARE(check.RefusedCount(), 150);
    QCOMPARE(check.Notes.size(), 100);
    QCOMPARE(check.Notes.last().Line, 101);
    QCOMPARE(check.NoteLines(true).split('\n').last(), QStringLiteral("and 50 more refused rows, not named"));
    QCOMPARE(check.Rows.size(), 1);
    QCOMPARE(check.Rows[0].Line, 5152);

    const QByteArray pad(3000, ',');
    csv = pad + "Frequency,Location\r\n\r\n" + pad + "462.5,4\r\n";
    check = CheckChannelList(csv, BlankImage(), 16, CurrentFrequencyLimits());
    QVERIFY(check.Notes.isEmpty());
    QCOMPARE(check.Rows.size(), 1);
    QCOMPARE(check.Rows[0].Channel, 4);
    QCOMPARE(check.Rows[0].Line, 3);
  }

  // The paste takes a list file's size limit, counted in UTF-8 bytes.
  void pasteSizeLimit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    const QString list = QStringLiteral("Frequency,Name\n460.125,");
    const qsizetype room = MaxChannelListSize - list.size() - 1;
    QTest::newRow("at the limit") << list + QString(room, QLatin1Char('a')) + '\n' << true;
    QTest::newRow("a byte over") << list + QString(room + 1, QLatin1Char('a')) + '\n' << false;
    QTest::newRow("over in UTF-8") << list + QString(room / 2 + 1, QChar(0xE9)) + '\n' << false;
  }
  void pasteSizeLimit() {
    QFETCH(QString, text);
    QFETCH(bool, taken);
    TFreshState state;
    const TChannelListCheck check = CheckPastedChannels(text, BlankImage(), 1, 16, CurrentFrequencyLimits());
    QCOMPARE(check.FileError.isEmpty(), taken);
    QCOMPARE(check.Rows.size(), taken ? 1 : 0);
    if (!taken) QVERIFY2(check.FileError.contains(QLatin1String("larger than a channel list may be")), qPrintable(check.FileError));
  }

  void unreadableFiles_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray("\r\n\r\n") << "the file holds no channel list";
    QTest::newRow("no Location") << QByteArray("Channel,Frequency\r\n1,460\r\n") << "line 1: the header row has no column Location";
    QTest::newRow("open quote") << QByteArray("Location,Frequency\r\n1,\"460\r\n2,461\r\n") << "line 2: a quoted field is not closed";
    QTest::newRow("not UTF-8 after a UTF-8 mark") << QByteArray("\xEF\xBB\xBFLocation,Frequency,Name\r\n1,460,\xFF\r\n") << "the file is not UTF-8 text";
    QTest::newRow("UTF-16 cut in a character") << QByteArray("\xFF\xFEL\0o\0c", 7) << "the file is not UTF-16 text";
    QTest::newRow(".xlsx, .ods: a ZIP archive") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10) << "it is a spreadsheet file, not text: save it as CSV first";
    QTest::newRow("';' list without Location") << QByteArray("Channel;Frequency\r\n1;460\r\n") << "line 1: the header row has no column Location";
  }
  void unreadableFiles() {
    QFETCH(QByteArray, csv);
    TFreshState state;
    TImage image = BlankImage();
    const TChannelListCheck check = CheckChannelList(csv, image, 16, CurrentFrequencyLimits());
    QTEST(check.FileError, "error");
    QVERIFY(!ApplyChannelList(image, check, 16, true, true).Applied);
    QCOMPARE(image.Bytes(0, Layout::ImageSize), BlankImage().Bytes(0, Layout::ImageSize));
  }
};

QTEST_GUILESS_MAIN(TestChannelList)
#include "tst_channellist.moc"
