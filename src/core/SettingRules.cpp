/*
 * Stores and shows the identity texts through the image's fixed-width text fields, and checks what
 * is typed into the message dialog and the test-frequency dialog.
 */
#include "core/SettingRules.h"
#include "image/ImageRoutines.h"
#include "image/Codecs.h"
#include <QRegularExpression>

void StoreSerialNumber(TImage &image, const QString &text) {
  image.SetText(Layout::Serial, Layout::SerialWidth, text);
}

QString PasswordText(const TImage &image, int offset) {
  return VisibleText(image, offset, Layout::PasswordWidth).trimmed();
}

// Trimming before storing keeps the stored text the same as PasswordText later shows it.
void StorePasswordText(TImage &image, int offset, const QString &text) {
  image.SetText(offset, Layout::PasswordWidth, text.trimmed());
}

bool EmbeddedMessageAccepts(int code) {
  return code == 8 || code == 13 || code == ' ' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z');
}

QString TestFrequencyPattern() { return QStringLiteral("\\d{0,5}(\\.\\d{0,5})?"); }

TEntryVerdict TestFrequencyEntry(const QString &text, const TFrequencyLimits &limits) {
  TEntryVerdict verdict;
  if (text.isEmpty()) {
    verdict.Kind = TVerdict::Empty;
    return verdict;
  }
  static const QRegularExpression form(QRegularExpression::anchoredPattern(TestFrequencyPattern()));
  // Text that fails the anchored form, such as "123456" (six digits) or "1.2.3", never reaches
  // ParseNumber and counts as NotANumber; "145.5" passes on to CheckFrequency.
  const auto v = form.match(text).hasMatch() ? ParseNumber(text) : std::nullopt;
  if (!v) {
    verdict.Kind = TVerdict::NotANumber;
    return verdict;
  }
  return CheckFrequency(*v, limits);
}
