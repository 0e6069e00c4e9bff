// diff: two data files, or a data file and the radio, field by field.
#include "cli/CliCommon.h"
#include "core/Compare.h"
#include "core/Document.h"

namespace {
const QString Usage = QStringLiteral("usage: diff (FILE | --port NAME|DEVICE) (FILE | --port NAME|DEVICE)");

// One side of the comparison: a data file, or the radio read in full.
struct TSide {
  QString File;
  QString Port;
  bool IsPort = false;
};

int Load(const TSide &side, TDocument &document, QString *name) {
  if (side.IsPort) {
    const int status = ReadRadioInto(side.Port, true, document, name);
    return status;
  }
  *name = side.File;
  QString error;
  const TOpenResult result = document.Open(side.File, &error);
  if (result == TOpenResult::Ok) return ExitOk;
  if (result == TOpenResult::UnknownModel) error = QStringLiteral("Cannot open \"%1\": %2").arg(side.File, error);
  return Fail(ExitFile, error);
}
}

int CmdDiff(const TCommandArgs &args) {
  std::vector<TSide> sides;
  for (const TCommandArgs::TItem &item : args.InOrder(QStringLiteral("port")))
    sides.push_back(item.IsOption ? TSide{QString(), item.Value, true} : TSide{item.Value, QString(), false});
  if (sides.size() != 2) return Fail(ExitUsage, Usage);
  // Files are checked before the radio is read: a typo must not cost a read.
  TDocument a, b;
  QString nameA, nameB;
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 2; ++k) {
      if (sides[k].IsPort != (pass == 1)) continue;
      const int status = Load(sides[k], k == 0 ? a : b, k == 0 ? &nameA : &nameB);
      if (status != ExitOk) return status;
    }
  }
  const QStringList lines = CompareImages(a.Image, b.Image);
  if (lines.isEmpty()) {
    Out(QStringLiteral("%1 and %2 hold the same programming").arg(nameA, nameB));
    return ExitOk;
  }
  Out(QStringLiteral("--- %1\n+++ %2").arg(nameA, nameB));
  for (const QString &line : lines) Out(line);
  return ExitDifferent;
}
