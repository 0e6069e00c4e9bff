#include "core/ChannelList.h"
#include "core/ChannelRows.h"
#include "core/SafeFile.h"
#include "image/ChannelRecord.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <optional>

namespace {
enum TListColumn {
  LLocation, LName, LFrequency, LDuplex, LOffset, LTone, LRTone, LCTone, LDtcs, LDtcsPolarity, LRxDtcs,
  LCrossMode, LMode, LTStep, LSkip, LPower, LComment, LUrCall, LRpt1Call, LRpt2Call, LDvCode, LBusyLock,
  LCompander, LScrambler, ListColumnCount
};
const char *const ColumnNames[ListColumnCount] = {
    "Location", "Name", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq", "cToneFreq", "DtcsCode",
    "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep", "Skip", "Power", "Comment", "URCALL",
    "RPT1CALL", "RPT2CALL", "DVCODE", "BusyLock", "Compander", "Scrambler"};
// Columns the radio has no place for: export leaves them empty, import says once that it ignores them.
const TListColumn IgnoredColumns[] = {LName, LComment, LUrCall, LRpt1Call, LRpt2Call, LDvCode};

// What export writes in the tone columns a row's mode does not use.
const char *const DefaultTone = "88.5", *const DefaultCode = "023";
// A transmit frequency this far from the receive one is written as split, not as an offset.
constexpr long long MaxOffsetUnits = 50 * 100000LL;

long long Units(double mhz) { return std::llround(mhz * 100000.0); }
QString Name(int column) { return QString::fromLatin1(ColumnNames[column]); }

// The channel raster the radio puts a frequency on, as a tuning step in kHz.
QString StepText(double mhz) { return Units(mhz) % 100 == 0 ? QStringLiteral("5.00") : QStringLiteral("6.25"); }

bool IsDcs(const QString &tone) { return tone.startsWith(QLatin1Char('D')); }
QString DcsCode(const QString &tone) { return tone.mid(1, 3); }
QChar DcsLetter(const QString &tone) { return tone.endsWith(QLatin1Char('I')) ? QLatin1Char('R') : QLatin1Char('N'); }

QString CrossModeOf(const QString &tx, const QString &rx) {
  const auto side = [](const QString &t) { return t.isEmpty() ? QString() : IsDcs(t) ? QStringLiteral("DTCS") : QStringLiteral("Tone"); };
  return side(tx) + QStringLiteral("->") + side(rx);
}

struct TRowCheck {
  const QStringList &Fields;
  const QList<int> &Index;
  int Line;
  QList<TListNote> &Notes;
  bool Refused = false, Changed = false;

  bool Has(int c) const { return Index[c] >= 0; }
  QString Get(int c) const { return Has(c) ? Fields.value(Index[c]).trimmed() : QString(); }
  void Note(TListNote::TKind kind, int c, const QString &reason) {
    Notes << TListNote{kind, Line, c < 0 ? QString() : Name(c), reason};
    if (kind == TListNote::Refused) Refused = true;
    if (kind == TListNote::Changed) Changed = true;
  }

  // A frequency as the channel table takes a typed one: beyond the model's limits or unreadable
  // it cannot be stored as written; outside the band it is kept; the raster may move it.
  std::optional<double> Frequency(int c, const QString &text, const TFrequencyLimits &limits) {
    const TEntryVerdict v = ChannelFrequencyEntry(text, limits);
    const auto typed = ParseNumber(text);
    if (v.Kind == TVerdict::NotANumber || !typed) {
      Note(TListNote::Refused, c, QStringLiteral("\"%1\" is not a frequency in MHz").arg(text));
      return std::nullopt;
    }
    if (v.Kind == TVerdict::Snapped) {
      Note(TListNote::Refused, c, QStringLiteral("%1 MHz is beyond the model's limits %2 - %3 MHz")
                                      .arg(text, FreqText(limits.MinFreq), FreqText(limits.MaxFreq)));
      return std::nullopt;
    }
    if (v.Kind == TVerdict::OutOfBand)
      Note(TListNote::Warning, c, QStringLiteral("%1 MHz is outside the band %2 - %3 MHz; kept")
                                      .arg(v.Text, FreqText(limits.BandLow), FreqText(limits.BandHigh)));
    if (std::abs(*typed - v.Value) > 5e-7)
      Note(TListNote::Changed, c, QStringLiteral("%1 MHz put on the channel raster: %2").arg(text, v.Text));
    return v.Value;
  }

