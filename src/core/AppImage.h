#pragma once
// The image routines on the program's document (AppState.Image), under the names every window
// uses: the current model code, the band code of the current band and the clock filled in.
#include "image/ImageRoutines.h"
#include <QString>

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
