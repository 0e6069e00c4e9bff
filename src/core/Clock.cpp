/*
 * Supplies the current time through a replaceable source, so stamps can be fixed for tests.
 */
#include "core/Clock.h"

namespace {
std::function<QDateTime()> &Source() {
  static std::function<QDateTime()> s;
  return s;
}
}

QDateTime Now() { return Source() ? Source()() : QDateTime::currentDateTime(); }
QString NowStampText() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
void SetClock(std::function<QDateTime()> clock) { Source() = std::move(clock); }
