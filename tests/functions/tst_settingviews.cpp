// The key, VOX and optional-function views over the function-settings bytes of the image.
#include "TestSupport.h"
#include "core/Language.h"
#include "core/ReportRows.h"
#include "functions/KeyFun.h"
#include "functions/OptFun.h"
#include "functions/VoxFun.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QtTest>
#include <memory>

namespace {
// Any window name other than fKeyFun or fVoxFun gets the optional-function view, so a misspelt
// name still builds a view, just the optional one.
std::unique_ptr<TSettingsView> MakeView(const QString &window) {
  if (window == "fKeyFun") return std::make_unique<TfKeyFun>(AppState.Document);
  if (window == "fVoxFun") return std::make_unique<TfVoxFun>(AppState.Document);
  return std::make_unique<TfOptFun>(AppState.Document);
}

// What a control shows: a list's text, or [x] / [ ] for a check box.
QString Shown(QWidget *control) {
  // Anything that is not a combo box is cast to a check box unchecked, so callers must pass only
  // these two kinds of control.
  if (auto *list = qobject_cast<QComboBox *>(control)) return list->currentText();
  return static_cast<QCheckBox *>(control)->isChecked() ? "[x]" : "[ ]";
}

// As a user sets it: a list to a position, a check box to ticked (1) or clear (0).
void SetControl(QWidget *control, int value) {
  // The check-box rows below go through setChecked, not click, so the views must react to the
  // state change itself to write the image.
  if (auto *list = qobject_cast<QComboBox *>(control)) list->setCurrentIndex(value);
  else static_cast<QCheckBox *>(control)->setChecked(value != 0);
}

// Offsets whose bytes differ, with the new values.
QMap<int, int> Changes(const TImage &before) {
  // All Layout::ImageSize bytes are compared, so a stray write anywhere in the image shows up as
  // an extra entry, and an empty map means nothing changed.
  QMap<int, int> out;
  for (int i = 0; i < Layout::ImageSize; ++i)
    if (AppState.Image.Byte(i) != before.Byte(i)) out[i] = AppState.Image.Byte(i);
  return out;
}

QStringList Rows(const TReportTables &t) {
  QStringList out;
  // One line per report row: the type number, then the type name and the A and B field/value pairs
  // joined by |, e.g. 9|Optionen|Sendezeit|180||.
  for (const auto &r : t.myAdo)
    out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r.TypeID).arg(r.TypeName, r.AField, r.AValue, r.BField, r.BValue);
  return out;
}
}

class TstSettingViews : public QObject {
  Q_OBJECT
private slots:
  void blankImage_data();
  void blankImage();
  void controlWrites_data();
  void controlWrites();
  void everyByteRewritten();
  void clewVoiceKeepsOtherBits_data();
  void clewVoiceKeepsOtherBits();
  void valueBeyondList_data();
  void valueBeyondList();
  void voxDetailsFollowVox();
  void translatedView();
};

void TstSettingViews::blankImage_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QStringList>("shown");   // control=text, in the view's order
  QTest::newRow("key") << "fKeyFun" << QStringList{"cbKey1=Monmome"};
  // VOX starts unticked with level 5 and inhibit ticked; list position n shows level n+1, so the
  // blank byte 4 reads 5 and the row vox level 9 sets position 8.
  QTest::newRow("vox") << "fVoxFun" << QStringList{"chVoxFun=[ ]", "cbVoxLevel=5", "chVoxInhibit=[x]"};
  QTest::newRow("optional") << "fOptFun"
                            << QStringList{"cbSQvelch=5",  "cbTxTimeout=180", "cxWaveof=On",     "cbVoice=Chinese",
                                           "cxScan=Off",   "cxFM=Turn on",    "cxAlt=Off",       "cxRevTx=Type-1",
                                           "cxRate=1:4",   "cbVolhigh=[x]",   "cbVolLow=[x]",    "cbBeepTone=[x]",
                                           "cxWhisper="};
}

