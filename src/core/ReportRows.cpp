/*
 * Fills the report tables from an image in this order: one info row, then a row for each shown
 * setting of three function windows, then the channel rows. Captions and list items come from each
 * window's texts, with the built-in texts as defaults.
 */
#include "core/ReportRows.h"
#include "core/MacType.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "core/WindowTexts.h"
#include "core/FunctionSettings.h"
#include "image/ImageRoutines.h"

void AddInfoReportRows(TReportTables &tables, const TImage &image, const TSelection &selection) {
  const TWindowTexts texts(QStringLiteral("fInfoMsg"));
  // label(i) is the caption of InfoCaptions row i, taken from the window's texts with its built-in
  // text as default.
  const auto label = [&](int i) {
    return texts.Caption(QString::fromLatin1(InfoCaptions[i].Label), QString::fromLatin1(InfoCaptions[i].Text));
  };
  // As the window's serial number box shows it: letters and digits as stored, everything else a space.
  const QString serial = VisibleText(image, Layout::Serial, Layout::SerialWidth);
  tables.myMain.push_back({SeriesName(), label(0), selection.ModelName, label(1), selection.BandName, label(2),
                           serial});
}

void AddSettingReportRows(TReportTables &tables, const TImage &image, const QString &window) {
  const TWindowTexts texts(window);
  const QString group = texts.WindowCaption(SettingWindowCaption(window));
  for (const TFunctionSetting &s : FunctionSettings()) {
    // Settings of other windows, and hidden ones, get no row.
    if (s.Window != window || s.Hidden) continue;
    TReportRow row;
    row.TypeID = ReportFunctionGroup;
    row.TypeName = group;
    if (s.Kind == TSettingKind::List) {
      row.AField = texts.Caption(s.Label, s.Caption);
      const int position = SettingPosition(s, image);
      // A negative position gives an empty value. Otherwise the value is the window's item text,
      // with the entry at that position as default.
      row.AValue = position < 0 ? QString() : texts.Item(s.Control, position, s.Entries[position], s.Tag);
    } else {
      row.AField = texts.Caption(s.Control, s.Caption);
      // Any setting that is not a list is reported as the Open or Close message text.
      row.AValue = SettingChecked(s, image) ? Messages.Open : Messages.Close;
    }
    tables.myAdo.push_back(row);
  }
}

void BuildReportTables(TReportTables &tables, const TImage &image, int channelCount, const TSelection &selection) {
  // Cleared first, so that building twice does not repeat rows.
  tables.Clear();
  AddInfoReportRows(tables, image, selection);
  for (const char *window : {"fKeyFun", "fVoxFun", "fOptFun"})
    AddSettingReportRows(tables, image, QString::fromLatin1(window));
  AddChannelReportRows(tables, image, channelCount, CurrentChannelTexts());
}
