#include "shell/MainFrm.h"
#include "channels/BInfoEdit.h"
#include "channels/ChInfo.h"
#include "channels/ChannelModel.h"
#include "channels/ChannelRowCommands.h"
#include "core/AllClass.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/WindowTexts.h"
#include "core/MacType.h"
#include "core/ReportRows.h"
#include "core/Maindb.h"
#include "core/RecentFiles.h"
#include "core/Recovery.h"
#include "core/Settings.h"
#include "core/ShowMsg.h"
#include "core/SignalWatch.h"
#include "functions/EmbeddedMessage.h"
#include "functions/KeyFun.h"
#include "functions/OptFun.h"
#include "functions/TestFrequency.h"
#include "functions/VoxFun.h"
#include "identity/InfoMsg.h"
#include "identity/PassWord.h"
#include "link/PortList.h"
#include "transfer/CompareRadio.h"
#include "transfer/FleetWindow.h"
#include "transfer/ReadRadio.h"
#include "transfer/SetPort.h"
#include "transfer/WriteRadio.h"
#include "ui/ChildView.h"
#include "ui/ChildWindow.h"
#include "ui/FileDialogs.h"
#include "shell/ChannelListFiles.h"
#include "shell/LinkLogFile.h"
#include "shell/FrmAbout.h"
#include "shell/Model.h"
#include "shell/Pictures.h"
#include "shell/Report.h"
#include "shell/SetLanguage.h"
#include "ui/TranslateForm.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <iterator>
#include <utility>
#include <vector>
#include <cstdio>

// The channel model of the program's document, made once the first view asks for it.
TChannelTableModel &TChannelTableModel::Program() {
  static QPointer<TChannelTableModel> model;
  if (!model) {
    model = new TChannelTableModel(AppState.Document, AppState.CurrentChannel, QCoreApplication::instance());
    model->Count = AppState.ChannelCount;
  }
  return *model;
}

