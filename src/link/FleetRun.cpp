/*
 * Programs radios one after another from one programming document through a TFleetLink. For each
 * radio, ProgramRadio reads the identity blocks (or the whole memory when backups are on), checks
 * the model and skips the radio just programmed. It then gives a copy of the programming its
 * serial number, saves the backup, writes, and reads everything back to compare block by block.
 * Every ending except the skip passes through Finish, which counts it and appends a log row; Fail
 * maps a failed transfer to a fleet outcome. Interrupt sets Stop and interrupts the link's current
 * transfer.
 */
#include "link/FleetRun.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/SafeWrite.h"
#include "link/LinkProtocol.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {
// Image offsets become wire addresses, 352 to 336 and 368 to 352, which index the radio bytes that
// are read and sent.
constexpr int SerialAddr = Layout::WireAddress(Layout::Serial);
constexpr int StampAddr = Layout::WireAddress(Layout::WriteTime);

// Returns the catalogue's model name, or the bare code when the catalogue does not know it.
QString ModelName(const QString &code) {
  const TMacType *model = ModelCatalogue.FindByCode(code);
  return model ? model->Name : code;
}
}

QList<int> FleetIdentityBlocks() {
  QList<int> blocks;
  // Lists one block start for each BlockSize step across the 16 serial bytes. It then adds the
  // block that holds the write time's first byte, its address rounded down to a block boundary.
  for (int a = SerialAddr; a < SerialAddr + Layout::SerialWidth; a += Frame::BlockSize) blocks << a;
  blocks << StampAddr - StampAddr % Frame::BlockSize;
  return blocks;
}

TFleetRun::TFleetRun(TFleetLink &link, const TDocument &programming, const TFleetOptions &options)
    : Link(link), Programming(programming), Options(options) {}

QString TFleetRun::Check() const {
  QString error;
  // Passing 0 as the offset with a null output only tests whether the first serial number can be
  // numbered at all.
  if (Options.SerialMode == TFleetSerialMode::Number && !NumberedSerial(Options.FirstSerial, 0, nullptr, &error)) return error;
  if (!Options.BackupDir.isEmpty() && (!QDir().mkpath(Options.BackupDir) || !QFileInfo(Options.BackupDir).isDir()))
    return LangText("BackupFolderError", "Cannot make the folder \"%1\"").arg(Options.BackupDir);
  if (!Options.LogPath.isEmpty() && !CheckFleetLog(Options.LogPath, &error)) return error;
  return QString();
}

void TFleetRun::Interrupt() {
  Stop = true;
  Link.Interrupt();
}

