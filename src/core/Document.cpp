/*
 * Holds the program's one open image together with the selected model, band, file name and an undo
 * history of byte-level steps, and tells views about changes through Qt signals. Mutators snapshot
 * the selection (TSelection) and the history's look before changing anything, then compare
 * afterwards and emit only the signals whose values changed. Files come in through ReadDataFile
 * and ApplyDataFile and go out through FileBytes and WriteFileAtomically; radio reads enter by
 * ApplyRead. Record, Undo and Redo share Steps, Done and SavedAt: Done counts the applied steps,
 * and the image is marked modified when Done differs from SavedAt.
 */
#include "core/Document.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/SafeFile.h"
#include "core/ShowMsg.h"
#include "image/ImageRoutines.h"
#include <stdexcept>

// The error text is set only on failure. The size kept is the whole file's, so a too-short file is
// reported with its real length. The model check accepts only codes the catalogue knows.
TDataFileContents ReadDataFile(const QString &path, QString *error) {
  TDataFileContents file;
  // Returns whatever file holds at that point, so after decoding a failure still carries the
  // decoded fields.
  const auto fail = [&](TOpenResult verdict, const QString &text) {
    file.Verdict = verdict;
    if (error) *error = text;
    return file;
  };
  QByteArray bytes;
  QString reason;
  qint64 size = 0;
  switch (ReadRegularFile(path, DataFileSize, &bytes, &reason, &size)) {
  case TReadResult::Ok: break;
  case TReadResult::CannotOpen:
    return fail(TOpenResult::CannotOpen, LangText("FileCannotOpen", "Cannot open \"%1\": %2").arg(path, reason));
  case TReadResult::NotRegular:
    return fail(TOpenResult::NotRegular, LangText("FileOpenNotRegular", "Cannot open \"%1\": %2.").arg(path, reason));
  }
  file = DecodeDataFile(bytes, [](const QString &code) { return ModelCatalogue.FindByCode(code) != nullptr; });
  file.Size = size;   // the whole file, not just the part read
  switch (file.Verdict) {
  case TOpenResult::Ok: break;
  case TOpenResult::TooShort:
    return fail(file.Verdict, LangText("FileTooShort", "Cannot open \"%1\": it is %2 bytes, a data file has %3.")
                                  .arg(path)
                                  .arg(size)
                                  .arg(DataFileSize));
  case TOpenResult::UnknownModel: return fail(file.Verdict, Messages.ModError);
  case TOpenResult::BadBand:
    return fail(file.Verdict,
                LangText("FileBadBand", "\"%1\" is not a valid data file: its band digits (%2) are damaged.")
                    .arg(path, file.BandDigits));
  default: break;
  }
  return file;
}

TDocument::TDocument(QObject *parent) : QObject(parent) { Reset(); }

// Skips Reset: no model is selected and no signals are emitted, unlike the QObject constructor.
TDocument::TDocument(TUnselected) {}

// Selects the first model only when the catalogue has one; otherwise the selection stays at its
// defaults.
void TDocument::Reset() { Clear(ModelCatalogue.Count() > 0); }

// History and selection are captured before the reset, so the announcements afterwards compare
// with the old values and emit only what changed.
void TDocument::Clear(bool selectFirstModel) {
  const THistoryLook history = HistoryLook();
  const TSelection selection = *this;
  static_cast<TSelection &>(*this) = TSelection();
  if (selectFirstModel) {
    // Looks up the model for band code 0 without applying that band. ParseBand then sets BandLow
    // and BandHigh from whatever BandName that leaves.
    SelectModel(0, false);
    ParseBand(BandName);
  }
  Image = TImage();
  Steps.clear();
  Done = SavedAt = 0;
  SetFileName(QString());
  SetModified(false);
  AnnounceHistory(history);
  AnnounceSelection(selection);
  AnnounceWholeImage();
}

void TDocument::ParseBand(const QString &band) { ParseBandText(band, BandLow, BandHigh); }

quint8 TDocument::BandCode() const { return quint8(BandTable.CodeOf(BandName)); }

// Falls back to the selected band's name when no model in the catalogue serves the band that
// bandCode names.
QString TDocument::SelectedBand(int bandCode) const {
  const QString text = BandTable.TextOf(bandCode);
  return ModelCatalogue.FindByBand(text) ? text : BandName;
}

