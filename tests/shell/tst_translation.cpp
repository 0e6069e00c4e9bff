// With the Chinese language file, every window, dialog, menu and message of the program reads
// Chinese: a shown text with Latin letters beyond names, units, ports, tone codes and file names
// is English left behind. Windows are found through the main window's own actions, so that a
// window added later is looked at without changing this test.
#include "ShellSupport.h"
#include "TestSupport.h"
#include "WindowSupport.h"
#include "channels/ChInfo.h"
#include "channels/ChannelModel.h"
#include "channels/ToneOption.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "core/Compare.h"
#include "core/Recovery.h"
#include "core/Settings.h"
#include "transfer/CompareRadio.h"
#include "shell/MainFrm.h"
#include "ui/TranslateForm.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtTest>
#include <set>

namespace {
// What may stay Latin in a Chinese text: the program's and the models' names, units, ports and
// devices, tone codes (a CTCSS tone's two-character code too), file names and paths, formats,
// key names after a menu entry's tab, access keys, a byte's value in hex, and whatever a message
// quotes (a file's name, a value from a file).
const QRegularExpression &AllowedLatin() {
  static const QRegularExpression re(QStringLiteral(
      "\\t.*$"
      "|\\(&[A-Za-z0-9]\\)|&(?=\\S)"
      "|\"[^\"]*\"|“[^”]*”|‘[^’]*’"
      "|(?:[A-Za-z]:)?(?:[\\\\/][\\w.+-]+)+[\\\\/]?"
      "|[\\w.+-]+\\.(?:dat|csv|Ini|ini|html|log|txt|xlsx|ods|chm|png|rules)\\b"
      "|\\bZL-?6405s?\\b|\\b(?:UHF|VHF)\\b"
      "|(?<![A-Za-z])(?:[kM]?Hz|dB|W|KiB|MiB)\\b"
      "|\\bCOM\\d*\\b|\\b0x[0-9A-Fa-f]+\\b"
      "|\\bCTCSS\\b|\\bDCS(?:-[NI])?\\b|\\bDTCS\\b|\\bD\\d{3}[NI]\\b"
      "|\\b(?:CSV|PDF|UTF-8|UTF-16|GB18030|USB|MIT|udev|dialout|Debian)\\b|\\(C\\)|\\*\\.\\w+|^X$"
      "|^[0-9MWXYZ][0-9A-FZ]$|\\b[0-9A-F]{2}(?= → )|(?<= → )[0-9A-F]{2}\\b"
      "|\\[Ports\\]|\\bQK_Help\\b"));
  return re;
}
const QRegularExpression Latin(QStringLiteral("[A-Za-z]"));

bool HasEnglish(const QString &text, const QStringList &alsoAllowed = {}) {
  QString rest = QString(text).remove(AllowedLatin());
  for (const QString &word : alsoAllowed)
    rest.remove(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word))));
  return rest.contains(Latin);
}

// The shown text of a label: its words without the markup of rich text.
QString Plain(const QString &text) {
  return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}
}

class TstTranslation : public QObject, TMainWindowFixture {
  Q_OBJECT

  QStringList English;              // "where: text" for every text left in English
  std::set<QString> Seen;           // each text reported once
  std::set<QString> Tried;          // the transfer windows tried, by title: each kind once