namespace {
constexpr int ChildLeft = 20, ChildTop = 20;
constexpr int RecentEntryWidth = 480;   // pixels; a longer path loses its middle
constexpr int ClockInterval = 1000;
const int PanelWidths[7] = {50, 80, 120, 120, 120, 120, 100};
constexpr int PortPanel = 3;
const QSize HelpWindowSize(1000, 720);   // room for the pictures of the manual
constexpr int NavigatorWidth = 180;      // pixels; wider where its texts need it

struct TMenuDef { QMenu *TfMainFrm::*Member; const char *Name; const char *Caption; bool Shown; };
const TMenuDef MenuDefs[] = {
    {&TfMainFrm::nFile, "nFile", "&File", true},         {&TfMainFrm::nEdit, "nEdit", "&Edit", true},
    {&TfMainFrm::nProgram, "nProgram", "&Program", true}, {&TfMainFrm::nSetup, "nSetup", "&Setup", true},
    {&TfMainFrm::nView, "nView", "&View", true},         {&TfMainFrm::nWindow, "nWindow", "&Window", false},
    {&TfMainFrm::nHelp, "nHelp", "&Help", true},
};

// Every menu entry, top to bottom within its menu; a "-" caption is a separator.
struct TEntryDef {
  QMenu *TfMainFrm::*Menu;
  QAction *TfMainFrm::*Member;
  const char *Name, *Caption, *Hint, *Shortcut;
  int Command;   // 0: no command
  bool Shown;
};
using M = TfMainFrm;
const TEntryDef EntryDefs[] = {
    {&M::nFile, &M::N1, "N1", "&New", "", "Ctrl+N", Cmd::New, true},
    {&M::nFile, &M::O1, "O1", "&Open", "", "Ctrl+O", Cmd::Open, true},
    {&M::nFile, &M::S2, "S2", "&Save", "", "Ctrl+S", Cmd::Save, true},
    {&M::nFile, &M::A1, "A1", "Save &As", "", "Ctrl+A", Cmd::SaveAs, true},
    {&M::nFile, &M::nImportList, "nImportList", "&Import Channels…", "", "", Cmd::ImportList, true},
    {&M::nFile, &M::nExportList, "nExportList", "Export &Channels…", "", "", Cmd::ExportList, true},
    {&M::nFile, &M::N11, "N11", "-", "", "", 0, true},
    {&M::nFile, &M::P2, "P2", "&Print", "", "Ctrl+P", Cmd::Print, true},
    {&M::nFile, &M::V2, "V2", "Print Pre&view", "", "Ctrl+V", Cmd::Preview, true},
    {&M::nFile, &M::N3, "N3", "-", "", "", 0, true},
    {&M::nFile, &M::nExit, "nExit", "&Exit", "", "Ctrl+X", 0, true},
    {&M::nEdit, &M::nChInfo, "nChInfo", "C&hannel Information", "Channel Information", "", Cmd::ChInfo, true},
    {&M::nEdit, &M::nChEdit, "nChEdit", "&Channel Edit", "Channel Edit", "", Cmd::ChEdit, true},
    {&M::nEdit, &M::D1, "D1", "-", "", "", 0, true},
    {&M::nEdit, &M::nKey, "nKey", "&Key Function", "Key Function", "", Cmd::KeyFun, true},
    {&M::nEdit, &M::nVox, "nVox", "&Vox Function", "Vox Function", "", Cmd::VoxFun, true},
    {&M::nEdit, &M::nOpt, "nOpt", "&Optional Function", "Optional Function", "", Cmd::OptFun, true},
    {&M::nEdit, &M::nInfo, "nInfo", "Radio &Information", "Radio Information", "", Cmd::InfoMsg, true},
    {&M::nEdit, &M::D5, "D5", "-", "", "", 0, false},
    {&M::nEdit, &M::P0, "P0", "&Pass Word", "", "", Cmd::PassWord, false},
    {&M::nEdit, &M::E10, "E10", "&Test Frequency", "", "", Cmd::TestFrequency, false},
    {&M::nEdit, &M::E11, "E11", "Embedded &Message", "", "", Cmd::EmbeddedMessage, false},
    {&M::nEdit, &M::nUndoLine, "nUndoLine", "-", "", "", 0, true},
    {&M::nEdit, &M::nUndo, "nUndo", "&Undo", "", "Ctrl+Z", Cmd::Undo, true},
    {&M::nEdit, &M::nRedo, "nRedo", "&Redo", "", "Ctrl+Y", Cmd::Redo, true},
    {&M::nEdit, &M::nRowLine, "nRowLine", "-", "", "", 0, true},
    {&M::nProgram, &M::R1, "R1", "&Read From Radio", "", "Ctrl+R", Cmd::ReadRadio, true},
    {&M::nProgram, &M::W2, "W2", "&Write To Radio", "", "Ctrl+W", Cmd::WriteRadio, true},
    {&M::nProgram, &M::nCompare, "nCompare", "&Compare With Radio...", "", "", Cmd::CompareRadio, true},
    {&M::nProgram, &M::nFleet, "nFleet", "Program &Several Radios…", "", "", Cmd::FleetRun, true},
    {&M::nProgram, &M::N2, "N2", "-", "", "", 0, true},
    {&M::nSetup, &M::N4, "N4", "&Model Information", "", "", Cmd::Model, true},
    {&M::nSetup, &M::N9, "N9", "-", "", "", 0, true},
    {&M::nSetup, &M::C2, "C2", "&Communication Port", "", "", Cmd::Port, true},
    {&M::nSetup, &M::nLanguage, "nLanguage", "Language File Setup", "", "", Cmd::Language, true},
    {&M::nView, &M::T4, "T4", "Tree &View", "", "", 0, true},
    {&M::nView, &M::N8, "N8", "-", "", "", 0, true},
    {&M::nView, &M::nCool, "nCool", "&Toolbar", "", "", 0, true},
    {&M::nView, &M::nBar, "nBar", "&Status bar", "", "", 0, true},
    {&M::nWindow, &M::nC, "nC", "&Cascade", "", "", Cmd::Cascade, false},
    {&M::nWindow, &M::nH, "nH", "Tile Windows &Horizontally", "", "", Cmd::TileHorizontally, false},
    {&M::nWindow, &M::nV, "nV", "Tile Windows &Vertically", "", "", Cmd::TileVertically, false},
    {&M::nWindow, &M::npl, "npl", "&Arrange Icons", "", "", Cmd::ArrangeIcons, false},
    {&M::nWindow, &M::N13, "N13", "-", "", "", 0, false},
    {&M::nWindow, &M::nCloseAll, "nCloseAll", "Close All &Windows", "", "", Cmd::CloseAll, false},
    {&M::nHelp, &M::nHelpTopics, "nHelpTopics", "&Help Topics", "", "", Cmd::Help, true},
    {&M::nHelp, &M::nSaveLinkLog, "nSaveLinkLog", "Save &Link Log…", "", "", Cmd::SaveLinkLog, true},
    {&M::nHelp, &M::N10, "N10", "-", "", "", 0, true},
    {&M::nHelp, &M::nAbout, "nAbout", "About...", "", "", Cmd::About, true},
};

struct TToolDef {
  QAction *TfMainFrm::*Member;
  const char *Name, *Hint, *Theme;
  QStyle::StandardPixmap Fallback;
  int Command;
};
const TToolDef ToolDefs[] = {
    {&M::tbNew, "tbNew", "New", "document-new", QStyle::SP_FileIcon, Cmd::New},
    {&M::tbOpen, "tbOpen", "Open", "document-open", QStyle::SP_DialogOpenButton, Cmd::Open},
    {&M::tbSave, "tbSave", "Save", "document-save", QStyle::SP_DialogSaveButton, Cmd::Save},
    {nullptr, "", "", "", QStyle::SP_CustomBase, 0},
    {&M::ToolButton3, "ToolButton3", "Channel Edit", "document-properties", QStyle::SP_FileDialogDetailedView,
     Cmd::ChEdit},
    {&M::tbPrint, "tbPrint", "Print", "document-print", QStyle::SP_FileDialogContentsView, Cmd::Print},
    {nullptr, "", "", "", QStyle::SP_CustomBase, 0},
    {&M::tbRead, "tbRead", "Read", "go-down", QStyle::SP_ArrowDown, Cmd::ReadRadio},
    {nullptr, "", "", "", QStyle::SP_CustomBase, 0},
    {&M::tbWrite, "tbWrite", "Write", "go-up", QStyle::SP_ArrowUp, Cmd::WriteRadio},
    {nullptr, "", "", "", QStyle::SP_CustomBase, 0},
    {&M::tbHelp, "tbHelp", "Help", "help-contents", QStyle::SP_MessageBoxQuestion, Cmd::Help},
};

// Posted to the main window after its first paint, for the start-up work that paint does not need.
const QEvent::Type AfterFirstPaintEvent = QEvent::Type(QEvent::registerEventType());

// The icon theme's picture, or the style's when the theme has none. The style's is made only
// then, and reads its picture files only as sizes are drawn (StandardIcon).
QIcon ToolIcon(const TToolDef &d, const QStyle *style, const TThemeLook &theme) {
  if (theme.Has(QString::fromLatin1(d.Theme))) return QIcon::fromTheme(QString::fromLatin1(d.Theme));
  return StandardIcon(d.Fallback, style, theme);
}

}

