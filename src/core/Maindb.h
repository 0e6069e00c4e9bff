#pragma once
// Start-up of the shared state: the data module of the program.
#include <QString>

// Creates the global objects, fills the band table and the catalogue, loads the settings
// and the messages. appPath is the program's directory ("" = the running executable's).
void DataModuleCreate(const QString &appPath = QString());
// The UHF model with its default band and a blank image, as at the first showing of the main window.
void StartWithBlankImage();
