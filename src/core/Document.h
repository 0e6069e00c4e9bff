#pragma once
// The document: a memory image with the data file it belongs to and whether it holds unsaved
// changes, and the File commands on it. The program has one current document,
// AppState.Document; a second one (or a bare TImage) can be held beside it.
#include "image/DataFile.h"
#include "image/MemoryImage.h"
#include <QString>
#include <functional>
#include <vector>

// ImportList and ExportList ask for a CSV channel list instead of a data file.
enum class TFileDialogKind { Open, Save, ImportList, ExportList, LinkLog };
// Answers an open or save dialog for a data file: the chosen path, or empty when cancelled. The
// main window asks with a file dialog; the tests answer from a script.
using TChooseFile = std::function<QString(TFileDialogKind kind)>;

// Reads a data file and decodes it without changing anything. When the file is refused,
// Verdict says why and error gets the message for the user, naming the file (the unknown model
// alone is told by the catalogue text ModError).
TDataFileContents ReadDataFile(const QString &path, QString *error);

// One change to the image as its history keeps it: the bytes it changed, before and after.
struct TImageChange {
  QString Name;              // what changed, in the user's words: "Channel 3 RX Frequency"
  std::vector<int> Offsets;  // the image offsets that changed, ascending
  QByteArray Before, After;  // their bytes, one per offset
};

class TDocument {
public:
  TImage Image;
  QString FileName;        // the data file the image was last loaded from or saved to; empty: none
  bool Modified = false;   // the image holds changes that reached no file; written by the document alone

  // The program's document (AppState.Document). For it, New, Open and ApplyRead also make the
  // model and band of the new image the program's current ones, and Open sets FileDate; any
  // other document changes nothing beyond itself, so a file or a radio's contents can be held
  // and checked beside the user's work.
  bool IsCurrent() const;

  // A blank image for the current model and band; no file, nothing modified.
  void New();
  // Loads a data file: image bytes 16..447 and 0..7 from the file, its model and band current,
  // FixImage, not modified, FileName the path. A refusal changes nothing, except that a file
  // refused for its header (UnknownModel, BadBand) takes the file name away; error gets the
  // message for the user.
  TOpenResult Open(const QString &path, QString *error);
  // Writes the data file (a failed save leaves any existing file untouched); on success the
  // document belongs to path and is not modified.
  bool SaveTo(const QString &path, QString *error);
  // The bytes SaveTo writes now. The header names the current model and band for the program's
  // document, and the model and band of its band code for any other.
  QByteArray FileBytes() const;
  // A completed read: the radio's 368 bytes to image bytes 16..383, zeros to 431, the model and
  // band of the band code current, FixImage; modified, and no longer any file's. Bytes 0..15 and
  // 432..447 stay as they were.
  void ApplyRead(const QByteArray &radioBytes);

  // The File commands with their questions (ShowMsg) and dialogs (choose). Each gives true when
  // it went through: the image was replaced, or reached a file. A file the program's document
  // is saved to or opened from by them goes first on the list of recent files (core/RecentFiles.h).
  //
  // With unsaved changes, asks SaveProgram and on Yes saves. True when the image may now be
  // replaced: nothing to save, No, or saved. Yes and then no file written (dialog cancelled,
  // save failed) gives false: the changes were wanted.
  bool AskSaveChanges(const TChooseFile &choose);
  bool Save(const TChooseFile &choose);     // to FileName, else to a path chosen; failures shown
  bool SaveAs(const TChooseFile &choose);   // forgets FileName first, so a cancel leaves none
  bool NewFile(const TChooseFile &choose);  // AskSaveChanges, then New
  bool OpenFile(const TChooseFile &choose); // AskSaveChanges, a path chosen, then Load
  bool Load(const QString &path);           // Open, a refusal shown
  // Another model and band: ClearData when modified, AskSaveChanges (the old image is saved
  // while its own model is still current), then the model of bandCode and New.
  bool ChangeModel(int bandCode, const TChooseFile &choose);

  // The history of changes. An editor that changed the image hands in the image as it was before
  // the change: the bytes that differ become one step named name, and the document is modified.
  // False, with nothing recorded, when no byte changed. Changes that are no editor's (the write's
  // stamps, the password window) are never recorded, and undoing or redoing a step touches only
  // the bytes of that step.
  // With merge, a change that goes on from the last step of the same name (typing into a box,
  // one key at a time) joins that step, unless the document was saved in between.
  bool Record(const QString &name, const TImage &before, bool merge = false);
  bool CanUndo() const { return Done > 0; }
  bool CanRedo() const { return Done < int(Steps.size()); }
  QString UndoName() const;   // the step Undo takes back; empty when there is none
  QString RedoName() const;
  // Takes the last step back (puts the next one in again). Modified follows the history: false
  // exactly where the image is as it was last saved or opened.
  bool Undo();
  bool Redo();
  // A fresh history from the image as it is now (New, Open, a completed read, start-up).
  void ClearHistory();
  // Called after every change to the history or to Modified through the document (a step
  // recorded, undone or redone, the history cleared, a save), for the views that show them.
  std::function<void()> HistoryChanged;
  static constexpr int MaxSteps = 1000;

private:
  void ApplyStep(const TImageChange &step, bool undo);
  void Notify() const;

  std::vector<TImageChange> Steps;
  int Done = 0;      // steps in the image; the ones after it can be redone
  int SavedAt = 0;   // the number of steps at which the image was as saved; -1: none is

  // The model of the image's band code made current (program's document only), then FixImage
  // with the band that selection gives.
  void SelectModelAndFix();
  void NoteRecentFile() const;
};
