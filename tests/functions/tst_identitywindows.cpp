// The radio information and password windows over the identity texts of the image.
#include "TestSupport.h"
#include "identity/InfoMsg.h"
#include "identity/PassWord.h"
#include "core/ReportRows.h"
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

namespace {
QByteArray Stored(int offset, int width) { return AppState.Image.Bytes(offset, width); }

// Enters text as a user can: key by key (any character a keyboard layout gives), pasted, or
// committed by an input method.
enum TEntry { Typed, Pasted, Composed };
void Enter(QLineEdit *edit, const QString &text, TEntry how) {
  switch (how) {
  case Typed:
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    break;
  case Pasted: edit->insert(text); break;
  case Composed: {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
    break;
  }
  }
}
}

class TstIdentityWindows : public QObject {
  Q_OBJECT
private slots:
  void infoOfBlankImage();
  void serialTyped_data();
  void serialTyped();
  void serialStoredAsShown();
  void serialShownAsStored();
  void serialKeyThatStoresNothing();
  void passwordsOfBlankImage();
  void passwordTyped_data();
  void passwordTyped();
  void newPasswordSentOnlyWhenTicked();
  void passwordShownFiltered();
  void identityTextsTakeOnlyAscii_data();
  void identityTextsTakeOnlyAscii();
};

void TstIdentityWindows::infoOfBlankImage() {
  TFreshState state;
  const TImage before = AppState.Image;
  TfInfoMsg view(AppState.Document);
  view.show();
  QCOMPARE(view.cxModel->text(), AppState.ModelName);
  QCOMPARE(view.cxFreq->text(), QString("450 - 470MHz"));
  QCOMPARE(view.cxSerial->text(), QString(16, ' '));
  QCOMPARE(view.cxRadioTime->text(), QString("2026-05-09 08:07:06"));
  QVERIFY(!view.cxSerial->isReadOnly());
  QVERIFY(view.cxModel->isReadOnly() && view.cxFreq->isReadOnly() && view.cxRadioTime->isReadOnly());
  view.close();
  QVERIFY(AppState.Image == before);
  QVERIFY(!AppState.Modified);

  AppState.Image.Fill(Layout::WriteTime, Layout::WriteTimeSize, 0xFF);
  TfInfoMsg again(AppState.Document);
  again.show();
  QCOMPARE(again.cxRadioTime->text(), QString("65535-255-255 255:255:255"));
}

void TstIdentityWindows::serialTyped_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("stored");
  QTest::newRow("lower case") << "ab12" << QByteArray("AB12            ");
  QTest::newRow("cut at 16") << "abcdefghijklmnopq" << QByteArray("ABCDEFGHIJKLMNOP");
  QTest::newRow("other characters") << "x-1 y" << QByteArray("X-1 Y           ");
}

void TstIdentityWindows::serialTyped() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, stored);
  TFreshState state;
  TfInfoMsg view(AppState.Document);
  view.show();
  view.cxSerial->clear();
  QTest::keyClicks(view.cxSerial, typed);
  QCOMPARE(Stored(Layout::Serial, 16), stored);
  QCOMPARE(view.cxSerial->text(), QString::fromLatin1(stored).trimmed());
  QVERIFY(AppState.Modified);
}

// Loading shows other bytes as spaces without writing them; the first edit stores the field
// as it is shown.
void TstIdentityWindows::serialStoredAsShown() {
  TFreshState state;
  AppState.Image.SetBytes(Layout::Serial, QByteArray("AB-1"));
  TfInfoMsg view(AppState.Document);
  view.show();
  QCOMPARE(view.cxSerial->text(), "AB 1" + QString(12, ' '));
  QCOMPARE(Stored(Layout::Serial, 5), QByteArray("AB-1\xFF"));
  QVERIFY(!AppState.Modified);
  view.cxSerial->end(false);
  QTest::keyClick(view.cxSerial, Qt::Key_Backspace);
  QCOMPARE(Stored(Layout::Serial, 16), QByteArray("AB 1            "));
  QVERIFY(AppState.Modified);
}

