#pragma once
// The printed report's tables, built from an image and worded as the views show it in the current
// language: the radio information's header record, the rows of the key, VOX and optional-function
// settings, and the channel rows (core/ChannelRows). No window is made for them.
#include "core/ReportTables.h"
#include "core/Document.h"
#include "image/MemoryImage.h"
#include <QString>

// The labels of the radio-information window: component name and built-in text.
struct TInfoCaption {
  const char *Label;
  const char *Text;
};
inline constexpr TInfoCaption InfoCaptions[] = {
    {"Label1", "Model Type"}, {"Label2", "Frequency[MHz]"}, {"Label3", "Serial Number"}, {"Label4", "Write Time"}};

// The header record: the series, then model, band (of selection) and serial number with their labels.
void AddInfoReportRows(TReportTables &tables, const TImage &image, const TSelection &selection);
// The rows of one setting window ("fKeyFun", "fVoxFun", "fOptFun"), in the settings table's
// order: caption and shown value of every setting the window shows.
void AddSettingReportRows(TReportTables &tables, const TImage &image, const QString &window);
// Empties the tables and fills them in the report's order: information, settings, channels.
void BuildReportTables(TReportTables &tables, const TImage &image, int channelCount, const TSelection &selection);
