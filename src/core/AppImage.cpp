#include "core/AppImage.h"
#include "core/AllClass.h"
#include "core/MacType.h"
#include "core/SettingRules.h"

quint8 CurrentBandCode() { return AppState.Document.BandCode(); }

TDocument &ProgramDocument() { return AppState.Document; }

TDataModel DataModelOf(const TDocument &document) {
  TDataModel data;
  data.Model = document.CurrentModel;
  data.ModelCode = document.ModelCode;
  data.ModelName = document.ModelName;
  data.BandName = document.BandName;
  data.BandCode = document.BandCode();
  data.NewPassword = document.NewPassword;
  return data;
}

TDataModel ProgramDataModel() { return DataModelOf(AppState.Document); }


void NewImage() {
  NewImage(AppState.Image, AppState.ModelCode, CurrentBandCode(), NowStampText());
  AppState.Document.SetNewPassword(false);
  AppState.Document.ImageWritten(0, Layout::ImageSize);
}

void StampIdentity() {
  StampIdentity(AppState.Image, AppState.ModelCode, CurrentBandCode());
  AppState.Document.ImageWritten(Layout::Ident, Layout::IdentSize);
}

void StampWriteTime(const QString &dateTime) {
  StampWriteTime(AppState.Image, dateTime);
  AppState.Document.ImageWritten(Layout::WriteTime, Layout::WriteTimeSize);
}

QString WriteTimeText() { return WriteTimeText(AppState.Image); }

void FixImage() { FixImage(AppState.Image, CurrentBandCode()); }

QString VisibleText(int offset, int width) { return VisibleText(AppState.Image, offset, width); }

void SelectModel(int bandCode, bool applyBand) { AppState.Document.SelectModel(bandCode, applyBand); }

QString SelectedBand(int bandCode) { return AppState.Document.SelectedBand(bandCode); }

void ParseBand(const QString &band) { AppState.Document.ParseBand(band); }

TChannel ReadChannel(int n) { return ReadChannel(AppState.Image, n); }

bool WriteChannelField(int n, TChannelField field, const QString &text) {
  return WriteChannelField(AppState.Image, n, field, text);
}

TFrequencyLimits CurrentFrequencyLimits() { return AppState.Document.Limits(); }

void StoreSerialNumber(const QString &text) { StoreSerialNumber(AppState.Image, text); }

QString PasswordText(int offset) { return PasswordText(AppState.Image, offset); }

void StorePasswordText(int offset, const QString &text) { StorePasswordText(AppState.Image, offset, text); }
