#pragma once
// Routines on a memory image: blank image, stamps, normalisation. Each works on
// the image it is given; what it needs of the program (model code, band code, clock) comes in
// as parameters. The same names on the program's document are in core/AppImage.h.
#include "image/MemoryImage.h"
#include <QString>

// A blank image: channel records and passwords 0xFF, the blank function settings, the
// identification block and the write time. Bytes 432..447 are left as they are.
void NewImage(TImage &image, const QString &modelCode, quint8 bandCode, const QString &dateTime);
// The identification block: 'P', the model code (padded with spaces to 4), the band code, 0, 0.
void StampIdentity(TImage &image, const QString &modelCode, quint8 bandCode);
// "yyyy-MM-dd HH:mm:ss" at fixed positions; separators are not checked.
void StampWriteTime(TImage &image, const QString &dateTime);
QString WriteTimeText(const TImage &image);
// Brings the function settings into range and puts back the band code when it differs.
void FixImage(TImage &image, quint8 bandCode);
// Letters and digits stand for themselves; every other byte shows as a space.
QChar VisibleChar(quint8 b);
// The bytes of a fixed-width text field, each through VisibleChar.
QString VisibleText(const TImage &image, int offset, int width);
