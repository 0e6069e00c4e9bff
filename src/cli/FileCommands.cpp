// new and info: data files without a radio.
#include "cli/CliCommon.h"
#include "core/AppImage.h"
#include "core/ChannelRows.h"
#include "core/Document.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "image/Codecs.h"
#include "core/FunctionSettings.h"
#include "image/DataFile.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// An empty argument picks the first catalogue entry. Otherwise an entry matches by exact Code, by
// Name ignoring case, or by a Name ending in "(ARG)" upper-cased, so "uhf" matches a name ending
// "(UHF)". The first match in catalogue order wins, and null means no entry matched.
TMacType *ModelByArgument(const QString &arg) {
  if (arg.isEmpty()) return ModelCatalogue.ItemAt(0);
  for (int i = 0; i < ModelCatalogue.Count(); ++i) {
    TMacType *m = ModelCatalogue.ItemAt(i);
    if (m->Code == arg || m->Name.compare(arg, Qt::CaseInsensitive) == 0 ||
        m->Name.endsWith('(' + arg.toUpper() + ')'))
      return m;
  }
  return nullptr;
}

// A band given as "450-470", "450 - 470MHz" or exactly as listed.
QString BandByArgument(const TMacType *model, const QString &arg) {
  // With no --band, the model's DefaultBand is used.
  if (arg.isEmpty()) return model->DefaultBand;
  double low = 0, high = 0;
  // "MHz" is appended when absent, so "450-470" parses the same as "450-470MHz".
  if (!ParseBandText(arg.contains(QLatin1String("MHz")) ? arg : arg + QStringLiteral("MHz"), low, high))
    return QString();
  for (const QString &b : model->Bands) {
    double l = 0, h = 0;
    // The match is on the parsed numbers, so "450 - 470MHz" finds a listed band written with other
    // spacing. An argument that does not parse, or whose numbers match no listed band, gives an
    // empty string.
    if (ParseBandText(b, l, h) && l == low && h == high) return b;
  }
  return QString();
}

// leftJustified pads with spaces to width and does not cut longer text.
QString Pad(const QString &s, int width) { return s.leftJustified(width); }
}

QString OpenDataFileOrReason(TDocument &document, const QString &path) {
  QString error;
  const TOpenResult result = document.Open(path, &error);
  if (result == TOpenResult::Ok) return QString();
  // The window shows the model refusal as the bare catalogue text; here it must name the file,
  // and say so when the file is no data file at all rather than one of another model.
  if (result == TOpenResult::UnknownModel) {
    QString text = QStringLiteral("Cannot open \"%1\": %2").arg(path, error);
    QFile file(path);
    // Only the header's bytes are read for the mark test; a file that cannot be opened here gets
    // no added note.
    if (file.open(QIODevice::ReadOnly) && !HasDataFileMark(file.read(TDataFileHeader::Size)))
      text += QStringLiteral(" (not a data file of this program)");
    return text;
  }
  // Any other failure returns Open's own message unchanged.
  return error;
}

int CmdNew(const TCommandArgs &arguments) {
  const QString modelArg = arguments.Value(QStringLiteral("model"));
  const QString bandArg = arguments.Value(QStringLiteral("band"));
  QString out = arguments.Value(QStringLiteral("o"));
  QStringList args = arguments.Positional();
  // The output may come from -o or from a single positional argument; giving both leaves a
  // positional behind and fails the usage check.
  if (out.isEmpty() && args.size() == 1) out = args.takeFirst();
  if (out.isEmpty() || !args.isEmpty()) return Fail(ExitUsage, QStringLiteral("usage: new [--model UHF|VHF] [--band TEXT] -o FILE"));
  const TMacType *model = ModelByArgument(modelArg);
  if (!model) return Fail(ExitUsage, QStringLiteral("unknown model \"%1\" (use UHF, VHF, 6405 or 5405)").arg(modelArg));
  const QString band = BandByArgument(model, bandArg);
  if (band.isEmpty())
    return Fail(ExitUsage, QStringLiteral("model %1 has no band \"%2\"; its bands: %3")
                               .arg(model->Name, bandArg, model->Bands.join(QStringLiteral(", "))));
  TDocument document;
  // The model and band are chosen from the band's code before New builds the blank image for them.
  document.SelectModel(BandTable.CodeOf(band), true);
  document.New();
  QString error;
  if (!document.SaveTo(out, &error)) return Fail(ExitFile, error);
  Out(QStringLiteral("%1, band %2: blank image saved to %3").arg(document.ModelName, document.BandName, out));
  return ExitOk;
}

int CmdInfo(const TCommandArgs &arguments) {
  const QStringList args = arguments.Positional();
  if (args.size() != 1) return Fail(ExitUsage, QStringLiteral("usage: info FILE"));
  TDocument document;
  const QString refusal = OpenDataFileOrReason(document, args.first());
  if (!refusal.isEmpty()) return Fail(ExitFile, refusal);

  Out(QStringLiteral("Model:          %1").arg(document.ModelName));
  Out(QStringLiteral("Band:           %1").arg(document.BandName));
  // The serial field is trimmed, so padding in its fixed width is not printed.
  Out(QStringLiteral("Serial number:  %1").arg(VisibleText(document.Image, Layout::Serial, Layout::SerialWidth).trimmed()));
  Out(QStringLiteral("Write time:     %1").arg(WriteTimeText(document.Image)));
  Out(QString());

  // The channel table's rows with its built-in texts.
  const TChannelTexts texts = BuiltInChannelTexts();
  const QStringList &titles = texts.Titles;
  QList<QStringList> rows;
  // Channels are numbered from 1 up to and including ChannelCount.
  for (int n = 1; n <= document.ChannelCount; ++n) rows << ChannelRowTexts(document.Image, n, texts);
  QList<int> widths;
  // Each column is as wide as its title or its longest cell, whichever is wider. A row with fewer
  // cells than titles adds nothing to the columns it lacks.
  for (int c = 0; c < titles.size(); ++c) {
    int w = int(titles[c].size());
    for (const auto &r : rows) if (c < r.size()) w = qMax(w, int(r[c].size()));
    widths << w;
  }
  const auto line = [&](const QStringList &cells) {
    QString s;
    // Each cell is padded to its column width plus two spaces; missing cells print as blanks.
    for (int c = 0; c < titles.size(); ++c) s += Pad(c < cells.size() ? cells[c] : QString(), widths[c] + 2);
    // Trailing spaces are stripped from every line, and a line of only blanks prints empty.
    Out(s.trimmed().isEmpty() ? QString() : QString(s).remove(QRegularExpression(QStringLiteral("\\s+$"))));
  };
  line(titles);
  for (const auto &r : rows) line(r);
  Out(QString());

  int captionWidth = 0;
  // Only visible settings set the caption width, so values line up two spaces past the longest
  // shown caption.
  for (const auto &s : FunctionSettings()) if (!s.Hidden) captionWidth = qMax(captionWidth, int(s.Caption.size()));
  for (const auto &s : FunctionSettings()) {
    if (s.Hidden) continue;
    Out(Pad(s.Caption, captionWidth + 2) + SettingValueText(s, document.Image));
  }
  return ExitOk;
}
