/*
 * Lays the report tables out on Letter pages and draws them. PaginateReport turns the rows into
 * pages of group-heading and detail lines, and RenderReport paints each page with the header
 * record, a timestamp, those lines and a page number. All positions are millimetres, which
 * TPagePainter converts to device dots.
 */
#include "shell/Report.h"
#include "core/Clock.h"
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
// Lengths in millimetres.
constexpr double PageHeight = 279.4, MarginLeft = 10, MarginRight = 10, MarginTop = 2, MarginBottom = 10;
constexpr double BodyWidth = 195;
constexpr double HeaderHeight = 37, GroupHeight = 7, DetailHeight = 7, FooterHeight = 6;
// Worked out: 279.4 - 2 - 10 - 37 - 6 = 224.4 mm. That fits 32 detail lines (224 mm), or a heading
// plus 31 lines (7 + 217 = 224 mm).
constexpr double BodyHeight = PageHeight - MarginTop - MarginBottom - HeaderHeight - FooterHeight;

// The report's Chinese-capable serif first, then fonts that a desktop without it has.
QFont ReportFont(double points, bool bold) {
  // Families are tried in order, so the first one installed is used and DejaVu Sans is the last
  // resort.
  QFont f;
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                 QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                 QStringLiteral("AR PL UMing CN"), QStringLiteral("DejaVu Sans")});
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

class TPagePainter {
public:
  TPagePainter(QPainter &p, double dotsPerMm) : P(p), Dpm(dotsPerMm) {}
  // Takes a right edge, not a width: the box runs from left to right, and each value is scaled by
  // Dpm.
  QRectF Box(double left, double top, double right, double height) const {
    return QRectF(left * Dpm, top * Dpm, (right - left) * Dpm, height * Dpm);
  }
  void Text(double left, double top, double right, double height, Qt::Alignment align, const QString &text) {
    P.drawText(Box(left, top, right, height), int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
  }
  void Line(double y) { P.drawLine(QPointF(0, y * Dpm), QPointF(BodyWidth * Dpm, y * Dpm)); }
  QPainter &P;
  double Dpm;
};
}

QList<TReportPage> PaginateReport(const TReportTables &tables) {
  const std::vector<TReportRow> &rows = tables.myAdo;
  const size_t count = rows.size();
  QList<TReportPage> pages;
  double used = 0;
  for (size_t i = 0; i < count;) {
    // The first row always starts a group, so a page exists before anything is appended to
    // pages.last().
    const bool newGroup = i == 0 || rows[i].TypeID != rows[i - 1].TypeID;
    // The lines that must stay together (a channel's): they start a new page when they do not fit.
    size_t end = i + 1;
    while (end < count && rows[end].KeepWithPrevious && rows[end].TypeID == rows[i].TypeID) ++end;
    // Example: a new group whose channel has 3 lines needs 7 + 3 * 7 = 28 mm.
    const double height = (newGroup ? GroupHeight : 0) + double(end - i) * DetailHeight;
    // Example: with 217 mm used, a 2-line channel needs 14 mm, and 231 > 224.4, so the channel
    // moves whole to a new page.
    if (newGroup || used + height > BodyHeight) {
      pages.append(TReportPage());
      used = 0;
    }
    if (newGroup) {
      pages.last().append({TReportLine::GroupHeader, int(i)});
      used += GroupHeight;
    }
    for (; i < end; ++i) {
      // Example: a 40-line channel under a heading fills its page with 31 lines and carries 9 onto
      // the next.
      if (used + DetailHeight > BodyHeight) {   // only lines taller together than a page are split
        pages.append(TReportPage());
        used = 0;
      }
      pages.last().append({TReportLine::Detail, int(i)});
      used += DetailHeight;
    }
  }
  // With no rows the loop adds no page, so one empty page still carries the header.
  if (pages.isEmpty()) pages.append(TReportPage());   // the page header alone
  return pages;
}

QString ReportDocumentTitle(const QString &model, const QString &dataFile) {
  if (dataFile.isEmpty()) return model;
  return model + QStringLiteral(" - ") + QFileInfo(dataFile).fileName();
}

void SetReportPageLayout(QPagedPaintDevice *device) {
  device->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                    QMarginsF(MarginLeft, MarginTop, MarginRight, MarginBottom),
                                    QPageLayout::Millimeter));
}

int RenderReport(QPagedPaintDevice *device, const TReportTables &tables) {
  const QList<TReportPage> pages = PaginateReport(tables);
  QPainter painter(device);
  if (!painter.isActive()) return 0;
  // logicalDpiY / 25.4 gives dots per millimetre, and the same factor scales x as well as y.
  TPagePainter page(painter, device->logicalDpiY() / 25.4);
  // With no header record a default TReportMain is used, so the title and the three fields draw as
  // whatever it holds by default.
  const TReportMain head = tables.myMain.empty() ? TReportMain() : tables.myMain.front();
  // The time is read once, so every page shows the same date and time.
  const QDateTime now = Now();
  for (int n = 0; n < pages.size(); ++n) {
    if (n > 0) device->newPage();
    painter.setFont(ReportFont(14, true));
    page.Text(0, 0, BodyWidth, 11, Qt::AlignHCenter, head.Title);
    painter.setFont(ReportFont(10, false));
    page.Text(134, 11, 164, 5, Qt::AlignRight, now.toString(QStringLiteral("yyyy/MM/dd")));
    page.Text(165, 11, 190, 5, Qt::AlignRight, now.toString(QStringLiteral("HH:mm:ss")));
    page.Line(16);
    painter.setFont(ReportFont(10, true));
    const QString fields[3][2] = {{head.AField, head.AValue}, {head.BField, head.BValue}, {head.CField, head.CValue}};
    // Each label ends at 66 mm, aligned right, and its value starts at 67 mm. The three rows sit
    // at 18, 23 and 28 mm, between the rules at 16 and 36.
    for (int k = 0; k < 3; ++k) {
      page.Text(0, 18 + 5 * k, 66, 5, Qt::AlignRight, fields[k][0]);
      page.Text(67, 18 + 5 * k, 180, 5, Qt::AlignLeft, fields[k][1]);
    }
    page.Line(36);
    // The body starts at 37 mm, just below the rule at 36.
    double y = HeaderHeight;
    for (const TReportLine &line : pages[n]) {
      const TReportRow &row = tables.myAdo[size_t(line.Row)];
      if (line.Kind == TReportLine::GroupHeader) {
        painter.setFont(ReportFont(10, true));
        page.Text(0, y + 1, 51, GroupHeight - 1, Qt::AlignLeft, row.TypeName);
        y += GroupHeight;
      } else {
        painter.setFont(ReportFont(10, false));
        page.Text(5, y, 49, DetailHeight, Qt::AlignLeft, row.AField);
        page.Text(49, y, 92, DetailHeight, Qt::AlignLeft, QStringLiteral("  ") + row.AValue);
        page.Text(94, y, 142, DetailHeight, Qt::AlignLeft, row.BField);
        page.Text(143, y, 195, DetailHeight, Qt::AlignLeft, row.BValue);
        y += DetailHeight;
      }
    }
    QFont footer(QStringLiteral("Arial"));
    footer.setPointSizeF(10);
    footer.setBold(true);
    painter.setFont(footer);
    // The page number is centred at 37 + 224.4 + 1 = 262.4 mm, counted from 1.
    page.Text(80, HeaderHeight + BodyHeight + 1, 100, FooterHeight - 1, Qt::AlignHCenter, QString::number(n + 1));
  }
  return int(pages.size());
}