  void Check(const QString &where, const QString &text, const QStringList &alsoAllowed = {}) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !HasEnglish(t, alsoAllowed)) return;
    const QString line = where + QStringLiteral(": ") + t;
    if (Seen.insert(line).second) English << line;
  }

  void CheckActions(const QString &where, const QList<QAction *> &actions) {
    for (QAction *a : actions) {
      if (a->isSeparator()) continue;
      if (a->menu()) {
        Check(where, a->menu()->title());
        CheckActions(where + QLatin1Char('/') + a->menu()->title(), a->menu()->actions());
      }
      Check(where, a->text());
    }
  }

  // Every text a window shows: its title, and its components' captions, items and column titles.
  void CheckWindow(QWidget *window) {
    const QString where = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                        : window->objectName();
    Check(where, window->windowTitle());
    if (auto *bar = window->findChild<QMenuBar *>()) CheckActions(where, bar->actions());
    for (QWidget *w : window->findChildren<QWidget *>()) {
      if (!w->isVisibleTo(window)) continue;
      if (w->isWindow()) continue;
      const QString at = where + QLatin1Char('.') + w->objectName();
      if (qobject_cast<QMdiSubWindow *>(w)) Check(at, w->windowTitle());
      if (auto *l = qobject_cast<QLabel *>(w)) Check(at, Plain(l->text()));
      else if (auto *b = qobject_cast<QAbstractButton *>(w)) Check(at, b->text());
      else if (auto *g = qobject_cast<QGroupBox *>(w)) Check(at, g->title());
      else if (auto *c = qobject_cast<QComboBox *>(w)) {
        for (int i = 0; i < c->count(); ++i) Check(at, c->itemText(i));
      } else if (auto *t = qobject_cast<QTabBar *>(w)) {
        for (int i = 0; i < t->count(); ++i) Check(at, t->tabText(i));
      } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
        Check(at, s->specialValueText());
      } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        Check(at, p->toPlainText());
      } else if (auto *v = qobject_cast<QAbstractItemView *>(w); v && !qobject_cast<QTextBrowser *>(w)) {
        const QAbstractItemModel *m = v->model();
        if (!m) continue;
        for (int c = 0; c < m->columnCount(); ++c) Check(at, m->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < m->rowCount(); ++r) {
          Check(at, m->headerData(r, Qt::Vertical).toString());
          for (int c = 0; c < m->columnCount(); ++c) Check(at, m->index(r, c).data().toString());
          const QModelIndex first = m->index(r, 0);   // one level of children: the navigator's nodes
          for (int k = 0; k < m->rowCount(first); ++k) Check(at, m->index(k, 0, first).data().toString());
        }
      }
      if (w->contextMenuPolicy() == Qt::ActionsContextMenu) CheckActions(at, w->actions());
    }
  }

  // Names every text found, one a line (a failure message is cut short), and fails on any.
  void Report() {
    for (const QString &line : English) qWarning("English: %s", qPrintable(line));
    QVERIFY2(English.isEmpty(), qPrintable(QStringLiteral("%1 texts in English").arg(English.size())));
  }

  void CheckMessages(const QStringList &alsoAllowed = {}) {
    for (const auto &c : Msgs->Calls) {
      Check(QStringLiteral("message caption"), c.Caption, alsoAllowed);
      Check(QStringLiteral("message"), c.Text, alsoAllowed);
      Check(QStringLiteral("message details"), c.Details, alsoAllowed);
    }
    Msgs->Clear();
  }

  // Triggers an action and looks at every dialog it shows modally (closing each again) and at
  // every window it leaves open.
  void Look(QAction *action) {
    std::set<QWidget *> before;
    for (QWidget *t : QApplication::topLevelWidgets()) before.insert(t);
    QTimer watch;
    watch.setInterval(10);
    std::map<QWidget *, int> looks;
    connect(&watch, &QTimer::timeout, this, [this, &looks] {
      QWidget *modal = QApplication::activeModalWidget();
      if (!modal) return;
      // A transfer window is tried once (no radio is on its port), for its outcome line too.
      const int look = looks[modal]++;
      auto *outcome = modal->findChild<QLabel *>(QStringLiteral("lbOutcome"));
      auto *ok = modal->findChild<QPushButton *>(QStringLiteral("btnOk"));
      if (outcome && ok && look == 0 && Tried.insert(modal->windowTitle()).second) {
        CheckWindow(modal);
        ok->click();
        return;
      }
      if (outcome && look > 0 && outcome->text().isEmpty() && look < 1000) return;
      CheckWindow(modal);
      if (auto *d = qobject_cast<QDialog *>(modal)) d->reject();
      else modal->close();
    });
    watch.start();
    action->trigger();
    QCoreApplication::processEvents();
    watch.stop();
    for (QWidget *t : QApplication::topLevelWidgets())
      if (t->isVisible() && !before.count(t)) {
        CheckWindow(t);
        t->close();
      }
    CheckWindow(W.get());
    CheckMessages();
  }

