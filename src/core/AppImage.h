#pragma once
// The image routines on the program's document (AppState.Document), under the names every window
// uses: its model code, the band code of its band and the clock filled in.
#include "core/Clock.h"
#include "image/ImageRoutines.h"
#include <QString>

// The band code of AppState.BandName (the first band's code for a text the table lacks).
quint8 CurrentBandCode();

// Also clears NewPassword: a blank image has no new password to send.
void NewImage();
void StampIdentity();
void StampWriteTime(const QString &dateTime);
QString WriteTimeText();
void FixImage();
QString VisibleText(int offset, int width);

