#include "core/ChannelList.h"
#include "core/ChannelRows.h"
#include "core/IniFile.h"
#include "core/Language.h"
#include "core/SafeFile.h"
#include "image/ChannelRecord.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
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

// The text of a cell a message names: control characters, which a terminal would act on, written
// as escapes ("\x1b", "\n"); a cell longer than MaxShownCell characters cut with "…".
constexpr int MaxShownCell = 40;
QString Shown(const QString &cell) {
  QString out;
  int count = 0;
  for (qsizetype i = 0; i < cell.size(); ++i, ++count) {
    if (count == MaxShownCell) return out + QChar(0x2026);
    char32_t c = cell[i].unicode();
    if (cell[i].isHighSurrogate() && i + 1 < cell.size() && cell[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(cell[i], cell[i + 1]);
      ++i;
    }
    switch (QChar::category(c)) {
    case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate:
    case QChar::Separator_Line: case QChar::Separator_Paragraph:
      if (c == '\n') out += QLatin1String("\\n");
      else if (c == '\r') out += QLatin1String("\\r");
      else if (c == '\t') out += QLatin1String("\\t");
      else if (c < 0x100) out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
      else out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
      break;
    default: out += QStringView(cell).mid(c > 0xFFFF ? i - 1 : i, c > 0xFFFF ? 2 : 1);
    }
  }
  return out;
}
QString Quoted(const QString &cell) { return QLatin1Char('"') + Shown(cell) + QLatin1Char('"'); }

bool Blank(const QString &field) {
  return std::all_of(field.begin(), field.end(), [](QChar c) { return c.isSpace(); });
}

// A spreadsheet saves a whole number as "1.0": the digits without the zero fraction.
QString WholeNumber(const QString &text) {
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point <= 0) return text;
  const QStringView digits = QStringView(text).left(point), fraction = QStringView(text).mid(point + 1);
  const auto all = [](QStringView s, auto is) { return std::all_of(s.begin(), s.end(), is); };
  if (!all(digits, [](QChar c) { return c >= u'0' && c <= u'9'; }) || !all(fraction, [](QChar c) { return c == u'0'; })) return text;
  return digits.toString();
}

// A number in a cell. A cell longer than any number is none, and is not read as one: reading
// megabytes of digits as a number takes seconds.
constexpr int MaxNumberText = 100;
std::optional<double> CellNumber(const QString &text) {
  return text.size() > MaxNumberText ? std::nullopt : ParseNumber(text);
}

// What a row checks against: the note it adds, and what its channel already holds. A value that
// is exactly what the channel holds is kept as it is, with a warning where the channel table
// would not take it typed; only a value that changes the channel is checked as a typed one.
struct TRowCheck {
  const QStringList &Fields;
  const QList<int> &Index;
  int Line;
  QList<TListNote> &Notes;
  TChannel Held;
  bool Refused = false, Changed = false;

  bool Has(int c) const { return Index[c] >= 0; }
  QString Get(int c) const { return Has(c) ? Fields.value(Index[c]).trimmed() : QString(); }
  bool Filled(int c) const { return Has(c) && !Blank(Fields.value(Index[c])); }
  void Note(TListNote::TKind kind, int c, const QString &reason) {
    Notes << TListNote{kind, Line, c < 0 ? QString() : Name(c), reason};
    if (kind == TListNote::Refused) Refused = true;
    if (kind == TListNote::Changed) Changed = true;
  }
  void Kept(int c, const QString &what) {
    Note(TListNote::Warning, c, LangText("ListValueKept", "%1; kept as the channel holds it").arg(what));
  }
  std::optional<double> HeldRx() const { return Held.Present ? std::optional<double>(Held.Rx) : std::nullopt; }
  std::optional<double> HeldTx() const { return Held.Present && Held.Tx >= 0 ? std::optional<double>(Held.Tx) : std::nullopt; }

  // A frequency as the channel table takes a typed one: beyond the model's limits or unreadable
  // it cannot be stored as written; outside the band it is kept; the raster may move it.
  std::optional<double> Frequency(int c, const QString &text, const TFrequencyLimits &limits, std::optional<double> held) {
    const auto typed = CellNumber(text);
    const TEntryVerdict v = typed ? ChannelFrequencyEntry(text, limits) : TEntryVerdict{TVerdict::NotANumber, 0, QString()};
    const QString beyond = LangText("ListBeyondLimits", "%1 MHz is beyond the model's limits %2 - %3 MHz");
    const QString outside = LangText("ListOutsideBand", "%1 MHz is outside the band %2 - %3 MHz; kept");
    if (typed && held && Units(*typed) == Units(*held)) {
      const QString value = FreqText(*held);
      if (v.Kind == TVerdict::Snapped) Kept(c, beyond.arg(value, FreqText(limits.MinFreq), FreqText(limits.MaxFreq)));
      else if (v.Kind == TVerdict::OutOfBand) Note(TListNote::Warning, c, outside.arg(value, FreqText(limits.BandLow), FreqText(limits.BandHigh)));
      if (v.Kind != TVerdict::Snapped && Units(v.Value) != Units(*held))
        Kept(c, LangText("ListOffRaster", "%1 MHz is off the channel raster").arg(value));
      return *held;
    }
    if (v.Kind == TVerdict::NotANumber || !typed) {
      Note(TListNote::Refused, c, LangText("ListNotFrequency", "%1 is not a frequency in MHz").arg(Quoted(text)));
      return std::nullopt;
    }
    if (v.Kind == TVerdict::Snapped) {
      Note(TListNote::Refused, c, beyond.arg(Shown(text), FreqText(limits.MinFreq), FreqText(limits.MaxFreq)));
      return std::nullopt;
    }
    if (v.Kind == TVerdict::OutOfBand)
      Note(TListNote::Warning, c, outside.arg(v.Text, FreqText(limits.BandLow), FreqText(limits.BandHigh)));
    if (std::abs(*typed - v.Value) > 5e-7)
      Note(TListNote::Changed, c, LangText("ListPutOnRaster", "%1 MHz put on the channel raster: %2").arg(Shown(text), v.Text));
    return v.Value;
  }

