/*
 * Reads the radio into the given document, using the base window's port and clock.
 */
#include "transfer/ReadRadio.h"

TfReadRadio::TfReadRadio(TDocument &document, const QString &port, QWidget *parent)
    : TLinkDialog(parent, QStringLiteral("fReadRadio"), QStringLiteral("Read data From radio"), port),
      Task(myPort, LinkClock) {
  Task.SetDocument(&document);
  Attach(&Task);
}