  std::optional<QString> Ctcss(int c) {
    const QString text = Get(c);
    if (text.isEmpty()) return Refuse(c, QStringLiteral("the tone mode needs a tone frequency here"));
    const auto v = ParseNumber(text);
    if (!v || !text[0].isDigit()) return Refuse(c, QStringLiteral("\"%1\" is not a tone frequency in Hz").arg(text));
    if (*v < 30.0 || *v > 290.0)
      return Refuse(c, QStringLiteral("%1 Hz is outside the radio's tones, 30.0 - 290.0 Hz").arg(text));
    const QString tone = NormalizeTone(text);
    if (std::abs(tone.toDouble() - *v) > 1e-9)
      Note(TListNote::Changed, c, QStringLiteral("tone %1 Hz stored as %2 Hz").arg(text, tone));
    if (!CtcssTones().contains(tone))
      Note(TListNote::Warning, c, QStringLiteral("%1 Hz is not one of the standard CTCSS tones; kept").arg(tone));
    return tone;
  }

  std::optional<QString> Dcs(int c, QChar polarity) {
    const QString text = Get(c);
    static const QRegularExpression octal(QStringLiteral("^[0-7]{1,3}$"));
    if (text.isEmpty()) return Refuse(c, QStringLiteral("the tone mode needs a DCS code here"));
    if (!octal.match(text).hasMatch()) return Refuse(c, QStringLiteral("\"%1\" is not a DCS code").arg(text));
    const QString code = text.rightJustified(3, QLatin1Char('0'));
    if (!DcsCodes().contains(code))
      Note(TListNote::Warning, c, QStringLiteral("%1 is not one of the standard DCS codes; kept").arg(code));
    return QLatin1Char('D') + code + (polarity == QLatin1Char('R') ? QLatin1Char('I') : QLatin1Char('N'));
  }

  std::optional<QString> Refuse(int c, const QString &reason) {
    Note(TListNote::Refused, c, reason);
    return std::nullopt;
  }