void TstSettingViews::blankImage() {
  QFETCH(QString, window);
  QFETCH(QStringList, shown);
  TFreshState state;
  // The snapshot is taken before the view exists, so a write during construction or show also
  // fails the check at the end.
  const TImage before = AppState.Image;
  auto view = MakeView(window);
  view->show();
  // Each view carries its window name as objectName, the same name as the [fOptFun] section
  // heading in translatedView.
  QCOMPARE(view->objectName(), window);
  for (const QString &pair : shown) {
    // The name is the part before the first '='; the pair is rebuilt and compared whole, so the
    // shown text must match exactly, an empty text included.
    const QString name = pair.section('=', 0, 0);
    auto *control = view->findChild<QWidget *>(name);
    // Names the missing control in the failure; without this check the next line would dereference
    // null.
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(name + '=' + Shown(control), pair);
  }
  // Showing a view must neither change a byte nor set Modified.
  QVERIFY(AppState.Image == before);
  QVERIFY(!AppState.Modified);
}

void TstSettingViews::controlWrites_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("value");
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("stored");
  // Columns: the list position or tick set, the offset it lands at and the byte stored; positions
  // are stored unchanged, e.g. time-out position 10 stores 10.
  QTest::newRow("side key alarm") << "fKeyFun" << "cbKey1" << 3 << 322 << 3;
  QTest::newRow("side key off") << "fKeyFun" << "cbKey1" << 0 << 322 << 0;
  QTest::newRow("vox on") << "fVoxFun" << "chVoxFun" << 1 << 307 << 1;
  QTest::newRow("vox level 9") << "fVoxFun" << "cbVoxLevel" << 8 << 308 << 8;
  QTest::newRow("vox inhibit off") << "fVoxFun" << "chVoxInhibit" << 0 << 309 << 0;
  QTest::newRow("squelch 0") << "fOptFun" << "cbSQvelch" << 0 << 321 << 0;
  QTest::newRow("time-out 300") << "fOptFun" << "cbTxTimeout" << 10 << 323 << 10;
  QTest::newRow("voice off") << "fOptFun" << "cxWaveof" << 0 << 304 << 0;
  QTest::newRow("english") << "fOptFun" << "cbVoice" << 0 << 305 << 0;
  QTest::newRow("scan on") << "fOptFun" << "cxScan" << 1 << 306 << 1;
  QTest::newRow("fm interdict") << "fOptFun" << "cxFM" << 0 << 313 << 0;
  QTest::newRow("alarm on") << "fOptFun" << "cxAlt" << 1 << 312 << 1;
  QTest::newRow("epilogue type-2") << "fOptFun" << "cxRevTx" << 2 << 317 << 2;
  QTest::newRow("battery save off") << "fOptFun" << "cxRate" << 0 << 318 << 0;
  QTest::newRow("high vol off") << "fOptFun" << "cbVolhigh" << 0 << 311 << 0;
  QTest::newRow("low vol off") << "fOptFun" << "cbVolLow" << 0 << 310 << 0;
  QTest::newRow("clew voice off") << "fOptFun" << "cbBeepTone" << 0 << 320 << 0;
}

// On a blank image every other byte the view rewrites keeps its value, so exactly one byte
// of the whole image changes.
void TstSettingViews::controlWrites() {
  QFETCH(QString, window);
  QFETCH(QString, control);
  QFETCH(int, value);
  QFETCH(int, offset);
  QFETCH(int, stored);
  TFreshState state;
  auto view = MakeView(window);
  view->show();
  // The snapshot is taken after show, so only the control change is measured.
  const TImage before = AppState.Image;
  SetControl(view->findChild<QWidget *>(control), value);
  // The view rewrites all its bytes from its controls, so a control that read a blank byte
  // differently from how it writes it back would add a second entry here.
  QCOMPARE(Changes(before), (QMap<int, int>{{offset, stored}}));
  QVERIFY(AppState.Modified);
}

