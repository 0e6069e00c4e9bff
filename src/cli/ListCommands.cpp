// export and import: the channels of a data file as a CSV channel list and back.
#include "cli/CliCommon.h"
#include "core/Document.h"
#include "core/ChannelList.h"
#include "core/ChannelRows.h"
#include <cstdio>

int CmdExport(const TCommandArgs &arguments) {
  const QString out = arguments.Value(QStringLiteral("o"));
  const QStringList args = arguments.Positional();
  if (out.isEmpty() || args.size() != 1) return Fail(ExitUsage, QStringLiteral("usage: export FILE.dat -o LIST.csv"));
  // "-o -": the list alone on standard output, for a pipe; a failed write there is reported at exit.
  const bool toStandardOutput = out == QLatin1String("-");
  // OutputIsInput prints its own refusal, so only the status is returned here; "-" is not a file
  // and is never compared with the input.
  if (!toStandardOutput && OutputIsInput(out, args)) return ExitFile;
  TDocument document;
  const QString refusal = OpenDataFileOrReason(document, args.first());
  if (!refusal.isEmpty()) return Fail(ExitFile, refusal);
  // The whole list is built in memory before anything is written, so a data file that fails to
  // open leaves LIST.csv untouched.
  const QByteArray csv = ExportChannelList(document.Image, document.ChannelCount);
  if (toStandardOutput) {
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    return ExitOk;
  }
  QString error;
  if (!WriteChannelListFile(out, csv, &error)) return Fail(ExitFile, error);
  // The channel count is the number of CRLF line ends less one, taken as the header line. For a
  // header and 16 rows each ending in CRLF, that is 17 - 1, printed as "16 channels".
  Out(QStringLiteral("%1 exported to %2").arg(Counted(int(csv.count("\r\n")) - 1, "channel", "channels"), out));
  return ExitOk;
}

// Reads LIST.csv, opens the --into data file, checks every row against that file's image, channel
// count and frequency limits, and reports each note. Only then does it apply the rows and save; a
// failure at any step returns before the save, so no file is changed.
int CmdImport(const TCommandArgs &arguments) {
  const QString into = arguments.Value(QStringLiteral("into"));
  QString out = arguments.Value(QStringLiteral("o"));
  const bool replace = arguments.IsSet(QStringLiteral("replace"));
  const bool skipInvalid = arguments.IsSet(QStringLiteral("skip-invalid"));
  const QStringList args = arguments.Positional();
  if (into.isEmpty() || args.size() != 1)
    return Fail(ExitUsage, QStringLiteral("usage: import LIST.csv --into FILE.dat [-o OUT.dat] [--replace] [--skip-invalid]"));
  // Without -o the edited file is overwritten in place.
  if (out.isEmpty()) out = into;
  // The --into file is the one being edited: saving into it is what import does by default.
  if (OutputIsInput(out, args)) return ExitFile;
  QByteArray csv;
  QString error;
  // The list is read before the data file is opened, so an unreadable list is reported without
  // touching the data file.
  if (!ReadChannelListFile(args.first(), &csv, &error)) return Fail(ExitFile, error);
  TDocument document;
  const QString refusal = OpenDataFileOrReason(document, into);
  if (!refusal.isEmpty()) return Fail(ExitFile, refusal);

  const TChannelListCheck check = CheckChannelList(csv, document.Image, document.ChannelCount, document.Limits());
  if (!check.FileError.isEmpty())
    return Fail(ExitFile, QStringLiteral("\"%1\" is not a channel list: %2").arg(args.first(), check.FileError));
  // A list whose every row is refused has nothing to skip to.
  const bool allRefused = check.Rows.isEmpty() && check.RefusedCount() > 0;
  // The suffix marks refusals that --skip-invalid will step over; when every row is refused, it is
  // left off.
  const QString skipped = skipInvalid && !allRefused ? QStringLiteral(" (skipped)") : QString();
  for (const TListNote &note : check.Notes) {
    // Fail's status is dropped on purpose: each refusal is printed on standard error and the loop
    // goes on, so every note is shown before the outcome is decided. Other notes go to standard
    // output.
    if (note.Kind == TListNote::Refused) Fail(ExitFile, note.Text() + skipped);
    else Out(note.Text());
  }
  if (!check.MoreRefusals().isEmpty()) Fail(ExitFile, check.MoreRefusals() + skipped);
  if (!check.Ignored.isEmpty())
    Out(QStringLiteral("ignored: %1 (this radio has no place for them)").arg(check.Ignored.join(QStringLiteral(", "))));
  const TListApplyResult result = ApplyChannelList(document.Image, check, document.ChannelCount, replace, skipInvalid);
  // This case is tested before the general one so that a list with no acceptable row does not
  // suggest --skip-invalid, which would import nothing.
  if (!result.Applied && allRefused)
    return Fail(ExitFile, QStringLiteral("nothing imported: every row of the list is refused (%1), no channel changed").arg(Counted(result.Refused, "row", "rows")));
  if (!result.Applied)
    return Fail(ExitFile, QStringLiteral("nothing imported: %1 refused (--skip-invalid imports the others)").arg(Counted(result.Refused, "row", "rows")));
  // The save is reached only when ApplyChannelList reports Applied.
  if (!document.SaveTo(out, &error)) return Fail(ExitFile, error);
  Out(QStringLiteral("%1; saved to %2").arg(result.Summary(), out));
  return ExitOk;
}
