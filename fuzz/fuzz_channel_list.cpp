// Channel lists (CSV) made of arbitrary bytes, checked and stored into an image: rows name only
// the model's channels with whole records; a list is stored all or nothing (unless refused rows
// are skipped), into the records of the channels it names alone (and, replacing, by clearing the
// others); and the list exported from the result checks again without a refusal or a change and
// stores back to the same image. Pasted as text into the table, the rows go where the paste is,
// and a copy of what was stored pastes back unchanged.
#include "FuzzSupport.h"
#include "core/ChannelList.h"
#include "core/ChannelRows.h"
#include <QMap>

namespace {
const char Target[] = "channel list";

void Check(bool rule, const char *what) {
  if (!rule) FuzzFail(Target, QString::fromLatin1(what));
}

QByteArray Record(const TImage &image, int n) { return image.Bytes(TChannelRecord::Offset(n), TChannelRecord::Size); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 16384) return 0;
  TFreshState state;
  TMsgScript quiet;
  const int count = AppState.ChannelCount;
  const TFrequencyLimits limits = CurrentFrequencyLimits();
  // A base image with some channels, each with its number in the record bytes no column holds,
  // so that a row that starts from the base record, or a channel left alone, shows; and one that
  // no editor would write (beyond the model's limits, a transmit frequency that is not BCD, tone
  // bytes that are no tone and a DCS code that is not octal), which an exported list keeps.
  TImage base = AppState.Image;
  for (int n = 1; n <= count; n += 3) {
    Check(NewChannel(base, n, FreqText(460.0 + 0.025 * n)), "a channel of the base image cannot be made");
    base.Fill(TChannelRecord::Offset(n) + TChannelRecord::Flags + 1, 3, quint8(n));
  }
  base.SetBytes(TChannelRecord::Offset(2), QByteArray::fromHex("00000070A0B1C2D3FF12AF805A020202"));
  // The same bytes as text pasted into the table at a channel the first byte picks: rows go to
  // that channel and those after it, one each, and a copy of what was stored pastes back the same.
  const int at = size > 0 ? 1 + data[0] % count : 1;
  const TChannelListCheck pasted = CheckPastedChannels(QString::fromUtf8(InputBytes(data, size)), base, at, count, limits);
  int next = at;
  for (const TListRow &row : pasted.Rows) {
    Check(row.Channel >= next && row.Channel <= count, "a pasted row for a channel before its place or past the last");
    next = row.Channel + 1;
  }
  if (pasted.FileError.isEmpty() && pasted.RefusedCount() == 0 && !pasted.Rows.isEmpty()) {
    TImage image = base;
    Check(ApplyChannelList(image, pasted, count, false, false).Applied, "a paste without refused rows was not stored");
    QList<int> channels;
    for (const TListRow &row : pasted.Rows) channels << row.Channel;
    const TChannelListCheck copy = CheckPastedChannels(QString::fromUtf8(ChannelListText(image, channels)), image,
                                                       channels.front(), count, limits);
    Check(copy.RefusedCount() == 0 && copy.ChangedCount() == 0, "copied channels do not paste back as they are");
    TImage back = image;
    ApplyChannelList(back, copy, count, false, false);
    Check(back == image, "copied channels paste back to another image");
  }

  const TChannelListCheck check = CheckChannelList(InputBytes(data, size), base, count, limits);
  if (!check.FileError.isEmpty()) {
    Check(check.Rows.isEmpty(), "a list that cannot be read still has rows");
    return 0;
  }
  QMap<int, QByteArray> rows;
  for (const TListRow &row : check.Rows) {
    Check(row.Channel >= 1 && row.Channel <= count, "a row for a channel the model lacks");
    Check(row.Record.size() == TChannelRecord::Size, "a row's record is not 16 bytes");
    Check(!rows.contains(row.Channel), "two rows for one channel");
    rows[row.Channel] = row.Record;
  }

  for (const bool replace : {false, true})
    for (const bool skip : {false, true}) {
      TImage image = base;
      const TListApplyResult result = ApplyChannelList(image, check, count, replace, skip);
      if (!result.Applied) {
        Check(check.RefusedCount() > 0 && (!skip || check.Rows.isEmpty()), "a list without refused rows was not stored");
        Check(image == base, "a list that was not stored changed the image");
        continue;
      }
      Check(check.RefusedCount() == 0 || skip, "a list with refused rows was stored");
      TImage outside = image;
      for (int n = 1; n <= count; ++n) outside.SetBytes(TChannelRecord::Offset(n), Record(base, n));
      Check(outside == base, "storing a list changed bytes outside the channel records");
      for (int n = 1; n <= count; ++n) {
        if (rows.contains(n)) Check(Record(image, n) == rows[n], "a channel does not hold its row's record");
        else if (check.RefusedChannels.contains(n) || !replace) Check(Record(image, n) == Record(base, n), "a channel the list does not store changed");
        else Check(!ReadChannel(image, n).Present, "replacing left a channel the list does not name");
      }

      // What was stored, exported and checked again, stores back unchanged.
      const QByteArray csv = ExportChannelList(image, count);
      const TChannelListCheck again = CheckChannelList(csv, image, count, limits);
      Check(again.FileError.isEmpty() && again.RefusedCount() == 0, "an exported list does not check");
      Check(again.ChangedCount() == 0, "an exported list changes values when checked again");
      TImage back = image;
      ApplyChannelList(back, again, count, false, false);
      Check(back == image, "an exported list stores back to another image");
    }
  return 0;
}