TFleetResult TFleetRun::ProgramRadio() {
  // RadioClock times this radio alone; Finish and the skip path read it for Seconds.
  RadioClock.start();
  TFleetResult r;
  // The radio is numbered before anything can fail, so failed radios get a number too; only the
  // skip path takes the number back.
  r.Radio = ++FRadio;
  // Clears a Stop left from an earlier radio, so only an Interrupt during this radio stops it.
  Stop = false;
  TFleetStep step = TFleetStep::Reading;
  // step is captured by reference, so each block report names the step current at that moment.
  Link.Progress = [this, &step](int blocks) {
    if (Progress) Progress(step, blocks);
  };
  if (Progress) Progress(step, 0);

  // (a) What the radio holds: all of it for a backup, else what tells radios apart.
  const bool backup = !Options.BackupDir.isEmpty();
  // Only a full read holds every byte a backup needs; without backups, just the serial number and
  // the write time are read, which the checks below use.
  const TTransferOutcome read = Link.Read(backup ? QList<int>() : FleetIdentityBlocks());
  r.Where = read.Where;
  if (read.Result != TLinkOutcome::Completed) return Fail(r, read, false);
  r.Model = ModelName(read.RadioModelCode);
  const QByteArray radioSerial = read.RadioBytes.mid(SerialAddr, Layout::SerialWidth);
  r.SerialBefore = SerialText(radioSerial);

  // (b) Another model's radio, as a write refuses it.
  bool force = false;
  const TDataModel data = DataModelOf(Programming);
  // Same goes on. Related goes on only when Options.Force or ForceQuestion agree, and force is
  // then passed to the write. Rejected ends here with nothing written.
  switch (CheckModel(read.RadioModelCode, data)) {
  case TModelCheck::Same:
    break;
  case TModelCheck::Related:
    force = Options.Force || (ForceQuestion && ForceQuestion(read.RadioModelCode, ForceWriteDetails(read.RadioModelCode, data)));
    if (!force) {
      r.Outcome = TFleetOutcome::ModelRefused;
      r.Text = LangText("FleetDeclined", "The radio is a %1, the programming is for a %2: nothing written.")
                   .arg(r.Model, data.ModelName);
      return Finish(r);
    }
    break;
  case TModelCheck::Rejected:
    r.Outcome = TFleetOutcome::ModelRefused;
    r.Text = LangText("FleetModelRefused", "The radio reports model \"%1\", which is refused: nothing written.")
                 .arg(read.RadioModelCode);
    return Finish(r);
  }

  // The radio just programmed answers again (the same serial number and write time): never
  // programmed twice by accident.
  if (!LastSent.isEmpty() && radioSerial == LastSent.mid(SerialAddr, Layout::SerialWidth) &&
      read.RadioBytes.mid(StampAddr, Layout::WriteTimeSize) == LastSent.mid(StampAddr, Layout::WriteTimeSize) &&
      !(SameRadioQuestion && SameRadioQuestion(r.SerialBefore))) {
    // FRadio steps back so the next radio gets this number again; returning here bypasses Finish,
    // so a skip is neither counted nor logged.
    --FRadio;   // not a radio of the run
    r.Radio = 0;
    r.Outcome = TFleetOutcome::Skipped;
    r.SerialAfter = r.SerialBefore;
    r.Text = LangText("FleetSkipped", "This is the radio just programmed: it is left as it is.");
    r.Seconds = RadioClock.elapsed() / 1000.0;
    return r;
  }
  // This is the last point where an interrupt leaves the radio untouched; after it a backup may be
  // saved and the write begins.
  if (Stop) {
    r.Outcome = TFleetOutcome::Interrupted;
    r.Text = InterruptedText(false, 0, 0);
    return Finish(r);
  }

  // The copy this radio gets, with its serial number.
  TDocument copy;
  // Assigns only the TSelection part; the image and file name follow below. Programming is const,
  // so the write sends and stamps this copy.
  static_cast<TSelection &>(copy) = Programming;   // the programming's model and band travel with it
  copy.Image = Programming.Image;
  copy.FileName = Programming.FileName;
  switch (Options.SerialMode) {
  case TFleetSerialMode::Keep:
    // Keep puts the radio's own serial number, from the read, into the copy, so writing leaves it
    // unchanged.
    copy.Image.SetBytes(Layout::Serial, radioSerial);
    break;
  case TFleetSerialMode::Number: {
    QString serial, error;
    // NextNumber counts the numbers already used up; a refusal here leaves it unchanged for the
    // next radio.
    if (!NumberedSerial(Options.FirstSerial, NextNumber, &serial, &error)) {
      r.Outcome = TFleetOutcome::SerialRefused;
      r.Text = error + QLatin1Char(' ') + LangText("FleetNothingWritten", "Nothing written.");
      return Finish(r);
    }
    copy.Image.SetText(Layout::Serial, Layout::SerialWidth, serial);
    break;
  }
  // File keeps the serial number the programming's image holds, the same on every radio.
  case TFleetSerialMode::File:
    break;
  }

  // Backups by radio: saved before anything is sent; without a backup, no write.
  if (backup) {
    TDocument before;
    // The backup is built from the full read; a failed save ends this radio before any byte is
    // sent.
    before.ApplyRead(read.RadioBytes);
    QString error;
    r.BackupPath = SaveBackup(Options.BackupDir, before, &error);
    if (r.BackupPath.isEmpty()) {
      r.Outcome = TFleetOutcome::BackupFailed;
      r.Text = LangText("FleetBackupFailed", "No backup: %1. Nothing written.").arg(error);
      return Finish(r);
    }
  }

  // (c) The programming.
  step = TFleetStep::Writing;
  if (Progress) Progress(step, 0);
  const TTransferOutcome write = Link.Write(copy, force);
  // Advanced even when the write then fails, so a partly written radio never shares its number
  // with the next one.
  if (write.BlocksSent > 0 && Options.SerialMode == TFleetSerialMode::Number) ++NextNumber;   // the number may be in the radio now
  if (write.Result != TLinkOutcome::Completed) return Fail(r, write, true);
  // Only a completed write is remembered, for the same-radio check on the next radio.
  LastSent = write.SentBytes;
  r.SerialAfter = SerialText(write.SentBytes.mid(SerialAddr, Layout::SerialWidth));
  // The fingerprint is taken from the bytes actually sent, which include the serial number and the
  // stamp the write made.
  r.Fingerprint = Fingerprint(write.SentBytes);

  // (d) Read back and compare, after the read's normalisation.
  step = TFleetStep::Verifying;
  if (Progress) Progress(step, 0);
  // An empty block list asks for the whole memory.
  const TTransferOutcome check = Link.Read(QList<int>());
  if (check.Result != TLinkOutcome::Completed) {
    // An interrupt during the read-back is reported as Interrupted; any other failure is
    // VerifyFailed, because the radio may already hold the new programming.
    r.Outcome = check.Result == TLinkOutcome::Interrupted ? TFleetOutcome::Interrupted : TFleetOutcome::VerifyFailed;
    r.Text = LangText("FleetVerifyUnread", "Written, but reading it back failed: the radio holds the new programming, not verified.");
    return Finish(r);
  }
  // Returns an empty list when every block read back equals what was sent.
  const std::vector<TBlockDifference> differences = CompareBlocks(write.SentBytes, check.RadioBytes);
  if (!differences.empty()) {
    for (const TBlockDifference &d : differences) r.Differences << BlockDifferenceText(d);
    r.Outcome = TFleetOutcome::VerifyFailed;
    r.Text = LangText("FleetVerifyDiffers", "Verify failed: %1 of %2 blocks read back differ from what was written.")
                 .arg(differences.size())
                 .arg(Frame::BlockCount);
    return Finish(r);
  }
  r.Outcome = TFleetOutcome::Programmed;
  r.Text = LangText("FleetProgrammed", "Programmed and verified.");
  return Finish(r);
}

