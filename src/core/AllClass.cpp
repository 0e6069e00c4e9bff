#include "core/AllClass.h"
#include "core/AppImage.h"
#include "core/AppPaths.h"
#include "core/MacType.h"

TALL AppState;

TALL::TALL() : AppPath(ProgramDir()), SerialEditable(SerialNumberEditable) {}

void TALL::Reset() {
  static_cast<TAppFields &>(*this) = TAppFields();
  AppPath.clear();
  SerialEditable = false;
  Document.Reset();
}

// The image routines of core/AppImage.h work on this document.
TDocument &ProgramDocument() { return AppState.Document; }