  // A two-entry choice ("High"/"Low", "Yes"/"No"...): the position of the entry, def when empty.
  std::optional<int> Choice(int c, const QStringList &entries, int def) {
    const QString text = Get(c);
    if (text.isEmpty()) return def;
    for (int i = 0; i < entries.size(); ++i)
      if (text.compare(entries[i], Qt::CaseInsensitive) == 0) return i;
    Note(TListNote::Refused, c, QStringLiteral("\"%1\" is not one of %2").arg(text, entries.join(QStringLiteral(", "))));
    return std::nullopt;
  }
};

// The tones of a row: transmit, then receive. Nothing when the row cannot say them.
std::optional<std::pair<QString, QString>> RowTones(TRowCheck &r) {
  const QString mode = r.Get(LTone);
  QString polarity = r.Get(LDtcsPolarity).toUpper();
  if (polarity.isEmpty()) polarity = QStringLiteral("NN");
  const auto needPolarity = [&]() -> bool {
    static const QRegularExpression two(QStringLiteral("^[NR]{2}$"));
    if (two.match(polarity).hasMatch()) return true;
    r.Note(TListNote::Refused, LDtcsPolarity, QStringLiteral("\"%1\" is not two letters N or R").arg(r.Get(LDtcsPolarity)));
    return false;
  };
  const auto both = [](std::optional<QString> tx, std::optional<QString> rx) -> std::optional<std::pair<QString, QString>> {
    if (!tx || !rx) return std::nullopt;
    return std::make_pair(*tx, *rx);
  };
  if (mode.isEmpty()) return std::make_pair(QString(), QString());
  if (mode.compare(QLatin1String("Tone"), Qt::CaseInsensitive) == 0) return both(r.Ctcss(LRTone), QString());
  if (mode.compare(QLatin1String("TSQL"), Qt::CaseInsensitive) == 0) {
    const auto t = r.Ctcss(LCTone);
    return both(t, t);
  }
  if (mode.compare(QLatin1String("DTCS"), Qt::CaseInsensitive) == 0) {
    if (!needPolarity()) return std::nullopt;
    const auto tx = r.Dcs(LDtcs, polarity[0]);
    if (!tx) return std::nullopt;
    return both(tx, QLatin1Char('D') + DcsCode(*tx) + (polarity[1] == QLatin1Char('R') ? QLatin1Char('I') : QLatin1Char('N')));
  }
  if (mode.compare(QLatin1String("Cross"), Qt::CaseInsensitive) != 0) {
    r.Note(TListNote::Refused, LTone, QStringLiteral("\"%1\" is not a tone mode (empty, Tone, TSQL, DTCS or Cross)").arg(mode));
    return std::nullopt;
  }
  const QString cross = r.Get(LCrossMode);
  const int arrow = int(cross.indexOf(QLatin1String("->")));
  const QString txKind = arrow < 0 ? QString() : cross.left(arrow).toUpper();
  const QString rxKind = arrow < 0 ? QString() : cross.mid(arrow + 2).toUpper();
  const auto validKind = [](const QString &k) { return k.isEmpty() || k == QLatin1String("TONE") || k == QLatin1String("DTCS"); };
  if (arrow < 0 || !validKind(txKind) || !validKind(rxKind) || (txKind.isEmpty() && rxKind.isEmpty())) {
    r.Note(TListNote::Refused, LCrossMode, QStringLiteral("\"%1\" is not a cross mode").arg(cross));
    return std::nullopt;
  }
  if ((txKind == QLatin1String("DTCS") || rxKind == QLatin1String("DTCS")) && !needPolarity()) return std::nullopt;
  std::optional<QString> tx = QString(), rx = QString();
  if (txKind == QLatin1String("TONE")) tx = r.Ctcss(LRTone);
  else if (txKind == QLatin1String("DTCS")) tx = r.Dcs(LDtcs, polarity[0]);
  if (rxKind == QLatin1String("TONE")) rx = r.Ctcss(LCTone);
  else if (rxKind == QLatin1String("DTCS")) rx = r.Dcs(LRxDtcs, polarity[1]);
  return both(tx, rx);
}

// The record a valid row makes of channel n, or nothing (with the row's refusals noted).
std::optional<QByteArray> RowRecord(TRowCheck &r, int n, const TImage &base, const TFrequencyLimits &limits) {
  TImage work = base;
  const int at = TChannelRecord::Offset(n);
  const QString rxText = r.Get(LFrequency);
  if (rxText.isEmpty()) {   // a row without frequency names an empty channel, as a cleared table row
    ClearChannel(work, n);
    return work.Bytes(at, TChannelRecord::Size);
  }
  const auto rx = r.Frequency(LFrequency, rxText, limits);

  std::optional<double> tx;
  bool noTx = false;
  const QString duplex = r.Get(LDuplex).toLower();
  const QString offsetText = r.Get(LOffset);
  if (duplex.isEmpty()) {
    tx = rx;
  } else if (duplex == QLatin1String("off")) {
    noTx = true;
  } else if (duplex == QLatin1String("+") || duplex == QLatin1String("-") || duplex == QLatin1String("split")) {
    const auto offset = ParseNumber(offsetText);
    if (!offset || offsetText.isEmpty() || *offset < 0) {
      r.Note(TListNote::Refused, LOffset, QStringLiteral("\"%1\" is not a frequency in MHz").arg(offsetText));
    } else if (duplex == QLatin1String("split")) {
      tx = r.Frequency(LOffset, offsetText, limits);
    } else if (rx) {
      const long long units = Units(*rx) + (duplex == QLatin1String("+") ? 1 : -1) * Units(*offset);
      tx = r.Frequency(LOffset, FreqText(units / 100000.0), limits);
    }
  } else {
    r.Note(TListNote::Refused, LDuplex, QStringLiteral("\"%1\" is not a duplex (empty, +, -, split or off)").arg(r.Get(LDuplex)));
  }

  const auto tones = RowTones(r);
  const auto narrow = r.Choice(LMode, {QStringLiteral("FM"), QStringLiteral("NFM")}, 0);
  const auto high = r.Choice(LPower, {QStringLiteral("Low"), QStringLiteral("High")}, 1);
  // A missing Skip column keeps the new channel's scan add off; an empty Skip cell means scanned.
  const auto scanOff = r.Has(LSkip) ? r.Choice(LSkip, {QString(), QStringLiteral("S")}, 0) : std::optional<int>(1);
  const auto busyOff = r.Choice(LBusyLock, {QStringLiteral("Yes"), QStringLiteral("No")}, 1);
  const auto compOff = r.Choice(LCompander, {QStringLiteral("Yes"), QStringLiteral("No")}, 1);
  const auto scrOff = r.Choice(LScrambler, {QStringLiteral("Yes"), QStringLiteral("No")}, 1);
  if (r.Refused || !rx || (!noTx && !tx) || !tones || !narrow || !high || !scanOff || !busyOff || !compOff || !scrOff)
    return std::nullopt;

  // A present channel keeps what no column holds; an empty one becomes a new channel first.
  if (!ReadChannel(work, n).Present && !NewChannel(work, n, FreqText(*rx))) {
    r.Note(TListNote::Refused, LFrequency, QStringLiteral("the record cannot take %1").arg(FreqText(*rx)));
    return std::nullopt;
  }
  const auto bit = [](int v) { return QString::number(v); };
  WriteChannelField(work, n, RxFreq, FreqText(*rx));
  WriteChannelField(work, n, TxFreq, noTx ? QString() : FreqText(*tx));
  WriteChannelField(work, n, RxTone, tones->second);
  WriteChannelField(work, n, TxTone, tones->first);
  WriteChannelField(work, n, NarrowBit, bit(*narrow));
  WriteChannelField(work, n, HighPowerBit, bit(*high));
  WriteChannelField(work, n, ScanOffBit, bit(*scanOff));
  WriteChannelField(work, n, BusyLockBit, bit(*busyOff));
  WriteChannelField(work, n, CompanderOffBit, bit(*compOff));
  WriteChannelField(work, n, ScramblerOffBit, bit(*scrOff));
  return work.Bytes(at, TChannelRecord::Size);
}
}

