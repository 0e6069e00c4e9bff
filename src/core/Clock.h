#pragma once
// The clock used for the write-time and file stamps; tests set a fixed one.
#include <QDateTime>
#include <functional>

QDateTime Now();
// "yyyy-MM-dd HH:mm:ss" of Now(), the stamp of a new image and of a write.
QString NowStampText();
void SetClock(std::function<QDateTime()> clock);   // empty: the local date and time again