  // A CTCSS tone for the held tones of every side it goes to (transmit, receive or both).
  std::optional<QString> Ctcss(int c, const QStringList &held) {
    const QString text = Get(c);
    if (text.isEmpty()) return Refuse(c, LangText("ListNeedsTone", "the tone mode needs a tone frequency here"));
    const auto v = CellNumber(text);
    if (!v || !text[0].isDigit()) return Refuse(c, LangText("ListNotToneFrequency", "%1 is not a tone frequency in Hz").arg(Quoted(text)));
    const QString outside = LangText("ListToneOutside", "%1 Hz is outside the radio's tones, 30.0 - 290.0 Hz");
    const bool inRange = *v >= 30.0 && *v <= 290.0;
    const auto holds = [&](const QString &tone) {
      bool ok = false;
      return !IsDcs(tone) && tone.toDouble(&ok) == *v && ok;
    };
    if (std::all_of(held.begin(), held.end(), holds)) {
      if (!inRange) Kept(c, outside.arg(held.first()));
      else if (!CtcssTones().contains(held.first()))
        Note(TListNote::Warning, c, LangText("ListNotStandardCtcss", "%1 Hz is not one of the standard CTCSS tones; kept").arg(held.first()));
      return held.first();
    }
    if (!inRange) return Refuse(c, outside.arg(Shown(text)));
    const QString tone = NormalizeTone(text);
    if (std::abs(tone.toDouble() - *v) > 1e-9)
      Note(TListNote::Changed, c, LangText("ListToneStored", "tone %1 Hz stored as %2 Hz").arg(Shown(text), tone));
    if (!CtcssTones().contains(tone))
      Note(TListNote::Warning, c, LangText("ListNotStandardCtcss", "%1 Hz is not one of the standard CTCSS tones; kept").arg(tone));
    return tone;
  }

  // The DCS tones a code makes, one for each polarity letter (N or R), for the held tones of the
  // same sides.
  std::optional<QStringList> Dcs(int c, const QString &polarities, const QStringList &held) {
    const QString text = WholeNumber(Get(c));
    static const QRegularExpression octal(QStringLiteral("^[0-7]{1,3}$"));
    if (text.isEmpty()) return Refuse(c, LangText("ListNeedsDcs", "the tone mode needs a DCS code here"));
    const QString code = text.size() < 3 ? text.rightJustified(3, QLatin1Char('0')) : text.toUpper();
    QStringList tones;
    for (QChar p : polarities) tones << QLatin1Char('D') + code + (p == QLatin1Char('R') ? QLatin1Char('I') : QLatin1Char('N'));
    const bool valid = octal.match(text).hasMatch();
    if (tones == held) {
      if (!valid) Kept(c, LangText("ListNotDcs", "%1 is not a DCS code").arg(Quoted(code)));
      else if (!DcsCodes().contains(code))
        Note(TListNote::Warning, c, LangText("ListNotStandardDcs", "%1 is not one of the standard DCS codes; kept").arg(code));
      return tones;
    }
    if (!valid) return Refuse(c, LangText("ListNotDcs", "%1 is not a DCS code").arg(Quoted(Get(c))));
    if (!DcsCodes().contains(code))
      Note(TListNote::Warning, c, LangText("ListNotStandardDcs", "%1 is not one of the standard DCS codes; kept").arg(code));
    return tones;
  }

  std::nullopt_t Refuse(int c, const QString &reason) {
    Note(TListNote::Refused, c, reason);
    return std::nullopt;
  }