const QStringList &ChannelListColumns() {
  static const QStringList list = [] {
    QStringList l;
    for (int c = 0; c < ListColumnCount; ++c) l << Name(c);
    return l;
  }();
  return list;
}

QString CsvField(const QString &field) {
  static const QRegularExpression special(QStringLiteral("[,\"\r\n]|^\\s|\\s$"));
  if (!special.match(field).hasMatch()) return field;
  return QLatin1Char('"') + QString(field).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QByteArray ExportChannelList(const TImage &image, int channelCount) {
  QList<int> channels;
  for (int n = 1; n <= channelCount; ++n)
    if (ReadChannel(image, n).Present) channels << n;
  return ChannelListText(image, channels);
}

QByteArray ChannelListText(const TImage &image, const QList<int> &channels) {
  QStringList lines;
  lines << ChannelListColumns().join(QLatin1Char(','));
  for (int n : channels) {
    const TChannel ch = ReadChannel(image, n);
    QStringList f(ListColumnCount);
    f[LLocation] = QString::number(n);
    if (!ch.Present) {   // an empty channel: its number alone
      lines << f.join(QLatin1Char(','));
      continue;
    }
    f[LFrequency] = FreqText(ch.Rx);
    f[LOffset] = FreqText(0);
    if (ch.Tx < 0) {
      f[LDuplex] = QStringLiteral("off");
    } else if (Units(ch.Tx) != Units(ch.Rx)) {
      const long long diff = Units(ch.Tx) - Units(ch.Rx);
      if (std::llabs(diff) < MaxOffsetUnits) {
        f[LDuplex] = diff > 0 ? QStringLiteral("+") : QStringLiteral("-");
        f[LOffset] = FreqText(std::llabs(diff) / 100000.0);
      } else {
        f[LDuplex] = QStringLiteral("split");
        f[LOffset] = FreqText(ch.Tx);
      }
    }
    // The simplest tone mode that says the same; unused tone columns hold the usual defaults.
    const QString &tx = ch.TxTone, &rx = ch.RxTone;
    f[LRTone] = f[LCTone] = QString::fromLatin1(DefaultTone);
    f[LDtcs] = f[LRxDtcs] = QString::fromLatin1(DefaultCode);
    f[LDtcsPolarity] = QStringLiteral("NN");
    f[LCrossMode] = QStringLiteral("Tone->Tone");
    const QString polarity = QString(tx.isEmpty() ? QLatin1Char('N') : DcsLetter(tx)) + (rx.isEmpty() ? QLatin1Char('N') : DcsLetter(rx));
    if (tx.isEmpty() && rx.isEmpty()) {
    } else if (rx.isEmpty() && !IsDcs(tx)) {
      f[LTone] = QStringLiteral("Tone");
      f[LRTone] = tx;
    } else if (tx == rx && !IsDcs(tx)) {
      f[LTone] = QStringLiteral("TSQL");
      f[LRTone] = f[LCTone] = tx;
    } else if (IsDcs(tx) && IsDcs(rx) && DcsCode(tx) == DcsCode(rx)) {
      f[LTone] = QStringLiteral("DTCS");
      f[LDtcs] = f[LRxDtcs] = DcsCode(tx);
      f[LDtcsPolarity] = polarity;
    } else {
      f[LTone] = QStringLiteral("Cross");
      f[LCrossMode] = CrossModeOf(tx, rx);
      f[LDtcsPolarity] = polarity;
      if (!tx.isEmpty()) (IsDcs(tx) ? f[LDtcs] : f[LRTone]) = IsDcs(tx) ? DcsCode(tx) : tx;
      if (!rx.isEmpty()) (IsDcs(rx) ? f[LRxDtcs] : f[LCTone]) = IsDcs(rx) ? DcsCode(rx) : rx;
    }
    f[LMode] = ch.Narrow ? QStringLiteral("NFM") : QStringLiteral("FM");
    f[LTStep] = StepText(ch.Rx);
    f[LSkip] = ch.ScanOff ? QStringLiteral("S") : QString();
    f[LPower] = ch.HighPower ? QStringLiteral("High") : QStringLiteral("Low");
    const auto yesNo = [](bool off) { return off ? QStringLiteral("No") : QStringLiteral("Yes"); };
    f[LBusyLock] = yesNo(ch.BusyLockOff);
    f[LCompander] = yesNo(ch.CompanderOff);
    f[LScrambler] = yesNo(ch.ScramblerOff);
    for (QString &field : f) field = CsvField(field);
    lines << f.join(QLatin1Char(','));
  }
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool ParseCsv(const QString &text, QList<QStringList> &records, QList<int> &lines, QString *error, QChar separator) {
  QStringList record;
  QString field;
  bool inQuotes = false, quoted = false;
  int line = 1, recordLine = 1;
  const auto endRecord = [&] {
    record << field;
    records << record;
    lines << recordLine;
    record.clear();
    field.clear();
    quoted = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool crlf = c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
    if (inQuotes) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          inQuotes = false;
        }
      } else if (crlf) {
        continue;   // the LF that follows is the field's line break
      } else {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) ++line;
        field += c;
      }
    } else if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !quoted) {
      field.clear();
      inQuotes = quoted = true;
    } else if (c == separator) {
      record << field;
      field.clear();
      quoted = false;
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (crlf) ++i;
      endRecord();
      recordLine = ++line;
    } else {
      field += c;
    }
  }
  if (inQuotes) {
    if (error) *error = QStringLiteral("line %1: a quoted field is not closed").arg(recordLine);
    return false;
  }
  if (!field.isEmpty() || !record.isEmpty() || quoted) endRecord();
  return true;
}

