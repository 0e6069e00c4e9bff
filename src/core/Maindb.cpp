#include "core/Maindb.h"
#include "core/AllClass.h"
#include "core/AppPaths.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/RecentFiles.h"
#include "core/Settings.h"

void DataModuleCreate(const QString &appPath) {
  AppState.Reset();
  Messages = TLanguage();
  AppState.AppPath = appPath.isEmpty() ? ExecutableDir() : (appPath.endsWith('/') ? appPath : appPath + '/');
  AppState.CurrentChannel = 1;
  FillBandTable();
  FillCatalogue();
  AppState.Document.Reset();   // the catalogue it selected from was just made anew
  AppState.SeriesName = SeriesName();
  // The user's own files go on the list of recent files; the list is a convenience, so a settings
  // file that cannot be written takes nothing from the open or the save (it is told at exit).
  static const QMetaObject::Connection recent =
      QObject::connect(&AppState.Document, &TDocument::fileUsed, [](const QString &path) { RememberRecentFile(path); });
  ResolveSettingsFile();
  LoadSettings();
  LoadMessages(AppState.LanguageName);
}

void StartWithBlankImage() {
  AppState.Document.SelectModel(0, false);
  AppState.Document.ParseBand(AppState.BandName);
  AppState.Document.New();
}
