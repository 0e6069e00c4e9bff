#pragma once
// The application state: what belongs to the program (language, port, paths, the channel the
// table shows) and the program's document, whose selection keeps its names here.
#include "core/Document.h"
#include <QString>

// The fields that are the program's own, read and written directly by every part.
struct TAppFields {
  QString LanguageName;
  int LanguageIndex = 0;
  int CurrentChannel = 0;
  QString ComPort;
  QString SeriesName;
  int PicID = 0;
  QString HelpPrefix;
};

class TALL : public TAppFields {
public:
  TALL();
  // The names below refer into this object's own document and paths: never copied.
  TALL(const TALL &) = delete;
  TALL &operator=(const TALL &) = delete;
  // Every field as at creation, and a fresh document.
  void Reset();

  TDocument Document{TDocument::Unselected};   // the program's document
  // Directory of the program file, with a trailing '/' (kept with the paths, core/AppPaths.h).
  QString &AppPath;
  // The program's document under the names every part uses.
  TImage &Image = Document.Image;
  const bool &Modified = Document.Modified;
  int &ChannelCount = Document.ChannelCount;
  QString &ModelName = Document.ModelName;
  QString &BandName = Document.BandName;
  QString &FileDate = Document.FileDate;
  double &MaxFreq = Document.MaxFreq, &MinFreq = Document.MinFreq;
  double &BandHigh = Document.BandHigh, &BandLow = Document.BandLow;
  QString &ModelCode = Document.ModelCode;
  bool &NewPassword = Document.NewPassword;
  TMacType *&CurrentModel = Document.CurrentModel;
  bool &SerialEditable;   // the catalogue's (core/MacType.h)
};

extern TALL AppState;
