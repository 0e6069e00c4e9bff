#include "shell/Pictures.h"
#include "core/AppPaths.h"
#include "core/MacType.h"
#include "core/SafeFile.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <iterator>

QColor BackgroundGround() { return QColor(0xA8, 0xA8, 0xA8); }

QPixmap BackgroundPicture() {
  QImage image(200, 150, QImage::Format_RGB888);
  const QColor ground = BackgroundGround();
  image.fill(ground);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(26);
  font.setBold(true);
  p.setFont(font);
  p.translate(100, 75);
  p.rotate(-30);
  const QString text = SeriesName();
  const QRect box(-100, -20, 200, 40);
  // Embossed: a light edge up-left, a dark edge down-right, the ground colour on top.
  p.setPen(ground.lighter(125));
  p.drawText(box.translated(-1, -1), Qt::AlignCenter, text);
  p.setPen(ground.darker(140));
  p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
  p.setPen(ground);
  p.drawText(box, Qt::AlignCenter, text);
  p.end();
  return QPixmap::fromImage(image);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // A handheld radio: antenna, body, display and keypad.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRoundedRect(QRectF(38, 2, 6, 20), 3, 3);
    p.setBrush(QColor(0x1F, 0x4E, 0x8C));
    p.drawRoundedRect(QRectF(16, 16, 32, 46), 6, 6);
    p.setBrush(QColor(0xB8, 0xE0, 0xB0));
    p.drawRect(QRectF(21, 22, 22, 12));
    p.setBrush(QColor(0xE8, 0xE8, 0xE8));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) p.drawEllipse(QRectF(21 + c * 8, 39 + r * 7, 5, 5));
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

namespace {
// The standard icons that the common style makes of Qt's picture files "<base>-16.png", "-32.png"
// and "-128.png", or draws itself where no base is given, unless the icon theme has a picture of
// the name given here.
struct TStyleFiles {
  QStyle::StandardPixmap Which;
  const char *Base, *ThemeName;
};
const TStyleFiles StyleFiles[] = {
    {QStyle::SP_FileIcon, "file", "text-x-generic"},
    {QStyle::SP_DialogOpenButton, "standardbutton-open", "folder-open"},
    {QStyle::SP_DialogSaveButton, "standardbutton-save", "document-save"},
    {QStyle::SP_FileDialogContentsView, "filecontents", nullptr},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed", "view-list-details"},
    {QStyle::SP_ArrowDown, "down", "go-down"},
    {QStyle::SP_ArrowUp, "up", "go-up"},
    {QStyle::SP_MessageBoxQuestion, nullptr, "dialog-question"},   // drawn by the style itself
};
const int StyleFileSizes[] = {16, 32, 128};
constexpr int SmallSize = 32;   // up to this size the 128-pixel picture is never the one drawn

QString StyleFile(const char *base, int size) {
  return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(base)).arg(size);
}

// The style's icon of picture files, as two icons: the small sizes alone, which serve every size up
// to 32 pixels exactly as all of them would (the best picture for a size is the smallest one at
// least as large), and all sizes, made only when something larger is drawn.
class TStyleFilesEngine : public QIconEngine {
public:
  explicit TStyleFilesEngine(const char *base) : Base(base) {}

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
    For(rect.size() * dpr).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return For(size).pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return For(size).pixmap(size / scale, scale, mode, state);
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return For(size).actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    if (mode != QIcon::Normal || state != QIcon::Off) return {};
    QList<QSize> sizes;
    for (int s : StyleFileSizes) sizes << QSize(s, s);
    return sizes;
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("TStyleFilesEngine"); }
  QIconEngine *clone() const override { return new TStyleFilesEngine(Base); }

private:
  QIcon &For(const QSize &size) {
    const bool small = qMax(size.width(), size.height()) <= SmallSize;
    QIcon &icon = small ? Small : All;
    if (icon.isNull())
      for (int s : StyleFileSizes)
        if (!small || s <= SmallSize) icon.addFile(StyleFile(Base, s), QSize(s, s));
    return icon;
  }
  const char *Base;
  QIcon Small, All;
};
}

TThemeLook::TThemeLook(TMode mode) : Mode(mode) {
  if (!QGuiApplication::desktopSettingsAware()) return;   // then Qt asks no theme either
  Theme = QIcon::themeName();
  if (Mode != Recall || Theme.isEmpty()) return;
  QByteArray text;
  QString reason;
  if (ReadRegularFile(FilePath(), 64 * 1024, &text, &reason) != TReadResult::Ok) return;
  // The theme's name, then a line "name=1" or "name=0" for each name looked up.
  const QList<QByteArray> lines = text.split('\n');
  if (lines.isEmpty() || QString::fromUtf8(lines.first()) != Theme) return;
  for (const QByteArray &line : lines.mid(1)) {
    const int eq = int(line.indexOf('='));
    if (eq > 0) Answers.insert(QString::fromUtf8(line.left(eq)), line.mid(eq + 1) == "1");
  }
}

bool TThemeLook::Has(const QString &name) const {
  if (Theme.isEmpty()) return false;
  if (Mode == Recall) return Answers.value(name, false);
  const auto known = Answers.constFind(name);
  if (known != Answers.constEnd()) return *known;
  const QIcon themed = QIcon::fromTheme(name);
  return Answers[name] = !themed.isNull() && !themed.availableSizes().isEmpty();
}

bool TThemeLook::SameAnswers(const TThemeLook &other) const {
  if (Theme != other.Theme) return false;
  QStringList names = Answers.keys() + other.Answers.keys();
  names.removeDuplicates();
  return std::all_of(names.cbegin(), names.cend(), [&](const QString &n) { return Has(n) == other.Has(n); });
}

bool TThemeLook::Keep() const {
  if (Mode != Look || Theme.isEmpty()) return true;
  QByteArray text = Theme.toUtf8() + '\n';
  for (auto it = Answers.cbegin(); it != Answers.cend(); ++it) text += it.key().toUtf8() + (*it ? "=1\n" : "=0\n");
  QString error;
  return QDir().mkpath(UserCacheDir()) && WriteFileAtomically(FilePath(), text, &error);
}

QString TThemeLook::FilePath() { return UserCacheDir() + QStringLiteral("ThemePictures"); }

QIcon StandardIcon(QStyle::StandardPixmap which, const QStyle *style, const TThemeLook &theme) {
  // Only the Fusion style draws its standard icons from these files, and only while the icon
  // theme has no picture of its own for them.
  const auto files = std::find_if(std::begin(StyleFiles), std::end(StyleFiles),
                                  [which](const TStyleFiles &f) { return f.Which == which; });
  if (files == std::end(StyleFiles) || style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0 ||
      !qApp->styleSheet().isEmpty())
    return style->standardIcon(which);
  if (files->ThemeName && theme.Has(QString::fromLatin1(files->ThemeName))) return style->standardIcon(which);
  if (!files->Base) {
    // The style would ask the theme first; it has been asked. Without the desktop's settings the
    // style draws its own picture at once.
    const bool aware = QGuiApplication::desktopSettingsAware();
    QGuiApplication::setDesktopSettingsAware(false);
    const QIcon drawn = style->standardIcon(which);
    QGuiApplication::setDesktopSettingsAware(aware);
    return drawn;
  }
  for (int s : StyleFileSizes)
    if (!QFile::exists(StyleFile(files->Base, s))) return style->standardIcon(which);
  return QIcon(new TStyleFilesEngine(files->Base));
}
