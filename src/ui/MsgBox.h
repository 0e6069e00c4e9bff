#pragma once
// The desktop message box, installed as the handler of ShowMsg, and the frequency warnings.
class QString;

void InstallMessageBox();

// The two frequency warnings (ErrRange, OutRange) are information boxes captioned Caution;
// an empty text shows nothing.
void ShowCaution(const QString &text);
