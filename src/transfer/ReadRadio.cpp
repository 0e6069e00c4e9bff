#include "transfer/ReadRadio.h"
#include "core/AllClass.h"

TfReadRadio::TfReadRadio(QWidget *parent)
    : TLinkDialog(parent, QStringLiteral("fReadRadio"), QStringLiteral("Read data From radio")),
      Task(myPort, LinkClock) {
  Task.SetDocument(&AppState.Document);   // a completed read replaces the program's document
  Attach(&Task);
}
