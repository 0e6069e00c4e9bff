#pragma once
// A line-edit validator that passes every typed or pasted character through a mapping: the
// mapped character is kept, a null character drops it. Used for the upper-case serial number,
// the passwords and the letters-digits-spaces embedded message.
#include <QValidator>
#include <functional>

class TCharValidator : public QValidator {
  Q_OBJECT
public:
  using TMap = std::function<QChar(QChar)>;
  TCharValidator(TMap map, QObject *parent) : QValidator(parent), Map(std::move(map)) {}
  State validate(QString &input, int &pos) const override;
  // From now on only what is entered goes through the mapping; text is what the box holds, and
  // the characters around an entry stay as they are (a stored lower-case serial number stays
  // lower case when a character is typed into it). Call it before the program sets the text.
  void Keep(const QString &text) {
    OnlyEntered = true;
    Kept = text;
  }

private:
  TMap Map;
  bool OnlyEntered = false;
  mutable QString Kept;   // the text last passed
};

// The radio stores its identity texts (serial number, passwords) as single bytes: only the
// printable ASCII characters, blank to '~', have a byte of their own.
inline bool IsPrintableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }
