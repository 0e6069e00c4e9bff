#include "core/AppImage.h"
#include "core/AllClass.h"
#include "core/Clock.h"
#include "core/MacType.h"

quint8 CurrentBandCode() { return quint8(BandTable.CodeOf(AppState.BandName)); }

TDocument &ProgramDocument() { return AppState.Document; }

TDataModel ProgramDataModel() {
  TDataModel data;
  data.Model = AppState.CurrentModel;
  data.ModelCode = AppState.ModelCode;
  data.ModelName = AppState.ModelName;
  data.BandName = AppState.BandName;
  data.BandCode = CurrentBandCode();
  data.NewPassword = AppState.NewPassword;
  return data;
}

QString NowStampText() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void NewImage() {
  NewImage(AppState.Image, AppState.ModelCode, CurrentBandCode(), NowStampText());
  AppState.NewPassword = false;
}

void StampIdentity() { StampIdentity(AppState.Image, AppState.ModelCode, CurrentBandCode()); }

void StampWriteTime(const QString &dateTime) { StampWriteTime(AppState.Image, dateTime); }

QString WriteTimeText() { return WriteTimeText(AppState.Image); }

void FixImage() { FixImage(AppState.Image, CurrentBandCode()); }

QString VisibleText(int offset, int width) { return VisibleText(AppState.Image, offset, width); }
