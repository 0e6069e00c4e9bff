#pragma once
// The application state shared by every part of the program.
#include "core/Document.h"
#include <QString>

class TMacType;

// The fields of the application state, read and written directly by every part.
struct TAppFields {
  QString LanguageName;
  int LanguageIndex = 0;
  int CurrentChannel = 0;
  QString ComPort;
  QString AppPath;            // directory of the program file, with a trailing '/'
  QString SeriesName;
  int ChannelCount = 0;       // the current model's
  QString ModelName;
  QString BandName;
  QString FileDate;
  double MaxFreq = 0, MinFreq = 0, BandHigh = 0, BandLow = 0;
  QString ModelCode;
  int PicID = 0;
  QString HelpPrefix;
  bool SerialEditable = false;
  bool NewPassword = false;
  TMacType *CurrentModel = nullptr;   // an entry of ModelCatalogue, never owned here
};

class TALL : public TAppFields {
public:
  TALL() = default;
  // Image and Modified refer into this object's own document: never copied.
  TALL(const TALL &) = delete;
  TALL &operator=(const TALL &) = delete;
  // Every field as at creation, and a fresh document.
  void Reset();

  TDocument Document;                  // the program's current document
  TImage &Image = Document.Image;      // its image and flag, under the names every part uses
  bool &Modified = Document.Modified;
};

extern TALL AppState;