private slots:
  void init() {
    SetUp();
    QVERIFY(QFile::copy(QStringLiteral(ZL_RESOURCES "/Chinese.Ini"), State->Path(QStringLiteral("Chinese.Ini"))));
    AppState.LanguageName = QStringLiteral("Chinese");
    AppState.LanguageIndex = 1;
    LoadMessages(AppState.LanguageName);
    TranslateQtTexts(AppState.LanguageName);
    English.clear();
    Seen.clear();
    Tried.clear();
  }
  void cleanup() {
    TranslateQtTexts(QStringLiteral("English"));
    TearDown();
  }

  // The allow-list keeps names, units, ports, codes and files, and nothing else.
  void allowList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("english");
    QTest::newRow("menu entry with key") << QStringLiteral("打开(&O)\tCtrl+O") << false;
    QTest::newRow("units and band") << QStringLiteral("频段 400 - 470MHz，12.5 kHz") << false;
    QTest::newRow("port and device") << QStringLiteral("端口：COM13 (/dev/ttyUSB0)") << false;
    QTest::newRow("tone codes") << QStringLiteral("亚音 D023N 或 67.0，DCS-I") << false;
    QTest::newRow("model and file") << QStringLiteral("ZL-6405s(UHF) 保存到 radio.dat") << false;
    QTest::newRow("quoted value") << QStringLiteral("“abc” 不是频率") << false;
    QTest::newRow("word") << QStringLiteral("信道 Channel") << true;
    QTest::newRow("word beside a unit") << QStringLiteral("RX Frequency[MHz]") << true;
    QTest::newRow("word in a file name's place") << QStringLiteral("文件：None") << true;
  }
  void allowList() {
    QFETCH(QString, text);
    QFETCH(bool, english);
    QCOMPARE(HasEnglish(text), english);
  }

  // Every action of the main window, the menus' and those in no menu, with the windows and
  // dialogs each opens and the messages it shows; then the windows no action opens directly.
  void everyWindowMenuAndMessage() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const auto unset = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    QVERIFY(QFile::copy(QStringLiteral(ZL_RESOURCES "/Manual_Chinese.html"), State->Path(QStringLiteral("Manual_Chinese.html"))));
    OpenWindow(QSize(1000, 700));
    for (int n = 1; n <= 3; ++n) QVERIFY(NewChannel(AppState.Image, n, QString::number(450 + n)));
    TChannelTableModel::Program().RefreshAll();
    AppState.Document.FileName = State->Path(QStringLiteral("radio.dat"));
    CheckWindow(W.get());

    QList<QPointer<QAction>> actions;   // an entry may go as another rebuilds its menu
    for (QAction *a : W->findChildren<QAction *>())
      if (!a->isSeparator() && !a->menu() && a != W->nRecentClear) actions << a;
    for (const QPointer<QAction> &a : actions)
      if (a) Look(a);

    // The channel table's tone picker opens from a cell, not from an action.
    {
      TfToneOption picker(W.get());
      picker.show();
      CheckWindow(&picker);
    }
    // The differences Compare With Radio lists, from a radio that holds other channels and settings.
    {
      TImage radio = AppState.Image;
      radio.SetBytes(Layout::RadioStart, PatternMemory());
      radio.SetBytes(Layout::RadioStart + 320, AppState.Image.Bytes(Layout::RadioStart + 320, 48));   // the same radio
      const QStringList lines = CompareImages(AppState.Image, radio, AppState.ChannelCount);
      QVERIFY(lines.size() > 10);
      TfDifferences differences(lines, W.get());
      differences.show();
      CheckWindow(&differences);
    }
    // A recovery kept from a program that was ended, offered at the start.
    AppState.Document.ReplaceImage(AppState.Image, true);
    QString kept, error;
    QVERIFY2(SaveRecovery(AppState.Document, &kept, &error), qPrintable(error));
    AppState.Document.ReplaceImage(AppState.Image, false);
    W->OfferRecovery();
    CheckMessages();
    // The end of the program, when its settings cannot be saved: their file is a folder now.
    QFile::remove(SettingsPath());
    QVERIFY(QDir().mkpath(SettingsPath()));
    AppState.ComPort = QStringLiteral("COM2");
    AppState.Document.ReplaceImage(AppState.Image, false);
    Msgs->Answer(MsgYes);
    QVERIFY(W->close());
    QVERIFY(Msgs->Calls.size() >= 2);   // the exit question, then why the settings were not saved
    CheckMessages();

    Report();
  }

  // The reasons a channel list or its rows are refused, as the import shows them. The list's
  // column names and the values it holds are the file's own words.
  void channelListMessages() {
    OpenWindow();
    const QString list = State->Path(QStringLiteral("list.csv"));
    WriteFile(list, "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,Power,"
                    "Skip,CrossMode,BusyLock\r\n"
                    "1,462.5625,,0,,88.5,88.5,023,NN,FM,High,,,No\r\n"
                    "2,abc,,0,,88.5,88.5,023,NN,FM,High,,,No\r\n"
                    "3,999,,0,,88.5,88.5,023,NN,FM,High,,,No\r\n"
                    "4,462.5625,x,0,,88.5,88.5,023,NN,FM,High,,,No\r\n"
                    "5,462.5625,,0,Tone,9999,88.5,023,NN,FM,High,,,No\r\n"
                    "6,462.5625,,0,DTCS,88.5,88.5,999,XX,FM,High,,,No\r\n"
                    "7,462.5625,,0,Cross,88.5,88.5,023,NN,AM,Mid,Q,A->B,Maybe\r\n"
                    "7,462.5625,,0,Weird,,,,,FM,High,,,No\r\n"
                    "99,462.5625,,0,,,,,,FM,High,,,No\r\n"
                    "x,462.5625,,0,TSQL,,,,,FM,High,,,No\r\n");
    Files->Answer(list);
    Msgs->Answer(MsgNo);
    W->RunCommand(Cmd::ImportList);
    QVERIFY(!Msgs->Calls.empty());
    const QStringList fileWords{QStringLiteral("Location"), QStringLiteral("Frequency"), QStringLiteral("Duplex"),
                                QStringLiteral("Offset"), QStringLiteral("Tone"), QStringLiteral("rToneFreq"),
                                QStringLiteral("cToneFreq"), QStringLiteral("DtcsCode"), QStringLiteral("DtcsPolarity"),
                                QStringLiteral("Mode"), QStringLiteral("Power"), QStringLiteral("Skip"),
                                QStringLiteral("CrossMode"), QStringLiteral("BusyLock"), QStringLiteral("TSQL"),
                                QStringLiteral("Cross"), QStringLiteral("split"), QStringLiteral("off"),
                                QStringLiteral("FM"), QStringLiteral("NFM"), QStringLiteral("Low"),
                                QStringLiteral("High"), QStringLiteral("Yes"), QStringLiteral("No"),
                                QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("S"),
                                QStringLiteral("TONE"), QStringLiteral("DTCS")};
    CheckMessages(fileWords);

    for (const QByteArray &bytes : {QByteArray("PK\x03\x04 spreadsheet"), QByteArray("\"open,quote\r\n"),
                                    QByteArray("Frequency\r\n462.5625\r\n"), QByteArray()}) {
      WriteFile(list, bytes);
      Files->Answer(list);
      W->RunCommand(Cmd::ImportList);
      CheckMessages(fileWords);
    }
    Report();
  }
};

QTEST_MAIN(TstTranslation)
#include "tst_translation.moc"
