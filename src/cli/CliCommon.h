#pragma once
// Shared pieces of the command-line tool.
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// Exit statuses: each failure class has its own.
enum TExitCode {
  ExitOk = 0,
  ExitUsage = 1,        // unknown command, missing or bad argument
  ExitFile = 2,         // a file cannot be read, written, or is refused
  ExitPort = 3,         // the serial port cannot be opened
  ExitNoAnswer = 4,     // the radio does not answer
  ExitModel = 5,        // the radio's model is refused
  ExitBroken = 6,       // the transfer broke off
  ExitVerify = 7,       // write --verify: what was read back differs, or could not be read back
};
// diff: the two sides differ. The same number as ExitUsage (as diff(1) has it, 1 means
// "different"); a bad command line is told apart by its message on standard error.
constexpr int ExitDifferent = 1;

class TDocument;
class TSignalWatch;

// The signals that stop a transfer in order (the link commands); null for the other commands.
extern TSignalWatch *LinkSignals;
// The signal caught so far (0: none), and the exit status it gives: 128 + its number.
int CaughtSignal();
int SignalStatus();

// Prints "zl6405s-cli: text" on standard error and returns code.
int Fail(int code, const QString &text);
void Out(const QString &text);   // one line on standard output

// A command's arguments, taken by Qt's parser.
class TCommandArgs {
public:
  // Empty when the arguments pass, else the complaint (one line): an option the command does
  // not take, a value missing or given twice.
  QString Parse(const QString &command, const QList<QCommandLineOption> &options, const QStringList &args);
  // An option by name without its dashes ("o", "port"): its value, empty when absent.
  QString Value(const QString &name) const { return Parser.value(name); }
  QStringList Values(const QString &name) const { return Parser.values(name); }
  bool IsSet(const QString &name) const { return Parser.isSet(name); }
  QStringList Positional() const { return Parser.positionalArguments(); }
  // The positional arguments and the values of one option, in the order given (diff's sides).
  struct TItem {
    bool IsOption;
    QString Value;
  };
  QList<TItem> InOrder(const QString &option) const;

private:
  QCommandLineParser Parser;
  QList<QCommandLineOption> Options;
  QStringList Given;
};
// An output must never replace one of the command's inputs (export a.dat -o a.dat would turn
// the data file into CSV text): true when output names the same file as an input, through
// symbolic or hard links as well; then the refusal is printed and the caller exits ExitFile.
bool OutputIsInput(const QString &output, const QStringList &inputs);
// Opens a data file into document; empty when it opened, else why not, naming the file.
QString OpenDataFileOrReason(TDocument &document, const QString &path);
// The port used when none is given: the one the desktop program would use after its start-up
// check, which may replace a stored port that is missing.
QString DefaultPort();

int CmdNew(const TCommandArgs &args);
int CmdInfo(const TCommandArgs &args);
int CmdPorts(const TCommandArgs &args);
int CmdRead(const TCommandArgs &args);
int CmdWrite(const TCommandArgs &args);
int CmdExport(const TCommandArgs &args);
int CmdImport(const TCommandArgs &args);
int CmdDiff(const TCommandArgs &args);
int CmdFleet(const TCommandArgs &args);
// A full read of the radio on port (empty and not given: the default port) into document;
// nothing is written to the radio. ExitOk, or the failure's status with its message printed.
int ReadRadioInto(const QString &port, bool portGiven, TDocument &document, QString *where);
