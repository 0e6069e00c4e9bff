#pragma once
// The printed report: the header record and the rows of the report tables laid out on Letter
// pages with a page header, group headings, detail lines and a page number.
#include "core/ReportTables.h"
#include <QList>
#include <QString>

class QPagedPaintDevice;

struct TReportLine {
  enum TKind { GroupHeader, Detail } Kind;
  int Row;   // index into myAdo
};
using TReportPage = QList<TReportLine>;

// Splits the rows into pages: every group (a run of rows with one TypeID) starts a page of its own,
// and the lines of one channel (a row and those kept with it) are on one page.
QList<TReportPage> PaginateReport(const TReportTables &tables);
// The printed document's title (the PDF title, the print job's name): the model and the data
// file's name, the model alone for a document never saved.
QString ReportDocumentTitle(const QString &model, const QString &dataFile);
// Sets the report's page (Letter, portrait, its margins) on a printer or PDF writer.
void SetReportPageLayout(QPagedPaintDevice *device);
// Draws every page onto the device; returns the number of pages drawn.
int RenderReport(QPagedPaintDevice *device, const TReportTables &tables);
