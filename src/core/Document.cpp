#include "core/Document.h"
#include "core/AllClass.h"
#include "core/AppImage.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/RecentFiles.h"
#include "core/SafeFile.h"
#include "core/ShowMsg.h"
#include <stdexcept>

TDataFileContents ReadDataFile(const QString &path, QString *error) {
  TDataFileContents file;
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
    return fail(TOpenResult::CannotOpen, QStringLiteral("Cannot open \"%1\": %2").arg(path, reason));
  case TReadResult::NotRegular:
    return fail(TOpenResult::NotRegular, QStringLiteral("Cannot open \"%1\": %2.").arg(path, reason));
  }
  file = DecodeDataFile(bytes, [](const QString &code) { return ModelCatalogue.FindByCode(code) != nullptr; });
  file.Size = size;   // the whole file, not just the part read
  switch (file.Verdict) {
  case TOpenResult::Ok: break;
  case TOpenResult::TooShort:
    return fail(file.Verdict, QStringLiteral("Cannot open \"%1\": it is %2 bytes, a data file has %3.")
                                  .arg(path)
                                  .arg(size)
                                  .arg(DataFileSize));
  case TOpenResult::UnknownModel: return fail(file.Verdict, Messages.ModError);
  case TOpenResult::BadBand:
    return fail(file.Verdict, QStringLiteral("\"%1\" is not a valid data file: its band digits (%2) are damaged.")
                                  .arg(path, file.BandDigits));
  default: break;
  }
  return file;
}

bool TDocument::IsCurrent() const { return this == &AppState.Document; }

void TDocument::SelectModelAndFix() {
  const int bandCode = Image.Byte(Layout::IdentBandCode);
  if (IsCurrent()) SelectModel(bandCode, true);
  FixImage(Image, quint8(BandTable.CodeOf(SelectedBand(bandCode))));
}

void TDocument::New() {
  NewImage(Image, AppState.ModelCode, CurrentBandCode(), NowStampText());
  if (IsCurrent()) AppState.NewPassword = false;
  FileName.clear();
  Modified = false;
  ClearHistory();
}

TOpenResult TDocument::Open(const QString &path, QString *error) {
  const TDataFileContents file = ReadDataFile(path, error);
  if (file.Verdict != TOpenResult::Ok) {
    if (file.Verdict == TOpenResult::UnknownModel || file.Verdict == TOpenResult::BadBand) FileName.clear();
    return file.Verdict;
  }
  ApplyDataFile(Image, file);
  if (IsCurrent()) {
    AppState.FileDate = file.FileDate;
    AppState.BandLow = file.BandLow;   // the selection that follows replaces them
    AppState.BandHigh = file.BandHigh;
  }
  SelectModelAndFix();
  FileName = path;
  Modified = false;
  ClearHistory();
  return TOpenResult::Ok;
}

QByteArray TDocument::FileBytes() const {
  if (IsCurrent()) return EncodeDataFile(Image, AppState.ModelCode, AppState.BandLow, AppState.BandHigh, Now());
  // Any other document's header names the model and band of its own band code.
  const QString band = SelectedBand(Image.Byte(Layout::IdentBandCode));
  const TMacType *model = ModelCatalogue.FindByBand(band);
  double low = 0, high = 0;
  ParseBandText(band, low, high);
  return EncodeDataFile(Image, model ? model->Code : AppState.ModelCode, low, high, Now());
}

bool TDocument::SaveTo(const QString &path, QString *error) {
  QString reason;
  if (!WriteFileAtomically(path, FileBytes(), &reason)) {
    if (error) *error = QStringLiteral("Cannot save \"%1\": %2").arg(path, reason);
    return false;
  }
  FileName = path;
  Modified = false;
  SavedAt = Done;
  Notify();
  return true;
}

void TDocument::ApplyRead(const QByteArray &radioBytes) {
  if (radioBytes.size() != Layout::RadioSize)
    throw std::invalid_argument("a read brings " + std::to_string(Layout::RadioSize) + " bytes, not " +
                                std::to_string(radioBytes.size()));
  // 16..431: the 368 bytes from the radio, then zeros where the read buffer held nothing.
  Image.SetBytes(Layout::RadioStart, radioBytes);
  Image.Fill(Layout::RadioEnd, Layout::ReadCopySize - Layout::RadioSize, 0x00);
  SelectModelAndFix();
  FileName.clear();
  Modified = true;
  ClearHistory();
}

