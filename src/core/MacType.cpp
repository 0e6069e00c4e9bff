/*
 * Builds the band table and the model catalogue from the fixed rows below into process-wide lists,
 * and looks models and bands up in them. Each Fill function clears its list first, so running it
 * again rebuilds the list rather than appending to it.
 */
#include "core/MacType.h"

TMacList ModelCatalogue;
TFrqList BandTable;
bool SerialNumberEditable = false;

namespace {
struct TBandRow { const char *Text; int Code; };
// Position matters: CodeOf falls back to row 0, TextOf to row 10.
const TBandRow BandRows[] = {
    {" 27 -  72MHz", 253}, {"136 - 150MHz", 241}, {"136 - 174MHz", 242}, {"150 - 174MHz", 240},
    {"216 - 223MHz", 243}, {"350 - 370MHz", 250}, {"350 - 390MHz", 251}, {"370 - 390MHz", 252},
    {"400 - 420MHz", 248}, {"400 - 470MHz", 247}, {"440 - 480MHz", 249}, {"450 - 470MHz", 244},
    {"450 - 490MHz", 245}, {"470 - 650MHz", 246},
};
// Row 10 is "440 - 480MHz": TextOf gives this text for a code the table lacks.
constexpr int TextFallbackRow = 10;

struct TModelRow {
  const char *Code; const char *Suffix; int Channels; double Max, Min;
  std::vector<const char *> Bands; const char *Default;
};
const TModelRow ModelRows[] = {
    {"6405", "(UHF)", 16, 650.0, 300.0,
     {"350 - 370MHz", "350 - 390MHz", "370 - 390MHz", "400 - 420MHz", "400 - 470MHz", "440 - 480MHz",
      "450 - 470MHz", "450 - 490MHz", "470 - 650MHz"},
     "450 - 470MHz"},
    {"5405", "(VHF)", 16, 300.0, 67.0, {"136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz"},
     "150 - 174MHz"},
};
}

TMacType *TMacList::ItemAt(int index) const {
  // Null for any index outside 0 to Count()-1, negatives included.
  return index >= 0 && index < Count() ? Items[size_t(index)].get() : nullptr;
}
TMacType *TMacList::FindByName(const QString &name) const {
  for (auto &m : Items) if (m->Name == name) return m.get();
  return nullptr;
}
TMacType *TMacList::FindByCode(const QString &code) const {
  for (auto &m : Items) if (m->Code == code) return m.get();
  return nullptr;
}
TMacType *TMacList::FindByBand(const QString &band) const {
  // Gives the first model whose band list holds the text. In the shown rows no model lists " 27 -
  // 72MHz", so that band gives null.
  for (auto &m : Items) if (m->Bands.contains(band)) return m.get();
  return nullptr;
}
void TMacList::FillNames(QStringList &list) const {
  list.clear();
  for (auto &m : Items) list << m->Name;
}

int TFrqList::CodeOf(const QString &text) const {
  for (auto &p : Items) if (p.first == text) return p.second;
  // An unknown text gets the first row's code, which is 253 once FillBandTable has run. An empty
  // table gives NoModelBandCode, the same value.
  return Items.empty() ? NoModelBandCode : Items.front().second;
}
QString TFrqList::TextOf(int code) const {
  for (auto &p : Items) if (p.second == code) return p.first;
  // With 10 rows or fewer there is no fallback row, so an unknown code gives an empty text.
  return Count() > TextFallbackRow ? Items[TextFallbackRow].first : QString();
}

void FillBandTable() {
  BandTable.Clear();
  for (const auto &row : BandRows) BandTable.Add(QString::fromLatin1(row.Text), row.Code);
}

void FillCatalogue() {
  ModelCatalogue.Clear();
  SerialNumberEditable = true;
  for (const auto &row : ModelRows) {
    // The name is the series name plus the row's suffix, for example "ZL-6405s(UHF)" for code
    // 6405.
    auto model = std::make_unique<TMacType>(QString::fromLatin1(row.Code), row.Channels,
                                            SeriesName() + QString::fromLatin1(row.Suffix));
    model->SetLimits(row.Max, row.Min);
    for (const char *b : row.Bands) model->AddBand(QString::fromLatin1(b));
    model->SetDefaultBand(QString::fromLatin1(row.Default));
    ModelCatalogue.Add(std::move(model));
  }
}

bool ParseBandText(const QString &band, double &low, double &high) {
  // For "450 - 470MHz" the dash is at 4 and "MHz" at 9, so left(4) gives "450 " and mid(5, 4)
  // gives " 470", and both are trimmed before parsing. Without "MHz", the high part runs to the
  // end of the text.
  const int dash = band.indexOf('-');
  if (dash < 0) return false;
  int mhz = band.indexOf(QLatin1String("MHz"), dash);
  if (mhz < 0) mhz = int(band.size());
  bool okLow = false, okHigh = false;
  const double l = band.left(dash).trimmed().toDouble(&okLow);
  const double h = band.mid(dash + 1, mhz - dash - 1).trimmed().toDouble(&okHigh);
  if (!okLow || !okHigh) return false;
  low = l;
  high = h;
  return true;
}

QString SeriesName() { return QStringLiteral("ZL-6405s"); }
