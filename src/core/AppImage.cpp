/*
 * Runs the image routines on the program's document from ProgramDocument(). Each wrapper passes
 * that document's image, model code and band code to the routine of the same name that takes an
 * image. Most of the wrappers that change bytes then report the changed range through
 * ImageWritten. DataModelOf gathers a document's model, band and password flag into a single
 * TDataModel value.
 */
#include "core/AppImage.h"
#include "core/Document.h"
#include "core/MacType.h"
#include "core/SettingRules.h"

// The band code is asked of the document on each call, so it follows the latest SelectModel or
// ParseBand.
quint8 CurrentBandCode() { return ProgramDocument().BandCode(); }

TDataModel DataModelOf(const TDocument &document) {
  TDataModel data;
  data.Model = document.CurrentModel;
  data.ModelCode = document.ModelCode;
  data.ModelName = document.ModelName;
  data.BandName = document.BandName;
  // BandCode() is called here, while the other fields are copied as they stand.
  data.BandCode = document.BandCode();
  data.NewPassword = document.NewPassword;
  return data;
}

TDataModel ProgramDataModel() { return DataModelOf(ProgramDocument()); }


// The whole image is rebuilt, so the range reported as written is all of it, from 0 to
// Layout::ImageSize. The new-password flag is cleared for the blank image.
void NewImage() {
  NewImage(ProgramDocument().Image, ProgramDocument().ModelCode, CurrentBandCode(), NowStampText());
  ProgramDocument().SetNewPassword(false);
  ProgramDocument().ImageWritten(0, Layout::ImageSize);
}

// Only the identity bytes change, so only Layout::Ident through IdentSize is reported.
void StampIdentity() {
  StampIdentity(ProgramDocument().Image, ProgramDocument().ModelCode, CurrentBandCode());
  ProgramDocument().ImageWritten(Layout::Ident, Layout::IdentSize);
}

// Only the write-time field is reported as changed.
void StampWriteTime(const QString &dateTime) {
  StampWriteTime(ProgramDocument().Image, dateTime);
  ProgramDocument().ImageWritten(Layout::WriteTime, Layout::WriteTimeSize);
}

QString WriteTimeText() { return WriteTimeText(ProgramDocument().Image); }

void FixImage() { FixImage(ProgramDocument().Image, CurrentBandCode()); }

QString VisibleText(int offset, int width) { return VisibleText(ProgramDocument().Image, offset, width); }

void SelectModel(int bandCode, bool applyBand) { ProgramDocument().SelectModel(bandCode, applyBand); }

QString SelectedBand(int bandCode) { return ProgramDocument().SelectedBand(bandCode); }

void ParseBand(const QString &band) { ProgramDocument().ParseBand(band); }

TChannel ReadChannel(int n) { return ReadChannel(ProgramDocument().Image, n); }

bool WriteChannelField(int n, TChannelField field, const QString &text) {
  return WriteChannelField(ProgramDocument().Image, n, field, text);
}

TFrequencyLimits CurrentFrequencyLimits() { return ProgramDocument().Limits(); }

void StoreSerialNumber(const QString &text) { StoreSerialNumber(ProgramDocument().Image, text); }

QString PasswordText(int offset) { return PasswordText(ProgramDocument().Image, offset); }

void StorePasswordText(int offset, const QString &text) { StorePasswordText(ProgramDocument().Image, offset, text); }