// An unknown band keeps the current model, and with applyBand only re-derives the limits from the
// current BandName. A known band copies the model's name, code, limits and count and takes its
// default band; with applyBand, that band is then replaced by the one bandCode names.
void TDocument::SelectModel(int bandCode, bool applyBand) {
  const TSelection was = *this;
  const QString text = BandTable.TextOf(bandCode);
  TMacType *model = ModelCatalogue.FindByBand(text);
  if (!model) {
    if (applyBand && !BandName.isEmpty()) ParseBand(BandName);
  } else {
    CurrentModel = model;
    ModelName = model->Name;
    ModelCode = model->Code;
    MaxFreq = model->MaxFreq;
    MinFreq = model->MinFreq;
    ChannelCount = model->ChannelCount;
    BandName = model->DefaultBand;
    if (applyBand) {
      BandName = text;
      ParseBand(text);
    }
  }
  AnnounceSelection(was);
}

void TDocument::SetNewPassword(bool send) {
  const TSelection was = *this;
  NewPassword = send;
  AnnounceSelection(was);
}

// Emits one selectionChanged for any number of differing fields, and none when all are equal.
void TDocument::AnnounceSelection(const TSelection &was) {
  if (was.CurrentModel != CurrentModel || was.ModelName != ModelName || was.ModelCode != ModelCode ||
      was.BandName != BandName || was.FileDate != FileDate || was.ChannelCount != ChannelCount ||
      was.MaxFreq != MaxFreq || was.MinFreq != MinFreq || was.BandHigh != BandHigh || was.BandLow != BandLow ||
      was.NewPassword != NewPassword)
    emit selectionChanged();
}

// Reads the band code stored in the image, so the model follows the image. FixImage then uses
// BandCode(), which is the previous band's code when the stored one matched no model.
void TDocument::SelectModelAndFix() {
  const int bandCode = Image.Byte(Layout::IdentBandCode);
  SelectModel(bandCode, true);
  FixImage(Image, BandCode());
}

// Emits only on a real change; cleanChanged carries the opposite of modified.
void TDocument::SetModified(bool modified) {
  if (ModifiedFlag == modified) return;
  ModifiedFlag = modified;
  emit cleanChanged(!modified);
}

void TDocument::SetFileName(const QString &fileName) {
  if (FileName == fileName) return;
  FileName = fileName;
  emit fileNameChanged(FileName);
}

void TDocument::AnnounceWholeImage() { emit imageChanged(0, Layout::ImageSize); }

// A zero or negative count emits nothing.
void TDocument::ImageWritten(int offset, int count) {
  if (count > 0) emit imageChanged(offset, count);
}

TDocument::THistoryLook TDocument::HistoryLook() const { return {CanUndo(), CanRedo(), UndoName(), RedoName()}; }

void TDocument::AnnounceHistory(const THistoryLook &was) {
  const THistoryLook now = HistoryLook();
  if (now.CanUndo != was.CanUndo) emit canUndoChanged(now.CanUndo);
  if (now.CanRedo != was.CanRedo) emit canRedoChanged(now.CanRedo);
  if (now.UndoText != was.UndoText) emit undoTextChanged(now.UndoText);
  if (now.RedoText != was.RedoText) emit redoTextChanged(now.RedoText);
}

// NewPassword is reset before AnnounceSelection, so its change is announced with the selection.
// ReplaceImage receives Image itself and skips the copy.
void TDocument::New() {
  const TSelection was = *this;
  NewImage(Image, ModelCode, BandCode(), NowStampText());
  NewPassword = false;
  AnnounceSelection(was);
  SetFileName(QString());
  ReplaceImage(Image, false);
}

// A failure leaves the image untouched, and only an unknown model or damaged band also forgets the
// file name. On success the file's band limits are set before the model selection, which may
// replace them.
TOpenResult TDocument::Open(const QString &path, QString *error) {
  const TDataFileContents file = ReadDataFile(path, error);
  if (file.Verdict != TOpenResult::Ok) {
    if (file.Verdict == TOpenResult::UnknownModel || file.Verdict == TOpenResult::BadBand) SetFileName(QString());
    return file.Verdict;
  }
  const TSelection was = *this;
  ApplyDataFile(Image, file);
  FileDate = file.FileDate;
  BandLow = file.BandLow;   // the selection that follows replaces them
  BandHigh = file.BandHigh;
  SelectModelAndFix();
  AnnounceSelection(was);
  SetFileName(path);
  ReplaceImage(Image, false);
  return TOpenResult::Ok;
}