  // A two-entry choice ("High"/"Low", "Yes"/"No"...): the position of the entry, def when empty.
  std::optional<int> Choice(int c, const QStringList &entries, int def) {
    const QString text = Get(c);
    if (text.isEmpty()) return def;
    for (int i = 0; i < entries.size(); ++i)
      if (text.compare(entries[i], Qt::CaseInsensitive) == 0) return i;
    Note(TListNote::Refused, c, LangText("ListNotOneOf", "%1 is not one of %2").arg(Quoted(text), entries.join(QStringLiteral(", "))));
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
    r.Note(TListNote::Refused, LDtcsPolarity, LangText("ListNotPolarity", "%1 is not two letters N or R").arg(Quoted(r.Get(LDtcsPolarity))));
    return false;
  };
  const auto both = [](std::optional<QString> tx, std::optional<QString> rx) -> std::optional<std::pair<QString, QString>> {
    if (!tx || !rx) return std::nullopt;
    return std::make_pair(*tx, *rx);
  };
  const auto dcs = [&](int c, int side) -> std::optional<QString> {
    const auto tones = r.Dcs(c, polarity.mid(side, 1), {side == 0 ? r.Held.TxTone : r.Held.RxTone});
    return tones ? std::optional<QString>(tones->first()) : std::nullopt;
  };
  const QStringList heldTx{r.Held.TxTone}, heldRx{r.Held.RxTone}, heldBoth{r.Held.TxTone, r.Held.RxTone};
  if (mode.isEmpty()) return std::make_pair(QString(), QString());
  if (mode.compare(QLatin1String("Tone"), Qt::CaseInsensitive) == 0) return both(r.Ctcss(LRTone, heldTx), QString());
  if (mode.compare(QLatin1String("TSQL"), Qt::CaseInsensitive) == 0) {
    const auto t = r.Ctcss(LCTone, heldBoth);
    return both(t, t);
  }
  if (mode.compare(QLatin1String("DTCS"), Qt::CaseInsensitive) == 0) {
    if (!needPolarity()) return std::nullopt;
    const auto tones = r.Dcs(LDtcs, polarity, heldBoth);
    if (!tones) return std::nullopt;
    return std::make_pair(tones->at(0), tones->at(1));
  }
  if (mode.compare(QLatin1String("Cross"), Qt::CaseInsensitive) != 0) {
    r.Note(TListNote::Refused, LTone, LangText("ListNotToneMode", "%1 is not a tone mode (empty, Tone, TSQL, DTCS or Cross)").arg(Quoted(mode)));
    return std::nullopt;
  }
  const QString cross = r.Get(LCrossMode);
  const int arrow = int(cross.indexOf(QLatin1String("->")));
  const QString txKind = arrow < 0 ? QString() : cross.left(arrow).toUpper();
  const QString rxKind = arrow < 0 ? QString() : cross.mid(arrow + 2).toUpper();
  const auto validKind = [](const QString &k) { return k.isEmpty() || k == QLatin1String("TONE") || k == QLatin1String("DTCS"); };
  if (arrow < 0 || !validKind(txKind) || !validKind(rxKind) || (txKind.isEmpty() && rxKind.isEmpty())) {
    r.Note(TListNote::Refused, LCrossMode, LangText("ListNotCrossMode", "%1 is not a cross mode").arg(Quoted(cross)));
    return std::nullopt;
  }
  if ((txKind == QLatin1String("DTCS") || rxKind == QLatin1String("DTCS")) && !needPolarity()) return std::nullopt;
  std::optional<QString> tx = QString(), rx = QString();
  if (txKind == QLatin1String("TONE")) tx = r.Ctcss(LRTone, heldTx);
  else if (txKind == QLatin1String("DTCS")) tx = dcs(LDtcs, 0);
  if (rxKind == QLatin1String("TONE")) rx = r.Ctcss(LCTone, heldRx);
  else if (rxKind == QLatin1String("DTCS")) rx = dcs(LRxDtcs, 1);
  return both(tx, rx);
}