// A change anywhere rewrites all of the view's bytes from what the controls show.
void TstSettingViews::everyByteRewritten() {
  TFreshState state;
  AppState.Image.SetByte(310, 2);   // shown not ticked: stored 0 by the next change
  AppState.Image.SetByte(311, 2);
  AppState.Image.SetByte(304, 7);   // beyond the list: kept
  TfOptFun view(AppState.Document);
  view.show();
  QVERIFY(!view.cbVolLow->isChecked());
  QVERIFY(!view.cbVolhigh->isChecked());
  QCOMPARE(AppState.Image.Byte(310), 2);   // loading writes nothing
  const TImage before = AppState.Image;
  // The scan change writes 1 at 306 and rewrites 310 and 311 from the unticked boxes as 0, while
  // 304 at 7, which no entry of its list shows, stays 7: three entries.
  view.cxScan->setCurrentIndex(1);
  QCOMPARE(Changes(before), (QMap<int, int>{{306, 1}, {310, 0}, {311, 0}}));
}

void TstSettingViews::clewVoiceKeepsOtherBits_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<bool>("ticked");
  QTest::addColumn<int>("afterClick");
  // Ticked follows bit 0 alone (0xFE unticked, 0x01 and 0xA5 ticked), and a click flips only that
  // bit, so 0xA5 becomes 0xA4 and 0xFE becomes 0xFF.
  QTest::newRow("FE") << 0xFE << false << 0xFF;
  QTest::newRow("01") << 0x01 << true << 0x00;
  QTest::newRow("A5") << 0xA5 << true << 0xA4;
}

void TstSettingViews::clewVoiceKeepsOtherBits() {
  QFETCH(int, stored);
  QFETCH(bool, ticked);
  QFETCH(int, afterClick);
  TFreshState state;
  AppState.Image.SetByte(320, quint8(stored));
  TfOptFun view(AppState.Document);
  view.show();
  QCOMPARE(view.cbBeepTone->isChecked(), ticked);
  view.cxScan->setCurrentIndex(1);   // another setting: byte 320 as it was
  QCOMPARE(int(AppState.Image.Byte(320)), stored);
  // click() toggles the box and emits as a user's click does, so the view writes byte 320 at once.
  view.cbBeepTone->click();
  QCOMPARE(int(AppState.Image.Byte(320)), afterClick);
}

void TstSettingViews::valueBeyondList_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("stored");
  // Each stored value lies past the end of its list: side key 7, VOX 9, time-out 15, whisper 255.
  QTest::newRow("side key 7") << "fKeyFun" << "cbKey1" << 322 << 7;
  QTest::newRow("vox level 9") << "fVoxFun" << "cbVoxLevel" << 308 << 9;
  QTest::newRow("time-out 15") << "fOptFun" << "cbTxTimeout" << 323 << 15;
  QTest::newRow("whisper blank") << "fOptFun" << "cxWhisper" << 319 << 255;
}

// A stored value the list does not offer shows no entry and survives changes of other settings.
void TstSettingViews::valueBeyondList() {
  QFETCH(QString, window);
  QFETCH(QString, control);
  QFETCH(int, offset);
  QFETCH(int, stored);
  TFreshState state;
  AppState.Image.SetByte(offset, quint8(stored));
  auto view = MakeView(window);
  view->show();
  auto *list = view->findChild<QComboBox *>(control);
  // An index of -1 is QComboBox's no-selection state, which has an empty currentText.
  QCOMPARE(list->currentIndex(), -1);
  QCOMPARE(list->currentText(), QString());
  // Storing from a list with no selection leaves its byte as it was.
  view->StoreToImage();
  QCOMPARE(int(AppState.Image.Byte(offset)), stored);
  // Once an entry is picked, its position (1) replaces the old value.
  list->setCurrentIndex(1);
  QCOMPARE(int(AppState.Image.Byte(offset)), 1);
}

