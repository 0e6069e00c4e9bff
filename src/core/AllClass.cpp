#include "core/AllClass.h"

TALL AppState;

void TALL::Reset() {
  static_cast<TAppFields &>(*this) = TAppFields();
  Document = TDocument();
}
