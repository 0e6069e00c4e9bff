#pragma once
// Unsaved work kept when the desktop program is ended by the system (a logout, a killed
// terminal), and offered back at the next start. A recovery file is a data file (it opens like
// one) followed by a trailer that names the data file the document belonged to.
#include <QDateTime>
#include <QString>
#include <vector>

class TDocument;

// $XDG_DATA_HOME/zl6405s/recovery/, by default ~/.local/share/zl6405s/recovery/.
QString RecoveryDir();

// Keeps the document as a new recovery file, written atomically; path gets its path. With no
// unsaved changes nothing is written: true with an empty path.
bool SaveRecovery(const TDocument &document, QString *path, QString *error);

struct TRecovery {
  QString Path;        // the recovery file
  QString FileName;    // the data file the document belonged to; empty: none
  QDateTime Saved;     // when it was kept
};
// The recovery files in RecoveryDir(), newest first.
std::vector<TRecovery> FindRecoveries();
// Loads a recovery into the document as Open loads a data file (the model and band from its
// image), then gives it back its file name, with its changes unsaved. On failure error names
// the file, and the image is as it was.
bool RestoreRecovery(TDocument &document, const TRecovery &recovery, QString *error);
// Removes a recovery file; an empty path or one outside RecoveryDir() is left alone.
void RemoveRecovery(const QString &path);
