#pragma once
// The main window: menus, toolbar, navigator, status bar and the document area in which the
// editors open, at most one of each kind. Every command number goes through RunCommand.
#include "core/Document.h"
#include "core/ReportTables.h"
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class TThemeLook;
class QTreeWidget;
class QTreeWidgetItem;
class TfBInfoEdit;
class TfChInfo;
class TLinkDialog;
class TfFleet;

// Command numbers of the menu entries, toolbar buttons and navigator nodes.
namespace Cmd {
enum : int {
  New = 1, Open = 2, Save = 3, SaveAs = 4, Print = 5, Preview = 6, ImportList = 7, ExportList = 8,
  ChInfo = 10, ChEdit = 11, KeyFun = 12, VoxFun = 13, OptFun = 14, InfoMsg = 15, PassWord = 16,
  TestFrequency = 17, EmbeddedMessage = 18, ReadRadio = 20, WriteRadio = 21, CompareRadio = 22, FleetRun = 23,
  Model = 30, Port = 31, Language = 32,
  Undo = 40, Redo = 41, FirstRowCommand = 42,   // then one number for each row command in turn
  Cascade = 50, TileHorizontally = 51, TileVertically = 52, ArrangeIcons = 53, CloseAll = 54,
  Help = 60, About = 61, SaveLinkLog = 62
};
}

class TfMainFrm : public QMainWindow {
  Q_OBJECT
public:
  explicit TfMainFrm(QWidget *parent = nullptr);
  ~TfMainFrm() override;

  void RunCommand(int command);
  QWidget *OpenChild(int command);
  void CloseAllChildren();
  void RefreshViews();                  // after the image was replaced: a fresh channel table
  void SelectChannelNode();             // the navigator node of CurrentChannel
  void UpdateStatus();
  void SetTreeTexts();
  void AfterRead();
  bool SaveFile();                       // Save: true when the image reached a file
  void LoadFile(const QString &path);    // loads a data file into the document, as Open does
  // An entry of Recent Files: a file that is gone leaves the list with a message; otherwise the
  // unsaved-changes question, then the file loads as with Open.
  void OpenRecentFile(const QString &path);
  void FillRecentMenu();                 // the entries of Recent Files, from the list kept now
  QWidget *Child(int command) const;     // the open child window of a command, or nullptr
  TfChInfo *ChInfo() const;
  TfBInfoEdit *BInfoEdit() const;
  QString HelpFilePath() const;          // the help file that command 60 opens
  QString ManualPath() const;            // the manual of the language, or the English one
  // Opens a file in the system's viewer; false when there is none. Tests put their own here.
  std::function<bool(const QUrl &)> OpenExternally;
  QPointer<QTextBrowser> HelpWindow;     // the manual shown by the program itself
  void NavigatorActivate(QTreeWidgetItem *item);
  TReportTables BuildReport() const;     // the report tables from the image, as the views word it
  void PrintReport(bool preview);
  QTreeWidgetItem *ChannelNode(int channel) const;

  bool CloseAgreed = false;              // the user agreed to end the program

  // SIGTERM or SIGHUP (a logout, a killed terminal): a transfer under way stops in order, unsaved
  // changes are kept as a recovery file, and the event loop ends with 128 + the signal's number.
  void SignalCaught(int signal);
  // At start: the recovery files a program ended so has left, newest first, each offered once;
  // Yes restores one as unsaved changes, No deletes it.
  void OfferRecovery();
  int SignalStatus = 0;                  // 128 + the signal that is ending the program; 0: none
  QString RestoredRecovery;              // the recovery file restored; gone at a normal exit
  QString SavedRecovery;                 // the recovery file kept as the program ended on a signal

  QMenu *nFile, *nEdit, *nProgram, *nSetup, *nView, *nWindow, *nHelp;
  QMenu *nRecent;                        // in File, after Export Channels
  QAction *nRecentClear;
  QAction *N1, *O1, *S2, *A1, *nImportList, *nExportList, *N11, *P2, *V2, *N3, *nExit;
  QAction *nChInfo, *nChEdit, *D1, *nKey, *nVox, *nOpt, *nInfo, *D5, *P0, *E10, *E11;
  QAction *nUndoLine, *nUndo, *nRedo, *nRowLine;
  QList<QAction *> RowActions;           // the channel table's row commands, in RowCommands order
  QAction *R1, *W2, *nCompare, *nFleet, *N2;
  QAction *N4, *N9, *C2, *nLanguage;
  QAction *T4, *N8, *nCool, *nBar;
  QAction *nC, *nH, *nV, *npl, *N13, *nCloseAll;
  QAction *nHelpTopics, *nSaveLinkLog, *N10, *nAbout;
  QAction *nHelpKey, *nCloseChild;       // F1 and Ctrl+F4: in no menu
  QToolBar *tbar;
  QAction *tbNew, *tbOpen, *tbSave, *ToolButton3, *tbPrint, *tbRead, *tbWrite, *tbHelp;
  QComboBox *cbCom;                      // the ports present; never shown
  QWidget *pTree;
  QSplitter *Split;                      // the navigator beside the document area
  QToolButton *TreeHide;
  QTreeWidget *cxZL6405;
  QMdiArea *Mdi;
  QStatusBar *MainBar;
  QLabel *Panels[7];
  QLabel *Label5, *lCom;                 // never shown: translatable prefixes
  QTimer *Clock;

protected:
  void showEvent(QShowEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  bool event(QEvent *e) override;   // also: start-up work that the first paint does not need
  void closeEvent(QCloseEvent *e) override;
  void changeEvent(QEvent *e) override;   // keeps the unsaved mark on the document's Modified

private:
  void BuildMenus();
  void BuildRecentMenu();
  void BuildToolbar();
  void BuildNavigator();
  void BuildStatusBar();
  void FitNavigator();
  void FormShow();
  QWidget *CreateChild(int command);
  void PlaceChild(QMdiSubWindow *sub);
  QRect FittedGeometry(const QMdiSubWindow *sub, const QPoint &at) const;
  QList<QKeySequence> MenuShortcuts() const;   // the keys of the menu entries
  TChooseFile Chooser();                 // the open and save dialogs, for the document
  void DocumentCommand(bool done, bool replaces = true);
  bool AskSaveChanges();
  void ChooseModel();
  void ChangeLanguage();
  void ShowHelp();
  void ShowHistory();                    // Undo and Redo name their steps; the caption shows Modified
  void SetRowActionTexts();              // the row commands' entries, in the current language
  void TileChildren(bool horizontally);

  void EndOnSignal();
  QPointer<TLinkDialog> Transfer;        // the read, write or compare window open now
  QPointer<TfFleet> Fleet;               // the window programming several radios, while open

  bool Shown = false;
  bool Painted = false;
  std::unique_ptr<TThemeLook> ShownTheme;   // what the toolbar's first frame took from the icon theme
  std::map<int, QPointer<QMdiSubWindow>> Children;
  QPointer<QMdiSubWindow> LastChild;     // the child window opened last; null once deleted
  QTreeWidgetItem *ChannelsNode = nullptr;
};
