#pragma once
// Byte and text rules of the setting and identity windows, kept free of widgets so that the
// command-line tool and the tests can use them: how the identity texts are stored and shown,
// and the input rules of the two hidden dialogs. (How a setting's control becomes image bytes
// is beside the settings table, in image/FunctionSettings.h.)
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "core/FunctionSettings.h"
#include <QString>
#include <optional>

// The serial number as the window holds it (what is typed there is upper case; stored letters
// stay as they are), padded with spaces (or cut) to its 16 bytes.
void StoreSerialNumber(TImage &image, const QString &text);
// The password (Layout::Password) or the new password (Layout::NewPassword) as the password
// window shows it: letters and digits, everything else a space, trimmed.
QString PasswordText(const TImage &image, int offset);
// Stores a typed password: trimmed, then padded with spaces to 8 bytes.
void StorePasswordText(TImage &image, int offset, const QString &text);

// The embedded message: two lines of letters, digits and spaces.
constexpr int EmbeddedMessageLength = 32;
// Whether a typed character code reaches the message box (Backspace and Enter included).
bool EmbeddedMessageAccepts(int code);

// The test-frequency table.
constexpr int TestFrequencyRows = 16;
// What a frequency cell accepts: up to 5 digits, optionally a point and up to 5 decimals.
QString TestFrequencyPattern();
// A typed entry of a frequency cell: checked like a channel frequency but not put on the raster,
// Text with five decimals. Empty for an empty entry; NotANumber for an entry that is not a number
// of the cell's form (the cell then keeps its previous text).
TEntryVerdict TestFrequencyEntry(const QString &text, const TFrequencyLimits &limits);