// Stamped with Now(), so SetClock controls the file's time.
QByteArray TDocument::FileBytes() const { return EncodeDataFile(Image, ModelCode, BandLow, BandHigh, Now()); }

// Only a successful write marks the current step as the saved state.
bool TDocument::SaveTo(const QString &path, QString *error) {
  QString reason;
  if (!WriteFileAtomically(path, FileBytes(), &reason)) {
    if (error) *error = LangText("FileCannotSave", "Cannot save \"%1\": %2").arg(path, reason);
    return false;
  }
  SetFileName(path);
  SavedAt = Done;
  SetModified(false);
  return true;
}

void TDocument::ApplyRead(const QByteArray &radioBytes) {
  if (radioBytes.size() != Layout::RadioSize)
    throw std::invalid_argument("a read brings " + std::to_string(Layout::RadioSize) + " bytes, not " +
                                std::to_string(radioBytes.size()));
  // 16..431: the 368 bytes from the radio, then zeros where the read buffer held nothing.
  Image.SetBytes(Layout::RadioStart, radioBytes);
  // Fills the rest of the read copy after the radio's bytes with zeros.
  Image.Fill(Layout::RadioEnd, Layout::ReadCopySize - Layout::RadioSize, 0x00);
  SelectModelAndFix();
  SetFileName(QString());
  // Passing true leaves the image unsaved with an empty history.
  ReplaceImage(Image, true);
}

// Clears the history. A SavedAt of -1 matches no step count, so the image stays modified until a
// save.
void TDocument::ReplaceImage(const TImage &image, bool unsaved) {
  const THistoryLook history = HistoryLook();
  if (&image != &Image) Image = image;
  Steps.clear();
  Done = 0;
  SavedAt = unsaved ? -1 : 0;   // a read is unsaved work from the start
  SetModified(unsaved);
  AnnounceHistory(history);
  AnnounceWholeImage();
}

// Diffs the whole image byte by byte, storing each changed offset with its old and new byte. first
// and last are widened to cover the step, giving the caller's imageChanged range. Returns false,
// with the history untouched, when nothing changed.
bool TDocument::AddStep(const QString &name, const TImage &before, int &first, int &last) {
  TImageChange step;
  step.Name = name;
  for (int off = 0; off < Layout::ImageSize; ++off)
    if (before.Byte(off) != Image.Byte(off)) {
      step.Offsets.push_back(off);
      step.Before += char(before.Byte(off));
      step.After += char(Image.Byte(off));
    }
  if (step.Offsets.empty()) return false;
  first = qMin(first, step.Offsets.front());
  last = qMax(last, step.Offsets.back());
  Steps.resize(size_t(Done));   // what could be redone is gone, and with it perhaps the saved state
  if (SavedAt > Done) SavedAt = -1;
  Steps.push_back(std::move(step));
  // The history holds at most MaxSteps steps, and the oldest goes first. Every index then shifts
  // down one: a SavedAt of 3 becomes 2, and one of 0 becomes -1.
  if (int(Steps.size()) > MaxSteps) {
    Steps.erase(Steps.begin());
    if (SavedAt >= 0) --SavedAt;   // the saved state was the step dropped: no longer reachable
  }
  Done = int(Steps.size());
  return true;
}

// With merge, a step repeated under the same name, with nothing to redo and not at the saved
// state, is folded into the previous one, so both edits undo together. A non-merged call that
// changes nothing returns false and emits nothing.
bool TDocument::Record(const QString &name, const TImage &before, bool merge) {
  const THistoryLook history = HistoryLook();
  int first = Layout::ImageSize, last = -1;
  if (merge && CanUndo() && !CanRedo() && SavedAt != Done && Steps.back().Name == name) {
    // The image before the last step, for the bytes it changed, and as before elsewhere.
    TImage start = before;
    const TImageChange &previous = Steps.back();
    for (size_t i = 0; i < previous.Offsets.size(); ++i)
      start.SetByte(previous.Offsets[i], quint8(previous.Before[qsizetype(i)]));
    // The signalled range starts from the previous step's range, so bytes it restored are
    // announced even when the merged step adds nothing.
    first = previous.Offsets.front();
    last = previous.Offsets.back();
    Steps.pop_back();
    --Done;
    AddStep(name, start, first, last);   // nothing added: typed back to what it was
  } else if (!AddStep(name, before, first, last)) {
    return false;
  }
  // A merge returns true even when the merged step vanished, which leaves the history one step
  // shorter.
  SetModified(Done != SavedAt);
  AnnounceHistory(history);
  emit imageChanged(first, last - first + 1);
  return true;
}