TfMainFrm::TfMainFrm(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("fMainFrm"));
  setWindowIcon(ProgramIcon());
  setWindowTitle(AppState.SeriesName);

  Mdi = new QMdiArea;
  Mdi->setObjectName(QStringLiteral("Mdi"));
  Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  cbCom = new QComboBox(this);
  cbCom->setObjectName(QStringLiteral("cbCom"));
  cbCom->setProperty("tag", -2);
  cbCom->hide();
  Label5 = new QLabel(QStringLiteral("No. - "), this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->hide();
  lCom = new QLabel(QStringLiteral("Port: "), this);
  lCom->setObjectName(QStringLiteral("lCom"));
  lCom->hide();

  BuildMenus();
  BuildRecentMenu();
  BuildToolbar();
  BuildNavigator();
  BuildStatusBar();

  Split = new QSplitter(Qt::Horizontal);
  Split->addWidget(pTree);
  Split->addWidget(Mdi);
  Split->setStretchFactor(1, 1);
  Split->setCollapsible(1, false);
  Split->setSizes({NavigatorWidth, 1000});
  setCentralWidget(Split);

  OpenExternally = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

  Clock = new QTimer(this);
  Clock->setInterval(ClockInterval);
  connect(Clock, &QTimer::timeout, this, [this] {
    Panels[2]->setText(Now().toString(QStringLiteral("HH:mm:ss")));
  });
  Clock->start();

  // The navigator follows the channel the table or the form moved to.
  connect(&TChannelTableModel::Program(), &TChannelTableModel::CurrentChannelChanged, this,
          &TfMainFrm::SelectChannelNode);
  // The caption, status bar, navigator and Undo/Redo follow the document.
  const TDocument *doc = &AppState.Document;
  for (auto history : {&TDocument::canUndoChanged, &TDocument::canRedoChanged})
    connect(doc, history, this, &TfMainFrm::ShowHistory);
  for (auto history : {&TDocument::undoTextChanged, &TDocument::redoTextChanged})
    connect(doc, history, this, &TfMainFrm::ShowHistory);
  connect(doc, &TDocument::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
  connect(doc, &TDocument::fileNameChanged, this, &TfMainFrm::UpdateStatus);
  connect(doc, &TDocument::selectionChanged, this, [this] {
    UpdateStatus();
    SetTreeTexts();
  });
  ShowHistory();
}

// The child windows go first, while the services their notifications call are still whole.
TfMainFrm::~TfMainFrm() {
  std::vector<QPointer<QMdiSubWindow>> subs;
  for (auto &entry : Children) subs.push_back(entry.second);
  for (auto &sub : subs) delete sub.data();
}

void TfMainFrm::BuildMenus() {
  for (const TMenuDef &d : MenuDefs) {
    QMenu *menu = menuBar()->addMenu(QString::fromLatin1(d.Caption));
    menu->setObjectName(QString::fromLatin1(d.Name));
    menu->menuAction()->setVisible(d.Shown);
    this->*d.Member = menu;
  }
  for (const TEntryDef &d : EntryDefs) {
    QMenu *menu = this->*d.Menu;
    const QString caption = QString::fromUtf8(d.Caption);
    QAction *a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    a->setParent(this);
    a->setObjectName(QString::fromLatin1(d.Name));
    if (*d.Hint) {
      a->setToolTip(QString::fromLatin1(d.Hint));
      a->setStatusTip(QString::fromLatin1(d.Hint));
    }
    if (*d.Shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(d.Shortcut)));
    a->setVisible(d.Shown);
    a->setProperty("command", d.Command);
    if (d.Command) connect(a, &QAction::triggered, this, [this, c = d.Command] { RunCommand(c); });
    this->*d.Member = a;
  }
  nRedo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
  // The channel table's row commands. Delete and Insert keep their keys to the table itself.
  int i = 0;
  for (TRowCommand command : RowCommands) {
    const bool tableKey = command == TRowCommand::Delete || command == TRowCommand::Insert;
    QAction *a = nEdit->addAction(QString());
    a->setParent(this);
    a->setObjectName(RowCommandName(command));
    if (!tableKey) a->setShortcut(RowCommandKey(command));
    const int number = Cmd::FirstRowCommand + i++;
    a->setProperty("command", number);
    connect(a, &QAction::triggered, this, [this, number] { RunCommand(number); });
    RowActions << a;
  }
  SetRowActionTexts();
  connect(nExit, &QAction::triggered, this, &QWidget::close);
  // Keys without a menu entry of their own: F1 does what Help Topics does, and Ctrl+F4 closes the
  // active child window. The latter is the main window's, since the platform's close keys of a
  // child window need not include it (an X11 desktop binds only Ctrl+W, which is Write here).
  nHelpKey = new QAction(this);
  nHelpKey->setObjectName(QStringLiteral("nHelpKey"));
  nHelpKey->setShortcut(QKeySequence(Qt::Key_F1));
  connect(nHelpKey, &QAction::triggered, this, [this] { RunCommand(Cmd::Help); });
  nCloseChild = new QAction(this);
  nCloseChild->setObjectName(QStringLiteral("nCloseChild"));
  nCloseChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  connect(nCloseChild, &QAction::triggered, this, [this] {
    if (QMdiSubWindow *sub = Mdi->currentSubWindow()) sub->close();
  });
  addActions({nHelpKey, nCloseChild});
  connect(T4, &QAction::triggered, this, [this] { pTree->setVisible(!pTree->isVisible()); });
  nCool->setCheckable(true);
  nCool->setChecked(true);
  connect(nCool, &QAction::toggled, this, [this](bool on) { tbar->setVisible(on); });
  nBar->setCheckable(true);
  nBar->setChecked(true);
  connect(nBar, &QAction::toggled, this, [this](bool on) { MainBar->setVisible(on); });
}

// Filled each time the File menu opens (not at start-up, which need not read the list), so that
// it also shows what a second copy of the program has added since.
void TfMainFrm::BuildRecentMenu() {
  nRecent = new QMenu(QStringLiteral("&Recent Files"), this);
  nRecent->setObjectName(QStringLiteral("nRecent"));
  nFile->insertMenu(N11, nRecent);   // after the commands on files, before printing
  nRecentClear = new QAction(QStringLiteral("&Clear List"), this);
  nRecentClear->setObjectName(QStringLiteral("nRecentClear"));
  connect(nRecentClear, &QAction::triggered, this, [] { ClearRecentFiles(); });
  connect(nFile, &QMenu::aboutToShow, this, &TfMainFrm::FillRecentMenu);
}