QString TListNote::Text() const {
  const QString where = Line > 0 ? QStringLiteral("line %1").arg(Line) : QStringLiteral("the list");
  return Column.isEmpty() ? QStringLiteral("%1: %2").arg(where, Reason)
                          : QStringLiteral("%1, %2: %3").arg(where, Column, Reason);
}

int TChannelListCheck::RefusedCount() const {
  QSet<int> lines;
  for (const TListNote &n : Notes)
    if (n.Kind == TListNote::Refused) lines.insert(n.Line);
  return int(lines.size());
}

QString TChannelListCheck::NoteLines(bool refused) const {
  QStringList lines;
  for (const TListNote &n : Notes)
    if ((n.Kind == TListNote::Refused) == refused) lines << n.Text();
  return lines.join(QLatin1Char('\n'));
}

int TChannelListCheck::ChangedCount() const {
  int count = 0;
  for (const TListRow &r : Rows) count += r.Changed ? 1 : 0;
  return count;
}

namespace {
bool Blank(const QStringList &record) {
  for (const QString &f : record)
    if (!f.trimmed().isEmpty()) return false;
  return true;
}

// The column of each list column in a header row; -1 where it has none.
QList<int> HeaderIndex(const QStringList &header) {
  QList<int> index(ListColumnCount, -1);
  for (int i = 0; i < header.size(); ++i)
    for (int c = 0; c < ListColumnCount; ++c)
      if (index[c] < 0 && header[i].trimmed().compare(Name(c), Qt::CaseInsensitive) == 0) index[c] = i;
  return index;
}

// Checks the rows from records[from] on with the columns of index. Each row names its channel in
// its Location column, or, with pasteAt, goes to the next channel from pasteAt on.
TChannelListCheck CheckRows(const QList<QStringList> &records, const QList<int> &lines, qsizetype from,
                            const QList<int> &index, const TImage &base, int channelCount,
                            const TFrequencyLimits &limits, int pasteAt) {
  TChannelListCheck check;
  QHash<int, int> lineOfChannel;
  QSet<int> ignored;
  int next = pasteAt;
  for (qsizetype i = from; i < records.size(); ++i) {
    if (Blank(records[i])) continue;
    TRowCheck r{records[i], index, lines[i], check.Notes};
    for (int c : IgnoredColumns)
      if (!r.Get(c).isEmpty()) ignored.insert(c);
    if (!r.Get(LTStep).isEmpty()) {
      const auto step = ParseNumber(r.Get(LTStep));
      const auto rx = ParseNumber(r.Get(LFrequency));
      if (!step || !rx || std::abs(*step - StepText(*rx).toDouble()) > 1e-9) ignored.insert(LTStep);
    }
    if (pasteAt > 0) {
      const int n = next++;
      if (n > channelCount) {
        r.Note(TListNote::Refused, -1, QStringLiteral("there is no channel %1: the last is %2").arg(n).arg(channelCount));
        continue;
      }
      const auto record = RowRecord(r, n, base, limits);
      if (record) check.Rows << TListRow{r.Line, n, *record, r.Changed};
      else check.RefusedChannels << n;
      continue;
    }
    bool ok = false;
    const int n = r.Get(LLocation).toInt(&ok);
    if (!ok || n < 1 || n > channelCount) {
      r.Note(TListNote::Refused, LLocation,
             QStringLiteral("\"%1\" is not a channel number 1 to %2").arg(r.Get(LLocation)).arg(channelCount));
      continue;
    }
    if (lineOfChannel.contains(n)) {
      r.Note(TListNote::Refused, LLocation, QStringLiteral("channel %1 is already on line %2").arg(n).arg(lineOfChannel[n]));
      continue;
    }
    lineOfChannel[n] = r.Line;
    const auto record = RowRecord(r, n, base, limits);
    if (record) check.Rows << TListRow{r.Line, n, *record, r.Changed};
    else check.RefusedChannels << n;
  }
  for (int c : IgnoredColumns)
    if (ignored.contains(c)) check.Ignored << Name(c);
  if (ignored.contains(LTStep)) check.Ignored << Name(LTStep);
  return check;
}
}

