// Memory image routines, channel records and the data file.
#include "TestSupport.h"
#include "core/AppImage.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/FunctionSettings.h"
#include <QFile>
#include <QtTest>
#include <QDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Lines whose trimmed text starts with # are dropped and fromHex skips non-hex characters such as
// spaces; a missing file yields an empty array, which the 448-byte size check catches.
QByteArray ReadHexFixture(const QString &name) {
  QFile f(QStringLiteral(ZL_TEST_DATA "/") + name);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray hex;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (!line.trimmed().startsWith('#')) hex += line;
  return QByteArray::fromHex(hex);
}
TImage &Img() { return AppState.Image; }
QByteArray Record(const TImage &image, int n) { return image.Bytes(TChannelRecord::Offset(n), TChannelRecord::Size); }
// A new image of the UHF model, as File New makes it.
TImage NewUhfImage() {
  TImage image;
  // The fixed write time keeps the write-time bytes, and with them a saved file, the same on every
  // run.
  NewImage(image, QStringLiteral("6405"), 0xF4, QStringLiteral("2026-05-09 08:07:06"));
  return image;
}
}

class TestImage : public QObject {
  Q_OBJECT
private slots:
  void blankImage() {
    TFreshState state(false);
    Img().Fill(432, 16, 0x5A);   // bytes 432-447 are left alone
    // The records become empty, the first 16 bytes and byte 316 0xFF, and the header at 336 holds
    // P, model 6405 and band code F4 at 341.
    StartWithBlankImage();
    for (int n = 1; n <= 16; ++n) QVERIFY(!ReadChannel(n).Present);
    QCOMPARE(Img().Bytes(0, 16), QByteArray(16, char(0xFF)));
    QCOMPARE(Img().Byte(316), quint8(0xFF));
    QCOMPARE(Img().Bytes(336, 8), QByteArray("P6405\xF4\0\0", 8));
    QCOMPARE(Img().Bytes(432, 16), QByteArray(16, char(0x5A)));
    QCOMPARE(WriteTimeText(), QString("2026-05-09 08:07:06"));
    QVERIFY(!AppState.NewPassword);
  }

