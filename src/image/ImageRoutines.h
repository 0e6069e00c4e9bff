#pragma once
// Routines on the memory image of AppState: blank image, stamps, normalisation.
#include <QString>

void NewImage();
void StampIdentity();
// "yyyy-MM-dd HH:mm:ss" at fixed positions; separators are not checked.
void StampWriteTime(const QString &dateTime);
QString WriteTimeText();
void FixImage();
// Letters and digits stand for themselves; every other byte shows as a space.
QChar VisibleChar(quint8 b);
// The bytes of a fixed-width text field, each through VisibleChar.
QString VisibleText(int offset, int width);
// "yyyy-MM-dd HH:mm:ss" of Now(), for StampWriteTime.
QString NowStampText();
