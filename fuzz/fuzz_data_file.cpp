// Opening a data file made of arbitrary bytes. A refused file (shorter than 448 bytes, unknown
// model, damaged band digits) changes nothing; a file that opens is saved, and the saved file
// opens to the same image and saves to the same bytes again.
#include "FuzzSupport.h"
#include "core/MacType.h"
#include "image/DataFile.h"

namespace {
const char Target[] = "data file";

struct TState {
  TImage Image;
  QString ModelCode, BandName;
  double BandLow, BandHigh;
  bool Modified;
  static TState Now() {
    return {AppState.Image, AppState.ModelCode, AppState.BandName, AppState.BandLow, AppState.BandHigh, AppState.Modified};
  }
  bool operator==(const TState &o) const {
    return Image == o.Image && ModelCode == o.ModelCode && BandName == o.BandName && BandLow == o.BandLow &&
           BandHigh == o.BandHigh && Modified == o.Modified;
  }
};

void Check(bool rule, const char *what) {
  if (!rule) FuzzFail(Target, QString::fromLatin1(what));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 2 * DataFileSize) return 0;
  const QByteArray bytes = InputBytes(data, size);
  TFreshState state;
  TMsgScript quiet;
  const QString path = FuzzDir() + QStringLiteral("/in.dat");
  WriteBytes(path, bytes);
  TImage marked = AppState.Image;
  marked.Fill(0, Layout::ImageSize, 0xC3);   // marks in every byte a refused open must keep
  AppState.Document.ReplaceImage(marked, true);
  const TState before = TState::Now();

  QString error;
  if (AppState.Document.Open(path, &error) != TOpenResult::Ok) {
    Check(!error.isEmpty(), "a refused file without a message");
    Check(TState::Now() == before, "a refused file changed the program's state");
    return 0;
  }
  const TImage opened = AppState.Image;
  const QString model = AppState.ModelCode, band = AppState.BandName;
  Check(size >= size_t(DataFileSize), "a file shorter than 448 bytes opened");
  Check(!AppState.Modified, "an opened file left Modified set");
  Check(ModelCatalogue.FindByCode(AppState.ModelCode) != nullptr, "an opened file made an unknown model current");
  Check(opened.Byte(Layout::IdentBandCode) == BandTable.CodeOf(AppState.BandName), "band code and band differ");
  Check(opened.Bytes(0, 8) == bytes.left(8), "image bytes 0 to 7 are not the header's first eight");
  Check(opened.Bytes(8, 8) == before.Image.Bytes(8, 8), "the new password changed");
  // Image bytes 16 to 447 are the file's, apart from the settings and the band code that are
  // brought into range.
  for (int i = Layout::RadioStart; i < DataFileSize; ++i) {
    const bool normalised = (i >= Layout::FunctionStart && i < Layout::FunctionStart + Layout::FunctionSize) ||
                            i == Layout::IdentBandCode;
    if (!normalised && opened.Byte(i) != quint8(bytes[i])) FuzzFail(Target, QStringLiteral("image byte %1 is not the file's").arg(i));
  }

  // Save, open the saved file, save again: the same image and the same bytes.
  const QString saved = FuzzDir() + QStringLiteral("/saved.dat");
  Check(AppState.Document.SaveTo(saved, &error), "an opened file cannot be saved");
  const QByteArray first = ReadBytes(saved);
  Check(first.size() == DataFileSize, "a saved file is not 448 bytes");
  Check(first.mid(Layout::RadioStart) == opened.Bytes(Layout::RadioStart, Layout::ImageSize - Layout::RadioStart),
        "a saved file does not hold image bytes 16 to 447");
  AppState.Document.ReplaceImage(AppState.Image, true);
  Check(AppState.Document.Open(saved, &error) == TOpenResult::Ok, "a saved file does not open again");
  Check(AppState.Image.Bytes(Layout::RadioStart, Layout::ImageSize - Layout::RadioStart) ==
            opened.Bytes(Layout::RadioStart, Layout::ImageSize - Layout::RadioStart),
        "a saved file opens to another image");
  Check(AppState.ModelCode == model && AppState.BandName == band, "a saved file opens with another model or band");
  Check(AppState.Document.SaveTo(saved, &error), "a reopened file cannot be saved");
  Check(ReadBytes(saved) == first, "saving a reopened file gives other bytes");
  return 0;
}