  void writeTimeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The year takes two bytes, lowest first (EA 07 is 0x07EA, 2026), then month, day, hour,
    // minute and second one byte each.
    QTest::newRow("2026") << QByteArray::fromHex("EA070509080706") << "2026-05-09 08:07:06";
    QTest::newRow("2024") << QByteArray::fromHex("E8070511090307") << "2024-05-17 09:03:07";
    // Blank bytes are printed as raw numbers; the text is not checked for a valid date.
    QTest::newRow("blank") << QByteArray::fromHex("FFFFFFFFFFFFFF") << "65535-255-255 255:255:255";
  }
  void writeTimeText() {
    QFETCH(QByteArray, bytes);
    TImage image = NewUhfImage();
    image.SetBytes(Layout::WriteTime, bytes);
    QTEST(WriteTimeText(image), "text");
  }

  void fixImage_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Some bytes keep only bit 0, some reset out-of-range values (308: 9 becomes 4, 8 stays), 316
    // checks each nibble alone (0x52 keeps its 2) and 314, 319 and 320 stay.
    QTest::newRow("304 bit 0 only") << 304 << 0xFF << 0x01;
    QTest::newRow("307 bit 0 only") << 307 << 0x02 << 0x00;
    QTest::newRow("308 above 8") << 308 << 9 << 4;
    QTest::newRow("308 at 8") << 308 << 8 << 8;
    QTest::newRow("313 bit 0 only") << 313 << 0xFE << 0x00;
    QTest::newRow("314 untouched") << 314 << 0x77 << 0x77;
    QTest::newRow("316 both nibbles") << 316 << 0x3F << 0x00;
    QTest::newRow("316 in range") << 316 << 0x21 << 0x21;
    QTest::newRow("316 high nibble") << 316 << 0x52 << 0x02;
    QTest::newRow("317 above 2") << 317 << 3 << 0;
    QTest::newRow("318 above 4") << 318 << 5 << 4;
    QTest::newRow("319 untouched") << 319 << 0xFF << 0xFF;
    QTest::newRow("320 untouched") << 320 << 0xFE << 0xFE;
    QTest::newRow("321 above 9") << 321 << 10 << 5;
    QTest::newRow("322 above 3") << 322 << 4 << 1;
    QTest::newRow("323 above 30") << 323 << 31 << 6;
    QTest::newRow("323 at 30") << 323 << 30 << 30;
    // The band code at 341 is rewritten from FixImage's second argument.
    QTest::newRow("band code put back") << 341 << 0x12 << 0xF4;
  }
  void fixImage() {
    QFETCH(int, offset);
    QFETCH(int, before);
    TImage image = NewUhfImage();
    image.SetByte(offset, quint8(before));
    FixImage(image, 0xF4);
    QTEST(int(image.Byte(offset)), "after");
  }

  void readChannel() {
    TImage image = NewUhfImage();
    // A record holds rx 4 bytes, tx 4, rx tone 2, tx tone 2, a flags byte and 3 more bytes, 16 in
    // all.
    image.SetBytes(TChannelRecord::Offset(1), QByteArray::fromHex("00250146 FFFFFFFF 8508 2380 F5 FFFFFF"));
    TChannel ch = ReadChannel(image, 1);
    QVERIFY(ch.Present);
    QCOMPARE(ch.Rx, 460.125);
    // A blank tx reads as -1.
    QCOMPARE(ch.Tx, -1.0);
    QCOMPARE(ch.RxTone, QString("88.5"));
    QCOMPARE(ch.TxTone, QString("D023N"));
    const int flags[7] = {1, 0, 1, 0, 1, 1, 1};   // 0xF5, bits 0..6
    // ChannelFlags ties each bit to a TChannel member; entries without a Member are skipped, and
    // each member must equal its bit of 0xF5.
    for (const TChannelFlag &f : ChannelFlags)
      if (f.Member) QCOMPARE(int(ch.*f.Member), flags[f.Bit]);
    QVERIFY(ch.BusyLockOff && !ch.HighPower && ch.Narrow && ch.ScanOff);
    // An empty record reads as empty whatever its other bytes hold.
    image.SetBytes(TChannelRecord::Offset(16), QByteArray::fromHex("0025014F 00250146 8508 2380 00 000000"));
    // The rx bytes end in an F nibble, which is no decimal digit, so the record counts as absent
    // though its tx and tones are valid.
    QVERIFY(!ReadChannel(image, 16).Present);
    // Offset(n) is 32 + 16 × (n − 1), so channel 16 starts at 272 and ends at 287.
    QCOMPARE(TChannelRecord::Offset(16), 272);
  }

  void writeChannelField_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("record");
    const QByteArray full = QByteArray::fromHex("00250146 00250146 8508 2380 FB 123456");
    QTest::newRow("rx freq") << int(RxFreq) << "146.52000" << QByteArray::fromHex("00206514 00250146 8508 2380 FB 123456");
    // An empty rx turns all 16 bytes to 0xFF, the flags and last three bytes included.
    QTest::newRow("empty rx blanks record") << int(RxFreq) << "" << QByteArray(16, char(0xFF));
    // An empty tx blanks the tx tone as well.
    QTest::newRow("empty tx takes tx tone") << int(TxFreq) << "" << QByteArray::fromHex("00250146 FFFFFFFF 8508 FFFF FB 123456");
    QTest::newRow("rx tone none") << int(RxTone) << "" << QByteArray::fromHex("00250146 00250146 FFFF 2380 FB 123456");
    QTest::newRow("tx tone DCS I") << int(TxTone) << "D754I" << QByteArray::fromHex("00250146 00250146 8508 54C7 FB 123456");
    // Busy lock is bit 0: setting it on 0xFB changes nothing, and clearing it gives 0xFA.
    QTest::newRow("busy lock set") << int(BusyLockBit) << "1" << full;
    QTest::newRow("busy lock clear") << int(BusyLockBit) << "0" << QByteArray::fromHex("00250146 00250146 8508 2380 FA 123456");
    // Narrow sets bit 2 (FB to FF); scan on clears bit 4 (FB to EB).
    QTest::newRow("narrow") << int(NarrowBit) << "1" << QByteArray::fromHex("00250146 00250146 8508 2380 FF 123456");
    QTest::newRow("scan on") << int(ScanOffBit) << "0" << QByteArray::fromHex("00250146 00250146 8508 2380 EB 123456");
    // Any text other than exactly 1 counts as 0, so "1 " clears bit 7: FB to 7B.
    QTest::newRow("not exactly 1") << int(WhisperOffBit) << "1 " << QByteArray::fromHex("00250146 00250146 8508 2380 7B 123456");
  }
  void writeChannelField() {
    QFETCH(int, field);
    QFETCH(QString, text);
    TImage image = NewUhfImage();
    image.SetBytes(TChannelRecord::Offset(3), QByteArray::fromHex("00250146 00250146 8508 2380 FB 123456"));
    // The neighbouring records are kept to catch a write that strays outside record 3's 16 bytes.
    const QByteArray before2 = Record(image, 2), before4 = Record(image, 4);
    QVERIFY(WriteChannelField(image, 3, TChannelField(field), text));
    QTEST(Record(image, 3), "record");
    QCOMPARE(Record(image, 2), before2);   // neighbours untouched
    QCOMPARE(Record(image, 4), before4);
  }

  void writeChannelFieldRefusesGarbage() {
    TImage image = NewUhfImage();
    const TImage before = image;
    // Garbage returns false, and the whole image is compared to show that no byte moved.
    QVERIFY(!WriteChannelField(image, 1, RxFreq, "12x"));
    QVERIFY(!WriteChannelField(image, 1, RxTone, "abc"));
    QVERIFY(image == before);
  }

  void imageAccessIsBoundsChecked() {
    TImage image;
    // Valid offsets run from 0 to 447; 9 bytes at 440 would end at 448, so the write throws.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, image.Byte(448));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, image.SetBytes(440, QByteArray(9, 0)));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, image.Byte(-1));
  }

  // A channel number outside the model's channels never reaches the bytes around the records.
  void recordOffsets_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("count");    // the model's channels
    QTest::addColumn<int>("offset");   // -1: refused
    QTest::newRow("first") << 1 << 16 << 32;
    QTest::newRow("last") << 16 << 16 << 272;
    // Channel 0 would map to offset 16 and 17 to 288, both outside the records.
    QTest::newRow("0: the password bytes") << 0 << 16 << -1;
    QTest::newRow("17: the settings after the records") << 17 << 16 << -1;
    QTest::newRow("negative") << -1 << 16 << -1;
    QTest::newRow("beyond a smaller model") << 9 << 8 << -1;
    // A count of 20 exceeds the 16 records the image holds, so 17 is still refused.
    QTest::newRow("more than the image holds") << 17 << 20 << -1;
  }
  void recordOffsets() {
    QFETCH(int, channel);
    QFETCH(int, count);
    QFETCH(int, offset);
    // A refusal is an out_of_range exception, not a special offset.
    if (offset < 0) QVERIFY_THROWS_EXCEPTION(std::out_of_range, TChannelRecord::Offset(channel, count));
    else QCOMPARE(TChannelRecord::Offset(channel, count), offset);
  }

  void functionSettingTexts() {
    TFreshState state;   // the Opened and Closed texts
    TImage image = NewUhfImage();
    QString rows;
    for (const auto &s : FunctionSettings())
      if (!s.Hidden) rows += s.Caption + '=' + SettingValueText(s, image) + ';';
    QCOMPARE(rows, QString("Side Key=Monmome;VOX Function=Closed;VOX Gain Level=5;VOX Inhibit OnReceive=Opened;"
                           "Squelch level=5;TX Time Out=180;Voice=On;Voice Annunciation=Chinese;Scan=Off;"
                           "FM Function=Turn on;Incept Alarm=Off;Epilogue=Type-1;Battery Save=1:4;"
                           "Clew Voice=Opened;High Vol Inhibit Tx=Opened;Low Vol Inhibit Tx=Opened;"));
    image.SetByte(TFunctionByte::TxTimeout, 20);   // beyond the list
    // A value past its list has an empty text.
    QCOMPARE(SettingValueText(*FindFunctionSetting("cbTxTimeout"), image), QString());
    image.SetByte(TFunctionByte::HighVolInhibit, 2);   // only exactly 1 is ticked
    QCOMPARE(SettingValueText(*FindFunctionSetting("cbVolhigh"), image), QString("Closed"));
  }

  // The file a fresh program saves, byte for byte against the documented layout.
  void blankDataFileLayout() {
    TFreshState state;
    const QByteArray expected = ReadHexFixture("blank-uhf.hex");
    QCOMPARE(expected.size(), 448);
    QVERIFY(AppState.Document.SaveTo(state.Path("blank.dat"), nullptr));
    // Both sides are compared as spaced hex so that a failure shows which byte differs.
    QCOMPARE(ReadFile(state.Path("blank.dat")).toHex(' '), expected.toHex(' '));
  }

  void bandDigits_data() {
    QTest::addColumn<QString>("band");
    QTest::addColumn<QByteArray>("digits");
    // File bytes 5 to 7 hold the band edges as six decimal digits, each padded to three: 27 - 72
    // becomes 02 70 72, and spaces in the band text are ignored.
    QTest::newRow("136 - 174") << "136 - 174MHz" << QByteArray::fromHex("136174");
    QTest::newRow("27 - 72") << " 27 -  72MHz" << QByteArray::fromHex("027072");
    QTest::newRow("400 - 470") << "400 - 470MHz" << QByteArray::fromHex("400470");
  }
  void bandDigits() {
    TFreshState state;
    QFETCH(QString, band);
    ParseBand(band);
    // FileBytes is the whole file as it would be saved, header included.
    QTEST(AppState.Document.FileBytes().mid(5, 3), "digits");
  }

  void saveThenOpenRoundTrip() {
    TFreshState state;
    SelectModel(BandTable.CodeOf("136 - 174MHz"), true);
    NewImage();
    WriteChannelField(5, RxFreq, "146.52000");
    Img().SetText(Layout::Serial, 16, "AB12");
    // Bytes 432 to 447 get their own offsets as values (0xB0 to 0xBF), so the tail is checked byte
    // for byte.
    for (int i = 432; i < 448; ++i) Img().SetByte(i, quint8(i));
    Img().SetText(Layout::Password, 8, "secret");
    AppState.Document.ReplaceImage(AppState.Image, true);
    FixImage();   // what an open does to the bytes; a blank byte 316 would come back as 0x00
    // Bytes 16 to 447 are kept; of the first 16, only the first 8 are checked, against the file's
    // header below.
    const QByteArray saved = Img().Bytes(16, 432);
    QVERIFY(AppState.Document.SaveTo(state.Path("r.dat"), nullptr));
    QVERIFY(!AppState.Modified);

    StartWithBlankImage();   // back to UHF, then open the VHF file
    AppState.Document.ReplaceImage(AppState.Image, true);
    QString error;
    QCOMPARE(AppState.Document.Open(state.Path("r.dat"), &error), TOpenResult::Ok);
    // After the open the model and band come from the file, not from the UHF state before it.
    QCOMPARE(Img().Bytes(16, 432), saved);
    QCOMPARE(Img().Bytes(0, 8), ReadFile(state.Path("r.dat")).left(8));
    QCOMPARE(AppState.ModelCode, QString("5405"));
    QCOMPARE(AppState.BandName, QString("136 - 174MHz"));
    QCOMPARE(AppState.BandLow, 136.0);
    QVERIFY(!AppState.Modified);
    // The file date is the write time to the minute.
    QCOMPARE(AppState.FileDate, QString("2026-05-09 08:07"));
  }

  // Byte 341 names the model, whatever the header's model code says.
  void openFollowsBandCode() {
    TFreshState state;
    QByteArray file = AppState.Document.FileBytes();   // UHF header
    // File offsets equal image offsets (file[32] is image byte 32 below), so 341 is the band code.
    file[341] = char(0xF0);              // VHF band code
    WriteFile(state.Path("x.dat"), file);
    QCOMPARE(AppState.Document.Open(state.Path("x.dat"), nullptr), TOpenResult::Ok);
    QCOMPARE(AppState.ModelCode, QString("5405"));
    // Band code F0 selects model 5405 with band 150 - 174 MHz, over the header's 6405.
    QCOMPARE(AppState.BandName, QString("150 - 174MHz"));
  }

  // Every refusal leaves the document as it was: image, model, band edges, file date, Modified.
  void openRefusals_data() {
    QTest::addColumn<QString>("kind");       // what stands at the path: file, none, fifo, folder
    QTest::addColumn<QByteArray>("file");    // the file's bytes
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");    // "@" stands for the path
    // The fresh state supplies good, a complete valid file of the blank document.
    TFreshState state;
    const QByteArray good = AppState.Document.FileBytes();
    const QString file = QStringLiteral("file");
    QTest::newRow("missing") << "none" << QByteArray() << int(TOpenResult::CannotOpen)
                             << "Cannot open \"@\": No such file";
    // A short file used to fill the image as far as it went, the rest kept from the previous
    // document, and a write then took that mixture to the radio.
    QTest::newRow("empty") << file << QByteArray() << int(TOpenResult::TooShort)
                           << "Cannot open \"@\": it is 0 bytes, a data file has 448.";
    QTest::newRow("header cut") << file << good.left(15) << int(TOpenResult::TooShort)
                                << "Cannot open \"@\": it is 15 bytes, a data file has 448.";
    QTest::newRow("100 bytes") << file << good.left(100) << int(TOpenResult::TooShort)
                               << "Cannot open \"@\": it is 100 bytes, a data file has 448.";
    QTest::newRow("one byte short") << file << good.left(447) << int(TOpenResult::TooShort)
                                    << "Cannot open \"@\": it is 447 bytes, a data file has 448.";
    // Reading a FIFO would wait for a writer for ever.
    QTest::newRow("fifo") << "fifo" << QByteArray() << int(TOpenResult::NotRegular)
                          << "Cannot open \"@\": it is a FIFO, not a regular file.";
    QTest::newRow("folder") << "folder" << QByteArray() << int(TOpenResult::NotRegular)
                            << "Cannot open \"@\": it is a folder, not a regular file.";
    QByteArray bad = good;
    // Byte 6 lies inside the band digits at bytes 5 to 7, and 0x4A holds an A nibble, no decimal
    // digit.
    bad[6] = char(0x4A);
    QTest::newRow("band digits") << file << bad << int(TOpenResult::BadBand) << "band digits";
    QByteArray model = good;
    // Bytes 1 to 4 hold the model code.
    model.replace(1, 4, "9999");
    QTest::newRow("unknown model") << file << model << int(TOpenResult::UnknownModel) << "Model Type Wrong.";
  }
  void openRefusals() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    TFreshState state;
    // The document is made to differ from blank, with Modified set and a file date, so each check
    // below can tell whether a refused open touched it.
    WriteChannelField(1, RxFreq, "460.00000");
    AppState.Document.ReplaceImage(AppState.Image, true);
    AppState.FileDate = QStringLiteral("2020-01-02 03:04");
    const TImage before = Img();
    const QString path = state.Path("f.dat");
    if (kind == "file") WriteFile(path, file);
    // mkfifo makes a named pipe at the path.
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (kind == "folder") QVERIFY(QDir().mkdir(path));
    QString error;
    QTEST(int(AppState.Document.Open(path, &error)), "result");
    // The @ in the fetched message is replaced by the path before the check, and the whole error
    // is printed on failure.
    QVERIFY2(error.contains(message.replace('@', path)), qPrintable(error));
    QVERIFY(Img() == before);
    QVERIFY(AppState.Modified);
    QCOMPARE(AppState.ModelCode, QString("6405"));
    QCOMPARE(AppState.BandName, QString("450 - 470MHz"));
    QCOMPARE(AppState.BandLow, 450.0);
    QCOMPARE(AppState.BandHigh, 470.0);
    QCOMPARE(AppState.FileDate, QString("2020-01-02 03:04"));
  }

  // Bytes after the 448th are ignored.
  void openIgnoresBytesAfterTheImage() {
    TFreshState state;
    // A separate TDocument, not AppState's.
    TDocument doc;
    doc.Image = NewUhfImage();
    QByteArray file = doc.FileBytes();
    file[32] = 0x00;     // image 32: channel 1, byte 0
    file[447] = 0x5A;    // the image's last byte
    // 100 bytes of 0x42 follow a full 448-byte file.
    WriteFile(state.Path("long.dat"), file + QByteArray(100, 0x42));
    QCOMPARE(doc.Open(state.Path("long.dat"), nullptr), TOpenResult::Ok);
    QCOMPARE(doc.Image.Byte(32), quint8(0x00));
    QCOMPARE(doc.Image.Byte(447), quint8(0x5A));
  }

  // Saving replaces regular files only; a link to one is followed and stays a link.
  void saveTargets_data() {
    QTest::addColumn<QString>("kind");   // what stands at the path
    QTest::addColumn<QString>("reason");   // empty: saved
    QTest::newRow("regular file") << "file" << "";
    QTest::newRow("link to a regular file") << "link" << "";
    QTest::newRow("fifo") << "fifo" << "it is a FIFO, not a regular file";
    QTest::newRow("link to a fifo") << "link to fifo" << "it is a FIFO, not a regular file";
    QTest::newRow("folder") << "folder" << "it is a folder, not a regular file";
  }
  void saveTargets() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TFreshState state;
    const QString path = state.Path("target.dat"), other = state.Path("other");
    const QByteArray name = QFile::encodeName(path), otherName = QFile::encodeName(other);
    if (kind == "file") WriteFile(path, "old");
    if (kind == "link") WriteFile(other, "old");
    if (kind == "fifo") QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    if (kind == "link to fifo") QCOMPARE(::mkfifo(otherName.constData(), 0600), 0);
    // For both link kinds a symbolic link at path points to other, which holds a file or a FIFO.
    if (kind.startsWith("link")) QVERIFY(QFile::link(other, path));
    if (kind == "folder") QVERIFY(QDir().mkdir(path));
    // lstat does not follow links, so the kind of the path itself is compared before and after
    // saving.
    struct stat before{};
    QCOMPARE(::lstat(name.constData(), &before), 0);
    TDocument doc;
    doc.Image = NewUhfImage();
    doc.ReplaceImage(doc.Image, true);
    QString error;
    const bool saved = doc.SaveTo(path, &error);
    struct stat after{};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);   // still a link, FIFO or folder
    if (reason.isEmpty()) {
      QVERIFY2(saved, qPrintable(error));
      // A save through a link writes the 448 bytes to the file it points to, read here through the
      // link; Modified is cleared only on success.
      QCOMPARE(ReadFile(path).size(), 448);
      QVERIFY(!doc.Modified);
    } else {
      QVERIFY(!saved);
      // A refused save names the path and the reason and leaves Modified set.
      QCOMPARE(error, QStringLiteral("Cannot save \"%1\": %2; it is left as it is").arg(path, reason));
      QVERIFY(doc.Modified);
    }
  }

  // The disk refuses the write half way (a file size limit below 448 bytes): the old file stays whole.
  void failedSaveKeepsTheOldFile() {
    TFreshState state;
    const QString path = state.Path("keep.dat");
    WriteFile(path, "old contents");
    TDocument doc;
    doc.Image = NewUhfImage();
    doc.ReplaceImage(doc.Image, true);
    QString error;
    rlimit old{};
    // The file size limit drops to 100 bytes for this process, and SIGXFSZ is ignored so that a
    // write past the limit returns an error instead of ending the process.
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = doc.SaveTo(path, &error);
    // The limit and the handler are restored before any check, since a failing QVERIFY returns
    // from the function and would leave them in force.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    QVERIFY(!saved);
    QVERIFY(error.contains(path));
    // The old contents survive byte for byte, and Modified stays set.
    QCOMPARE(ReadFile(path), QByteArray("old contents"));
    QVERIFY(doc.Modified);
  }

  void saveToMissingDirectoryFails() {
    TFreshState state;
    TDocument doc;
    doc.Image = NewUhfImage();
    doc.ReplaceImage(doc.Image, true);
    QString error;
    // A path through folders that do not exist fails with a message and leaves Modified set.
    QVERIFY(!doc.SaveTo(state.Path("no/such/dir/x.dat"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(doc.Modified);
  }
};

QTEST_GUILESS_MAIN(TestImage)
#include "tst_image.moc"