TFleetResult TFleetRun::Fail(TFleetResult r, const TTransferOutcome &t, bool writing) {
  // writing picks the texts that tell how far a write got, from the blocks accepted and sent.
  switch (t.Result) {
  case TLinkOutcome::PortError:
    r.Outcome = TFleetOutcome::PortError;
    // The port details are flattened to one line with single spaces.
    r.Text = LangText("FleetPortError", "The port cannot be opened: %1").arg(QString(t.PortDetails).replace('\n', ' ').simplified());
    break;
  case TLinkOutcome::NoAnswer:
    r.Outcome = TFleetOutcome::NoAnswer;
    r.Text = LangText("FleetNoAnswer", "The radio does not answer: nothing written.");
    break;
  case TLinkOutcome::ModelRefused:
  case TLinkOutcome::Declined:
    r.Outcome = TFleetOutcome::ModelRefused;
    r.Text = LangText("FleetModelRefused", "The radio reports model \"%1\", which is refused: nothing written.").arg(t.RadioModelCode);
    break;
  case TLinkOutcome::Interrupted:
    r.Outcome = TFleetOutcome::Interrupted;
    r.Text = InterruptedText(writing, t.BlocksAccepted, t.BlocksSent);
    break;
  // Any other link result counts as Broken.
  default:
    r.Outcome = TFleetOutcome::Broken;
    r.Text = writing ? LangText("FleetWriteBroken", "The write broke off. %1").arg(BrokenWriteText(t.BlocksAccepted, t.BlocksSent))
                     : LangText("FleetReadBroken", "The read broke off: nothing written.");
    break;
  }
  return Finish(r);
}

TFleetResult TFleetRun::Finish(TFleetResult r) {
  r.Seconds = RadioClock.elapsed() / 1000.0;
  // r.Ok() decides which counter grows.
  if (r.Ok()) ++FDone;
  else ++FFailed;
  if (!Options.LogPath.isEmpty()) {
    TFleetLogRow row;
    row.Time = Now();
    row.Radio = r.Radio;
    // The configured port name wins; without one, the place the link reported is used.
    row.Port = Options.Port.isEmpty() ? r.Where : Options.Port;
    row.Model = r.Model;
    row.SerialBefore = r.SerialBefore;
    row.SerialAfter = r.SerialAfter;
    row.File = Options.FileName;
    row.Fingerprint = r.Fingerprint;
    row.BackupPath = r.BackupPath;
    row.Outcome = r.Text;
    row.Seconds = r.Seconds;
    // A log that cannot be written leaves the outcome as it is; the error comes back in LogError.
    AppendFleetLog(Options.LogPath, row, &r.LogError);
  }
  return r;
}
