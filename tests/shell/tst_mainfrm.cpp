// The main window: first showing, file commands, questions, child windows, navigator, model
// and language changes.
#include "ShellSupport.h"
#include "TestSupport.h"
#include "channels/BInfoEdit.h"
#include "channels/ChInfo.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/Settings.h"
#include "core/ChannelRows.h"
#include "image/ImageRoutines.h"
#include "transfer/ReadRadio.h"
#include "transfer/WriteRadio.h"
#include "shell/MainFrm.h"
#include "core/Recovery.h"
#include "shell/Model.h"
#include "shell/Pictures.h"
#include "shell/Report.h"
#include "shell/SetLanguage.h"
#include "ui/MsgBox.h"
#include "ui/TranslateForm.h"
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QMenuBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTimer>
#include <csignal>

namespace {
void TypeRx(TfMainFrm &w, int channel, const QString &text) {
  QVERIFY(w.ChInfo());
  w.ChInfo()->gvDataSetForeText(channel - 1, ColRx, text);
}
int OpenSubWindows(TfMainFrm &w) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return int(w.Mdi->subWindowList().size());
}
void ChooseBand(TfModel *d, const QString &model, const QString &band) {
  d->cbCopmut->setCurrentIndex(d->cbCopmut->findText(model));
  emit d->cbCopmut->activated(d->cbCopmut->currentIndex());
  d->cbPd->setCurrentIndex(d->cbPd->findText(band));
  d->btnOk->click();
}
const QString Uhf = QStringLiteral("ZL-6405s(UHF)"), Vhf = QStringLiteral("ZL-6405s(VHF)");

// An icon theme "probe" in dir with a plain magenta picture of each name.
void MakeProbeTheme(const QString &dir, std::initializer_list<const char *> names) {
  QVERIFY(QDir(dir).mkpath(QStringLiteral("probe/32x32/apps")));
  WriteFile(dir + QStringLiteral("/probe/index.theme"),
            "[Icon Theme]\nName=probe\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
  for (const char *name : names) {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QVERIFY(picture.save(dir + QStringLiteral("/probe/32x32/apps/%1.png").arg(QLatin1String(name))));
  }
}
bool ThemePicture(const QAction *a) { return a->icon().pixmap(16, 16).toImage().pixel(8, 8) == qRgb(255, 0, 255); }

// The pictures a help window's document shows, each with the image it loaded (null when the
// picture could not be found).
QList<QPair<QString, QImage>> HelpPictures(QTextBrowser *browser) {
  QList<QPair<QString, QImage>> pictures;
  QTextDocument *doc = browser->document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      const QString name = f.toImageFormat().name();
      const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
      QImage image;
      if (v.canConvert<QImage>()) image = v.value<QImage>();
      else if (v.canConvert<QByteArray>()) image = QImage::fromData(v.toByteArray());
      pictures << qMakePair(name, image);
    }
  return pictures;
}

// The entries of File, Recent Files, as the File menu shows them when it opens.
QList<QAction *> RecentEntries(TfMainFrm &w) {
  emit w.nFile->aboutToShow();
  QList<QAction *> entries;
  for (QAction *a : w.nRecent->actions())
    if (!a->isSeparator() && a != w.nRecentClear) entries << a;
  return entries;
}
QStringList RecentPaths(TfMainFrm &w) {
  QStringList paths;
  for (const QAction *a : RecentEntries(w)) paths << a->statusTip();
  return paths;
}
QMdiSubWindow *SubWindow(QWidget *child) { return qobject_cast<QMdiSubWindow *>(child->parentWidget()); }

// Settings whose port has no device, so that the read and write windows touch no real port.
void PortWithoutDevice(const TFreshState &state) {
  WriteFile(state.Path(QStringLiteral("SysInfo.Ini")), "[SysInfo]\nCom=COM1\n[Ports]\nCOM1=\n");
  LoadSettings();
}
}

class TstMainFrm : public QObject, TMainWindowFixture {
  Q_OBJECT
  void Start(const QSize &size = QSize()) { OpenWindow(size); }

private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void firstShowing() {
    AppState.Document.ReplaceImage(AppState.Image, true);
    Start();
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s"));
    QCOMPARE(W->Panels[4]->text(), Uhf);
    QCOMPARE(W->Panels[5]->text(), QStringLiteral("450 - 470MHz"));
    QVERIFY(W->Panels[3]->text().startsWith(QStringLiteral("Port: COM")));
    QCOMPARE(W->Panels[1]->text(), QStringLiteral("2026/05/09"));
    QCOMPARE(W->Panels[2]->text(), QStringLiteral("08:07:06"));
    QVERIFY(!AppState.Modified);
    QCOMPARE(AppState.CurrentChannel, 1);
    QCOMPARE(AppState.BandLow, 450.0);
    QCOMPARE(AppState.Image.Byte(Layout::IdentBandCode), quint8(244));
    QVERIFY(W->ChInfo());
    QCOMPARE(W->ChInfo()->gvData->model()->rowCount(), 16);
    QCOMPARE(OpenSubWindows(*W), 1);
    QCOMPARE(W->ChInfo()->parentWidget()->pos(), QPoint(20, 20));
    // Navigator: expanded, root selected, node texts from the menu hints.
    QTreeWidgetItem *root = W->cxZL6405->topLevelItem(0);
    QCOMPARE(W->cxZL6405->currentItem(), root);
    QVERIFY(root->isExpanded() && W->ChannelNode(1)->parent()->isExpanded());
    QCOMPARE(root->text(0), QStringLiteral("ZL-6405s"));
    QStringList children;
    for (int i = 0; i < root->childCount(); ++i) children << root->child(i)->text(0);
    QCOMPARE(children, (QStringList{"Radio Information", "Channel Information", "Key Function", "Vox Function",
                                    "Optional Function"}));
    QCOMPARE(W->ChannelNode(7)->text(0), QStringLiteral("No. -  7"));
    QCOMPARE(W->ChannelNode(16)->parent()->childCount(), 16);
    // Hidden entries and buttons.
    for (QAction *a : {W->D5, W->P0, W->E10, W->E11, W->ToolButton3}) QVERIFY(!a->isVisible());
    QVERIFY(!W->nWindow->menuAction()->isVisible());
    QVERIFY(W->nCool->isChecked() && W->nBar->isChecked());
    // Every toolbar button has its icon; the hidden one gets it once the window has been painted,
    // and the document area its background picture.
    for (QAction *a : {W->tbNew, W->tbOpen, W->tbSave, W->tbPrint, W->tbRead, W->tbWrite, W->tbHelp})
      QVERIFY(!a->icon().isNull());
    QTRY_VERIFY(!W->ToolButton3->icon().isNull());
    QCOMPARE(W->Mdi->background().texture().toImage(), BackgroundPicture().toImage());
  }