void TstSettingViews::voxDetailsFollowVox() {
  TFreshState state;
  {
    TfVoxFun view(AppState.Document);
    view.show();
    // On the blank image VOX is off, so level and inhibit start disabled.
    QVERIFY(!view.cbVoxLevel->isEnabled());
    QVERIFY(!view.chVoxInhibit->isEnabled());
    const TImage before = AppState.Image;
    view.chVoxFun->click();
    QVERIFY(view.cbVoxLevel->isEnabled());
    QVERIFY(view.chVoxInhibit->isEnabled());
    QCOMPARE(Changes(before), (QMap<int, int>{{307, 1}}));   // 308 = 4 and 309 = 1 rewritten as they were
    QVERIFY(AppState.Modified);
    // Unticking stores 0 and disables the details, but the controls keep level 5 and inhibit
    // ticked.
    view.chVoxFun->click();
    QCOMPARE(AppState.Image.Byte(307), 0);
    QVERIFY(!view.cbVoxLevel->isEnabled());
    QCOMPARE(view.cbVoxLevel->currentText(), QString("5"));
    QVERIFY(view.chVoxInhibit->isChecked());
  }
  AppState.Image.SetByte(307, 2);   // only exactly 1 means on
  TfVoxFun view(AppState.Document);
  view.show();
  QVERIFY(!view.chVoxFun->isChecked());
  QVERIFY(!view.cbVoxLevel->isEnabled());
  QVERIFY(!view.chVoxInhibit->isEnabled());
}

// With a language chosen the view translates itself, lists by their tags, and the report
// rows read as the view shows them.
void TstSettingViews::translatedView() {
  TFreshState state;
  // The language file is written in the fresh state's folder under the name set in LanguageName;
  // Caption keys set captions and numbered keys set list items.
  QFile file(state.Path("Test.Ini"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("[fOptFun]\nfOptFun.Caption=Optionen\nL1.Caption=Rauschsperre\nL2.Caption=Sendezeit\n"
             "cbSQvelch.5=fuenf\ncbTxTimeout.0=Aus\ncbTxTimeout.6=drei Minuten\ncxWaveof.1=Ein\n"
             "cbBeepTone.Caption=Piepton\n");
  file.close();
  AppState.LanguageName = "Test";
  AppState.LanguageIndex = 1;
  TfOptFun view(AppState.Document);
  // Only LoadFromImage runs and the view is never shown, so no control change reaches the image
  // and Modified stays false.
  view.LoadFromImage();
  TReportTables tables;
  // The report is built from the image and the document rather than from the view, yet has to use
  // the same translated texts.
  BuildReportTables(tables, AppState.Image, AppState.ChannelCount, AppState.Document);
  QCOMPARE(view.cbTxTimeout->itemText(0), QString("Aus"));
  QCOMPARE(view.cbTxTimeout->itemText(6), QString("180"));   // tag -3: only the first entry
  QCOMPARE(view.cbSQvelch->itemText(5), QString("5"));       // tag -2: none
  const QStringList rows = Rows(tables).mid(4);   // after the key and VOX rows
  // Values follow the list tags: squelch item 5 stays 5 though the file names it fuenf (tag -2),
  // time-out item 6 stays 180 though the file gives drei Minuten (tag -3).
  QCOMPARE(rows.value(0), QString("9|Optionen|Rauschsperre|5||"));
  QCOMPARE(rows.value(1), QString("9|Optionen|Sendezeit|180||"));
  // The file gives no caption for this field, so it keeps the English Voice, while the value takes
  // the translated item 1, Ein.
  QCOMPARE(rows.value(2), QString("9|Optionen|Voice|Ein||"));
  // Row 9 is the tenth optional row, clew voice: its caption is translated, but its state text
  // stays Opened.
  QCOMPARE(rows.value(9), QString("9|Optionen|Piepton|Opened||"));
  QVERIFY(!AppState.Modified);
}

QTEST_MAIN(TstSettingViews)
#include "tst_settingviews.moc"