TChannelListCheck CheckChannelList(const QByteArray &csv, const TImage &base, int channelCount,
                                   const TFrequencyLimits &limits) {
  TChannelListCheck check;
  QByteArray bytes = csv;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = decode(bytes);
  if (decode.hasError()) {
    check.FileError = QStringLiteral("the file is not UTF-8 text");
    return check;
  }
  QList<QStringList> records;
  QList<int> lines;
  if (!ParseCsv(text, records, lines, &check.FileError)) return check;
  qsizetype first = 0;
  while (first < records.size() && Blank(records[first])) ++first;
  if (first == records.size()) {
    check.FileError = QStringLiteral("the file holds no channel list");
    return check;
  }
  const QList<int> index = HeaderIndex(records[first]);
  for (int c : {LLocation, LFrequency})
    if (index[c] < 0) {
      check.FileError = QStringLiteral("line %1: the header row has no column %2").arg(lines[first]).arg(Name(c));
      return check;
    }
  return CheckRows(records, lines, first + 1, index, base, channelCount, limits, 0);
}

TChannelListCheck CheckPastedChannels(const QString &text, const TImage &base, int at, int channelCount,
                                      const TFrequencyLimits &limits) {
  TChannelListCheck check;
  QString body = text;
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  // A spreadsheet puts its cells on the clipboard separated by tabs; a list copied here, by commas.
  const QString firstLine = body.left(body.indexOf(QLatin1Char('\n')));
  const QChar separator = firstLine.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(',');
  QList<QStringList> records;
  QList<int> lines;
  if (!ParseCsv(body, records, lines, &check.FileError, separator)) return check;
  qsizetype first = 0;
  while (first < records.size() && Blank(records[first])) ++first;
  if (first == records.size()) {
    check.FileError = QStringLiteral("the clipboard holds no channels");
    return check;
  }
  // A header row names the columns; rows without one are in the order a list is exported in.
  QList<int> index = HeaderIndex(records[first]);
  if (index[LFrequency] >= 0) {
    ++first;
  } else {
    for (int c = 0; c < ListColumnCount; ++c) index[c] = c;
  }
  return CheckRows(records, lines, first, index, base, channelCount, limits, at);
}