// Stored letters show as they are, in the window and the report; only what is typed becomes
// upper case.
void TstIdentityWindows::serialShownAsStored() {
  TFreshState state;
  AppState.SerialEditable = true;
  AppState.Image.SetText(Layout::Serial, Layout::SerialWidth, "sN9x-1");
  TfInfoMsg view(AppState.Document);
  view.show();
  QCOMPARE(view.cxSerial->text(), "sN9x 1" + QString(10, ' '));
  TReportTables tables;
  BuildReportTables(tables, AppState.Image, AppState.ChannelCount, AppState.Document);
  QCOMPARE(tables.myMain.front().CValue, "sN9x 1" + QString(10, ' '));
  QVERIFY(!AppState.Modified);
  view.cxSerial->setSelection(2, 1);
  QTest::keyClicks(view.cxSerial, "k");
  QCOMPARE(view.cxSerial->text(), "sNKx 1" + QString(10, ' '));
  QCOMPARE(Stored(Layout::Serial, 16), QByteArray("sNKx 1          "));
}

// A key that changes no stored byte (Backspace over a trailing blank) is no change: nothing is
// marked modified and the history has no step.
void TstIdentityWindows::serialKeyThatStoresNothing() {
  TFreshState state;
  AppState.SerialEditable = true;
  AppState.Image.SetText(Layout::Serial, Layout::SerialWidth, "SN9");
  const QByteArray before = Stored(Layout::Serial, 16);
  TfInfoMsg view(AppState.Document);
  view.show();
  view.cxSerial->end(false);
  QTest::keyClick(view.cxSerial, Qt::Key_Backspace);
  QCOMPARE(view.cxSerial->text(), "SN9" + QString(12, ' '));
  QCOMPARE(Stored(Layout::Serial, 16), before);
  QVERIFY(!AppState.Modified);
  QVERIFY(!AppState.Document.CanUndo());
}

void TstIdentityWindows::passwordsOfBlankImage() {
  TFreshState state;
  TfPassWord view(AppState.Document);
  view.show();
  QCOMPARE(view.cxoPasd->text(), QString());
  QCOMPARE(view.cxnPasd->text(), QString());
  QVERIFY(!view.cbNps->isChecked());
  QVERIFY(!view.cxnPasd->isEnabled());
  QVERIFY(view.cxoPasd->isEnabled());
}

void TstIdentityWindows::passwordTyped_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("stored");
  QTest::newRow("trimmed and padded") << " ab1 " << QByteArray("ab1     ");
  QTest::newRow("eight at most") << "abcdefghij" << QByteArray("abcdefgh");
  QTest::newRow("other characters as typed") << "a-b" << QByteArray("a-b     ");
}

// Only the password changes while no new password is to be sent; nothing asks to be saved.
void TstIdentityWindows::passwordTyped() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, stored);
  TFreshState state;
  TfPassWord view(AppState.Document);
  view.show();
  QTest::keyClicks(view.cxoPasd, typed);
  QCOMPARE(Stored(Layout::Password, 8), stored);
  QCOMPARE(Stored(Layout::NewPassword, 8), QByteArray(8, '\xFF'));
  QVERIFY(!AppState.Modified);
}

void TstIdentityWindows::newPasswordSentOnlyWhenTicked() {
  TFreshState state;
  {
    TfPassWord view(AppState.Document);
    view.show();
    view.cbNps->click();
    QVERIFY(AppState.NewPassword);
    QVERIFY(view.cxnPasd->isEnabled());
    QCOMPARE(Stored(Layout::NewPassword, 8), QByteArray(8, '\xFF'));   // ticking alone stores nothing
    QTest::keyClicks(view.cxnPasd, "n1");
    QCOMPARE(Stored(Layout::NewPassword, 8), QByteArray("n1      "));
    view.cbNps->click();
    QVERIFY(!AppState.NewPassword);
    QVERIFY(!view.cxnPasd->isEnabled());
    QTest::keyClicks(view.cxoPasd, "p");
    QCOMPARE(Stored(Layout::Password, 8), QByteArray("p       "));
    QCOMPARE(Stored(Layout::NewPassword, 8), QByteArray("n1      "));   // kept while not to be sent
  }
  TfPassWord view(AppState.Document);
  view.show();
  QCOMPARE(view.cxoPasd->text(), QString("p"));
  QCOMPARE(view.cxnPasd->text(), QString());
  view.cbNps->click();   // ticked again: the kept new password is what the write will send
  QCOMPARE(view.cxnPasd->text(), QString("n1"));
  QTest::keyClicks(view.cxoPasd, "q");
  QCOMPARE(Stored(Layout::NewPassword, 8), QByteArray("n1      "));
  QVERIFY(!AppState.Modified);
}

