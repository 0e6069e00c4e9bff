/*
 * ChooseDataFile picks the starting folder, calls the installed handler and remembers the folder
 * of the chosen file. The handler is the desktop QFileDialog, set up by kind, unless
 * SetFileDialogHandler has replaced it. It is held in a function-local static, so it exists at
 * first use.
 */
#include "ui/FileDialogs.h"
#include "core/Language.h"
#include "core/RecentFiles.h"
#include <QFileDialog>
#include <QFileInfo>

namespace {
QString DesktopDialog(QWidget *parent, TFileDialogKind kind, const QString &folder, const QString &suggested) {
  QFileDialog dialog(parent, kind == TFileDialogKind::ExportList ? LangText("ExportListTitle", "Export Channels") : QString(),
                     folder);
  // LinkLog takes .log and .txt files with the default suffix log, and both list kinds take .csv;
  // every other kind takes .dat. For example, ExportList gets "Channel List(*.csv)", the suffix
  // csv and a save dialog.
  const bool list = kind == TFileDialogKind::ImportList || kind == TFileDialogKind::ExportList;
  const bool log = kind == TFileDialogKind::LinkLog;
  dialog.setNameFilter(log ? LangText("FilterLinkLog", "Link Log(*.log *.txt)")
                       : list ? LangText("FilterChannelList", "Channel List(*.csv)") : LangText("FilterDataFile", "Data File(*.dat)"));
  dialog.setDefaultSuffix(log ? QStringLiteral("log") : list ? QStringLiteral("csv") : QStringLiteral("dat"));
  if (kind == TFileDialogKind::Save || kind == TFileDialogKind::ExportList || log) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!suggested.isEmpty()) dialog.selectFile(suggested);
  // A rejected dialog, or one with nothing selected, reads as a cancel: an empty path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

TFileDialogHandler &Handler() {
  static TFileDialogHandler h = DesktopDialog;
  return h;
}
}

QString ChooseDataFile(QWidget *parent, TFileDialogKind kind, const QString &suggested) {
  QString folder = RecentFolder();
  if (!QFileInfo(folder).isDir()) folder.clear();   // gone since: the desktop's choice
  const QString path = Handler()(parent, kind, folder, suggested);
  // A cancel leaves the remembered folder unchanged.
  if (!path.isEmpty()) RememberRecentFolder(QFileInfo(path).absolutePath());
  return path;
}

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler) {
  TFileDialogHandler old = Handler();
  // Calling an empty std::function throws, so an empty handler is replaced by the desktop dialog.
  Handler() = handler ? std::move(handler) : TFileDialogHandler(DesktopDialog);
  return old;
}