QString Counted(int n, const char *one, const char *many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString TListApplyResult::Summary() const {
  QString s = QStringLiteral("%1 imported (%2 changed), %3 refused")
                  .arg(Counted(Imported, "channel", "channels")).arg(Changed).arg(Counted(Refused, "row", "rows"));
  if (Cleared > 0) s += QStringLiteral(", %1 cleared").arg(Counted(Cleared, "channel", "channels"));
  return s;
}

TListApplyResult ApplyChannelList(TImage &image, const TChannelListCheck &check, int channelCount, bool replace,
                                  bool skipInvalid) {
  TListApplyResult result;
  result.Refused = check.RefusedCount();
  if (!check.FileError.isEmpty() || (result.Refused > 0 && !skipInvalid)) return result;
  QSet<int> named(check.RefusedChannels.begin(), check.RefusedChannels.end());
  for (const TListRow &row : check.Rows) {
    image.SetBytes(TChannelRecord::Offset(row.Channel), row.Record);
    named.insert(row.Channel);
    ++result.Imported;
    if (row.Changed) ++result.Changed;
  }
  if (replace)
    for (int n = 1; n <= channelCount; ++n)
      if (!named.contains(n) && ReadChannel(image, n).Present) {
        ClearChannel(image, n);
        ++result.Cleared;
      }
  result.Applied = true;
  return result;
}

bool ReadChannelListFile(const QString &path, QByteArray *csv, QString *error) {
  QString reason;
  qint64 size = 0;
  if (ReadRegularFile(path, MaxChannelListSize + 1, csv, &reason, &size) != TReadResult::Ok) {
    if (error) *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, reason);
    return false;
  }
  if (size > MaxChannelListSize) {
    if (error) *error = QStringLiteral("Cannot open \"%1\": %2 bytes is too large for a channel list").arg(path).arg(size);
    return false;
  }
  return true;
}

bool WriteChannelListFile(const QString &path, const QByteArray &csv, QString *error) {
  QString reason;
  if (WriteFileAtomically(path, csv, &reason)) return true;
  if (error) *error = QStringLiteral("Cannot save \"%1\": %2").arg(path, reason);
  return false;
}