// Stored characters other than letters and digits show as spaces; the next edit stores them so.
void TstIdentityWindows::passwordShownFiltered() {
  TFreshState state;
  AppState.Image.SetText(Layout::Password, 8, "a-b");
  AppState.Image.SetText(Layout::NewPassword, 8, "-x.");
  AppState.NewPassword = true;
  TfPassWord view(AppState.Document);
  view.show();
  QCOMPARE(view.cxoPasd->text(), QString("a b"));
  QCOMPARE(view.cxnPasd->text(), QString("x"));
  QVERIFY(view.cbNps->isChecked());
  QTest::keyClicks(view.cxoPasd, "c");
  QCOMPARE(Stored(Layout::Password, 8), QByteArray("a bc    "));
  QCOMPARE(Stored(Layout::NewPassword, 8), QByteArray("x       "));
}


// The radio stores these texts one byte per character: a character outside printable ASCII is
// refused as it is typed or pasted, instead of reaching the image as '?' or as a Latin-1 byte.
void TstIdentityWindows::identityTextsTakeOnlyAscii_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("how");
  QTest::addColumn<QString>("entered");
  QTest::addColumn<QByteArray>("stored");
  QTest::newRow("serial typed") << "cxSerial" << int(Typed) << QString::fromUtf8("a\u00e9b\u20ac1") << QByteArray("AB1             ");
  QTest::newRow("serial pasted") << "cxSerial" << int(Pasted) << QString::fromUtf8("\u5e8f1-\u00df2") << QByteArray("1-2             ");
  QTest::newRow("serial composed") << "cxSerial" << int(Composed) << QString::fromUtf8("z\u5e8f\u53f7") << QByteArray("Z               ");
  QTest::newRow("serial control character") << "cxSerial" << int(Pasted) << QStringLiteral("x\ty") << QByteArray("XY              ");
  QTest::newRow("password typed") << "cxoPasd" << int(Typed) << QString::fromUtf8("p\u00e41") << QByteArray("p1      ");
  QTest::newRow("password pasted") << "cxoPasd" << int(Pasted) << QString::fromUtf8("\u03a9-x~") << QByteArray("-x~     ");
  QTest::newRow("new password composed") << "cxnPasd" << int(Composed) << QString::fromUtf8("n\u5bc62") << QByteArray("n2      ");
}

void TstIdentityWindows::identityTextsTakeOnlyAscii() {
  QFETCH(QString, field);
  QFETCH(int, how);
  QFETCH(QString, entered);
  QFETCH(QByteArray, stored);
  TFreshState state;
  TfInfoMsg info(AppState.Document);
  TfPassWord password(AppState.Document);
  info.show();
  password.show();
  password.cbNps->click();
  QLineEdit *edit = field == QLatin1String("cxSerial") ? info.cxSerial : password.findChild<QLineEdit *>(field);
  QVERIFY(edit);
  edit->clear();
  Enter(edit, entered, TEntry(how));
  const int offset = field == QLatin1String("cxSerial") ? Layout::Serial
                     : field == QLatin1String("cxoPasd") ? Layout::Password
                                                         : Layout::NewPassword;
  QCOMPARE(Stored(offset, int(stored.size())), stored);
  QCOMPARE(edit->text(), QString::fromLatin1(stored).trimmed());
}

QTEST_MAIN(TstIdentityWindows)
#include "tst_identitywindows.moc"
