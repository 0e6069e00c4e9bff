#pragma once
// The image routines on the program's document (AppState.Document), under the names every window
// uses: its model code, the band code of its band and the clock filled in.
#include "core/Clock.h"
#include "image/ChannelRecord.h"
#include "image/Codecs.h"
#include "image/ImageRoutines.h"
#include <QString>

class TDocument;
class TMacType;

// What a write sends beside the image: the model and band the radio is stamped with, and
// whether the new password goes along.
struct TDataModel {
  const TMacType *Model = nullptr;   // an entry of ModelCatalogue
  QString ModelCode, ModelName, BandName;
  quint8 BandCode = 0;
  bool NewPassword = false;
};
// What a document's image is programmed for, as a write sends it.
TDataModel DataModelOf(const TDocument &document);
// The program's document, and the model and band that are current for it.
TDocument &ProgramDocument();
TDataModel ProgramDataModel();

// The band code of AppState.BandName (the first band's code for a text the table lacks).
quint8 CurrentBandCode();

// Also clears NewPassword: a blank image has no new password to send.
void NewImage();
void StampIdentity();
void StampWriteTime(const QString &dateTime);
QString WriteTimeText();
void FixImage();
QString VisibleText(int offset, int width);


// The channels of the program's image, for the windows that edit it.
TChannel ReadChannel(int n);
bool WriteChannelField(int n, TChannelField field, const QString &text);
// The program document's model limits and band edges.
TFrequencyLimits CurrentFrequencyLimits();

// The identity texts of the program's image (core/SettingRules.h).
void StoreSerialNumber(const QString &text);
QString PasswordText(int offset);
void StorePasswordText(int offset, const QString &text);