QString TDocument::UndoName() const { return CanUndo() ? Steps[size_t(Done - 1)].Name : QString(); }
QString TDocument::RedoName() const { return CanRedo() ? Steps[size_t(Done)].Name : QString(); }

// Offsets are never empty here, because AddStep keeps only steps with changes. For example,
// offsets 40 and 45 signal imageChanged(40, 6).
void TDocument::ApplyStep(const TImageChange &step, bool undo) {
  const QByteArray &bytes = undo ? step.Before : step.After;
  for (size_t i = 0; i < step.Offsets.size(); ++i) Image.SetByte(step.Offsets[i], quint8(bytes[qsizetype(i)]));
  SetModified(Done != SavedAt);
  emit imageChanged(step.Offsets.front(), step.Offsets.back() - step.Offsets.front() + 1);
}

bool TDocument::Undo() {
  if (!CanUndo()) return false;
  const THistoryLook history = HistoryLook();
  // Done moves before the step is applied, so the modified test sees the new count. If the image
  // was saved at 2, one undo makes it modified and the redo back makes it clean.
  --Done;
  ApplyStep(Steps[size_t(Done)], true);
  AnnounceHistory(history);
  return true;
}

bool TDocument::Redo() {
  if (!CanRedo()) return false;
  const THistoryLook history = HistoryLook();
  ++Done;
  ApplyStep(Steps[size_t(Done - 1)], false);
  AnnounceHistory(history);
  return true;
}

// Keeps the image. A modified image stays modified, with no saved state left in the history.
void TDocument::ClearHistory() {
  const THistoryLook history = HistoryLook();
  Steps.clear();
  Done = 0;
  SavedAt = Modified ? -1 : 0;   // a read is unsaved work from the start
  AnnounceHistory(history);
}

// True means the caller may go on: the image was not modified, the user declined to save, or the
// save succeeded. False comes only when saving was cancelled or failed.
bool TDocument::AskSaveChanges(const TChooseFile &choose) {
  if (!Modified) return true;
  if (ShowMsg(Messages.Confirmation, Messages.SaveProgram, MsgQuestion) != MsgYes) return true;
  return Save(choose);
}

// An empty path from the dialog means it was cancelled, and gives false with no message.
bool TDocument::Save(const TChooseFile &choose) {
  const QString path = FileName.isEmpty() ? choose(TFileDialogKind::Save) : FileName;
  if (path.isEmpty()) return false;
  QString error;
  if (SaveTo(path, &error)) {
    emit fileUsed(FileName);
    return true;
  }
  ShowMsg(Messages.Confirmation, error, MsgInfo);
  return false;
}

// Clearing the file name forces Save to ask for a path.
bool TDocument::SaveAs(const TChooseFile &choose) {
  SetFileName(QString());
  return Save(choose);
}

bool TDocument::NewFile(const TChooseFile &choose) {
  if (!AskSaveChanges(choose)) return false;
  New();
  return true;
}

bool TDocument::OpenFile(const TChooseFile &choose) {
  if (!AskSaveChanges(choose)) return false;
  const QString path = choose(TFileDialogKind::Open);
  return !path.isEmpty() && Load(path);
}

bool TDocument::Load(const QString &path) {
  QString error;
  if (Open(path, &error) == TOpenResult::Ok) {
    emit fileUsed(FileName);
    return true;
  }
  ShowMsg(Messages.Confirmation, error, MsgInfo);
  return false;
}

// A modified image needs two confirmations, one to discard the data and then the save question.
// After that the band is applied and a new image is made for the model.
bool TDocument::ChangeModel(int bandCode, const TChooseFile &choose) {
  if (Modified && ShowMsg(Messages.Confirmation, Messages.ClearData, MsgQuestion) != MsgYes) return false;
  if (!AskSaveChanges(choose)) return false;
  SelectModel(bandCode, true);
  New();
  return true;
}
