#include "ui/CharValidator.h"

QValidator::State TCharValidator::validate(QString &input, int &pos) const {
  const int cursor = pos;
  // What was entered ends at the cursor and starts where the text departs from the one before;
  // what follows the cursor stood there before. Without such a text, all of it is entered.
  int first = 0, last = int(input.size());
  if (OnlyEntered && cursor >= 0 && cursor <= input.size() && Kept.endsWith(input.mid(cursor))) {
    last = cursor;
    const int keptHead = int(Kept.size() - (input.size() - cursor));
    while (first < last && first < keptHead && input[first] == Kept[first]) ++first;
  }
  QString kept = input.left(first);
  kept.reserve(input.size());
  for (int i = first; i < input.size(); ++i) {
    const QChar c = i < last ? Map(input[i]) : input[i];
    if (!c.isNull()) kept += c;
    else if (i < cursor) --pos;
  }
  input = kept;
  if (OnlyEntered) Kept = input;
  return Acceptable;
}