void TfMainFrm::FillRecentMenu() {
  nRecent->clear();
  const QStringList files = RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString path = QDir::toNativeSeparators(files[i]);
    QString shown = nRecent->fontMetrics().elidedText(path, Qt::ElideMiddle, RecentEntryWidth);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));   // a name's '&' is no shortcut
    QAction *a = nRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    a->setStatusTip(path);
    connect(a, &QAction::triggered, this, [this, file = files[i]] { OpenRecentFile(file); });
  }
  nRecent->addSeparator();
  nRecent->addAction(nRecentClear);
  nRecent->menuAction()->setEnabled(!files.isEmpty());
}

void TfMainFrm::BuildToolbar() {
  tbar = addToolBar(QStringLiteral("Toolbar"));
  tbar->setObjectName(QStringLiteral("tbar"));
  tbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  tbar->setMovable(false);
  tbar->toggleViewAction()->setEnabled(false);   // shown and hidden through View > Toolbar only
  // What the icon theme had at the last look; the look itself waits until the window is painted.
  ShownTheme = std::make_unique<TThemeLook>(TThemeLook::Recall);
  const TThemeLook &theme = *ShownTheme;
  for (const TToolDef &d : ToolDefs) {
    if (!d.Member) {
      tbar->addSeparator();
      continue;
    }
    QAction *a = tbar->addAction(QString::fromLatin1(d.Hint));
    // The channel-edit button is never shown: its icon waits until the window has been painted.
    if (d.Member != &M::ToolButton3) a->setIcon(ToolIcon(d, style(), theme));
    a->setObjectName(QString::fromLatin1(d.Name));
    a->setToolTip(QString::fromLatin1(d.Hint));
    a->setProperty("command", d.Command);
    connect(a, &QAction::triggered, this, [this, c = d.Command] { RunCommand(c); });
    this->*d.Member = a;
  }
  // The channel-edit button and the divider that follows it are not shown.
  ToolButton3->setVisible(false);
  const QList<QAction *> actions = tbar->actions();
  const int at = int(actions.indexOf(ToolButton3));
  if (at >= 0 && at + 1 < actions.size() && actions[at + 1]->isSeparator()) actions[at + 1]->setVisible(false);
}

void TfMainFrm::BuildNavigator() {
  pTree = new QWidget;
  pTree->setObjectName(QStringLiteral("pTree"));
  TreeHide = new QToolButton(pTree);
  TreeHide->setObjectName(QStringLiteral("TreeHide"));
  TreeHide->setText(QStringLiteral("X"));
  TreeHide->setAutoRaise(true);
  connect(TreeHide, &QToolButton::clicked, pTree, &QWidget::hide);
  cxZL6405 = new QTreeWidget(pTree);
  cxZL6405->setObjectName(QStringLiteral("cxZL6405"));
  cxZL6405->setHeaderHidden(true);
  cxZL6405->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto *top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addStretch();
  top->addWidget(TreeHide);
  auto *layout = new QVBoxLayout(pTree);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(cxZL6405);

  auto *root = new QTreeWidgetItem(cxZL6405);
  root->setData(0, Qt::UserRole, 0);
  const int children[] = {Cmd::InfoMsg, Cmd::ChInfo, Cmd::KeyFun, Cmd::VoxFun, Cmd::OptFun};
  for (int command : children) {
    auto *node = new QTreeWidgetItem(root);
    node->setData(0, Qt::UserRole, command);
    if (command == Cmd::ChInfo) ChannelsNode = node;
  }
  connect(cxZL6405, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    NavigatorActivate(item);
  });
}

void TfMainFrm::BuildStatusBar() {
  MainBar = statusBar();
  MainBar->setObjectName(QStringLiteral("MainBar"));
  MainBar->setSizeGripEnabled(true);
  for (int i = 0; i < 7; ++i) {
    Panels[i] = new QLabel(MainBar);
    Panels[i]->setObjectName(QStringLiteral("MainBarPanel%1").arg(i));
    if (i == PortPanel) Panels[i]->setMinimumWidth(PanelWidths[i]);
    else Panels[i]->setFixedWidth(PanelWidths[i]);
    MainBar->addWidget(Panels[i]);
  }
}

// One node per channel of the current model.
void TfMainFrm::SetTreeTexts() {
  QTreeWidgetItem *root = cxZL6405->topLevelItem(0);
  root->setText(0, AppState.SeriesName);
  const QAction *hints[] = {nInfo, nChInfo, nKey, nVox, nOpt};
  for (int i = 0; i < root->childCount(); ++i) root->child(i)->setText(0, hints[i]->toolTip());
  while (ChannelsNode->childCount() > AppState.ChannelCount)
    delete ChannelsNode->takeChild(ChannelsNode->childCount() - 1);
  while (ChannelsNode->childCount() < AppState.ChannelCount)
    (new QTreeWidgetItem(ChannelsNode))->setData(0, Qt::UserRole, int(Cmd::ChEdit));
  for (int n = 0; n < ChannelsNode->childCount(); ++n)
    ChannelsNode->child(n)->setText(0, Label5->text() + ' ' + QString::number(n + 1));
}

// The navigator widens to show its longest text whole (a larger font, a translation); a width
// the user has given it that is already enough stays.
void TfMainFrm::FitNavigator() {
  int widest = 0;
  for (QTreeWidgetItemIterator it(cxZL6405); *it; ++it) {
    int depth = cxZL6405->rootIsDecorated() ? 1 : 0;
    for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent()) ++depth;
    widest = qMax(widest, depth * cxZL6405->indentation() +
                              cxZL6405->sizeHintForIndex(cxZL6405->indexFromItem(*it)).width());
  }
  const int needed = widest + 2 * cxZL6405->frameWidth() +
                     cxZL6405->verticalScrollBar()->sizeHint().width() + pTree->layout()->contentsMargins().left() +
                     pTree->layout()->contentsMargins().right();
  QList<int> sizes = Split->sizes();
  if (sizes.size() != 2 || sizes[0] >= needed) return;
  const int total = sizes[0] + sizes[1];
  sizes[0] = needed;
  sizes[1] = qMax(total - needed, 1);
  Split->setSizes(sizes);
}

void TfMainFrm::UpdateStatus() {
  const QDateTime now = Now();
  Panels[0]->clear();
  Panels[1]->setText(now.toString(QStringLiteral("yyyy/MM/dd")));
  Panels[2]->setText(now.toString(QStringLiteral("HH:mm:ss")));
  Panels[3]->setText(lCom->text() + PortWithDevice(AppState.ComPort));
  Panels[4]->setText(AppState.ModelName);
  Panels[5]->setText(AppState.BandName);
  const QString &file = AppState.Document.FileName;
  // "[*]" is where the caption shows the unsaved-changes mark.
  setWindowTitle((file.isEmpty() ? AppState.SeriesName : AppState.SeriesName + QStringLiteral(" [") + file + ']') +
                 QStringLiteral("[*]"));
  setWindowModified(AppState.Modified);
}

void TfMainFrm::ShowHistory() {
  const TDocument &doc = AppState.Document;
  const TWindowTexts texts(objectName());
  nUndo->setEnabled(doc.CanUndo());
  nUndo->setText(doc.CanUndo() ? LangText("UndoStep", "&Undo %1").arg(doc.UndoName())
                               : texts.Caption(nUndo->objectName(), QStringLiteral("&Undo")));
  nRedo->setEnabled(doc.CanRedo());
  nRedo->setText(doc.CanRedo() ? LangText("RedoStep", "&Redo %1").arg(doc.RedoName())
                               : texts.Caption(nRedo->objectName(), QStringLiteral("&Redo")));
  setWindowModified(doc.Modified);
}

void TfMainFrm::SetRowActionTexts() {
  for (int i = 0; i < RowActions.size(); ++i) {
    const TRowCommand command = RowCommands[i];
    const bool tableKey = command == TRowCommand::Delete || command == TRowCommand::Insert;
    // A table-only key is named in the entry's text: as a shortcut it would act everywhere.
    RowActions[i]->setText(tableKey ? RowCommandMenuText(command) + '\t' +
                                          RowCommandKey(command).toString(QKeySequence::NativeText)
                                    : RowCommandMenuText(command));
  }
}

// The document area clears the window's modified flag whenever it takes a child window's buttons
// away (a child closing, or leaving its maximised state): the mark is the document's, so it goes
// straight back.
void TfMainFrm::changeEvent(QEvent *e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ModifiedChange && isWindowModified() != AppState.Modified)
    setWindowModified(AppState.Modified);
}

void TfMainFrm::paintEvent(QPaintEvent *e) {
  QMainWindow::paintEvent(e);
  if (Painted) return;
  Painted = true;
  // Once this paint pass has reached the screen and whatever else is waiting has run.
  QCoreApplication::postEvent(this, new QEvent(AfterFirstPaintEvent), Qt::LowEventPriority);
}

bool TfMainFrm::event(QEvent *e) {
  if (e->type() != AfterFirstPaintEvent) return QMainWindow::event(e);
  // The child windows opened before the document area had its size on the screen.
  for (QMdiSubWindow *sub : Mdi->subWindowList())
    if (!sub->isMinimized() && !sub->isMaximized()) sub->setGeometry(FittedGeometry(sub, sub->pos()));
  Mdi->setBackground(BackgroundPicture());
  // The icon theme, looked at now: the buttons change only where it differs from the last look.
  const TThemeLook theme(TThemeLook::Look);
  std::vector<std::pair<QAction *, QIcon>> icons;
  for (const TToolDef &d : ToolDefs)
    if (d.Member) icons.emplace_back(this->*d.Member, ToolIcon(d, style(), theme));
  const bool same = ShownTheme && theme.SameAnswers(*ShownTheme);
  ShownTheme.reset();
  for (const auto &[action, icon] : icons)
    if (action == ToolButton3 || !same) action->setIcon(icon);
  if (!same) theme.Keep();
  return true;
}

void TfMainFrm::showEvent(QShowEvent *e) {
  QMainWindow::showEvent(e);
  if (Shown) return;
  Shown = true;
  FormShow();
}

// The end of the start-up: a blank image of the UHF model, the port check, the channel table.
void TfMainFrm::FormShow() {
  // The picture's ground until the window has been painted; the embossed name follows at once.
  Mdi->setBackground(BackgroundGround());
  StartWithBlankImage();
  QStringList ports;
  CheckComPort(AppState.ComPort, &ports);
  cbCom->clear();
  cbCom->addItems(ports);
  if (AppState.LanguageIndex > 0) TranslateForm(this, AppState.LanguageName, true);
  SetRowActionTexts();
  ShowHistory();
  SetTreeTexts();
  setWindowTitle(AppState.SeriesName);
  UpdateStatus();
  OpenChild(Cmd::ChInfo);
  AppState.Document.ClearHistory();
  cxZL6405->expandAll();
  cxZL6405->setCurrentItem(cxZL6405->topLevelItem(0));
  FitNavigator();
}

QWidget *TfMainFrm::Child(int command) const {
  const auto it = Children.find(command);
  return it != Children.end() && it->second ? it->second->widget() : nullptr;
}
TfChInfo *TfMainFrm::ChInfo() const { return qobject_cast<TfChInfo *>(Child(Cmd::ChInfo)); }
TfBInfoEdit *TfMainFrm::BInfoEdit() const { return qobject_cast<TfBInfoEdit *>(Child(Cmd::ChEdit)); }

QWidget *TfMainFrm::CreateChild(int command) {
  switch (command) {
  case Cmd::ChInfo: {
    auto *table = new TfChInfo(&TChannelTableModel::Program());
    table->RowActions = RowActions;
    return table;
  }
  case Cmd::ChEdit: return new TfBInfoEdit(&TChannelTableModel::Program());
  case Cmd::KeyFun: return new TfKeyFun(AppState.Document);
  case Cmd::VoxFun: return new TfVoxFun(AppState.Document);
  case Cmd::OptFun: return new TfOptFun(AppState.Document);
  case Cmd::InfoMsg: return new TfInfoMsg(AppState.Document);
  case Cmd::PassWord: return new TfPassWord(AppState.Document);
  default: return nullptr;
  }
}