// The record a valid row makes of channel n, or nothing (with the row's refusals noted).
std::optional<QByteArray> RowRecord(TRowCheck &r, int n, const TImage &base, const TFrequencyLimits &limits) {
  TImage work = base;
  const int at = TChannelRecord::Offset(n);
  const QString rxText = r.Get(LFrequency);
  if (rxText.isEmpty()) {   // a row without frequency names an empty channel, as a cleared table row
    if (r.Held.Present) ClearChannel(work, n);
    return work.Bytes(at, TChannelRecord::Size);
  }
  const auto rx = r.Frequency(LFrequency, rxText, limits, r.HeldRx());

  std::optional<double> tx;
  bool noTx = false;
  const QString duplex = r.Get(LDuplex).toLower();
  const QString offsetText = r.Get(LOffset);
  if (duplex.isEmpty()) {
    tx = rx;
    // A receive frequency kept as the channel holds it is a typed value where it becomes the
    // transmit frequency as well.
    const bool rxKept = rx && r.HeldRx() && Units(*rx) == Units(*r.HeldRx());
    if (rxKept && !(r.HeldTx() && Units(*r.HeldTx()) == Units(*rx))) tx = r.Frequency(LFrequency, FreqText(*rx), limits, std::nullopt);
  } else if (duplex == QLatin1String("off")) {
    noTx = true;
  } else if (duplex == QLatin1String("+") || duplex == QLatin1String("-") || duplex == QLatin1String("split")) {
    const auto offset = CellNumber(offsetText);
    if (!offset || offsetText.isEmpty() || *offset < 0) {
      r.Note(TListNote::Refused, LOffset, LangText("ListNotFrequency", "%1 is not a frequency in MHz").arg(Quoted(offsetText)));
    } else if (duplex == QLatin1String("split")) {
      tx = r.Frequency(LOffset, offsetText, limits, r.HeldTx());
    } else if (rx) {
      const long long units = Units(*rx) + (duplex == QLatin1String("+") ? 1 : -1) * Units(*offset);
      tx = r.Frequency(LOffset, FreqText(units / 100000.0), limits, r.HeldTx());
    }
  } else {
    r.Note(TListNote::Refused, LDuplex, LangText("ListNotDuplex", "%1 is not a duplex (empty, +, -, split or off)").arg(Quoted(r.Get(LDuplex))));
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
  if (!r.Held.Present && !NewChannel(work, n, FreqText(*rx))) {
    r.Note(TListNote::Refused, LFrequency, LangText("ListRecordCannotTake", "the record cannot take %1").arg(FreqText(*rx)));
    return std::nullopt;
  }
  // Only what changes is written, so that a record keeps the very bytes of what it holds (a
  // transmit frequency or a tone no editor would write, say).
  const TChannel now = ReadChannel(work, n);
  if (Units(now.Rx) != Units(*rx)) WriteChannelField(work, n, RxFreq, FreqText(*rx));
  if (noTx ? now.Tx >= 0 : now.Tx < 0 || Units(now.Tx) != Units(*tx)) WriteChannelField(work, n, TxFreq, noTx ? QString() : FreqText(*tx));
  const TChannel withFrequencies = ReadChannel(work, n);   // a cleared transmit frequency takes its tone along
  if (withFrequencies.RxTone != tones->second) WriteChannelField(work, n, RxTone, tones->second);
  if (withFrequencies.TxTone != tones->first) WriteChannelField(work, n, TxTone, tones->first);
  // A column the list lacks leaves a present channel's setting as it is: a list from another
  // program has no BusyLock, Compander or Scrambler, and importing it must not reset them.
  const auto flag = [&](int column, auto field, int value) {
    if (r.Has(column) || !r.Held.Present) WriteChannelField(work, n, field, QString::number(value));
  };
  flag(LMode, NarrowBit, *narrow);
  flag(LPower, HighPowerBit, *high);
  flag(LSkip, ScanOffBit, *scanOff);
  flag(LBusyLock, BusyLockBit, *busyOff);
  flag(LCompander, CompanderOffBit, *compOff);
  flag(LScrambler, ScramblerOffBit, *scrOff);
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

QString ChannelCellsText(const TImage &image, const QList<int> &channels, const TChannelTexts &texts,
                         const QList<int> &columns) {
  QString out;
  for (int n : channels) {
    const QStringList row = ChannelRowTexts(image, n, texts);
    QStringList cells;
    for (int c : columns) cells << row.value(c);
    out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return out;
}

namespace {
// Reads CSV text a record at a time and hands each field to the caller, so that what a list
// costs in memory is its text and one record, however many rows and columns it has.
class TCsvReader {
public:
  TCsvReader(QStringView text, QChar separator) : Text(text), Separator(separator) {}
  QString Error;   // a quoted field is never closed
  int Line() const { return RecordLine; }   // the first line of the record read last

  // Reads the next record, calling field(index, text) for each of its fields; false at the end of
  // the text or at a quoted field that is never closed.
  template <class TField> bool Next(TField &&field) {
    const qsizetype size = Text.size();
    if (Pos >= size) return false;
    RecordLine = NextLine;
    qsizetype index = 0;
    bool inQuotes = false, quoted = false, blank = true;
    Field.resize(0);
    while (Pos < size) {
      const QChar c = Text[Pos++];
      const bool crlf = c == u'\r' && Pos < size && Text[Pos] == u'\n';
      if (inQuotes) {
        if (c == u'"') {
          if (Pos < size && Text[Pos] == u'"') {
            Field += c;
            ++Pos;
          } else {
            inQuotes = false;
          }
        } else if (!crlf) {   // of CR LF, the LF is the field's line break
          if (c == u'\n' || c == u'\r') ++NextLine;
          Field += c;
        }
      } else if (c == u'"' && blank && !quoted) {
        Field.resize(0);
        inQuotes = quoted = true;
      } else if (c == Separator) {
        field(index++, std::as_const(Field));
        Field.resize(0);
        quoted = false;
        blank = true;
      } else if (c == u'\r' || c == u'\n') {
        if (crlf) ++Pos;
        ++NextLine;
        break;
      } else {
        Field += c;
        blank = blank && c.isSpace();
      }
    }
    if (inQuotes) {
      Error = LangText("ListQuoteNotClosed", "line %1: a quoted field is not closed").arg(RecordLine);
      return false;
    }
    field(index, std::as_const(Field));
    return true;
  }

private:
  const QStringView Text;
  const QChar Separator;
  qsizetype Pos = 0;
  int NextLine = 1, RecordLine = 1;
  QString Field;
};
}

bool ParseCsv(const QString &text, QList<QStringList> &records, QList<int> &lines, QString *error, QChar separator) {
  TCsvReader reader(text, separator);
  QStringList record;
  while (reader.Next([&](qsizetype, const QString &field) { record << field; })) {
    records << std::exchange(record, QStringList());
    lines << reader.Line();
  }
  if (reader.Error.isEmpty()) return true;
  if (error) *error = reader.Error;
  return false;
}

QString TListNote::Text() const {
  const QString where = Line > 0 ? LangText("ListLine", "line %1").arg(Line) : LangText("ListWhole", "the list");
  return Column.isEmpty() ? LangText("ListNoteAt", "%1: %2").arg(where, Reason)
                          : LangText("ListNoteAtColumn", "%1, %2: %3").arg(where, Column, Reason);
}

int TChannelListCheck::RefusedCount() const { return RefusedRows; }

QString TChannelListCheck::NoteLines(bool refused) const {
  QStringList lines;
  for (const TListNote &n : Notes)
    if ((n.Kind == TListNote::Refused) == refused) lines << n.Text();
  if (refused && !MoreRefusals().isEmpty()) lines << MoreRefusals();
  return lines.join(QLatin1Char('\n'));
}

QString TChannelListCheck::MoreRefusals() const {
  if (UnnamedRefusals == 0) return QString();
  return LangText("ListMoreRefused", "and %1 more refused rows, not named").arg(UnnamedRefusals);
}

int TChannelListCheck::ChangedCount() const {
  int count = 0;
  for (const TListRow &r : Rows) count += r.Changed ? 1 : 0;
  return count;
}

namespace {
// Refused rows past this many are counted, not named: a list of thousands of rows of another
// radio's channels says enough with the first ones.
constexpr int MaxNamedRefusals = 100;


// Reads the next record that is not blank: its first keep fields into fields and, when header is
// given, the list column each field names (-1 for a column no field names). filled: how many of
// fields the record before set.
bool NextRecord(TCsvReader &reader, QStringList &fields, qsizetype &filled, qsizetype keep, QList<int> *header,
                bool keepBlank = false) {
  if (fields.size() != keep) fields.fill(QString(), keep);
  for (;;) {
    bool blank = true;
    qsizetype used = 0;
    if (header) header->fill(-1, ListColumnCount);
    const bool more = reader.Next([&](qsizetype i, const QString &field) {
      if (i < keep) {
        fields[i] = field;
        used = i + 1;
      }
      blank = blank && Blank(field);
      if (!header || Blank(field)) return;
      const QString name = field.trimmed();
      for (int c = 0; c < ListColumnCount; ++c)
        if ((*header)[c] < 0 && name.compare(QLatin1String(ColumnNames[c]), Qt::CaseInsensitive) == 0) (*header)[c] = int(i);
    });
    for (qsizetype i = used; i < filled; ++i) fields[i] = QString();   // what a longer record left
    filled = used;
    if (!more) return false;
    if (!blank || keepBlank) return true;
  }
}

// Checks rows one at a time with the columns of index. Each row names its channel in its Location
// column, or, with pasteAt, goes to the next channel from pasteAt on.
class TRowChecker {
public:
  TRowChecker(const QList<int> &index, const TImage &base, int channelCount, const TFrequencyLimits &limits, int pasteAt)
      : Index(index), Base(base), ChannelCount(channelCount), Limits(limits), PasteAt(pasteAt), Next(pasteAt) {}

  // A list separated by ';' comes from a spreadsheet that writes numbers with a decimal comma.
  bool DecimalComma = false;
  // Cells copied from the channel table (or a spreadsheet holding them): the table's columns, in
  // the order of the row's cells.
  QList<int> TableColumns;
  TChannelTexts Texts;

  void Row(const QStringList &cells, int line) {
    QList<TListNote> notes;
    const QStringList fields = DecimalComma ? WithDecimalPoints(cells) : cells;
    TRowCheck r{fields, Index, line, notes, TChannel()};
    CheckRow(r);
    if (!r.Refused) {
      Check.Notes << notes;
    } else if (++Check.RefusedRows <= MaxNamedRefusals) {
      Check.Notes << notes;
    } else {
      ++Check.UnnamedRefusals;
    }
  }

  TChannelListCheck Finish() {
    for (int c : IgnoredColumns)
      if (Ignored.contains(c)) Check.Ignored << Name(c);
    if (Ignored.contains(LTStep)) Check.Ignored << Name(LTStep);
    return std::move(Check);
  }

private:
  void CheckRow(TRowCheck &r) {
    for (int c : IgnoredColumns)
      if (r.Filled(c)) Ignored.insert(c);
    if (r.Filled(LTStep)) {
      const auto step = CellNumber(r.Get(LTStep));
      const auto rx = CellNumber(r.Get(LFrequency));
      if (!step || !rx || std::abs(*step - StepText(*rx).toDouble()) > 1e-9) Ignored.insert(LTStep);
    }
    // Past the named refusals a row's refusal is not worded: that would cost more than the row.
    const auto refuse = [&](int column, const auto &reason) {
      if (Check.RefusedRows < MaxNamedRefusals) r.Note(TListNote::Refused, column, reason());
      else r.Refused = true;
    };
    int n = 0;
    if (PasteAt > 0) {
      n = Next++;
      if (n > ChannelCount) {
        refuse(-1, [&] { return LangText("ListNoChannel", "there is no channel %1: the last is %2").arg(n).arg(ChannelCount); });
        return;
      }
    } else {
      bool ok = false;
      const QString location = r.Get(LLocation);
      // Digits alone: QString::toInt would read "1", NUL, "2" as 1.
      const QString digits = WholeNumber(location);
      if (digits.size() <= 9 && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        n = digits.toInt(&ok);
      if (!ok || n < 1 || n > ChannelCount) {
        refuse(LLocation, [&] {
          return LangText("ListNotChannelNumber", "%1 is not a channel number 1 to %2").arg(Quoted(location), QString::number(ChannelCount));
        });
        return;
      }
      if (LineOfChannel.contains(n)) {
        refuse(LLocation, [&] { return LangText("ListChannelTwice", "channel %1 is already on line %2").arg(n).arg(LineOfChannel[n]); });
        return;
      }
      LineOfChannel[n] = r.Line;
    }
    r.Held = ReadChannel(Base, n);
    const auto record = TableColumns.isEmpty() ? RowRecord(r, n, Base, Limits) : TableRowRecord(r, n);
    if (record) Check.Rows << TListRow{r.Line, n, *record, r.Changed};
    else Check.RefusedChannels << n;
  }

  // "462,5625" in the columns that hold numbers, as "462.5625"; any other cell is left as written,
  // so that a refusal quotes it so.
  QStringList WithDecimalPoints(QStringList fields) const {
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?[0-9]*,[0-9]+\\s*$"));
    for (int c : {LLocation, LFrequency, LOffset, LRTone, LCTone, LDtcs, LRxDtcs, LTStep}) {
      if (Index[c] < 0 || Index[c] >= fields.size()) continue;
      QString &cell = fields[Index[c]];
      if (cell.size() <= MaxNumberText && decimal.match(cell).hasMatch()) cell.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return fields;
  }

  // The record a row of table cells makes of channel n, checked as the table checks typed cells.
  // A cell that shows what the channel holds keeps it as it is; the columns the row does not
  // have keep what the channel holds, or a new channel's defaults.
  std::optional<QByteArray> TableRowRecord(TRowCheck &r, int n) {
    const QStringList held = ChannelRowTexts(Base, n, Texts);
    QStringList row = held;
    QHash<int, QString> given;
    for (int i = 0; i < TableColumns.size(); ++i) {
      const int c = TableColumns[i];
      if (c <= ColNo || c >= ChannelColumnCount) continue;
      row[c] = given[c] = r.Fields.value(i).trimmed();
    }
    const auto note = [&](TListNote::TKind kind, int c, const QString &reason) {
      r.Notes << TListNote{kind, r.Line, Texts.Titles.value(c), reason};
      if (kind == TListNote::Refused) r.Refused = true;
      if (kind == TListNote::Changed) r.Changed = true;
    };
    TImage work = Base;
    const int at = TChannelRecord::Offset(n);
    if (row[ColRx].isEmpty()) {
      if (r.Held.Present) ClearChannel(work, n);
      return work.Bytes(at, TChannelRecord::Size);
    }
    // A frequency cell as the table takes it typed: refused beyond the model's limits.
    const auto frequency = [&](int c) -> std::optional<QString> {
      const QString &text = row[c];
      const TEntryVerdict v = CellNumber(text) ? ChannelFrequencyEntry(text, Limits) : TEntryVerdict{TVerdict::NotANumber, 0, QString()};
      if (v.Kind == TVerdict::NotANumber) {
        note(TListNote::Refused, c, LangText("ListNotFrequency", "%1 is not a frequency in MHz").arg(Quoted(text)));
        return std::nullopt;
      }
      if (v.Kind == TVerdict::Snapped) {
        note(TListNote::Refused, c, LangText("ListBeyondLimits", "%1 MHz is beyond the model's limits %2 - %3 MHz")
                                        .arg(Shown(text), FreqText(Limits.MinFreq), FreqText(Limits.MaxFreq)));
        return std::nullopt;
      }
      if (v.Kind == TVerdict::OutOfBand)
        note(TListNote::Warning, c, LangText("ListOutsideBand", "%1 MHz is outside the band %2 - %3 MHz; kept")
                                        .arg(v.Text, FreqText(Limits.BandLow), FreqText(Limits.BandHigh)));
      if (std::abs(*CellNumber(text) - v.Value) > 5e-7)
        note(TListNote::Changed, c, LangText("ListPutOnRaster", "%1 MHz put on the channel raster: %2").arg(Shown(text), v.Text));
      return v.Text;
    };
    std::optional<QString> rx = row[ColRx] == held[ColRx] ? std::optional<QString>() : frequency(ColRx);
    if (r.Refused) return std::nullopt;
    // A new channel takes its defaults (its transmit frequency the receive one) where not given.
    if (!r.Held.Present && !NewChannel(work, n, *rx)) {
      note(TListNote::Refused, ColRx, LangText("ListRecordCannotTake", "the record cannot take %1").arg(*rx));
      return std::nullopt;
    }
    const QStringList now = ChannelRowTexts(work, n, Texts);
    for (int c = ColRx; c < ChannelColumnCount; ++c) row[c] = given.value(c, now[c]);
    for (int c = ColRx; c < ChannelColumnCount; ++c) {
      if (row[c] == now[c]) continue;   // what the channel holds stays as it is
      const TChannelField field = TChannelField(ChannelColumn(c).Field);
      if (c == ColRx) {
        WriteChannelField(work, n, field, *rx);
      } else if (c == ColTx) {
        if (row[c].isEmpty()) ClearTransmit(work, n);
        else if (const auto tx = frequency(c)) WriteChannelField(work, n, field, *tx);
      } else if (c == ColRxTone || c == ColTxTone) {
        const TEntryVerdict v = ToneEntry(row[c], Texts.NoneText);
        const QString tone = v.Kind == TVerdict::Empty ? QString() : v.Text;
        if (!WriteChannelField(work, n, field, tone)) {
          note(TListNote::Refused, c, LangText("ListNotTone", "%1 is not a tone").arg(Quoted(row[c])));
        } else if (v.Kind == TVerdict::Snapped) {
          note(TListNote::Changed, c, LangText("ListToneStoredAs", "tone %1 stored as %2").arg(Shown(row[c]), v.Text));
        }
      } else {
        const QStringList &entries = Texts.ListOf(c);
        const auto match = std::find_if(entries.begin(), entries.end(),
                                        [&](const QString &e) { return e.compare(row[c], Qt::CaseInsensitive) == 0; });
        if (match == entries.end())
          note(TListNote::Refused, c, LangText("ListNotOneOf", "%1 is not one of %2").arg(Quoted(row[c]), entries.join(QStringLiteral(", "))));
        else
          WriteChannelField(work, n, field, QString::number(match - entries.begin()));
      }
    }
    if (r.Refused) return std::nullopt;
    return work.Bytes(at, TChannelRecord::Size);
  }

  const QList<int> Index;
  const TImage &Base;
  const int ChannelCount;
  const TFrequencyLimits Limits;
  const int PasteAt;
  int Next;
  TChannelListCheck Check;
  QHash<int, int> LineOfChannel;
  QSet<int> Ignored;
};

// Checks the rows after the header (or from the first, when first is given) to the end of the text.
TChannelListCheck CheckRows(TCsvReader &reader, TRowChecker &checker, const QList<int> &index, const QStringList *first) {
  if (first) checker.Row(*first, reader.Line());
  const qsizetype keep = std::max<qsizetype>(*std::max_element(index.begin(), index.end()) + 1, checker.TableColumns.size());
  QStringList fields;
  qsizetype filled = 0;
  // A row of empty cells copied from the table is an empty channel; blank lines at the end are none.
  const bool cells = !checker.TableColumns.isEmpty();
  QList<int> blankLines;
  while (NextRecord(reader, fields, filled, keep, nullptr, cells)) {
    if (cells && std::all_of(fields.begin(), fields.end(), Blank)) {
      blankLines << reader.Line();
      continue;
    }
    for (int line : std::as_const(blankLines)) checker.Row(QStringList(), line);
    blankLines.clear();
    checker.Row(fields, reader.Line());
  }
  if (!reader.Error.isEmpty()) {
    TChannelListCheck failed;
    failed.FileError = reader.Error;
    return failed;
  }
  return checker.Finish();
}
}

namespace {
// A list as a spreadsheet saves it: UTF-8 with or without a byte-order mark, UTF-16 with one (its
// "Unicode text"), otherwise 8-bit text read as the settings files are. A spreadsheet's own file
// (a ZIP archive, or the older compound file) is no text at all.
bool DecodeList(const QByteArray &csv, QString *text, QString *error) {
  const QByteArrayView bytes(csv);
  if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") || bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    *error = LangText("ListSpreadsheetFile", "it is a spreadsheet file, not text: save it as CSV first");
    return false;
  }
  const auto decode = [&](QStringConverter::Encoding encoding, qsizetype bom, const QString &refusal) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    *text = decoder(bytes.sliced(bom));
    const bool oddBytes = encoding != QStringConverter::Utf8 && bytes.size() % 2 != 0;   // a character cut off
    if (!decoder.hasError() && !oddBytes) return true;
    *error = refusal;
    return false;
  };
  if (bytes.startsWith("\xEF\xBB\xBF")) return decode(QStringConverter::Utf8, 3, LangText("ListNotUtf8", "the file is not UTF-8 text"));
  if (bytes.startsWith("\xFF\xFE")) return decode(QStringConverter::Utf16LE, 2, LangText("ListNotUtf16", "the file is not UTF-16 text"));
  if (bytes.startsWith("\xFE\xFF")) return decode(QStringConverter::Utf16BE, 2, LangText("ListNotUtf16", "the file is not UTF-16 text"));
  *text = DecodeText(csv);
  return true;
}
}

TChannelListCheck CheckChannelList(const QByteArray &csv, const TImage &base, int channelCount,
                                   const TFrequencyLimits &limits) {
  TChannelListCheck check;
  QString text;
  if (!DecodeList(csv, &text, &check.FileError)) return check;
  // The header row names the columns, so it tells the separator: a spreadsheet saves with ','
  // or, in many locales, ';', and its "Unicode text" with tabs.
  std::optional<TCsvReader> reader;
  QStringList fields;
  qsizetype filled = 0;
  QList<int> index;
  QChar separator;
  for (const QChar candidate : {u',', u';', u'\t'}) {
    reader.emplace(text, candidate);
    filled = 0;
    if (!NextRecord(*reader, fields, filled, 0, &index)) {
      check.FileError = reader->Error.isEmpty() ? LangText("ListEmptyFile", "the file holds no channel list") : reader->Error;
      return check;
    }
    separator = candidate;
    if (index[LLocation] >= 0 && index[LFrequency] >= 0) break;
    if (candidate == u'\t') {   // no separator gives both columns: say what the comma reading lacks
      reader.emplace(text, u',');
      NextRecord(*reader, fields, filled, 0, &index);
      separator = u',';
    }
  }
  for (int c : {LLocation, LFrequency})
    if (index[c] < 0) {
      check.FileError = LangText("ListNoColumn", "line %1: the header row has no column %2").arg(reader->Line()).arg(Name(c));
      return check;
    }
  TRowChecker checker(index, base, channelCount, limits, 0);
  checker.DecimalComma = separator == u';';
  return CheckRows(*reader, checker, index, nullptr);
}

TChannelListCheck CheckPastedChannels(const QString &text, const TImage &base, int at, int channelCount,
                                      const TFrequencyLimits &limits, const TChannelTexts *tableTexts,
                                      const QList<int> &tableColumns) {
  TChannelListCheck check;
  // The same limit as a list file; UTF-8 takes at least a byte for each UTF-16 unit.
  if (text.size() > MaxChannelListSize || text.toUtf8().size() > MaxChannelListSize) {
    check.FileError = LangText("ListPasteTooLarge", "its text is larger than a channel list may be (%1 bytes)")
                          .arg(MaxChannelListSize);
    return check;
  }
  QStringView body = text;
  if (body.startsWith(QChar(0xFEFF))) body = body.mid(1);
  // A spreadsheet puts its cells on the clipboard separated by tabs; a list copied here, by commas.
  const QStringView firstLine = body.left(body.indexOf(QLatin1Char('\n')));
  const QChar separator = firstLine.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(',');
  TCsvReader reader(body, separator);
  QStringList first;
  qsizetype filled = 0;
  QList<int> index;
  if (!NextRecord(reader, first, filled, ListColumnCount, &index)) {
    check.FileError = reader.Error.isEmpty() ? LangText("ListClipboardEmpty", "the clipboard holds no channels") : reader.Error;
    return check;
  }
  // A header row names the columns.
  if (index[LFrequency] >= 0) {
    TRowChecker checker(index, base, channelCount, limits, at);
    return CheckRows(reader, checker, index, nullptr);
  }
  // A lone value (a frequency copied from elsewhere) is no channel row: read in the list's order it
  // would be a Location and name no frequency, which empties the channel. Only a table showing one
  // column copies such rows.
  const bool lone = !firstLine.contains(QLatin1Char('\t')) && !firstLine.contains(QLatin1Char(','));
  if (lone && tableColumns.size() != 1) {
    check.FileError = LangText("ListLoneValue", "the clipboard holds a single value, not channel rows: copy whole rows "
                                                "of the channel table or of a channel list");
    return check;
  }
  // Rows without one: cells copied from the channel table (tabs) are in its columns' order; a row
  // with more cells than the table has columns, and a list's rows, in the order a list is exported in.
  for (int c = 0; c < ListColumnCount; ++c) index[c] = c;
  TRowChecker checker(index, base, channelCount, limits, at);
  if ((separator == u'\t' || lone) && tableTexts && !tableColumns.isEmpty() && filled <= tableColumns.size()) {
    checker.TableColumns = tableColumns;
    checker.Texts = *tableTexts;
  }
  return CheckRows(reader, checker, index, &first);
}

QString Counted(int n, const char *one, const char *many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

namespace {
// A count with its noun, in the language's words ("1 channel", "2 channels").
QString LangCounted(int n, const char *oneKey, const char *one, const char *manyKey, const char *many) {
  return (n == 1 ? LangText(oneKey, one) : LangText(manyKey, many)).arg(n);
}
}

QString TListApplyResult::Summary() const {
  const QString channels = LangCounted(Imported, "ListChannelOne", "%1 channel", "ListChannelMany", "%1 channels");
  const QString rows = LangCounted(Refused, "ListRowOne", "%1 row", "ListRowMany", "%1 rows");
  QString s = Adjusted == 0
                  ? LangText("ListSummary", "%1 imported (%2 changed), %3 refused").arg(channels).arg(Changed).arg(rows)
                  : LangText("ListSummaryAdjusted", "%1 imported (%2 changed, %3), %4 refused")
                        .arg(channels)
                        .arg(Changed)
                        .arg(LangCounted(Adjusted, "ListValueOne", "%1 value adjusted", "ListValueMany",
                                         "%1 values adjusted"),
                             rows);
  if (Cleared > 0)
    s += LangText("ListSummaryCleared", ", %1 cleared")
             .arg(LangCounted(Cleared, "ListChannelOne", "%1 channel", "ListChannelMany", "%1 channels"));
  return s;
}

TListApplyResult ApplyChannelList(TImage &image, const TChannelListCheck &check, int channelCount, bool replace,
                                  bool skipInvalid) {
  TListApplyResult result;
  result.Refused = check.RefusedCount();
  if (!check.FileError.isEmpty() || (result.Refused > 0 && (!skipInvalid || check.Rows.isEmpty()))) return result;
  QSet<int> named(check.RefusedChannels.begin(), check.RefusedChannels.end());
  QSet<int> storedLines;
  for (const TListRow &row : check.Rows) {
    const int offset = TChannelRecord::Offset(row.Channel);
    if (image.Bytes(offset, TChannelRecord::Size) != row.Record) ++result.Changed;
    image.SetBytes(offset, row.Record);
    named.insert(row.Channel);
    storedLines.insert(row.Line);
    ++result.Imported;
  }
  // A value put on the raster or normalised counts once, in the rows that were stored.
  for (const TListNote &note : check.Notes)
    if (note.Kind == TListNote::Changed && storedLines.contains(note.Line)) ++result.Adjusted;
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
    if (error) *error = LangText("ListCannotOpen", "Cannot open \"%1\": %2").arg(path, reason);
    return false;
  }
  if (size > MaxChannelListSize) {
    if (error) *error = LangText("ListTooLarge", "Cannot open \"%1\": %2 bytes is too large for a channel list").arg(path).arg(size);
    return false;
  }
  return true;
}

bool WriteChannelListFile(const QString &path, const QByteArray &csv, QString *error) {
  QString reason;
  if (WriteFileAtomically(path, csv, &reason)) return true;
  if (error) *error = LangText("ListNotSaved", "Cannot save \"%1\": %2").arg(path, reason);
  return false;
}