  // The toolbar shows the icon theme's pictures. The theme is looked at once the window has been
  // painted; what the look found is kept, so that the next start shows them in its first frame.
  void toolbarThemePictures() {
    QTemporaryDir dir;
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    const QString themeName = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const auto restore = qScopeGuard([&] {
      QIcon::setThemeName(themeName);
      QIcon::setThemeSearchPaths(searchPaths);
      cacheHome.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", cacheHome);
    });
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    MakeProbeTheme(dir.path(), {"document-new", "go-up"});
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setThemeName(QStringLiteral("probe"));
    W = std::make_unique<TfMainFrm>();
    QVERIFY(!ThemePicture(W->tbNew) && !ThemePicture(W->tbWrite));   // nothing known before the look
    W->show();
    QTRY_VERIFY(ThemePicture(W->tbNew));
    QVERIFY(ThemePicture(W->tbWrite) && !ThemePicture(W->tbOpen) && !W->tbHelp->icon().isNull());
    const QByteArray kept = ReadFile(TThemeLook::FilePath());
    QVERIFY2(kept.startsWith("probe\n") && kept.contains("\ndocument-new=1\n") && kept.contains("\ndocument-open=0\n"),
             kept.constData());
    TearDown();
    SetUp();
    W = std::make_unique<TfMainFrm>();
    QVERIFY(ThemePicture(W->tbNew) && ThemePicture(W->tbWrite) && !ThemePicture(W->tbOpen));
    // What was found for another theme is not taken for this one.
    TearDown();
    SetUp();
    QIcon::setThemeName(QStringLiteral("hicolor"));
    W = std::make_unique<TfMainFrm>();
    QVERIFY(!ThemePicture(W->tbNew));
  }

