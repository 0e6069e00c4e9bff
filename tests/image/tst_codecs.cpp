// Frequency and tone codecs, the raster, the frequency check and tone normalisation.
#include "TestSupport.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "image/Codecs.h"
#include <QtTest>

// Registers TBcd4 with Qt's meta-type system so it can travel in a QVariant, as QTest data and
// comparisons require.
Q_DECLARE_METATYPE(TBcd4)

class TestCodecs : public QObject {
  Q_OBJECT
private slots:
  void freqToBcd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");   // empty: refused
    // Two decimal digits per byte, lowest pair first: 460.125 is 460.12500 in eight digits, pairs
    // 46 01 25 00 from the last byte, stored as 00 25 01 46.
    QTest::newRow("460.125") << "460.125" << QByteArray::fromHex("00250146");
    QTest::newRow("with unit") << "460.125MHz" << QByteArray::fromHex("00250146");
    QTest::newRow("146.52") << "146.52000" << QByteArray::fromHex("00206514");
    // Eight digits leave five after the point, so 146.520004 rounds to 146.52000 and gives the
    // bytes of the row above.
    QTest::newRow("rounds to 10 Hz") << "146.520004" << QByteArray::fromHex("00206514");
    // An empty text, or one holding only the unit, is a blank field of four 0xFF bytes, not a
    // refusal.
    QTest::newRow("empty is blank") << "" << QByteArray::fromHex("FFFFFFFF");
    QTest::newRow("only unit is blank") << "MHz" << QByteArray::fromHex("FFFFFFFF");
    QTest::newRow("not a number") << "abc" << QByteArray();
    // 1000 needs four digits before the point, and only three fit.
    QTest::newRow("1000 MHz does not fit") << "1000" << QByteArray();
    QTest::newRow("negative") << "-1" << QByteArray();
  }
  void freqToBcd() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const auto bcd = FreqToBcd(text);
    // An empty expected array stands for a refused text, so has_value must be false exactly then.
    QCOMPARE(bcd.has_value(), !bytes.isEmpty());
    if (bcd) QCOMPARE(QByteArray(reinterpret_cast<const char *>(bcd->data()), 4), bytes);
  }

  void bcdToFreq_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("mhz");   // -1: no frequency
    QTest::newRow("460.125") << QByteArray::fromHex("00250146") << 460.125;
    // An A nibble is no decimal digit, so there is no frequency; all-FF is blank likewise, while
    // all zeros decode to 0 MHz.
    QTest::newRow("hex nibble") << QByteArray::fromHex("0025014A") << -1.0;
    QTest::newRow("blank") << QByteArray::fromHex("FFFFFFFF") << -1.0;
    QTest::newRow("zero is a frequency") << QByteArray::fromHex("00000000") << 0.0;
  }
  void bcdToFreq() {
    QFETCH(QByteArray, bytes);
    QFETCH(double, mhz);
    // The four bytes are passed in record order, lowest digit pair first.
    const auto f = BcdToFreq(quint8(bytes[0]), quint8(bytes[1]), quint8(bytes[2]), quint8(bytes[3]));
    QCOMPARE(f.has_value(), mhz >= 0);
    if (f) QCOMPARE(*f, mhz);
  }

  void tones_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("back");   // what the bytes decode to
    // Tones are two BCD bytes, lowest first: 88.5 has the digits 08 85 and is stored as 85 08.
    QTest::newRow("88.5") << "88.5" << QByteArray::fromHex("8508") << "88.5";
    QTest::newRow("100.0") << "100.0" << QByteArray::fromHex("0010") << "100.0";
    QTest::newRow("250.3") << "250.3" << QByteArray::fromHex("0325") << "250.3";
    QTest::newRow("67.0") << "67.0" << QByteArray::fromHex("7006") << "67.0";
    QTest::newRow("254.1") << "254.1" << QByteArray::fromHex("4125") << "254.1";
    QTest::newRow("with unit") << "88.5Hz" << QByteArray::fromHex("8508") << "88.5";
    QTest::newRow("D023N") << "D023N" << QByteArray::fromHex("2380") << "D023N";
    // Lower-case letters are accepted but decode back in upper case.
    QTest::newRow("D023n") << "D023n" << QByteArray::fromHex("2380") << "D023N";
    QTest::newRow("d023n") << "d023n" << QByteArray::fromHex("2380") << "D023N";
    QTest::newRow("d754i") << "d754i" << QByteArray::fromHex("54C7") << "D754I";
    QTest::newRow("D023I") << "D023I" << QByteArray::fromHex("23C0") << "D023I";
    QTest::newRow("D754I") << "D754I" << QByteArray::fromHex("54C7") << "D754I";
    QTest::newRow("none") << "" << QByteArray::fromHex("FFFF") << "";
  }
  void tones() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const auto t = ToneToBytes(text);
    QVERIFY(t.has_value());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(t->data()), 2), bytes);
    // QTEST compares against the back column, so lower-case input is checked against its
    // upper-case round trip.
    QTEST(BytesToTone(quint8(bytes[0]), quint8(bytes[1])), "back");
  }

  void bytesToToneOddBytes() {
    // 0xFF in a digit byte is no decimal digit, so the result is no tone text.
    QCOMPARE(BytesToTone(0xFF, 0x08), QString());   // hex digits in a CTCSS tone: none
    QCOMPARE(BytesToTone(0x23, 0x80), QString("D023N"));
    // Refused are a code with only two digits, a polarity other than N or I, and text that is
    // neither a number nor a code.
    QVERIFY(!ToneToBytes("D02").has_value());
    QVERIFY(!ToneToBytes("D023X").has_value());
    QVERIFY(!ToneToBytes("x").has_value());
  }

  void snap_data() {
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    // Each value snaps to a 5 kHz or 6.25 kHz step, e.g. 146.513 down to 146.51, 146.5175 to
    // 146.5125 and 460.0115 to 460.00625.
    QTest::newRow("on 5k") << 146.51 << 146.51;
    QTest::newRow("on 6.25k") << 146.5125 << 146.5125;
    QTest::newRow("00 digits use 5k") << 146.513 << 146.51;
    QTest::newRow("down to 6.25k") << 146.5175 << 146.5125;
    QTest::newRow("450.0031") << 450.0031 << 450.0;
    QTest::newRow("460.0110") << 460.0110 << 460.0100;
    QTest::newRow("460.0115") << 460.0115 << 460.00625;
    QTest::newRow("460.0125") << 460.0125 << 460.0125;
    QTest::newRow("460.0031") << 460.0031 << 460.0;
  }
  void snap() {
    QFETCH(double, in);
    QFETCH(double, out);
    // Both sides go through FreqText, so the printed digits are compared and exact floating-point
    // equality is avoided.
    QCOMPARE(FreqText(SnapFrequency(in)), FreqText(out));
  }

  void checkFrequency_data() {
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // Values outside the model snap to the band edge on their side (700 to 470, 200 to 400);
    // inside the model but outside the band, 350 is kept and marked OutOfBand.
    QTest::newRow("above model") << 700.0 << 470.0 << int(TVerdict::Snapped) << "The frequecy number come amiss!";
    QTest::newRow("below model") << 200.0 << 400.0 << int(TVerdict::Snapped) << "The frequecy number come amiss!";
    QTest::newRow("outside band") << 350.0 << 350.0 << int(TVerdict::OutOfBand) << "Frequecy is Out of range.";
    QTest::newRow("inside") << 450.0 << 450.0 << int(TVerdict::Accepted) << "";
    QTest::newRow("band edge") << 470.0 << 470.0 << int(TVerdict::Accepted) << "";
  }
  // The check gives a verdict and shows nothing; the windows show the verdict's message
  // (captioned Caution, see the channel tests).
  void checkFrequency() {
    QFETCH(double, in);
    QFETCH(int, kind);
    QFETCH(QString, message);
    TFreshState state;
    SelectModel(BandTable.CodeOf("400 - 470MHz"), true);
    TMsgScript msgs;
    const TEntryVerdict verdict = CheckFrequency(in, CurrentFrequencyLimits());
    QTEST(verdict.Value, "out");
    // The verdict's Text is the printed form of its Value in every row.
    QCOMPARE(verdict.Text, FreqText(verdict.Value));
    QCOMPARE(int(verdict.Kind), kind);
    // FrequencyWarning maps a kind to its message, which is empty for Accepted.
    QCOMPARE(FrequencyWarning(verdict.Kind), message);
    // msgs.Calls must stay empty: the check itself shows no message box.
    QVERIFY(msgs.Calls.empty());
  }

  // What a channel editor makes of a typed frequency, with the UHF model (300 to 650 MHz) and
  // the band 450 - 470 MHz; the limits are parameters, not the program's state.
  void channelFrequencyEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Surrounding spaces are trimmed, and the text carries five decimals.
    QTest::newRow("in band") << " 460.0125 " << int(TVerdict::Accepted) << "460.01250";
    // A raster snap alone still counts as Accepted: 460.0031 becomes 460.00000.
    QTest::newRow("raster") << "460.0031" << int(TVerdict::Accepted) << "460.00000";
    QTest::newRow("outside band") << "440" << int(TVerdict::OutOfBand) << "440.00000";
    QTest::newRow("above model") << "700" << int(TVerdict::Snapped) << "470.00000";
    QTest::newRow("below model") << "100" << int(TVerdict::Snapped) << "450.00000";
    // Unreadable text yields NotANumber with the band top 470 as text, and blank text yields Empty
    // with an empty text.
    QTest::newRow("not a number") << "4..5" << int(TVerdict::NotANumber) << "470.00000";
    QTest::newRow("blank") << "  " << int(TVerdict::Empty) << "";
  }
  void channelFrequencyEntry() {
    QFETCH(QString, typed);
    TMsgScript msgs;
    // The limits go in as model high, model low, band high, band low: 700 snaps to 470 and 100 to
    // 450, the band's edges.
    const TEntryVerdict v = ChannelFrequencyEntry(typed, TFrequencyLimits{650.0, 300.0, 470.0, 450.0});
    QTEST(int(v.Kind), "kind");
    QTEST(v.Text, "text");
    QVERIFY(msgs.Calls.empty());
  }

  void toneEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("list entry") << "88.5" << int(TVerdict::Accepted) << "88.5";
    QTest::newRow("rounded") << "88.53" << int(TVerdict::Snapped) << "88.5";
    QTest::newRow("bad code") << "D8" << int(TVerdict::Snapped) << "D777N";
    // A blank text and the given none text both give Empty with the none text; the English None
    // counts as none only when it is the text passed.
    QTest::newRow("blank") << " " << int(TVerdict::Empty) << "Keiner";
    QTest::newRow("none text") << "Keiner" << int(TVerdict::Empty) << "Keiner";
    QTest::newRow("English none is no none text here") << "None" << int(TVerdict::Snapped) << "D777N";
    // Whole numbers gain .0, leading zeros and a trailing zero go, and these rows still count as
    // Accepted.
    QTest::newRow("decimal added") << "100" << int(TVerdict::Accepted) << "100.0";
    QTest::newRow("leading zeros") << "0067" << int(TVerdict::Accepted) << "67.0";
    QTest::newRow("trailing zero") << "88.50" << int(TVerdict::Accepted) << "88.5";
    QTest::newRow("lower-case code stored upper") << "d023n" << int(TVerdict::Accepted) << "D023N";
    // Out-of-range or unreadable numbers clamp, 12 to 30.0 and 1.2.3 to 290.0, and a bad code
    // becomes D777N.
    QTest::newRow("below the lowest") << "12" << int(TVerdict::Snapped) << "30.0";
    QTest::newRow("unreadable") << "1.2.3" << int(TVerdict::Snapped) << "290.0";
    QTest::newRow("not octal, lower case") << "d088n" << int(TVerdict::Snapped) << "D777N";
  }
  void toneEntry() {
    QFETCH(QString, typed);
    const TEntryVerdict v = ToneEntry(typed, QStringLiteral("Keiner"));
    QTEST(int(v.Kind), "kind");
    QTEST(v.Text, "text");
    // ToneFieldText turns the none text back into an empty field text and leaves any other text as
    // it is.
    QCOMPARE(ToneFieldText(v.Text, QStringLiteral("Keiner")), v.Kind == TVerdict::Empty ? QString() : v.Text);
  }

  void normalizeTone_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Unlike ToneEntry, this upper-cases only a leading d and keeps the polarity letter's case:
    // d023n becomes D023n.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("low") << "12" << "30.0";
    QTest::newRow("high") << "300" << "290.0";
    QTest::newRow("one decimal") << "88.53" << "88.5";
    QTest::newRow("unreadable") << "1.2.3" << "290.0";
    QTest::newRow("not octal") << "D088N" << "D777N";
    QTest::newRow("lower polarity kept") << "D023n" << "D023n";
    QTest::newRow("short code") << "D8" << "D777N";
    // A text starting with '.' gives D777N like a bad code, whereas 1.2.3 is clamped as a number.
    QTest::newRow("leading dot") << ".5" << "D777N";
    QTest::newRow("lower d") << "d023N" << "D023N";
    QTest::newRow("lower d and polarity") << "d023n" << "D023n";
    QTest::newRow("lower d inverted") << "d754i" << "D754i";
    QTest::newRow("lower d not octal") << "d088n" << "D777N";
    QTest::newRow("lower d short") << "d8" << "D777N";
    // A d anywhere but first makes no code, so 0d23n clamps to 290.0 like an unreadable number.
    QTest::newRow("lower d inside") << "0d23n" << "290.0";
    QTest::newRow("valid") << "D754I" << "D754I";
  }
  void normalizeTone() {
    QFETCH(QString, in);
    QTEST(NormalizeTone(in), "out");
  }

  void toneList() {
    // The list has 205 entries from 67.0 to D754I with D023N at index 39, and the loop checks that
    // each one is already in normal form.
    QCOMPARE(ToneListEntries().size(), 205);
    QCOMPARE(ToneListEntries().first(), QString("67.0"));
    QCOMPARE(ToneListEntries()[39], QString("D023N"));
    QCOMPARE(ToneListEntries().last(), QString("D754I"));
    for (const QString &t : ToneListEntries()) QCOMPARE(NormalizeTone(t), t);   // every entry is valid
  }
};

QTEST_GUILESS_MAIN(TestCodecs)
#include "tst_codecs.moc"
