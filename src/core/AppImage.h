#pragma once
// The image routines on the program's document (AppState.Image), under the names every window
// uses: the current model code, the band code of the current band and the clock filled in.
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
// The program's document, and the model and band that are current for it.
TDocument &ProgramDocument();
TDataModel ProgramDataModel();

// The band code of AppState.BandName (the first band's code for a text the table lacks).
quint8 CurrentBandCode();
// "yyyy-MM-dd HH:mm:ss" of Now(), for StampWriteTime.
QString NowStampText();

// Also clears NewPassword: a blank image has no new password to send.
void NewImage();
void StampIdentity();
void StampWriteTime(const QString &dateTime);
QString WriteTimeText();
void FixImage();
QString VisibleText(int offset, int width);