QList<QKeySequence> TfMainFrm::MenuShortcuts() const {
  QList<QKeySequence> keys;
  for (const QAction *a : findChildren<QAction *>(Qt::FindDirectChildrenOnly)) keys << a->shortcuts();
  return keys;
}

QWidget *TfMainFrm::OpenChild(int command) {
  QPointer<QMdiSubWindow> &sub = Children[command];
  if (!sub) {
    QWidget *w = CreateChild(command);
    if (!w) return nullptr;
    sub = Mdi->addSubWindow(w);
    ReleaseShortcuts(sub, MenuShortcuts());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    sub->show();
    // Beside a maximised window a new one shows maximised too: it gets its own size and place for
    // when it is restored (sized while maximised, it would stay marked so at that size).
    const bool maximized = sub->isMaximized();
    if (maximized) sub->showNormal();
    sub->adjustSize();
    PlaceChild(sub);
    if (maximized) sub->showMaximized();
  } else {
    sub->show();
  }
  if (sub->isMinimized()) sub->showNormal();
  Mdi->setActiveSubWindow(sub);
  sub->widget()->setFocus();
  return sub->widget();
}

// A new child window opens one title bar below and right of the last one opened, so that every
// title stays in sight; at the top left when there is none, or when it would not fit there.
void TfMainFrm::PlaceChild(QMdiSubWindow *sub) {
  QPoint at(ChildLeft, ChildTop);
  // A closed window lingers until the event loop deletes it: it no longer counts.
  if (LastChild && LastChild->isVisible() && !LastChild->isMinimized() && !LastChild->isMaximized()) {
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    const QPoint next = LastChild->pos() + QPoint(step, step);
    if (Mdi->viewport()->rect().contains(QRect(next, FittedGeometry(sub, at).size()))) at = next;
  }
  sub->setGeometry(FittedGeometry(sub, at));
  LastChild = sub;
}

// A child window at a place, within the document area: no larger than the room from there to the
// area's far edges, or, where it needs more, moved up and left as far as that takes. Never larger
// than the area. Until the main window is on the screen its area has no size of its own yet (a
// maximised window gets it from the window manager afterwards): the window stays as it is.
QRect TfMainFrm::FittedGeometry(const QMdiSubWindow *sub, const QPoint &at) const {
  if (!windowHandle() || !windowHandle()->isExposed()) return QRect(at, sub->size());
  const QSize area = Mdi->viewport()->size();
  const QSize size = sub->size()
                         .boundedTo(area - QSize(at.x(), at.y()))
                         .expandedTo(sub->minimumSizeHint().boundedTo(area));
  return QRect(QPoint(qMin(at.x(), area.width() - size.width()), qMin(at.y(), area.height() - size.height())), size);
}

void TfMainFrm::CloseAllChildren() {
  auto children = std::move(Children);
  Children.clear();
  for (auto &[command, sub] : children) {
    if (!sub) continue;
    // The channel table goes at once, so that a fresh one can follow straight away.
    if (command == Cmd::ChInfo) delete sub.data();
    else sub->close();
  }
}

// Every child window goes and a fresh table opens, so no window shows the image that was
// replaced. (The table and the form keep in step with each other through the channel model.)
void TfMainFrm::RefreshViews() {
  CloseAllChildren();
  OpenChild(Cmd::ChInfo);
}

QTreeWidgetItem *TfMainFrm::ChannelNode(int channel) const {
  return channel >= 1 && channel <= ChannelsNode->childCount() ? ChannelsNode->child(channel - 1) : nullptr;
}

void TfMainFrm::SelectChannelNode() {
  if (QTreeWidgetItem *node = ChannelNode(AppState.CurrentChannel)) cxZL6405->setCurrentItem(node);
}

void TfMainFrm::NavigatorActivate(QTreeWidgetItem *item) {
  if (!item || item != cxZL6405->currentItem()) return;
  const int command = item->data(0, Qt::UserRole).toInt();
  if (command == Cmd::ChEdit && item->parent() == ChannelsNode)
    AppState.CurrentChannel = ChannelsNode->indexOfChild(item) + 1;
  RunCommand(command);
}

