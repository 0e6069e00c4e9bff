#pragma once
// Frequency and tone codecs, the frequency check and the channel raster.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

using TBcd4 = std::array<quint8, 4>;
using TTone2 = std::array<quint8, 2>;

// "460.125" or "460.125MHz" to the 8 BCD digits of 10 Hz units, lowest pair first; an empty
// text gives the blank form FF FF FF FF. A text that is not a frequency below 1000 MHz gives nothing.
std::optional<TBcd4> FreqToBcd(const QString &text);
// Nothing when any nibble is above 9.
std::optional<double> BcdToFreq(quint8 b0, quint8 b1, quint8 b2, quint8 b3);
// Tone text ("", "88.5", "D023N", "D754I") to its two bytes; nothing for an unreadable text.
std::optional<TTone2> ToneToBytes(const QString &text);
QString BytesToTone(quint8 b0, quint8 b1);   // empty for no tone
double SnapFrequency(double x);
QString NormalizeTone(const QString &text);

// The limits a typed frequency is checked against (MHz): the model's, and the current band's.
struct TFrequencyLimits {
  double MaxFreq = 0, MinFreq = 0, BandHigh = 0, BandLow = 0;
};

// What an entry rule made of a typed value. The windows turn it into their messages.
enum class TVerdict {
  Accepted,     // taken as typed (a frequency may still be put on the channel raster)
  Snapped,      // replaced: a frequency beyond the model's limits by the band edge on its side,
                // a tone by the valid tone NormalizeTone makes of it
  OutOfBand,    // kept, but outside the current band
  NotANumber,   // not readable as a frequency
  Empty         // nothing typed: no frequency, or no tone
};
struct TEntryVerdict {
  TVerdict Kind = TVerdict::Accepted;
  double Value = 0;   // a frequency: the value in MHz
  QString Text;       // the text that is shown and stored
};

// Checks a typed frequency against the limits: above MaxFreq it becomes BandHigh, below
// MinFreq BandLow (Snapped); otherwise a value outside the band is kept (OutOfBand). Text is
// the value with five decimals.
TEntryVerdict CheckFrequency(double v, const TFrequencyLimits &limits);
// A frequency typed into a channel editor: trimmed, checked, put on the channel raster, with
// five decimals. Empty for a blank entry. NotANumber for an unreadable one, whose Value and
// Text are the band's upper edge on the raster (what the channel table stores in its place).
TEntryVerdict ChannelFrequencyEntry(const QString &typed, const TFrequencyLimits &limits);
// A tone typed or chosen in a channel editor's tone box: Empty (Text the none text) for a blank
// entry or the none text itself; otherwise Text is the normalised tone as the record stores it
// (a code's letters upper case), Accepted when that is the tone typed in another form (a decimal
// or leading zeros added, a letter's case), Snapped when it is another value or code.
TEntryVerdict ToneEntry(const QString &typed, const QString &noneText);
// The tone text a shown entry stores: empty for the none text.
QString ToneFieldText(const QString &shown, const QString &noneText);

// "0.00000" with '.' as the separator.
QString FreqText(double mhz);
// Reads a typed number with '.' as the separator.
std::optional<double> ParseNumber(const QString &text);

// The tone drop-down entries after its first ("None") entry: 39 CTCSS tones, then the 83 DCS
// codes with N, then with I.
const QStringList &ToneListEntries();
const QStringList &CtcssTones();
const QStringList &DcsCodes();   // "023" ... "754"
