#pragma once
// File menu: the channels of the open document out to a CSV channel list and a list back in.
class QWidget;
class TChannelTableModel;
class TDocument;

// Asks for a list, checks it, asks whether to skip refused rows and whether to clear the
// channels it does not name, stores it and tells what was imported, changed and refused. True
// when the image changed; the channel views follow the table model.
bool ImportChannels(QWidget *parent, TChannelTableModel &channels);
// Asks for a file and saves the document's channels there; true when it was written.
bool ExportChannels(QWidget *parent, const TDocument &document);
