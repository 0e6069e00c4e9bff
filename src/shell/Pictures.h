#pragma once
// The pictures the program draws for itself: the tiled background "PIC" of the main window and
// the program icon; and the style's standard icons, made so that they cost little at start-up.
#include <QIcon>
#include <QPixmap>
#include <QStyle>

QPixmap BackgroundPicture();   // 200 x 150, grey, the series name embossed diagonally
QIcon ProgramIcon();
// The style's standard icon, the same pictures at every size, mode and state. Where the style
// would take it from Qt's own picture files, a file is read only when a size drawn needs it: the
// style reads and decodes all of them, up to 128 pixels, as the icon is made.
QIcon StandardIcon(QStyle::StandardPixmap which, const QStyle *style);
