#pragma once
// The document: a memory image with the data file it belongs to, its model and band, its history
// and whether it holds unsaved changes, and the File commands on it.
#include "image/Codecs.h"
#include "image/DataFile.h"
#include "image/MemoryImage.h"
#include <QObject>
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

class TMacType;

// What travels with an image: the model and band it is programmed for, the band's edges, the
// model's limits and channel count, whether a new password goes with the next write, and the
// date of the data file it came from.
struct TSelection {
  TMacType *CurrentModel = nullptr;   // an entry of ModelCatalogue, never owned here
  QString ModelName;
  QString ModelCode;
  QString BandName;
  QString FileDate;
  int ChannelCount = 0;
  double MaxFreq = 0, MinFreq = 0, BandHigh = 0, BandLow = 0;
  bool NewPassword = false;
  // The model's limits and the band's edges, for checking a typed frequency.
  TFrequencyLimits Limits() const { return {MaxFreq, MinFreq, BandHigh, BandLow}; }
};

// A document is whole: a file, a read, a backup or a compare are documents alike, each with its
// own image, file, history and selection; the program's (AppState.Document) is one of them.
// Every view listens to its document's signals.
class TDocument : public QObject, public TSelection {
  Q_OBJECT
public:
  // The first model of the catalogue with its default band, and a zero image.
  explicit TDocument(QObject *parent = nullptr);
  // Nothing selected: the program's document, made before the catalogue exists (start-up selects).
  enum TUnselected { Unselected };
  explicit TDocument(TUnselected);
  TDocument(const TDocument &) = delete;
  TDocument &operator=(const TDocument &) = delete;

  TImage Image;            // editors change it in place and then hand the change to Record
  QString FileName;        // the data file the image was last loaded from or saved to; empty: none
  // The image holds changes that reached no file. Read-only: the document alone decides it.
  const bool &Modified = ModifiedFlag;

  // As constructed: nothing loaded, no history, nothing modified.
  void Reset();

  // The model (and, with applyBand, the band) of a band code. A band no model is sold in keeps
  // the model and band (edges included), so the fields stay set and agree with each other.
  void SelectModel(int bandCode, bool applyBand);
  // The band SelectModel(bandCode, true) selects, without selecting it.
  QString SelectedBand(int bandCode) const;
  // Parses "450 - 470MHz" into BandLow and BandHigh.
  void ParseBand(const QString &band);
  // The band code of BandName (the first band's code for a text the table lacks).
  quint8 BandCode() const;
  // Whether the next write sends the new password.
  void SetNewPassword(bool send);

  // A blank image for the selected model and band; no file, nothing modified.
  void New();
  // Loads a data file: image bytes 16..447 and 0..7 from the file, its model and band selected,
  // FixImage, not modified, FileName the path. A refusal changes nothing, except that a file
  // refused for its header (UnknownModel, BadBand) takes the file name away; error gets the
  // message for the user.
  TOpenResult Open(const QString &path, QString *error);
  // Writes the data file (a failed save leaves any existing file untouched); on success the
  // document belongs to path and is not modified.
  bool SaveTo(const QString &path, QString *error);
  // The bytes SaveTo writes now: the header names the document's model and band.
  QByteArray FileBytes() const;
  // A completed read: the radio's 368 bytes to image bytes 16..383, zeros to 431, the model and
  // band of the band code selected, FixImage; modified, and no longer any file's. Bytes 0..15 and
  // 432..447 stay as they were.
  void ApplyRead(const QByteArray &radioBytes);
  // The whole image replaced (a restored recovery, a test's fixture): a fresh history, modified
  // as unsaved says.
  void ReplaceImage(const TImage &image, bool unsaved);
  // Bytes changed in place that are no editor's step (the write's stamps, the password window):
  // the views show them again. Nothing is recorded and Modified stays as it is.
  void ImageWritten(int offset, int count);

  // The File commands with their questions (ShowMsg) and dialogs (choose). Each gives true when
  // it went through: the image was replaced, or reached a file; fileUsed names the file.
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
  // while its own model is still selected), then the model of bandCode and New.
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
  // A fresh history from the image as it is now (start-up).
  void ClearHistory();
  static constexpr int MaxSteps = 1000;

signals:
  // Bytes offset .. offset + count - 1 of the image changed (the whole image when it was replaced).
  void imageChanged(int offset, int count);
  void canUndoChanged(bool canUndo);
  void canRedoChanged(bool canRedo);
  void undoTextChanged(const QString &undoText);
  void redoTextChanged(const QString &redoText);
  // Modified changed: clean is its opposite.
  void cleanChanged(bool clean);
  // The model, band, password choice or file date changed.
  void selectionChanged();
  void fileNameChanged(const QString &fileName);
  // A File command saved to or opened from path (the program keeps its recent files from it).
  void fileUsed(const QString &path);

private:
  struct THistoryLook {
    bool CanUndo, CanRedo;
    QString UndoText, RedoText;
  };
  THistoryLook HistoryLook() const;
  void AnnounceHistory(const THistoryLook &was);
  void SetModified(bool modified);   // the one writer of ModifiedFlag
  // The bytes that differ from before as a new step, widening first..last to them; false when none do.
  bool AddStep(const QString &name, const TImage &before, int &first, int &last);
  void SetFileName(const QString &fileName);
  void ApplyStep(const TImageChange &step, bool undo);
  void AnnounceSelection(const TSelection &was);
  // The model of the image's band code selected, then FixImage with the band that gives.
  void SelectModelAndFix();
  void AnnounceWholeImage();
  void Clear(bool selectFirstModel);

  bool ModifiedFlag = false;
  std::vector<TImageChange> Steps;
  int Done = 0;      // steps in the image; the ones after it can be redone
  int SavedAt = 0;   // the number of steps at which the image was as saved; -1: none is
};
