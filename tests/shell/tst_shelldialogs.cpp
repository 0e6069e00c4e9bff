// The model, language and about dialogs, TranslateForm and the shipped language files.
#include "ShellSupport.h"
#include "TestSupport.h"
#include "channels/BInfoEdit.h"
#include "channels/ChInfo.h"
#include "channels/ToneOption.h"
#include "core/IniFile.h"
#include "core/Language.h"
#include "core/Settings.h"
#include "identity/PassWord.h"
#include "shell/FrmAbout.h"
#include "shell/MainFrm.h"
#include "shell/Model.h"
#include "shell/SetLanguage.h"
#include "ui/TranslateForm.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
// Window sections that each shipped language file must contain; shippedLanguageFiles checks every
// name here, including windows that this file never builds.
const QStringList WindowNames = {"fMainFrm", "fChInfo", "fBInfoEdit", "fToneOption", "fKeyFun", "fVoxFun",
                                 "fOptFun", "fInfoMsg", "fPassWord", "fReadRadio", "fWriteRadio", "fSetPort",
                                 "fSetLanguage", "fModel", "fFrmAbout", "fTestFrequency", "fEmbeddedMessage"};

// Collects the item texts in order, so a QCOMPARE on the result shows the whole list when it
// fails.
QStringList ItemsOf(const QComboBox *box) {
  QStringList l;
  for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
  return l;
}

// Section name -> keys, in file order.
QMap<QString, QStringList> Sections(const QString &path) {
  // If the file cannot be opened the map is empty, so each later containment check fails with the
  // missing name.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QMap<QString, QStringList> out;
  QString section;
  // DecodeText is used rather than a fixed UTF-8 decode because the Chinese file must decode too;
  // shippedLanguageFiles checks that it is not valid UTF-8.
  for (const QString &line : DecodeText(f.readAll()).split('\n')) {
    const QString t = line.trimmed();
    // A bracketed line switches the current section. Keys before any header land under the empty
    // section name. A key is the text before the first '=', so "Label1.Caption=Eins" gives
    // "Label1.Caption".
    if (t.startsWith('[') && t.endsWith(']')) section = t.mid(1, t.size() - 2);
    else if (t.contains('=')) out[section] << t.left(t.indexOf('='));
  }
  return out;
}
}

// Each slot builds the real dialogs or windows and checks their texts, lists and results against
// the settings and language files in a fresh state.
class TstShellDialogs : public QObject {
  Q_OBJECT
  std::unique_ptr<TFreshState> State;
  std::unique_ptr<TMsgScript> Msgs;

private slots:
  // QtTest runs init before every test function, so each test gets a new TFreshState and
  // TMsgScript, and files written by one test do not reach the next.
  void init() {
    State = std::make_unique<TFreshState>();
    Msgs = std::make_unique<TMsgScript>();
  }
  // Torn down in the reverse order of creation: the script goes first, then the state.
  void cleanup() {
    Msgs.reset();
    State.reset();
  }

  // The default model shows band 450 - 470MHz. Choosing model index 1 refills the band list with
  // four ranges and selects 150 - 174MHz, and going back restores the first band.
  void modelDialog() {
    TfModel d(AppState.Document);
    d.show();
    QCOMPARE(d.cbCopmut->currentText(), QStringLiteral("ZL-6405s(UHF)"));
    QCOMPARE(d.cbPd->currentText(), QStringLiteral("450 - 470MHz"));
    d.cbCopmut->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // test emits it to run the dialog's handler.
    emit d.cbCopmut->activated(1);
    QCOMPARE(ItemsOf(d.cbPd), (QStringList{"136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz"}));
    QCOMPARE(d.cbPd->currentText(), QStringLiteral("150 - 174MHz"));
    d.cbCopmut->setCurrentIndex(0);
    emit d.cbCopmut->activated(0);
    QCOMPARE(d.cbPd->currentText(), QStringLiteral("450 - 470MHz"));
    // Cancel leaves Confirmed false and the stored model name unchanged, even after the selection
    // moved and back.
    d.btnCancel->click();
    QVERIFY(!d.Confirmed);
    QCOMPARE(AppState.ModelName, QStringLiteral("ZL-6405s(UHF)"));
  }

