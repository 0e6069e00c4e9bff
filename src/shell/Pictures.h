#pragma once
// The pictures the program draws for itself: the tiled background "PIC" of the main window and
// the program icon; and the style's standard icons, made so that they cost little at start-up.
#include <QColor>
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QStyle>

QPixmap BackgroundPicture();   // 200 x 150, grey, the series name embossed diagonally
QColor BackgroundGround();     // the picture's grey
QIcon ProgramIcon();

// Whether the icon theme in use has a picture of a name. Looking reads the theme's index and
// searches its folders, which costs more than building and painting the whole toolbar; so the
// main window's first frame takes the answers the last look at the same theme found (kept in
// UserCacheDir()), and looks only once it has been painted.
class TThemeLook {
public:
  enum TMode { Look, Recall };
  explicit TThemeLook(TMode mode);
  bool Has(const QString &name) const;
  // Whether the two give the same answers to every name either was asked.
  bool SameAnswers(const TThemeLook &other) const;
  // Keeps what this look found for the next start; false when the file could not be written.
  bool Keep() const;
  static QString FilePath();

private:
  TMode Mode;
  QString Theme;
  mutable QMap<QString, bool> Answers;
};

// The style's standard icon, the same pictures at every size, mode and state. Where the style
// would take it from Qt's own picture files, a file is read only when a size drawn needs it: the
// style reads and decodes all of them, up to 128 pixels, as the icon is made. Whether the theme
// has a picture of its own comes from theme.
QIcon StandardIcon(QStyle::StandardPixmap which, const QStyle *style, const TThemeLook &theme);