  // The toolbar's stand-in pictures are the style's own, drawn at every size, scale and mode
  // alike, also where the icon theme has a picture of the style's name.
  void standardIcons_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("themed");
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton,
                                            QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogDetailedView,
                                            QStyle::SP_ArrowDown, QStyle::SP_ArrowUp, QStyle::SP_MessageBoxQuestion};
    for (bool themed : {false, true})
      for (QStyle::StandardPixmap which : icons)
        QTest::addRow("%d%s", int(which), themed ? " themed" : "") << int(which) << themed;
  }
  void standardIcons() {
    QFETCH(int, which);
    QFETCH(bool, themed);
    const QString themeName = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QTemporaryDir themes;
    if (themed) {
      // A theme with a plain picture for each name the style asks the theme for.
      MakeProbeTheme(themes.path(), {"text-x-generic", "folder-open", "document-save", "view-list-details", "go-down",
                                     "go-up", "dialog-question"});
      QIcon::setThemeSearchPaths({themes.path()});
      QIcon::setThemeName(QStringLiteral("probe"));
    }
    const auto sp = QStyle::StandardPixmap(which);
    const QIcon ours = StandardIcon(sp, qApp->style(), TThemeLook(TThemeLook::Look)),
                style = qApp->style()->standardIcon(sp);
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      QCOMPARE(ours.availableSizes(mode), style.availableSizes(mode));
      for (int size : {8, 16, 20, 24, 32, 33, 48, 128, 200})
        for (qreal dpr : {1.0, 1.5, 2.0}) {
          const QPixmap a = ours.pixmap(QSize(size, size), dpr, mode), b = style.pixmap(QSize(size, size), dpr, mode);
          QCOMPARE(a.devicePixelRatio(), b.devicePixelRatio());
          QVERIFY2(a.toImage() == b.toImage(), qPrintable(QStringLiteral("%1 px at %2").arg(size).arg(dpr)));
          QCOMPARE(ours.actualSize(QSize(size, size), mode), style.actualSize(QSize(size, size), mode));
        }
      QImage painted[2];
      for (int i = 0; i < 2; ++i) {
        painted[i] = QImage(48, 48, QImage::Format_ARGB32_Premultiplied);
        painted[i].setDevicePixelRatio(2.0);
        painted[i].fill(Qt::white);
        QPainter p(&painted[i]);
        (i ? style : ours).paint(&p, QRect(0, 0, 24, 24), Qt::AlignCenter, mode);
      }
      QVERIFY(painted[0] == painted[1]);
    }
  }

  void saveNewOpenRoundTrip() {
    Start();
    const QString path = State->Path(QStringLiteral("radio.dat"));
    TypeRx(*W, 1, QStringLiteral("460.0125"));
    QVERIFY(AppState.Modified);
    Files->Answer(path);
    W->RunCommand(Cmd::Save);
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), qint64(448));
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s [%1]").arg(path));
    QVERIFY(!AppState.Modified);
    W->RunCommand(Cmd::New);
    QVERIFY(Msgs->Calls.empty());   // nothing to save: no question
    QVERIFY(!ReadChannel(1).Present);
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s"));
    Files->Answer(path);
    W->RunCommand(Cmd::Open);
    QCOMPARE(W->ChInfo()->gvData->model()->index(0, ColRx).data().toString(), QStringLiteral("460.01250"));
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s [%1]").arg(path));
    QVERIFY(!AppState.Modified);
    QCOMPARE(Files->Kinds, (std::vector<TFileDialogKind>{TFileDialogKind::Save, TFileDialogKind::Open}));
    // A file given at start-up loads the same way, without a dialog.
    W->RunCommand(Cmd::New);
    W->LoadFile(path);
    QVERIFY(ReadChannel(1).Present);
    QCOMPARE(Files->Kinds.size(), size_t(2));
  }

  // SIGTERM with unsaved changes: they are kept and the program ends with 143. The next start
  // offers them: Yes brings them back unsaved, under their file name, and a normal exit then
  // removes the recovery file; No deletes it.
  void signalKeepsUnsavedWork_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void signalKeepsUnsavedWork() {
    QFETCH(bool, restore);
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const auto unset = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    Start();
    const QString mine = State->Path(QStringLiteral("mine.dat"));
    AppState.Document.FileName = mine;
    TypeRx(*W, 1, QStringLiteral("460.01250"));
    QVERIFY(AppState.Modified);
    QTimer::singleShot(0, W.get(), [this] { W->SignalCaught(SIGTERM); });
    QCOMPARE(QCoreApplication::exec(), 128 + SIGTERM);
    const QString kept = W->SavedRecovery;
    QVERIFY(kept.startsWith(RecoveryDir()) && QFile::exists(kept));
    QVERIFY(Msgs->Calls.empty());   // nobody is asked anything on the way out

    TearDown();
    SetUp();
    Start();
    QVERIFY(!ReadChannel(1).Present);
    Msgs->Answers.push_back(restore ? MsgYes : MsgNo);
    W->OfferRecovery();
    QCOMPARE(Msgs->Calls.size(), size_t(1));
    QVERIFY2(Msgs->Calls[0].Text.contains(QStringLiteral("mine.dat")), qPrintable(Msgs->Calls[0].Text));
    if (!restore) {
      QVERIFY(!QFile::exists(kept));
      QVERIFY(!ReadChannel(1).Present);
      return;
    }
    QCOMPARE(W->ChInfo()->gvData->model()->index(0, ColRx).data().toString(), QStringLiteral("460.01250"));
    QVERIFY(AppState.Modified);
    QCOMPARE(AppState.Document.FileName, mine);
    QVERIFY(QFile::exists(kept));   // until the work is safe
    Msgs->Answers = {MsgYes, MsgNo};   // exit; do not save
    QVERIFY(W->close());
    QVERIFY(!QFile::exists(kept));
  }

  void saveAsCancelled() {
    Start();
    const QString path = State->Path(QStringLiteral("a.dat"));
    Files->Answer(path);
    W->RunCommand(Cmd::Save);
    W->RunCommand(Cmd::Save);   // has a name now: no dialog
    QCOMPARE(Files->Kinds.size(), size_t(1));
    Files->Answer(QString());
    W->RunCommand(Cmd::SaveAs);
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s"));
    Files->Answer(QString());
    W->RunCommand(Cmd::Save);   // asks for a name again
    QCOMPARE(Files->Kinds.size(), size_t(3));
  }

  // Files saved and opened go first on File, Recent Files, once each, and open from there; the
  // dialogs start in the folder last used. Both are there again at the next start.
  void recentFiles() {
    Start();
    const QList<QAction *> file = W->nFile->actions();
    QCOMPARE(file.value(file.indexOf(W->nExportList) + 1), W->nRecent->menuAction());
    QVERIFY(RecentEntries(*W).isEmpty());
    QVERIFY(!W->nRecent->menuAction()->isEnabled());
    QVERIFY(QDir(State->Dir.path()).mkdir(QStringLiteral("a&b")));
    const QString a = State->Path(QStringLiteral("a&b/a.dat")), b = State->Path(QStringLiteral("b.dat")),
                  c = State->Path(QStringLiteral("c.dat"));
    Files->Answer(a);
    W->RunCommand(Cmd::Save);
    TypeRx(*W, 1, QStringLiteral("460.0125"));
    Files->Answer(b);
    W->RunCommand(Cmd::SaveAs);
    W->RunCommand(Cmd::New);
    Files->Answer(a);
    W->RunCommand(Cmd::Open);
    QCOMPARE(Files->Folders, (QStringList{QString(), State->Path(QStringLiteral("a&b")), State->Dir.path()}));
    QCOMPARE(RecentPaths(*W), (QStringList{a, b}));
    QVERIFY(W->nRecent->menuAction()->isEnabled());
    QCOMPARE(RecentEntries(*W)[0]->text(), QStringLiteral("&1 ") + QString(a).replace('&', QStringLiteral("&&")));
    RecentEntries(*W)[1]->trigger();
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s [%1]").arg(b));
    QVERIFY(ReadChannel(1).Present);
    QCOMPARE(RecentPaths(*W), (QStringList{b, a}));
    // A file given at start-up counts as opened.
    QVERIFY(QFile::copy(b, c));
    W->LoadFile(c);
    QCOMPARE(Files->Kinds.size(), size_t(3));
    Msgs->Answer(MsgYes);   // ExitProgram
    W->close();
    W.reset();
    DataModuleCreate(State->Dir.path());
    Start();
    QCOMPARE(RecentPaths(*W), (QStringList{c, b, a}));
    W->RunCommand(Cmd::Open);   // cancelled
    QCOMPARE(Files->Folders.back(), State->Dir.path());
    W->nRecentClear->trigger();
    QVERIFY(RecentEntries(*W).isEmpty());
  }

  // An entry whose file has gone leaves the list with a message, and the document stays as it
  // is; one that is there asks about unsaved work first, as Open does.
  void recentFileMissing() {
    Start();
    const QString gone = State->Path(QStringLiteral("gone.dat")), kept = State->Path(QStringLiteral("kept.dat"));
    for (const QString &path : {gone, kept}) {
      Files->Answer(path);
      W->RunCommand(Cmd::SaveAs);
    }
    QVERIFY(QFile::remove(gone));
    TypeRx(*W, 1, QStringLiteral("460.0125"));
    RecentEntries(*W)[1]->trigger();
    QCOMPARE(Msgs->Calls.size(), size_t(1));
    QCOMPARE(Msgs->Calls[0].Kind, MsgInfo);
    QVERIFY2(Msgs->Calls[0].Text.contains(gone), qPrintable(Msgs->Calls[0].Text));
    QCOMPARE(RecentPaths(*W), QStringList{kept});
    QVERIFY(AppState.Modified);
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s [%1]*").arg(kept));   // still the kept file's, unsaved
    Msgs->Clear();
    Msgs->Answer(MsgNo);
    RecentEntries(*W)[0]->trigger();
    QCOMPARE(Msgs->Texts(), QStringList{Messages.SaveProgram});
    QVERIFY(!AppState.Modified);
    QVERIFY(!ReadChannel(1).Present);
  }

  void newWithChangesAsksOnce() {
    Start();
    TypeRx(*W, 1, QStringLiteral("460.0125"));
    Msgs->Answer(MsgNo);
    W->RunCommand(Cmd::New);
    QCOMPARE(Msgs->Texts(), QStringList{Messages.SaveProgram});
    QVERIFY(!ReadChannel(1).Present);
    QVERIFY(!AppState.Modified);
  }

  // Yes to "save the changes?" and then no file written: the command stops, the changes stay.
  void yesToSaveButNotSaved_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("savePath");
    for (int c : {int(Cmd::New), int(Cmd::Open), int(Cmd::Model), 0}) {
      const QString name = c == 0 ? QStringLiteral("exit") : QString::number(c);
      QTest::newRow(qPrintable(name + " cancelled")) << c << QString();
      QTest::newRow(qPrintable(name + " failed")) << c << QStringLiteral("/nonexistent-dir/x.dat");
    }
  }
  void yesToSaveButNotSaved() {
    QFETCH(int, command);
    QFETCH(QString, savePath);
    Start();
    TypeRx(*W, 1, QStringLiteral("460.0125"));
    const QByteArray image = AppState.Image.Bytes(0, Layout::ImageSize);
    Files->Answer(savePath);
    if (command == Cmd::Model || command == 0) Msgs->Answer(MsgYes);   // ClearData or ExitProgram
    Msgs->Answer(MsgYes);                                              // SaveProgram
    if (command == Cmd::Model)
      OnModal<TfModel>([](TfModel *d) { ChooseBand(d, Vhf, QStringLiteral("136 - 174MHz")); });
    if (command == 0) W->close();
    else W->RunCommand(command);
    QCOMPARE(Files->Kinds, std::vector<TFileDialogKind>{TFileDialogKind::Save});
    QCOMPARE(AppState.Image.Bytes(0, Layout::ImageSize), image);
    QVERIFY(AppState.Modified);
    QCOMPARE(AppState.ModelName, Uhf);
    QVERIFY(W->isVisible());
    QVERIFY(!W->CloseAgreed);
    QCOMPARE(Msgs->Calls.back().Kind, savePath.isEmpty() ? MsgQuestion : MsgInfo);   // a failure is reported
  }

  // Read From Radio replaces the document: unsaved changes are asked about first, and the read
  // window opens only when they were saved or the user gave them up.
  void readAsksAboutUnsavedWork_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("savePath");   // the save dialog's answer; a bare name lies in the test folder
    QTest::addColumn<bool>("readShown");
    QTest::newRow("nothing to save") << false << 0 << QString() << true;
    QTest::newRow("no: changes given up") << true << MsgNo << QString() << true;
    QTest::newRow("yes: saved first") << true << MsgYes << QStringLiteral("before-read.dat") << true;
    QTest::newRow("yes: save cancelled") << true << MsgYes << QString() << false;
    QTest::newRow("yes: save failed") << true << MsgYes << QStringLiteral("/nonexistent-dir/x.dat") << false;
  }
  void readAsksAboutUnsavedWork() {
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QString, savePath);
    QFETCH(bool, readShown);
    PortWithoutDevice(*State);
    Start();
    if (modified) TypeRx(*W, 1, QStringLiteral("460.0125"));
    const QByteArray image = AppState.Image.Bytes(0, Layout::ImageSize);
    const QString path = savePath.isEmpty() || savePath.startsWith('/') ? savePath : State->Path(savePath);
    if (answer) Msgs->Answer(answer);
    if (answer == MsgYes) Files->Answer(path);
    QCOMPARE(ShowsModal<TfReadRadio>([this] { W->RunCommand(Cmd::ReadRadio); }), readShown);
    QCOMPARE(Msgs->Texts().count(Messages.SaveProgram), modified ? 1 : 0);
    QCOMPARE(Msgs->Calls.empty() ? 0 : Msgs->Calls.front().Kind, modified ? MsgQuestion : 0);
    const bool saved = answer == MsgYes && readShown;
    QCOMPARE(Files->Kinds.size(), size_t(answer == MsgYes ? 1 : 0));
    if (!path.isEmpty()) QCOMPARE(QFile::exists(path), saved);
    if (saved) QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s [%1]").arg(path));
    // Stopped or closed without reading: the document is as it was.
    QCOMPARE(AppState.Image.Bytes(0, Layout::ImageSize), image);
    QCOMPARE(AppState.Modified, modified && !saved);
  }

  // The write shortcut is the main window's even while child windows are open (their own close
  // key must not take Ctrl+W); Ctrl+F4 still closes the active child window.
  void writeShortcutWithChildWindowsOpen() {
    PortWithoutDevice(*State);
    Start();
    QWidget *key = W->OpenChild(Cmd::KeyFun);
    QCOMPARE(OpenSubWindows(*W), 2);
    QCOMPARE(W->Mdi->activeSubWindow()->widget(), key);
    QVERIFY(ShowsModal<TfWriteRadio>([key] { QTest::keySequence(key, QKeySequence(QStringLiteral("Ctrl+W"))); }));
    QCOMPARE(OpenSubWindows(*W), 2);
    QCOMPARE(W->Child(Cmd::KeyFun), key);
    Activate(W.get());   // the closed write window leaves no window active here
    QTest::keySequence(key, QKeySequence(QStringLiteral("Ctrl+F4")));
    QCOMPARE(OpenSubWindows(*W), 1);
    QVERIFY(!W->Child(Cmd::KeyFun));
    // A child window opened later gives up the key as well.
    W->RunCommand(Cmd::ChEdit);
    QWidget *form = W->BInfoEdit();
    QVERIFY(form);
    QVERIFY(ShowsModal<TfWriteRadio>([form] { QTest::keySequence(form, QKeySequence(QStringLiteral("Ctrl+W"))); }));
  }

  // Ctrl+F4 is the main window's: no child window keeps it (an X11 desktop gives a child window
  // only Ctrl+W, which the write takes), and it closes the active child wherever the focus is.
  void closeKeyClosesTheActiveChild_data() {
    QTest::addColumn<bool>("inNavigator");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("focus in the child") << false << false;
    QTest::newRow("focus in the navigator") << true << false;
    QTest::newRow("child maximised") << false << true;
  }
  void closeKeyClosesTheActiveChild() {
    QFETCH(bool, inNavigator);
    QFETCH(bool, maximized);
    Start();
    W->RunCommand(Cmd::ChEdit);
    QWidget *form = W->BInfoEdit();
    QVERIFY(form);
    const QKeySequence close(QStringLiteral("Ctrl+F4"));
    for (QMdiSubWindow *sub : W->Mdi->subWindowList())
      for (const QAction *a : sub->systemMenu()->actions()) QVERIFY(!a->shortcuts().contains(close));
    if (maximized) SubWindow(form)->showMaximized();
    if (inNavigator) W->cxZL6405->setFocus();
    QTest::keySequence(QApplication::focusWidget(), close);
    QCOMPARE(OpenSubWindows(*W), 1);
    QVERIFY(!W->BInfoEdit());
    QVERIFY(W->ChInfo());
  }

  // F1 opens the manual as Help Topics does, wherever the focus is.
  void helpKeyOpensTheManual_data() {
    QTest::addColumn<int>("focus");   // 0: navigator, else the child window of that command
    QTest::newRow("navigator") << 0;
    QTest::newRow("channel table") << int(Cmd::ChInfo);
    QTest::newRow("channel edit") << int(Cmd::ChEdit);
  }
  void helpKeyOpensTheManual() {
    QFETCH(int, focus);
    Start();
    W->OpenExternally = [](const QUrl &) { return true; };
    WriteFile(State->Path(QStringLiteral("Manual_English.html")), "<html><body><h1>Manual</h1></body></html>");
    if (focus) W->RunCommand(focus);
    else W->cxZL6405->setFocus();
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(W->HelpWindow && W->HelpWindow->isVisible());
    QVERIFY(Msgs->Calls.empty());
  }

  // After New, Open and a read the focus is in the fresh channel table, wherever it was.
  void focusInTheTableAfterTheImageIsReplaced_data() {
    QTest::addColumn<int>("command");   // 0: a completed read
    QTest::newRow("New") << int(Cmd::New);
    QTest::newRow("Open") << int(Cmd::Open);
    QTest::newRow("read") << 0;
  }
  void focusInTheTableAfterTheImageIsReplaced() {
    QFETCH(int, command);
    Start();
    const QString path = State->Path(QStringLiteral("radio.dat"));
    Files->Answer(path);
    W->RunCommand(Cmd::Save);
    W->cxZL6405->setFocus();
    if (command == Cmd::Open) Files->Answer(path);
    if (command) W->RunCommand(command);
    else W->AfterRead();
    QVERIFY(W->ChInfo());
    QCOMPARE(QApplication::focusWidget(), W->ChInfo()->gvData);
  }

  // Channel Edit opens with the focus in the receive frequency: a frequency typed at once goes
  // there, not into the channel number box.
  void channelEditTakesATypedFrequency_data() {
    QTest::addColumn<int>("channel");   // 0: from the Edit menu; else that channel's navigator node
    QTest::newRow("Edit menu") << 0;
    QTest::newRow("navigator") << 5;
  }
  void channelEditTakesATypedFrequency() {
    QFETCH(int, channel);
    Start();
    W->cxZL6405->setFocus();
    if (channel) {
      W->cxZL6405->setCurrentItem(W->ChannelNode(channel));
      W->NavigatorActivate(W->ChannelNode(channel));
    } else {
      W->RunCommand(Cmd::ChEdit);
    }
    TfBInfoEdit *form = W->BInfoEdit();
    QVERIFY(form);
    QCOMPARE(QApplication::focusWidget(), form->eRx);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("460.0125"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const int shown = channel ? channel : 1;
    QCOMPARE(form->sexd->value(), shown);
    QCOMPARE(W->ChInfo()->gvData->model()->index(shown - 1, ColRx).data().toString(), QStringLiteral("460.01250"));
    QVERIFY(Msgs->Calls.empty());
  }

  // Every shown menu entry has an access key of its own within its menu (the two the program has
  // always shown without one aside), and every key of the window is bound once.
  void menuEntriesHaveAccessKeys() {
    Start();
    const QString path = State->Path(QStringLiteral("radio.dat"));
    Files->Answer(path);
    W->RunCommand(Cmd::Save);   // Recent Files has an entry
    QCOMPARE(RecentEntries(*W).size(), 1);
    const QStringList withoutKey = {QStringLiteral("nLanguage"), QStringLiteral("nAbout")};
    QList<QMenu *> menus = {W->nRecent};
    for (const QAction *m : W->menuBar()->actions())
      if (m->isVisible() && m->menu()) menus << m->menu();
    for (const QMenu *menu : menus) {
      QList<QKeySequence> keys;
      for (const QAction *a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator() || withoutKey.contains(a->objectName())) continue;
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        const QString where = menu->title() + QStringLiteral(" > ") + a->text();
        QVERIFY2(!key.isEmpty(), qPrintable(where));
        QVERIFY2(!keys.contains(key), qPrintable(where));
        keys << key;
      }
    }
    QList<QKeySequence> bound;
    for (const QAction *a : W->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
      for (const QKeySequence &key : a->shortcuts()) {
        QVERIFY2(!bound.contains(key), qPrintable(key.toString()));
        bound << key;
      }
    QVERIFY(bound.contains(QKeySequence(Qt::Key_F1)));
    QVERIFY(bound.contains(QKeySequence(QStringLiteral("Ctrl+F4"))));
  }

  // With a larger font the navigator widens so that every node's text shows whole.
  void navigatorShowsItsTextsWhole_data() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("font as set") << 1.0;
    QTest::newRow("font twice as large") << 2.0;
  }
  void navigatorShowsItsTextsWhole() {
    QFETCH(qreal, scale);
    const TScaledFont font(scale);
    Start(QSize(1000, 700));
    QTreeWidget *tree = W->cxZL6405;
    const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const QRect rect = tree->visualItemRect(*it);
      QVERIFY2(rect.x() + tree->fontMetrics().horizontalAdvance((*it)->text(0)) + margins <= tree->viewport()->width(),
               qPrintable((*it)->text(0)));
    }
  }

  void openUnknownModel() {
    Start();
    const QString path = State->Path(QStringLiteral("other.dat"));
    QByteArray bytes(448, char(0xFF));
    bytes.replace(0, 5, "P9999");
    bytes[5] = char(0x04);
    bytes[6] = char(0x50);
    bytes[7] = char(0x47);
    WriteFile(path, bytes);
    const QByteArray image = AppState.Image.Bytes(0, Layout::ImageSize);
    Files->Answer(path);
    W->RunCommand(Cmd::Open);
    QCOMPARE(Msgs->Texts(), QStringList{Messages.ModError});
    QCOMPARE(Msgs->Calls.front().Kind, MsgInfo);
    QCOMPARE(ShownTitle(*W), QStringLiteral("ZL-6405s"));
    QCOMPARE(AppState.Image.Bytes(0, Layout::ImageSize), image);
  }

  void modelChange() {
    Start();
    TypeRx(*W, 1, QStringLiteral("460.0125"));
    Msgs->Answer(MsgYes);   // ClearData
    Msgs->Answer(MsgNo);    // SaveProgram
    OnModal<TfModel>([](TfModel *d) {
      QCOMPARE(d->cbCopmut->currentText(), Uhf);
      QCOMPARE(d->cbPd->currentText(), QStringLiteral("450 - 470MHz"));
      ChooseBand(d, Vhf, QStringLiteral("136 - 174MHz"));
    });
    W->RunCommand(Cmd::Model);
    QCOMPARE(Msgs->Texts(), (QStringList{Messages.ClearData, Messages.SaveProgram}));
    QCOMPARE(AppState.ModelName, Vhf);
    QCOMPARE(W->Panels[5]->text(), QStringLiteral("136 - 174MHz"));
    QCOMPARE(W->Panels[4]->text(), Vhf);
    QCOMPARE(AppState.Image.Byte(Layout::IdentBandCode), quint8(242));
    QVERIFY(!ReadChannel(1).Present);
    QVERIFY(!AppState.Modified);
    // No to ClearData keeps everything.
    TypeRx(*W, 2, QStringLiteral("150.5"));
    Msgs->Clear();
    Msgs->Answer(MsgNo);
    OnModal<TfModel>([](TfModel *d) { ChooseBand(d, Uhf, QStringLiteral("450 - 490MHz")); });
    W->RunCommand(Cmd::Model);
    QCOMPARE(Msgs->Texts(), QStringList{Messages.ClearData});
    QCOMPARE(AppState.ModelName, Vhf);
    QVERIFY(ReadChannel(2).Present);
  }

  void languageChange() {
    WriteFile(State->Path(QStringLiteral("SysInfo.Ini")),
              "[SysInfo]\nLanguage=English|Test\nEnglish=English|Testish\n");
    WriteFile(State->Path(QStringLiteral("Test.Ini")),
              "[Language]\nExitProgram=Bye?\n"
              "[fMainFrm]\nN1.Caption=&Neu\nLabel5.Caption=Kanal\nnChInfo.Hint=Kanalliste\nlCom.Caption=\"Anschluss: \"\n"
              "[fChInfo]\nBColText.1=Empfang\n");
    LoadSettings();
    Start();
    TypeRx(*W, 1, QStringLiteral("460.0125"));
    OnModal<TfSetLanguage>([](TfSetLanguage *d) {
      QCOMPARE(d->cbLanguage->count(), 2);
      QCOMPARE(d->cbLanguage->currentIndex(), 0);
      d->cbLanguage->setCurrentIndex(1);
      d->btnOk->click();
    });
    W->RunCommand(Cmd::Language);
    QCOMPARE(AppState.LanguageName, QStringLiteral("Test"));
    QCOMPARE(AppState.LanguageIndex, 1);
    QCOMPARE(Messages.ExitProgram, QStringLiteral("Bye?"));
    QCOMPARE(W->N1->text(), QStringLiteral("&Neu"));
    QCOMPARE(W->ChannelNode(3)->text(0), QStringLiteral("Kanal 3"));
    QCOMPARE(W->ChannelNode(3)->parent()->text(0), QStringLiteral("Kanalliste"));
    QVERIFY(W->Panels[3]->text().startsWith(QStringLiteral("Anschluss: ")));
    QVERIFY(W->ChInfo());
    QCOMPARE(W->ChInfo()->gvData->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Empfang"));
    QCOMPARE(OpenSubWindows(*W), 1);
    QVERIFY(AppState.Modified);   // unsaved channel edits are still asked about at exit
    QVERIFY(ShownTitle(*W).endsWith('*'));
  }

  // Qt's own texts follow the language switch: the buttons of the program's message box, a file
  // dialog, the print preview; switching back gives Qt's English again.
  void qtTextsFollowTheLanguage() {
    WriteFile(State->Path(QStringLiteral("SysInfo.Ini")),
              "[SysInfo]\nLanguage=English|Chinese\nEnglish=English|Chinese\n");
    for (const char *file : {"English.Ini", "Chinese.Ini"})
      QVERIFY(QFile::copy(QStringLiteral(ZL_RESOURCES "/") + QLatin1String(file), State->Path(QLatin1String(file))));
    LoadSettings();
    Start();
    const TMsgHandler script = SetMsgHandler(nullptr);
    InstallMessageBox();
    const auto restore = qScopeGuard([&script] {
      SetMsgHandler(script);
      TranslateQtTexts(QStringLiteral("English"));
    });
    const auto switchTo = [this](int index) {
      OnModal<TfSetLanguage>([index](TfSetLanguage *d) {
        d->cbLanguage->setCurrentIndex(index);
        d->btnOk->click();
      });
      W->RunCommand(Cmd::Language);
    };
    // The texts of a question box with details, and of a file dialog and the print preview.
    const auto qtTexts = [this] {
      QStringList texts;
      OnModal<QMessageBox>([&texts](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons()) texts << b->text();
        box->button(QMessageBox::No)->click();
      });
      ShowMsg(Messages.Confirmation, Messages.ExitProgram, MsgQuestion, QStringLiteral("details"));
      QFileDialog files(W.get());
      files.setOption(QFileDialog::DontUseNativeDialog);
      texts << files.findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text();
      OnModal<QPrintPreviewDialog>([&texts](QPrintPreviewDialog *d) {
        texts << d->windowTitle();
        d->reject();
      });
      W->RunCommand(Cmd::Preview);
      return texts;
    };
    const auto sorted = [](QStringList l) { l.sort(); return l; };
    switchTo(1);
    QCOMPARE(AppState.LanguageName, QStringLiteral("Chinese"));
    QCOMPARE(sorted(qtTexts()), sorted({QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("显示详情..."),
                                       QStringLiteral("文件类型："), QStringLiteral("打印预览: ZL-6405s(UHF)")}));
    switchTo(0);
    QCOMPARE(AppState.LanguageName, QStringLiteral("English"));
    QCOMPARE(sorted(qtTexts()), sorted({QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Show Details..."),
                                       QStringLiteral("Files of type:"), QStringLiteral("Print Preview: ZL-6405s(UHF)")}));
  }

  void navigator() {
    Start();
    QTreeWidgetItem *node = W->ChannelNode(7);
    W->NavigatorActivate(node);   // not the selected node: nothing
    QVERIFY(!W->BInfoEdit());
    W->cxZL6405->setCurrentItem(node);
    W->NavigatorActivate(node);
    QCOMPARE(AppState.CurrentChannel, 7);
    QVERIFY(W->BInfoEdit());
    QCOMPARE(W->BInfoEdit()->sexd->value(), 7);
    const int windows = OpenSubWindows(*W);
    W->cxZL6405->setCurrentItem(W->cxZL6405->topLevelItem(0));
    W->NavigatorActivate(W->cxZL6405->topLevelItem(0));
    QCOMPARE(OpenSubWindows(*W), windows);
  }

  void tableAndFormInStep() {
    Start();
    W->RunCommand(Cmd::ChEdit);
    TfChInfo *table = W->ChInfo();
    TfBInfoEdit *form = W->BInfoEdit();
    QVERIFY(table && form);
    table->gvData->setCurrentIndex(table->gvData->model()->index(2, ColRx));
    QCOMPARE(AppState.CurrentChannel, 3);
    QCOMPARE(form->sexd->value(), 3);
    QCOMPARE(W->cxZL6405->currentItem(), W->ChannelNode(3));
    TypeRx(*W, 3, QStringLiteral("455.5"));
    QCOMPARE(form->eRx->text(), QStringLiteral("455.50000"));
    QVERIFY(form->chsmtj->isEnabled());
    form->chsmtj->click();
    QCOMPARE(table->gvData->model()->index(2, ColScan).data().toString(), QStringLiteral("Yes"));
    form->sexd->setValue(5);
    QCOMPARE(W->cxZL6405->currentItem(), W->ChannelNode(5));
    QCOMPARE(table->gvData->currentIndex().row(), 4);
  }

  void childWindowsOpenOnce() {
    Start();
    QWidget *key = W->OpenChild(Cmd::KeyFun);
    W->RunCommand(Cmd::KeyFun);
    QCOMPARE(W->Child(Cmd::KeyFun), key);
    QCOMPARE(OpenSubWindows(*W), 2);
    key->parentWidget()->showMinimized();
    W->RunCommand(Cmd::KeyFun);
    QVERIFY(!key->parentWidget()->isMinimized());
    QCOMPARE(W->Mdi->activeSubWindow(), key->parentWidget());
    for (int c : {int(Cmd::VoxFun), int(Cmd::OptFun), int(Cmd::InfoMsg), int(Cmd::PassWord), int(Cmd::ChEdit)})
      W->RunCommand(c);
    QCOMPARE(OpenSubWindows(*W), 7);
    QPointer<TfChInfo> old = W->ChInfo();
    W->RunCommand(Cmd::New);
    QCOMPARE(OpenSubWindows(*W), 1);
    QVERIFY(W->ChInfo() && !old);   // (a new table may take the old one's address)
    // Closing a child window forgets it.
    W->ChInfo()->parentWidget()->close();
    QCOMPARE(OpenSubWindows(*W), 0);
    QVERIFY(!W->ChInfo());
    W->RunCommand(Cmd::ChInfo);
    QVERIFY(W->ChInfo());
    // Close All followed at once by opening the table again gives a live table.
    W->RunCommand(Cmd::KeyFun);
    W->RunCommand(Cmd::CloseAll);
    W->RunCommand(Cmd::ChInfo);
    QCOMPARE(OpenSubWindows(*W), 1);
    QVERIFY(W->ChInfo());
  }

  // Each new child window opens one title bar below and right of the last one opened, and none
  // is larger than the document area: not the channel table of the first showing either, whose
  // area has its size only once the window is on the screen.
  void childWindowsCascadeAndFit() {
    Start(QSize(1000, 760));
    QList<QMdiSubWindow *> subs{SubWindow(W->ChInfo())};
    QTRY_VERIFY(W->Mdi->viewport()->rect().contains(subs[0]->geometry()));
    for (int c : {int(Cmd::KeyFun), int(Cmd::VoxFun), int(Cmd::InfoMsg)}) subs << SubWindow(W->OpenChild(c));
    const int step = subs[1]->y() - subs[0]->y();
    QVERIFY(step >= 10);
    for (int i = 1; i < subs.size(); ++i) QCOMPARE(subs[i]->pos(), subs[i - 1]->pos() + QPoint(step, step));
    for (QMdiSubWindow *sub : subs) QVERIFY(W->Mdi->viewport()->rect().contains(sub->geometry()));
    // Closed windows count no longer, though they are deleted only later.
    W->RunCommand(Cmd::CloseAll);
    QCOMPARE(SubWindow(W->OpenChild(Cmd::KeyFun))->pos(), QPoint(20, 20));
    // Beside a maximised window a new one opens maximised, filling the area, and is restored to
    // a size and place of its own.
    SubWindow(W->Child(Cmd::KeyFun))->showMaximized();
    QMdiSubWindow *vox = SubWindow(W->OpenChild(Cmd::VoxFun));
    QVERIFY(vox->isMaximized());
    QCOMPARE(vox->geometry(), W->Mdi->viewport()->rect());
    vox->showNormal();
    QCOMPARE(vox->size(), vox->sizeHint());
    QVERIFY(vox->x() >= 20 && vox->y() >= 20);
    W.reset();
    Start(QSize(480, 360));
    const QSize wanted = SubWindow(W->ChInfo())->sizeHint();
    QTRY_VERIFY(W->Mdi->viewport()->rect().contains(SubWindow(W->ChInfo())->geometry()));
    QVERIFY(SubWindow(W->ChInfo())->width() < wanted.width());
    QMdiSubWindow *opt = SubWindow(W->OpenChild(Cmd::OptFun));
    QVERIFY(W->Mdi->viewport()->rect().contains(opt->geometry()));
  }

  // A settings file that cannot be written at exit is reported in a box, not only on standard
  // error; the program still ends.
  void settingsNotWrittenAtExit() {
    Start();
    QVERIFY(QDir(State->Dir.path()).mkdir(QStringLiteral("SysInfo.Ini")));   // a folder where the file goes
    Msgs->Answer(MsgYes);   // ExitProgram
    W->close();
    QVERIFY(W->CloseAgreed);
    QVERIFY(!W->isVisible());
    QCOMPARE(Msgs->Calls.size(), size_t(2));
    QCOMPARE(Msgs->Calls[1].Kind, MsgInfo);
    QVERIFY2(Msgs->Calls[1].Text.contains(SettingsPath()), qPrintable(Msgs->Calls[1].Text));
    // A writable settings file: no message, the file is written.
    QVERIFY(QDir(State->Dir.path()).rmdir(QStringLiteral("SysInfo.Ini")));
    W.reset();
    Msgs->Clear();
    Start();
    Msgs->Answer(MsgYes);
    W->close();
    QCOMPARE(Msgs->Texts(), QStringList{Messages.ExitProgram});
    QVERIFY(QFileInfo(SettingsPath()).isFile());
  }

  void closeQuestions() {
    Start();
    Msgs->Answer(MsgNo);
    W->close();
    QVERIFY(W->isVisible());
    QVERIFY(!W->CloseAgreed);
    Msgs->Clear();
    Msgs->Answer(MsgYes);
    W->close();
    QCOMPARE(Msgs->Texts(), QStringList{Messages.ExitProgram});
    QVERIFY(W->CloseAgreed);
  }

  void viewCommands() {
    Start();
    W->T4->trigger();
    QVERIFY(!W->pTree->isVisible());
    W->T4->trigger();
    QVERIFY(W->pTree->isVisible());
    W->TreeHide->click();
    QVERIFY(!W->pTree->isVisible());
    W->nCool->trigger();
    QVERIFY(!W->tbar->isVisible() && !W->nCool->isChecked());
    W->nBar->trigger();
    QVERIFY(!W->MainBar->isVisible());
  }

  void report() {
    Start();
    W->OpenChild(Cmd::KeyFun);
    const int windows = OpenSubWindows(*W);
    TReportTables tables = W->BuildReport();
    QCOMPARE(OpenSubWindows(*W), windows);   // building the report opens no window
    QVERIFY(W->Child(Cmd::KeyFun) && !W->Child(Cmd::OptFun));
    QVERIFY(!AppState.Modified);
    QCOMPARE(int(tables.myMain.size()), 1);
    QCOMPARE(tables.myMain[0].Title, QStringLiteral("ZL-6405s"));
    QCOMPARE(tables.myMain[0].BValue, QStringLiteral("450 - 470MHz"));
    // A blank image: one page of 16 function settings, one page with the empty channel row.
    QCOMPARE(int(tables.myAdo.size()), 17);
    QCOMPARE(tables.myAdo[0].TypeName, QStringLiteral("Key Function"));
    QCOMPARE(tables.myAdo[16].TypeName, QStringLiteral("Channel Information"));
    QList<TReportPage> pages = PaginateReport(tables);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].size(), 17);
    QCOMPARE(pages[0][0].Kind, TReportLine::GroupHeader);
    QCOMPARE(pages[1].size(), 2);
    // One used channel adds six lines; building again starts from empty tables.
    TypeRx(*W, 4, QStringLiteral("460.0125"));
    tables = W->BuildReport();
    QCOMPARE(int(tables.myAdo.size()), 23);
    QCOMPARE(tables.myAdo[17].AField, QStringLiteral("Channel No.4"));
    QPdfWriter pdf(State->Path(QStringLiteral("report.pdf")));
    SetReportPageLayout(&pdf);
    QCOMPARE(RenderReport(&pdf, tables), 2);
  }

  // Pages hold at most 32 lines; a group starts a page; the lines kept together (a channel's six)
  // share a page unless they are more than a page holds.
  void reportPagination_data() {
    QTest::addColumn<int>("settings");
    QTest::addColumn<QList<int>>("blocks");   // lines of each block of the channel group
    QTest::addColumn<int>("pages");
    QTest::newRow("five channels fill a page") << 16 << QList<int>(5, 6) << 2;
    QTest::newRow("a channel goes whole to the next page") << 16 << QList<int>{3, 6, 6, 6, 6, 6} << 3;
    QTest::newRow("sixteen channels") << 16 << QList<int>(16, 6) << 5;
    QTest::newRow("settings over a page") << 40 << QList<int>{6} << 3;
    QTest::newRow("a block taller than a page") << 0 << QList<int>{3, 40} << 3;
  }
  void reportPagination() {
    QFETCH(int, settings);
    QFETCH(QList<int>, blocks);
    QFETCH(int, pages);
    TReportTables tables;
    for (int i = 0; i < settings; ++i) tables.myAdo.push_back({ReportFunctionGroup, {}, {}, {}, {}, {}, false});
    tables.myAdo.push_back({ReportChannelGroup, {}, {}, {}, {}, {}, false});
    for (int lines : blocks)
      for (int k = 0; k < lines; ++k) tables.myAdo.push_back({ReportChannelGroup, {}, {}, {}, {}, {}, k > 0});
    const QList<TReportPage> laid = PaginateReport(tables);
    QCOMPARE(laid.size(), pages);
    std::vector<int> pageOf;
    QList<int> headed;
    for (int n = 0; n < laid.size(); ++n) {
      QVERIFY(laid[n].size() <= 32);
      for (int i = 0; i < laid[n].size(); ++i) {
        const TReportLine &line = laid[n][i];
        if (line.Kind == TReportLine::GroupHeader) {
          QCOMPARE(i, 0);   // a group starts a page
          headed << line.Row;
          continue;
        }
        QCOMPARE(line.Row, int(pageOf.size()));   // every row once, in order
        pageOf.push_back(n);
      }
    }
    QCOMPARE(headed, settings > 0 ? (QList<int>{0, settings}) : (QList<int>{0}));
    QCOMPARE(pageOf.size(), tables.myAdo.size());
    int start = 0;
    for (size_t r = 0; r < tables.myAdo.size(); ++r) {
      if (!tables.myAdo[r].KeepWithPrevious) start = int(r);
      else if (r - size_t(start) < 32) QVERIFY2(pageOf[r] == pageOf[r - 1], qPrintable(QString::number(r)));
    }
  }

  // The printed report of sixteen channels: each channel's lines on one page, and the PDF titled
  // with the model and the data file's name, as the print dialogs set up the printer.
  void reportPdf() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(), "poppler-utils (scripts/deps) reads the PDF");
    Start();
    for (int n = 1; n <= 16; ++n) TypeRx(*W, n, QStringLiteral("460.%1").arg(n * 25, 3, 10, QChar('0')));
    Files->Answer(State->Path(QStringLiteral("fleet.dat")));
    W->RunCommand(Cmd::Save);
    const QString pdf = State->Path(QStringLiteral("report.pdf"));
    int pages = 0;
    OnModal<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
      QPrinter *printer = d->printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      pages = RenderReport(printer, W->BuildReport());
      d->reject();
    });
    W->RunCommand(Cmd::Preview);
    QCOMPARE(pages, 5);
    const auto run = [](const QString &tool, const QStringList &args) {
      QProcess p;
      p.start(tool, args);
      return p.waitForFinished(60000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    };
    QVERIFY(run(pdfinfo, {pdf}).contains(QRegularExpression(QStringLiteral("^Title: +ZL-6405s\\(UHF\\) - fleet\\.dat$"),
                                                               QRegularExpression::MultilineOption)));
    const QStringList text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split('\f');
    QCOMPARE(text.size(), pages + 1);   // a form feed after every page
    // A channel's first line and its last, Busy Lock, on the same page.
    int channels = 0;
    for (const QString &page : text) {
      QCOMPARE(page.count(QStringLiteral("Channel No.")), page.count(QStringLiteral("Busy Lock")));
      channels += int(page.count(QStringLiteral("Channel No.")));
    }
    QCOMPARE(channels, 16);
  }

  // A compiled help file goes to the system's viewer; without a viewer for it the manual opens in
  // a window of the program, titled like the help window; a second Help brings that window
  // forward instead of opening another.
  void helpWithoutViewer() {
    Start();
    QList<QUrl> asked;
    W->OpenExternally = [&asked](const QUrl &url) { asked << url; return false; };
    const QString chm = State->Path(AppState.HelpPrefix + '_' + AppState.LanguageName + QStringLiteral(".chm"));
    WriteFile(chm, "x");
    WriteFile(State->Path(QStringLiteral("Manual_English.html")),
              "<html><head><title>T</title></head><body><h1>Manual</h1></body></html>");
    W->RunCommand(Cmd::Help);
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(chm)});
    QTextBrowser *browser = W->HelpWindow;
    QVERIFY(browser);
    QVERIFY(browser->isVisible() && browser->isWindow());
    QCOMPARE(browser->windowTitle(), QStringLiteral("QK_Help"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Manual")));
    QVERIFY(Msgs->Calls.empty());
    W->RunCommand(Cmd::Help);
    QCOMPARE(W->HelpWindow.data(), browser);
    QCOMPARE(asked.size(), 1);
    browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!W->HelpWindow);
    // A viewer that opens the file: no window of the program.
    W->OpenExternally = [&asked](const QUrl &url) { asked << url; return true; };
    W->RunCommand(Cmd::Help);
    QVERIFY(!W->HelpWindow);
    QCOMPARE(asked.size(), 2);
    // No manual at all: said so.
    QVERIFY(QFile::remove(chm) && QFile::remove(State->Path(QStringLiteral("Manual_English.html"))));
    W->RunCommand(Cmd::Help);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(Msgs->Calls.size(), size_t(1));
    QCOMPARE(Msgs->Calls[0].Kind, MsgInfo);
  }

  // A menu entry without a hint keeps having none after a translation: its caption does not
  // become its hint (shown in the status bar), and its tool tip follows the next caption.
  void translationKeepsEntriesWithoutHint() {
    WriteFile(State->Path(QStringLiteral("A.Ini")),
              "[fMainFrm]\nN1.Caption=&Neu\nnChInfo.Caption=&Kanaele\ntbNew.Hint=Neu\n");
    WriteFile(State->Path(QStringLiteral("B.Ini")), "[fMainFrm]\nN1.Caption=&Nouveau\n");
    Start();
    TranslateForm(W.get(), QStringLiteral("A"), true);
    QCOMPARE(W->N1->text(), QStringLiteral("&Neu"));
    QCOMPARE(W->N1->statusTip(), QString());
    QCOMPARE(W->nChInfo->statusTip(), QStringLiteral("Channel Information"));   // a hint stays a hint
    QCOMPARE(W->nChInfo->toolTip(), QStringLiteral("Channel Information"));
    QCOMPARE(W->tbNew->toolTip(), QStringLiteral("Neu"));
    TranslateForm(W.get(), QStringLiteral("B"), true);
    QCOMPARE(W->N1->statusTip(), QString());
    QCOMPARE(W->N1->toolTip(), QStringLiteral("Nouveau"));
    QCOMPARE(W->nChInfo->statusTip(), QStringLiteral("Channel Information"));
  }

  // Without a compiled help file the manual opens in the program's own window straight away,
  // with its pictures found beside it; no outside viewer is asked.
  void helpShowsManual() {
    Start();
    QList<QUrl> asked;
    W->OpenExternally = [&asked](const QUrl &url) { asked << url; return true; };
    QVERIFY(QDir(State->Path(QString())).mkpath(QStringLiteral("manual")));
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(State->Path(QStringLiteral("manual/main_en.png"))));
    WriteFile(State->Path(QStringLiteral("Manual_English.html")),
              "<html><body><h1>Manual</h1><p><img src=\"manual/main_en.png\" alt=\"Main window\"></p>"
              "<p><img src=\"manual/missing_en.png\" alt=\"Gone\"></p></body></html>");
    W->RunCommand(Cmd::Help);
    QVERIFY(asked.isEmpty());
    QVERIFY(Msgs->Calls.empty());
    QTextBrowser *browser = W->HelpWindow;
    QVERIFY(browser);
    QVERIFY(browser->isVisible() && browser->isWindow());
    QCOMPARE(browser->windowTitle(), QStringLiteral("QK_Help"));
    QCOMPARE(browser->source(), QUrl::fromLocalFile(State->Path(QStringLiteral("Manual_English.html"))));
    const auto pictures = HelpPictures(browser);
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures[0].first, QStringLiteral("manual/main_en.png"));
    QCOMPARE(pictures[0].second.size(), QSize(3, 2));
    QCOMPARE(pictures[0].second.pixelColor(1, 1), QColor(Qt::red));
    QVERIFY(pictures[1].second.isNull());   // a missing picture is told apart
    W->RunCommand(Cmd::Help);
    QCOMPARE(W->HelpWindow.data(), browser);
    QVERIFY(asked.isEmpty());
  }

  // The manuals the program ships: every picture is there, in the manual's own language, and
  // says in words what it shows.
  void helpManualPictures_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("_en.png");
    QTest::newRow("Chinese") << QStringLiteral("Chinese") << QStringLiteral("_zh.png");
  }
  void helpManualPictures() {
    QFETCH(QString, language);
    QFETCH(QString, suffix);
    const QDir bin(QStringLiteral(ZL_BIN_DIR));
    const QString manual = QStringLiteral("Manual_%1.html").arg(language);
    QVERIFY(QFile::copy(bin.filePath(manual), State->Path(manual)));
    QVERIFY(QDir(State->Path(QString())).mkpath(QStringLiteral("manual")));
    const QDir pictureDir(bin.filePath(QStringLiteral("manual")));
    for (const QString &png : pictureDir.entryList({QStringLiteral("*.png")}, QDir::Files))
      QVERIFY(QFile::copy(pictureDir.filePath(png), State->Path(QStringLiteral("manual/") + png)));
    AppState.LanguageName = language;
    Start();
    QList<QUrl> asked;
    W->OpenExternally = [&asked](const QUrl &url) { asked << url; return false; };
    W->RunCommand(Cmd::Help);
    QVERIFY(asked.isEmpty());
    QTextBrowser *browser = W->HelpWindow;
    QVERIFY(browser);
    QCOMPARE(browser->source(), QUrl::fromLocalFile(State->Path(manual)));
    const auto pictures = HelpPictures(browser);
    QVERIFY(pictures.size() >= 10);
    for (const auto &[name, image] : pictures) {
      QVERIFY2(!image.isNull(), qPrintable(name + QStringLiteral(" does not load")));
      QVERIFY2(name.startsWith(QStringLiteral("manual/")) && name.endsWith(suffix), qPrintable(name));
    }
    // Every picture has a text for readers who cannot see it.
    QFile html(State->Path(manual));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"));
    int count = 0;
    for (auto it = img.globalMatch(text); it.hasNext(); ++count) {
      const QString tag = it.next().captured();
      QVERIFY2(QRegularExpression(QStringLiteral("\\balt=\"[^\"]{8,}\"")).match(tag).hasMatch(), qPrintable(tag));
    }
    QCOMPARE(count, int(pictures.size()));
  }

  void helpFile() {
    Start();
    const QString chm = State->Path(QStringLiteral("QK_Chinese.chm"));
    const QString manual = State->Path(QStringLiteral("Manual_Chinese.html"));
    QCOMPARE(W->HelpFilePath(), State->Path(QStringLiteral("Manual_English.html")));
    WriteFile(manual, "<html></html>");
    QCOMPARE(W->HelpFilePath(), manual);
    WriteFile(chm, "x");
    QCOMPARE(W->HelpFilePath(), chm);
  }
};

QTEST_MAIN(TstMainFrm)
#include "tst_mainfrm.moc"