  // With default settings the list holds the two built-in language names, and the first one is
  // current.
  void languageDialogWithDefaultSettings() {
    TfSetLanguage d;
    d.show();
    QCOMPARE(ItemsOf(d.cbLanguage), (QStringList{QStringLiteral("中文"), QStringLiteral("英文")}));
    QCOMPARE(d.cbLanguage->currentIndex(), 0);
    d.btnOk->click();   // the current language again: no change
    QVERIFY(!d.Changed);
    // Shown again after OK so a second choice can be made on the same dialog.
    d.show();
    d.cbLanguage->setCurrentIndex(1);
    d.btnOk->click();
    QVERIFY(d.Changed);
    // Picking index 1 stores both the file name English and the index, and marks the dialog
    // changed.
    QCOMPARE(AppState.LanguageName, QStringLiteral("English"));
    QCOMPARE(AppState.LanguageIndex, 1);
  }

  // Without a language file the labels and memo show the dialog's built-in texts, which are
  // digits.
  void aboutDialog() {
    TfFrmAbout d;
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("ZL-6405s"));
    QCOMPARE(d.Label1->text(), QStringLiteral("1"));
    QCOMPARE(d.Label9->text(), QStringLiteral("6"));
    QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("7\n8\n\n9"));
    // The settings file label shows the path given by SettingsPath.
    QCOMPARE(d.SettingsFile->text(), SettingsPath());
    // A click on ImApp leaves the dialog open, while a click on Label3 closes it.
    QTest::mouseClick(d.ImApp, Qt::LeftButton);
    QVERIFY(d.isVisible());
    QTest::mouseClick(d.Label3, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // The shipped texts replace the digits, whatever the language index.
    QVERIFY(QFile::copy(QStringLiteral(ZL_RESOURCES "/English.Ini"), State->Path(QStringLiteral("English.Ini"))));
    // LanguageIndex keeps its default; only the name points at the copied file.
    AppState.LanguageName = QStringLiteral("English");
    TfFrmAbout shipped;
    shipped.show();
    QVERIFY(shipped.Label1->text().contains(QStringLiteral("ZL-6405s")));
    QVERIFY(shipped.Memo1->toPlainText().size() > 20);
  }

  // Each combo box's tag property selects how its items are translated. With lists on, tag -3
  // translates only item 0 although cbA.1 exists, tag -2 keeps all items although cbB.0 exists,
  // and tag 0 translates every listed item.
  void translateFormTags() {
    WriteFile(State->Path(QStringLiteral("T.Ini")),
              "[fTest]\nfTest.Caption=Probe\nLabel1.Caption=Eins\n"
              "cbA.0=Null\ncbA.1=Eins\ncbB.0=Null\ncbC.0=Null\ncbC.1=Eins\n");
    QWidget form;
    form.setObjectName(QStringLiteral("fTest"));
    auto *label = new QLabel(QStringLiteral("One"), &form);
    label->setObjectName(QStringLiteral("Label1"));
    QComboBox *boxes[3];
    const char *names[] = {"cbA", "cbB", "cbC"};
    const int tags[] = {-3, -2, 0};
    for (int i = 0; i < 3; ++i) {
      boxes[i] = new QComboBox(&form);
      boxes[i]->setObjectName(QString::fromLatin1(names[i]));
      boxes[i]->setProperty("tag", tags[i]);
      boxes[i]->addItems({"a", "b"});
      boxes[i]->setCurrentIndex(1);
    }
    // With false only captions change: the window title comes from the fTest.Caption key and the
    // label from Label1.Caption.
    TranslateForm(&form, QStringLiteral("T"), false);
    QCOMPARE(form.windowTitle(), QStringLiteral("Probe"));
    QCOMPARE(label->text(), QStringLiteral("Eins"));
    QCOMPARE(ItemsOf(boxes[2]), (QStringList{"a", "b"}));   // lists only when asked
    TranslateForm(&form, QStringLiteral("T"), true);
    QCOMPARE(ItemsOf(boxes[0]), (QStringList{"Null", "b"}));
    QCOMPARE(ItemsOf(boxes[1]), (QStringList{"a", "b"}));
    QCOMPARE(ItemsOf(boxes[2]), (QStringList{"Null", "Eins"}));
    // Replacing item texts keeps each box's selection at index 1.
    for (QComboBox *box : boxes) QCOMPARE(box->currentIndex(), 1);
  }

  // Keys in the fMainFrm section reach the main window's own children, such as N1, but not the
  // channel edit window opened inside it. That window keeps &Close although btnClose.Caption is
  // listed.
  void mainWindowTranslatesOnlyItself() {
    WriteFile(State->Path(QStringLiteral("T.Ini")), "[fMainFrm]\nN1.Caption=Neu\nbtnClose.Caption=Zu\n");
    TFileScript files;
    TfMainFrm w;
    w.show();
    w.RunCommand(Cmd::ChEdit);
    TranslateForm(&w, QStringLiteral("T"), true);
    QCOMPARE(w.N1->text(), QStringLiteral("Neu"));
    QCOMPARE(w.BInfoEdit()->btnClose->text(), QStringLiteral("&Close"));
    w.CloseAgreed = true;
  }

  void shippedLanguageFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << "English.Ini";
    QTest::newRow("Chinese") << "Chinese.Ini";
  }
  void shippedLanguageFiles() {
    QFETCH(QString, file);
    const QString path = QStringLiteral(ZL_RESOURCES "/") + file;
    const QMap<QString, QStringList> sections = Sections(path);
    // Each shipped file needs a section for every window name.
    for (const QString &window : WindowNames) QVERIFY2(sections.contains(window), qPrintable(window));
    int count = 0;
    // Every message key must appear in the Language section.
    const TMessageKey *keys = MessageKeys(count);
    for (int i = 0; i < count; ++i)
      QVERIFY2(sections.value(QStringLiteral("Language")).contains(QString::fromLatin1(keys[i].Key)), keys[i].Key);
    if (file == QLatin1String("Chinese.Ini")) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray bytes = f.readAll();
      QStringDecoder utf8(QStringDecoder::Utf8);
      (void)utf8.decode(bytes).operator QString();
      QVERIFY2(utf8.hasError(), "the Chinese file is stored in GBK");
      // DecodeText must still read the GBK bytes as Chinese text.
      QVERIFY(DecodeText(bytes).contains(QStringLiteral("频率")));
    }
    // Every key of the windows built here names a component that exists.
    TFileScript files;
    // Built in the fresh state, so each window's object name selects its section.
    TfMainFrm mainFrm;
    TfChInfo chInfo;
    TfBInfoEdit bInfoEdit;
    TfToneOption toneOption;
    TfModel model(AppState.Document);
    TfSetLanguage setLanguage;
    TfFrmAbout about;
    for (QWidget *w : std::initializer_list<QWidget *>{&mainFrm, &chInfo, &bInfoEdit, &toneOption, &model,
                                                       &setLanguage, &about}) {
      // A key's part before the first dot names a child object. For example, "Label1.Caption" must
      // find a child Label1, while a key starting with the window's own name belongs to the window
      // itself and is skipped.
      for (const QString &key : sections.value(w->objectName())) {
        const QString component = key.section('.', 0, 0);
        if (component == w->objectName()) continue;
        QVERIFY2(w->findChild<QObject *>(component), qPrintable(w->objectName() + ": " + key));
      }
    }
    mainFrm.CloseAgreed = true;
  }

  // The shipped English file spells its texts right; the built-in texts, used without a file,
  // stay as they are. A row without a window is a message key.
  void englishFileSpelling_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("builtIn");
    QTest::addColumn<QString>("shipped");
    QTest::newRow("OutRange") << "" << "OutRange" << "Frequecy is Out of range." << "Frequency is Out of range.";
    QTest::newRow("ErrRange") << "" << "ErrRange" << "The frequecy number come amiss!"
                              << "The frequency number come amiss!";
    QTest::newRow("LPortError") << "" << "LPortError" << "Cannot Open Commcmication Port."
                                << "Cannot Open Communication Port.";
    QTest::newRow("PwdError") << "" << "PwdError" << "Pass Word Wrong." << "Password Wrong.";
    QTest::newRow("channel edit, receive tone") << "fBInfoEdit" << "Label4" << "QT/DQT Deconde" << "QT/DQT Decode";
    QTest::newRow("password window") << "fPassWord" << "fPassWord" << "PassWord" << "Password";
    QTest::newRow("password") << "fPassWord" << "Label1" << "PassWard" << "Password";
    QTest::newRow("new password") << "fPassWord" << "Label2" << "New PassWard" << "New Password";
  }
  void englishFileSpelling() {
    QFETCH(QString, window);
    QFETCH(QString, key);
    QFETCH(QString, builtIn);
    QFETCH(QString, shipped);
    // Called twice, before and after English.Ini is copied, so the same lookup shows first the
    // built-in and then the shipped text.
    const auto text = [&]() -> QString {
      if (window.isEmpty()) {
        // For message rows, the messages are loaded for English and the key is matched to its
        // field through the member pointer in the key table.
        LoadMessages(QStringLiteral("English"));
        int count = 0;
        const TMessageKey *keys = MessageKeys(count);
        for (int i = 0; i < count; ++i)
          if (key == QLatin1String(keys[i].Key)) return Messages.*(keys[i].Field);
        // A distinct text makes the QCOMPARE print the unknown key instead of an unrelated value.
        return QStringLiteral("no message key ") + key;
      }
      std::unique_ptr<QWidget> w;
      if (window == QLatin1String("fBInfoEdit")) w = std::make_unique<TfBInfoEdit>();
      else w = std::make_unique<TfPassWord>(AppState.Document);
      // A row whose key is a label name reads that label; otherwise, as in the fPassWord row, it
      // reads the window title.
      const QString before = w->findChild<QLabel *>(key) ? w->findChild<QLabel *>(key)->text() : w->windowTitle();
      // If the untranslated text is not the expected built-in one, translation is skipped and the
      // prefixed text shows what was actually there.
      if (before != builtIn) return QStringLiteral("built in: ") + before;
      TranslateForm(w.get(), QStringLiteral("English"), true);
      return key == window ? w->windowTitle() : w->findChild<QLabel *>(key)->text();
    };
    QCOMPARE(text(), builtIn);   // no English file beside the program: the built-in text
    // After the copy the same window and key must give the corrected spelling from the file.
    QVERIFY(QFile::copy(QStringLiteral(ZL_RESOURCES "/English.Ini"), State->Path(QStringLiteral("English.Ini"))));
    QCOMPARE(text(), shipped);
  }

  // The locale of Qt's texts for a language file's name; empty: Qt's built-in English.
  void qtLocaleOfLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    // Names match in any case, in English or in the language's own name, and as locale or bare
    // language codes. English in any form, unknown names and an empty name all give an empty
    // locale.
    QTest::newRow("shipped Chinese") << "Chinese" << "zh_CN";
    QTest::newRow("shipped English") << "English" << "";
    QTest::newRow("English name, any case") << "german" << "de_DE";
    QTest::newRow("own name") << "Deutsch" << "de_DE";
    QTest::newRow("locale code") << "zh_TW" << "zh_TW";
    QTest::newRow("language code") << "fr" << "fr_FR";
    QTest::newRow("English locale") << "en_GB" << "";
    QTest::newRow("unknown name") << "Testish" << "";
    QTest::newRow("no language") << "" << "";
  }
  void qtLocaleOfLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QCOMPARE(QtLocaleName(language), locale);
  }

  void chineseTranslatesTheWindows() {
    // The Chinese file is copied into the state directory and selected by name with index 1 before
    // any window is built.
    QVERIFY(QFile::copy(QStringLiteral(ZL_RESOURCES "/Chinese.Ini"), State->Path(QStringLiteral("Chinese.Ini"))));
    AppState.LanguageName = QStringLiteral("Chinese");
    AppState.LanguageIndex = 1;
    LoadMessages(AppState.LanguageName);
    // The exit prompt no longer starts with the built-in English words.
    QVERIFY(!Messages.ExitProgram.startsWith(QStringLiteral("Do you")));
    TfBInfoEdit form;
    form.show();
    QVERIFY(form.windowTitle() != QStringLiteral("Channel Edit"));
    QVERIFY(form.Label2->text() != QStringLiteral("RX Frequency[MHz]"));
    QVERIFY(form.cbQT->itemText(0) != QStringLiteral("None"));
    // Tone values are numbers and stay untranslated; only the first, empty-tone item changes.
    QCOMPARE(form.cbQT->itemText(1), QStringLiteral("67.0"));
    TfChInfo table;
    table.show();
    QVERIFY(table.gvData->model()->headerData(1, Qt::Horizontal).toString() != QStringLiteral("RX Frequency"));
    // The table's text for no tone equals the combo's first item, so both come from the same
    // translation.
    QCOMPARE(table.NoneText(), form.cbQT->itemText(0));
  }
};

// Q_OBJECT on a class defined in this .cpp needs the generated moc file included at the end.
// QTEST_MAIN creates the application and runs every private slot.
QTEST_MAIN(TstShellDialogs)
#include "tst_shelldialogs.moc"