void TfMainFrm::RunCommand(int command) {
  if (TfChInfo *t = ChInfo()) t->HideEditors();
  switch (command) {
  case Cmd::New: DocumentCommand(AppState.Document.NewFile(Chooser())); break;
  case Cmd::Open: DocumentCommand(AppState.Document.OpenFile(Chooser())); break;
  case Cmd::Save: SaveFile(); break;
  case Cmd::SaveAs: DocumentCommand(AppState.Document.SaveAs(Chooser()), false); break;
  case Cmd::ImportList: DocumentCommand(ImportChannels(this, TChannelTableModel::Program()), false); break;
  case Cmd::ExportList: ExportChannels(this, AppState.Document); break;
  case Cmd::SaveLinkLog: SaveLinkLog(this); break;
  case Cmd::Print: PrintReport(false); break;
  case Cmd::Preview: PrintReport(true); break;
  case Cmd::ChInfo: case Cmd::KeyFun: case Cmd::VoxFun: case Cmd::OptFun: case Cmd::InfoMsg:
  case Cmd::PassWord:
    OpenChild(command);
    break;
  case Cmd::ChEdit:
    OpenChild(command);
    if (TfBInfoEdit *e = BInfoEdit()) e->ShowChannel();
    break;
  case Cmd::TestFrequency: { TfTestFrequency d(this); d.exec(); break; }
  case Cmd::EmbeddedMessage: { TfEmbeddedMessage d(this); d.exec(); break; }
  case Cmd::ReadRadio: {
    // A read replaces the document: unsaved changes get the same question as New and Open.
    if (!AskSaveChanges()) break;
    TfReadRadio d(AppState.Document, AppState.ComPort, this);
    Transfer = &d;
    d.exec();
    if (d.ReadDone) AfterRead();
    break;
  }
  case Cmd::WriteRadio: {
    TfWriteRadio d(AppState.Document, AppState.ComPort, this);
    Transfer = &d;
    d.exec();
    break;
  }
  case Cmd::CompareRadio: {
    // The radio is read into a document of its own: the user's work stays as it is.
    TfCompareRadio d(AppState.Document, AppState.ComPort, this);
    Transfer = &d;
    d.exec();
    if (d.ReadDone && !SignalStatus) {
      TfDifferences list(d.Differences(), this);
      list.exec();
    }
    break;
  }
  case Cmd::FleetRun: {
    // The open document is the programming; the run writes copies of it and leaves it as it is.
    TfFleet d(AppState.Document, AppState.ComPort, this);
    Fleet = &d;
    d.exec();
    break;
  }
  case Cmd::Model: ChooseModel(); break;
  case Cmd::Port: {
    TfSetPort d(AppState.ComPort, this);
    d.exec();
    UpdateStatus();
    break;
  }
  case Cmd::Language: ChangeLanguage(); break;
  case Cmd::Cascade: Mdi->cascadeSubWindows(); break;
  case Cmd::TileHorizontally: TileChildren(true); break;
  case Cmd::TileVertically: TileChildren(false); break;
  case Cmd::ArrangeIcons: {
    // Minimised windows line up along the bottom edge of the document area.
    int x = 0;
    for (QMdiSubWindow *sub : Mdi->subWindowList())
      if (sub->isMinimized()) {
        sub->move(x, Mdi->viewport()->height() - sub->height());
        x += sub->width();
      }
    break;
  }
  case Cmd::CloseAll: {
    const QList<QMdiSubWindow *> subs = Mdi->subWindowList();
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) (*it)->close();
    Children.clear();   // closed windows go on the next turn of the event loop: forget them now
    break;
  }
  case Cmd::Help: ShowHelp(); break;
  case Cmd::About: { TfFrmAbout d(this); d.exec(); break; }
  case Cmd::Undo:
    AppState.Document.Undo();   // every view follows the document
    break;
  case Cmd::Redo:
    AppState.Document.Redo();
    break;
  default:
    if (command >= Cmd::FirstRowCommand && command < Cmd::FirstRowCommand + int(std::size(RowCommands))) {
      const TRowCommand row = RowCommands[command - Cmd::FirstRowCommand];
      if (TfChInfo *t = ChInfo()) t->RunRowCommand(row);
      else ::RunRowCommand(row, TChannelTableModel::Program(), {AppState.CurrentChannel});
    }
    break;
  }
}

// Tiles the child windows one under the other (each wide) or side by side (each tall).
void TfMainFrm::TileChildren(bool horizontally) {
  QList<QMdiSubWindow *> subs;
  for (QMdiSubWindow *sub : Mdi->subWindowList())
    if (!sub->isMinimized() && sub->isVisible()) subs << sub;
  if (subs.isEmpty()) return;
  const QRect area = Mdi->viewport()->rect();
  const int n = int(subs.size());
  for (int i = 0; i < n; ++i) {
    subs[i]->showNormal();
    if (horizontally)
      subs[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
    else
      subs[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
  }
}

// The views' rows, worded as they show them, come from the image: no view is made for them.
TReportTables TfMainFrm::BuildReport() const {
  TReportTables tables;
  BuildReportTables(tables, AppState.Image, AppState.ChannelCount, AppState.Document);
  return tables;
}

void TfMainFrm::PrintReport(bool preview) {
  const TReportTables tables = BuildReport();
  QPrinter printer(QPrinter::HighResolution);
  SetReportPageLayout(&printer);
  printer.setDocName(ReportDocumentTitle(AppState.ModelName, AppState.Document.FileName));
  if (preview) {
    QPrintPreviewDialog dialog(&printer, this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&tables](QPrinter *p) { RenderReport(p, tables); });
    dialog.exec();
  } else {
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) RenderReport(&printer, tables);
  }
}

TChooseFile TfMainFrm::Chooser() {
  return [this](TFileDialogKind kind) { return ChooseDataFile(this, kind); };
}

// After a File command: the caption and status bar follow the document, and a replaced image
// gets a fresh channel table.
void TfMainFrm::DocumentCommand(bool done, bool replaces) {
  UpdateStatus();
  if (done && replaces) RefreshViews();
}

bool TfMainFrm::AskSaveChanges() {
  const bool go = AppState.Document.AskSaveChanges(Chooser());
  UpdateStatus();
  return go;
}

void TfMainFrm::LoadFile(const QString &path) { DocumentCommand(AppState.Document.Load(path)); }

void TfMainFrm::OpenRecentFile(const QString &path) {
  if (TfChInfo *t = ChInfo()) t->HideEditors();
  if (!QFileInfo::exists(path)) {
    ForgetRecentFile(path);
    ShowMsg(Messages.Confirmation,
            LangText("RecentGone", "\"%1\" is no longer there. It has been taken off the list of recent files.")
                .arg(QDir::toNativeSeparators(path)),
            MsgInfo);
    return;
  }
  DocumentCommand(AppState.Document.AskSaveChanges(Chooser()) && AppState.Document.Load(path));
}

bool TfMainFrm::SaveFile() {
  const bool saved = AppState.Document.Save(Chooser());
  DocumentCommand(saved, false);
  return saved;
}

// The read has replaced the image (TDocument::ApplyRead): the window follows.
void TfMainFrm::AfterRead() { DocumentCommand(true); }

void TfMainFrm::ChooseModel() {
  TfModel d(AppState.Document, this);
  d.exec();
  if (!d.Confirmed) return;
  const bool changed = AppState.Document.ChangeModel(BandTable.CodeOf(d.ChosenBand()), Chooser());
  if (changed) SetTreeTexts();
  DocumentCommand(changed);
}

