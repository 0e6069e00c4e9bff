#pragma once
// A fleet run: one programming written into a row of radios on one port, one radio at a time.
// For each radio it reads what it needs (the whole radio when backups are kept, else only the
// identity), refuses another model's radio unless forced, backs the radio up, writes a copy of
// the programming with the radio's serial number, reads the radio back and compares, and logs
// one outcome. The user's document is never changed: each radio gets a copy of its own.
//
// The run is synchronous, one radio per ProgramRadio; the line's transfers run their own event
// loops, so a window stays painted. It never shows a message: its questions go to callbacks.
#include "core/AppImage.h"
#include "core/Compare.h"
#include "core/Document.h"
#include "core/Fleet.h"
#include "link/LinkEngine.h"
#include "link/TransferTask.h"
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Where a radio of the run stands.
enum class TFleetStep { Reading, Writing, Verifying };

// What the run needs of the line: one transfer at a time to the radio now on the cable. A read's
// RadioBytes are the radio's 368 bytes in wire order, blocks not read 0xFF.
class TFleetLink {
public:
  virtual ~TFleetLink() = default;
  // Reads these blocks (wire addresses); none: the whole radio.
  virtual TTransferOutcome Read(const QList<int> &blocks) = 0;
  // Writes the document's image, stamping it there; force: a radio of the other model of the
  // catalogue is written without a question.
  virtual TTransferOutcome Write(TDocument &document, bool force) = 0;
  // Stops the transfer under way after the frame in flight.
  virtual void Interrupt() = 0;
  // Blocks done of the transfer under way.
  std::function<void(int blocks)> Progress;
};

enum class TFleetOutcome {
  Programmed,     // written and verified
  PortError,      // the port could not be opened
  NoAnswer,       // the radio did not answer
  ModelRefused,   // not a model of the catalogue, or the other model without force
  Broken,         // the transfer broke off
  Interrupted,    // stopped on request
  VerifyFailed,   // the read-back differs from what was written, or could not be made
  BackupFailed,   // the backup could not be saved: nothing written
  SerialRefused,  // numbering has run out of digits: nothing written
  Skipped,        // the radio just programmed answered again and is left as it is
};

struct TFleetResult {
  int Radio = 0;                 // its number in the run, from 1
  TFleetOutcome Outcome = TFleetOutcome::Broken;
  QString Where, Model, SerialBefore, SerialAfter, BackupPath, Fingerprint;
  QString Text;                  // the outcome in words, with what the radio now holds after a failure
  QStringList Differences;       // a verify's differing blocks
  double Seconds = 0;
  QString LogError;              // the log could not be written (the radio's outcome stands)
  bool Ok() const { return Outcome == TFleetOutcome::Programmed; }
  bool Failed() const { return !Ok() && Outcome != TFleetOutcome::Skipped; }
};

struct TFleetOptions {
  TFleetSerialMode SerialMode = TFleetSerialMode::Keep;
  QString FirstSerial;   // Number: the first radio's serial number
  QString BackupDir;     // empty: no backups, and only the identity is read before a write
  QString LogPath;       // empty: no log
  QString FileName;      // the programming's data file, for the log
  QString Port;          // the port as the log names it
  bool Force = false;    // write a radio of the other model of the catalogue without asking
};

// The blocks a quick read takes: the identification is always read; the serial number (two
// blocks) and the write time tell a radio apart from the one just programmed.
QList<int> FleetIdentityBlocks();

class TFleetRun {
public:
  // programming: the document written into every radio; it is copied, never changed.
  TFleetRun(TFleetLink &link, const TDocument &programming, const TFleetOptions &options);

  // Checks the options before the first radio: a first serial number that counts up, a backup
  // folder and a log that can be written. Empty when fine, else why not.
  QString Check() const;

  // Programs the radio now on the cable and returns its outcome (also logged).
  TFleetResult ProgramRadio();
  // Stops the radio under way after the frame in flight; its outcome is Interrupted.
  void Interrupt();

  int Done() const { return FDone; }        // radios programmed and verified
  int Failed() const { return FFailed; }    // radios that failed
  int Radios() const { return FRadio; }     // radios numbered so far

  // A radio of the other model of the catalogue: write it anyway? (radio's code, details) No
  // callback: declined, unless the options force it.
  std::function<bool(const QString &radioModelCode, const QString &details)> ForceQuestion;
  // The radio on the cable holds the serial number and the programming just written: program
  // it again? (serial number) No callback: it is skipped.
  std::function<bool(const QString &serial)> SameRadioQuestion;
  // Where the radio under way stands.
  std::function<void(TFleetStep step, int blocks)> Progress;

private:
  TFleetResult Finish(TFleetResult result);   // counted and logged
  TFleetResult Fail(TFleetResult result, const TTransferOutcome &transfer, bool writing);

  TFleetLink &Link;
  const TDocument &Programming;
  TFleetOptions Options;
  int FRadio = 0, FDone = 0, FFailed = 0;
  int NextNumber = 0;            // the count of serial numbers given out
  QByteArray LastSent;           // the bytes written into the last radio
  bool Stop = false;
  QElapsedTimer RadioClock;     // from the radio's start to its outcome
};

