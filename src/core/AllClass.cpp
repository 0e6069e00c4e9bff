#include "core/AllClass.h"
#include "core/AppPaths.h"

TALL AppState;

TALL::TALL() : AppPath(ProgramDir()) {}

void TALL::Reset() {
  static_cast<TAppFields &>(*this) = TAppFields();
  AppPath.clear();
  Document.Reset();
}
