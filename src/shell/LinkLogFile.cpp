#include "shell/LinkLogFile.h"
#include "core/Language.h"
#include "core/SafeFile.h"
#include "core/ShowMsg.h"
#include "link/LinkLog.h"
#include "ui/FileDialogs.h"

bool SaveLinkLog(QWidget *parent) {
  const QByteArray text = ProgramLinkLog().Text();
  if (text.isEmpty()) {
    ShowMsg(Messages.Confirmation,
            LangText("LinkLogEmpty", "No transfer with the radio has been logged yet: read or write the radio first."),
            MsgInfo);
    return false;
  }
  const QString path = ChooseDataFile(parent, TFileDialogKind::LinkLog);
  if (path.isEmpty()) return false;
  // Written whole or not at all: a file that was there stays as it was when the save fails.
  QString error;
  if (!WriteFileAtomically(path, text, &error)) {
    ShowMsg(Messages.Caution, LangText("LinkLogNotSaved", "Cannot save \"%1\": %2").arg(path, error), MsgInfo);
    return false;
  }
  return true;
}