bool TDocument::Record(const QString &name, const TImage &before, bool merge) {
  if (merge && CanUndo() && !CanRedo() && SavedAt != Done && Steps.back().Name == name) {
    // The image before the last step, for the bytes it changed, and as before elsewhere.
    TImage start = before;
    const TImageChange &last = Steps.back();
    for (size_t i = 0; i < last.Offsets.size(); ++i) start.SetByte(last.Offsets[i], quint8(last.Before[qsizetype(i)]));
    Steps.pop_back();
    --Done;
    if (!Record(name, start)) {
      Modified = Done != SavedAt;   // typed back to what it was
      Notify();
    }
    return true;
  }
  TImageChange step;
  step.Name = name;
  for (int off = 0; off < Layout::ImageSize; ++off)
    if (before.Byte(off) != Image.Byte(off)) {
      step.Offsets.push_back(off);
      step.Before += char(before.Byte(off));
      step.After += char(Image.Byte(off));
    }
  if (step.Offsets.empty()) return false;
  Steps.resize(size_t(Done));   // what could be redone is gone, and with it perhaps the saved state
  if (SavedAt > Done) SavedAt = -1;
  Steps.push_back(std::move(step));
  if (int(Steps.size()) > MaxSteps) {
    Steps.erase(Steps.begin());
    if (SavedAt >= 0) --SavedAt;   // the saved state was the step dropped: no longer reachable
  }
  Done = int(Steps.size());
  Modified = true;
  Notify();
  return true;
}

QString TDocument::UndoName() const { return CanUndo() ? Steps[size_t(Done - 1)].Name : QString(); }
QString TDocument::RedoName() const { return CanRedo() ? Steps[size_t(Done)].Name : QString(); }

void TDocument::ApplyStep(const TImageChange &step, bool undo) {
  const QByteArray &bytes = undo ? step.Before : step.After;
  for (size_t i = 0; i < step.Offsets.size(); ++i) Image.SetByte(step.Offsets[i], quint8(bytes[qsizetype(i)]));
  Modified = Done != SavedAt;
  Notify();
}

bool TDocument::Undo() {
  if (!CanUndo()) return false;
  --Done;
  ApplyStep(Steps[size_t(Done)], true);
  return true;
}

bool TDocument::Redo() {
  if (!CanRedo()) return false;
  ++Done;
  ApplyStep(Steps[size_t(Done - 1)], false);
  return true;
}

void TDocument::ClearHistory() {
  Steps.clear();
  Done = 0;
  SavedAt = Modified ? -1 : 0;   // a read is unsaved work from the start
  Notify();
}

void TDocument::Notify() const {
  if (HistoryChanged) HistoryChanged();
}

// The user's own files go on the list of recent files; the list is a convenience, so a settings
// file that cannot be written takes nothing from the open or the save (it is told at exit).
void TDocument::NoteRecentFile() const {
  if (IsCurrent()) RememberRecentFile(FileName);
}

bool TDocument::AskSaveChanges(const TChooseFile &choose) {
  if (!Modified) return true;
  if (ShowMsg(Messages.Confirmation, Messages.SaveProgram, MsgQuestion) != MsgYes) return true;
  return Save(choose);
}

bool TDocument::Save(const TChooseFile &choose) {
  const QString path = FileName.isEmpty() ? choose(TFileDialogKind::Save) : FileName;
  if (path.isEmpty()) return false;
  QString error;
  if (SaveTo(path, &error)) {
    NoteRecentFile();
    return true;
  }
  ShowMsg(Messages.Confirmation, error, MsgInfo);
  return false;
}

bool TDocument::SaveAs(const TChooseFile &choose) {
  FileName.clear();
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
    NoteRecentFile();
    return true;
  }
  ShowMsg(Messages.Confirmation, error, MsgInfo);
  return false;
}

bool TDocument::ChangeModel(int bandCode, const TChooseFile &choose) {
  if (Modified && ShowMsg(Messages.Confirmation, Messages.ClearData, MsgQuestion) != MsgYes) return false;
  if (!AskSaveChanges(choose)) return false;
  SelectModel(bandCode, true);
  New();
  return true;
}
