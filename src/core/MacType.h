#pragma once
// The model catalogue and the band table.
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TMacType {
public:
  TMacType(const QString &code, int channelCount, const QString &name)
      : Code(code), Name(name), ChannelCount(channelCount) {}
  void SetLimits(double maxFreq, double minFreq) { MaxFreq = maxFreq; MinFreq = minFreq; }
  void AddBand(const QString &band) { Bands << band; }
  void SetDefaultBand(const QString &band) { DefaultBand = band; }

  QString Code;
  QString Name;
  int ChannelCount = 0;
  double MaxFreq = 0, MinFreq = 0;
  QStringList Bands;
  QString DefaultBand;
};

class TMacList {
public:
  void Add(std::unique_ptr<TMacType> model) { Items.push_back(std::move(model)); }
  int Count() const { return int(Items.size()); }
  TMacType *ItemAt(int index) const;
  TMacType *FindByName(const QString &name) const;
  TMacType *FindByCode(const QString &code) const;
  TMacType *FindByBand(const QString &band) const;
  void FillNames(QStringList &list) const;
  void Clear() { Items.clear(); }

private:
  std::vector<std::unique_ptr<TMacType>> Items;   // models live as long as the process
};

class TFrqList {
public:
  void Add(const QString &text, int code) { Items.emplace_back(text, code); }
  int CodeOf(const QString &text) const;
  QString TextOf(int code) const;
  int Count() const { return int(Items.size()); }
  QString TextAt(int i) const { return Items.at(size_t(i)).first; }
  void Clear() { Items.clear(); }

private:
  std::vector<std::pair<QString, int>> Items;
};

extern TMacList ModelCatalogue;
extern TFrqList BandTable;

constexpr int NoModelBandCode = 253;   // " 27 -  72MHz": a band no model is sold in

void FillBandTable();
void FillCatalogue();
// The selection of the program's document: TDocument::SelectModel, SelectedBand and ParseBand
// on AppState.Document (made with the program's image routines, core/AppImage.cpp).
void SelectModel(int bandCode, bool applyBand);
QString SelectedBand(int bandCode);
void ParseBand(const QString &band);
// Whether the series takes a serial number typed into Radio Information (set by FillCatalogue).
extern bool SerialNumberEditable;
// The name of the radio series, the first part of every model's name.
QString SeriesName();
// Parses "450 - 470MHz" into low and high; false, with them untouched, for a text that is no band.
bool ParseBandText(const QString &band, double &low, double &high);