void TfMainFrm::ChangeLanguage() {
  TfSetLanguage d(this);
  d.exec();
  if (!d.Changed) return;
  LoadMessages(AppState.LanguageName);
  TranslateQtTexts(AppState.LanguageName);
  TranslateForm(this, AppState.LanguageName, true);
  SetRowActionTexts();
  ShowHistory();
  UpdateStatus();
  CloseAllChildren();
  SetTreeTexts();
  FitNavigator();
  OpenChild(Cmd::ChInfo);
  // Unsaved edits stay marked: a new language must not make the exit question forget them.
}

QString TfMainFrm::HelpFilePath() const {
  const QString chm = AppState.AppPath + AppState.HelpPrefix + '_' + AppState.LanguageName + QStringLiteral(".chm");
  if (QFileInfo::exists(chm)) return chm;
  return ManualPath();
}

QString TfMainFrm::ManualPath() const {
  const QString manual = DataFilePath(QStringLiteral("Manual_%1.html").arg(AppState.LanguageName));
  if (QFileInfo::exists(manual)) return manual;
  return DataFilePath(QStringLiteral("Manual_English.html"));
}

// The HTML manual, with its pictures, opens in a window of the program, titled like the help
// window, so that a second Help brings the same window forward. A compiled help file (.chm) beside
// the program goes to the system's viewer; where none opens it, the manual is shown instead.
void TfMainFrm::ShowHelp() {
  if (HelpWindow) {
    HelpWindow->showNormal();
    HelpWindow->raise();
    HelpWindow->activateWindow();
    return;
  }
  const QString path = HelpFilePath();
  const QString manual = ManualPath();
  if (path != manual && QFileInfo::exists(path) && OpenExternally(QUrl::fromLocalFile(path))) return;
  if (!QFileInfo::exists(manual)) {
    ShowMsg(Messages.Confirmation, LangText("ManualMissing", "The manual was not found."), MsgInfo,
            LangText("ManualLookedFor", "Looked for %1").arg(QDir::toNativeSeparators(manual)));
    return;
  }
  auto *browser = new QTextBrowser(this);
  browser->setWindowFlag(Qt::Window);
  browser->setAttribute(Qt::WA_DeleteOnClose);
  browser->setAttribute(Qt::WA_QuitOnClose, false);   // the program ends with the main window
  browser->setObjectName(QStringLiteral("HelpWindow"));
  browser->setWindowTitle(AppState.HelpPrefix + QStringLiteral("_Help"));
  browser->setOpenExternalLinks(true);
  // Pictures and links are found beside the manual (manual/*.png).
  browser->setSource(QUrl::fromLocalFile(manual));
  browser->resize(HelpWindowSize);
  browser->show();
  HelpWindow = browser;
}

void TfMainFrm::closeEvent(QCloseEvent *e) {
  if (ShowMsg(Messages.Confirmation, Messages.ExitProgram, MsgQuestion) != MsgYes || !AskSaveChanges()) {
    e->ignore();
    return;
  }
  CloseAgreed = true;
  e->accept();
  if (!SignalStatus) RemoveRecovery(RestoredRecovery);   // a normal end: the work was saved or let go
  // The settings are written as the window closes. The program is ending: a file that cannot be
  // written is only reported, in a box as well, since a desktop user never sees standard error.
  if (!SaveSettings())
    ShowMsg(Messages.Confirmation,
            LangText("SettingsNotSaved", "The settings could not be saved to %1.")
                .arg(QDir::toNativeSeparators(SettingsPath())),
            MsgInfo,
            LangText("SettingsNotSavedDetails", "The port and the language chosen will not be remembered at the next "
                                                "start. Check that the program's folder can be written and that %1 is "
                                                "an ordinary file.")
                .arg(QFileInfo(SettingsPath()).fileName()));
}

void TfMainFrm::SignalCaught(int signal) {
  if (SignalStatus) return;
  SignalStatus = TSignalWatch::ExitStatus(signal);
  if (TfChInfo *t = ChInfo()) t->HideEditors();   // what is typed into a cell counts too
  // The radio is left out of programming mode and the port free before the program goes.
  if (Transfer && !Transfer->Interrupt()) {
    connect(Transfer, &TLinkDialog::Stopped, this, &TfMainFrm::EndOnSignal);
    return;
  }
  if (Fleet && !Fleet->Interrupt()) {
    connect(Fleet, &TfFleet::Stopped, this, &TfMainFrm::EndOnSignal);
    return;
  }
  EndOnSignal();
}

void TfMainFrm::EndOnSignal() {
  QString error;
  // Nobody may be left to read a box: a failure goes to standard error.
  if (SaveRecovery(AppState.Document, &SavedRecovery, &error))
    RemoveRecovery(RestoredRecovery);   // kept again, with what changed since, or saved by the user
  else
    std::fprintf(stderr, "zl6405s: the unsaved changes could not be kept: %s\n", qPrintable(error));
  QCoreApplication::exit(SignalStatus);
}

void TfMainFrm::OfferRecovery() {
  for (const TRecovery &r : FindRecoveries()) {
    const QString file = r.FileName.isEmpty() ? LangText("RecoveryNoFile", "a document that was never saved")
                                              : QDir::toNativeSeparators(r.FileName);
    const QString text = LangText("RecoveryOffer", "The program was ended on %1 with unsaved changes to %2. "
                                                   "Do you wish to restore them?")
                             .arg(r.Saved.toString(QStringLiteral("yyyy-MM-dd HH:mm")), file);
    const QString details = LangText("RecoveryDetails", "Yes opens them as unsaved changes; No deletes them. "
                                                        "They were kept in %1")
                                .arg(QDir::toNativeSeparators(r.Path));
    if (ShowMsg(Messages.Confirmation, text, MsgQuestion, details) != MsgYes) {
      RemoveRecovery(r.Path);
      continue;
    }
    QString error;
    if (!RestoreRecovery(AppState.Document, r, &error)) {
      ShowMsg(Messages.Confirmation, error, MsgInfo);   // kept: offered again at the next start
      continue;
    }
    RestoredRecovery = r.Path;
    DocumentCommand(true);
    return;
  }
}
