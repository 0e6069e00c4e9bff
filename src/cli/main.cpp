// zl6405s-cli: the programming software without windows, for scripts and dealers.
#include "cli/CliCommon.h"
#include "core/AllClass.h"
#include "core/AppPaths.h"
#include "core/Maindb.h"
#include "core/SafeFile.h"
#include "core/SignalWatch.h"
#include "link/LinkLog.h"
#include "link/PortList.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct TCommand {
  const char *Name;
  int (*Run)(const TCommandArgs &);
  bool Link;             // may open the serial port: a signal stops the transfer in order
  const char *Options;   // the options it takes; "=" marks one that needs a value
  const char *Usage;
  const char *Help;
};

const TCommand Commands[] = {
    {"new", CmdNew, false, "--model= --band= -o=", "new [--model UHF|VHF] [--band BAND] -o FILE",
     "Save a blank image for a model (default UHF) and band (default: the model's own) as a data file."},
    {"info", CmdInfo, false, "", "info FILE",
     "Show a data file: model, band, serial number, write time, the 16 channels and every function setting."},
    {"ports", CmdPorts, false, "--set=", "ports [--set COMn=DEVICE]",
     "List the serial ports: name, present or absent, device; the selected one is marked. --set names the\n"
     "      device of a port in SysInfo.Ini (section [Ports]; an empty DEVICE leaves the port without one)."},
    {"read", CmdRead, true, "--port= -o=", "read [--port NAME|DEVICE] -o FILE",
     "Read the radio and save what it holds as a data file. --port takes a port name (COM1) or a device\n"
     "      path (/dev/ttyUSB0); without it, the port the desktop program would select."},
    {"write", CmdWrite, true, "--port= --force --backup= --verify", "write [--port NAME|DEVICE] [--force] [--backup DIR] [--verify] FILE",
     "Write a data file into the radio. A radio of the other catalogue model is written only with --force.\n"
     "      --backup first reads the radio and saves it in DIR (made when missing) as a new file\n"
     "      MODEL-SERIAL-YYYYMMDD-HHMMSS.dat; when that read or save fails, nothing is written. --verify reads\n"
     "      the radio back after the write and compares it, block by block, with what was sent; a difference,\n"
     "      or a read-back that fails, exits with 7."},
    {"fleet", CmdFleet, true, "--port= --count= --keep-serial --serial= --backup= --log= --force",
     "fleet FILE.dat [--port P] [--count N] [--keep-serial | --serial FIRST] [--backup DIR] [--log LOG.csv] [--force]",
     "Write one data file into a row of radios, one after the other on one port. Before each radio it asks\n"
     "      on standard error to connect it and press Enter; the end of input (or --count N radios) ends the run.\n"
     "      Each radio is read, written and read back to verify, and gets one line: number, serial number\n"
     "      before → after, outcome, seconds. --keep-serial keeps each radio's serial number, --serial FIRST\n"
     "      numbers the radios from FIRST (its trailing digits count up, keeping their width); without either,\n"
     "      every radio gets the file's. --backup saves each radio in DIR before it is written (named as by\n"
     "      write --backup); --log adds a CSV row per radio to LOG.csv. A radio that fails does not end the\n"
     "      run; the exit status is that of the first failure (0: every radio programmed and verified)."},
    {"diff", CmdDiff, true, "--port=", "diff (FILE | --port NAME|DEVICE) (FILE | --port NAME|DEVICE)",
     "Show the differences between two data files, or a data file and the radio (read in full, nothing\n"
     "      written), field by field; the write time does not count. Exit 0: the same, 1: different."},
    {"export", CmdExport, false, "-o=", "export FILE.dat -o LIST.csv|-",
     "Save the channels of a data file as a CSV channel list (one row a channel, for a spreadsheet);\n"
     "      -o - writes the list to standard output."},
    {"import", CmdImport, false, "--into= -o= --replace --skip-invalid",
     "import LIST.csv --into FILE.dat [-o OUT.dat] [--replace] [--skip-invalid]",
     "Store a CSV channel list into the channels of a data file (settings and identity stay) and save it to\n"
     "      OUT.dat (default: FILE.dat). Every row is checked first; with a refused row nothing is saved unless\n"
     "      --skip-invalid. --replace clears the channels the list does not name."},
};

// A command's options from the table, "=" marking one that needs a value; a command that opens
// the port also takes --log-link.
QList<QCommandLineOption> CommandOptions(const TCommand &command) {
  QStringList specs = QString::fromLatin1(command.Options).split(' ', Qt::SkipEmptyParts);
  if (command.Link) specs << QStringLiteral("--log-link=");
  QList<QCommandLineOption> options;
  for (const QString &spec : specs) {
    const bool value = spec.endsWith('=');
    QString name = value ? spec.chopped(1) : spec;
    while (name.startsWith('-')) name.remove(0, 1);
    options << (value ? QCommandLineOption(name, QString(), QStringLiteral("VALUE")) : QCommandLineOption(name));
  }
  return options;
}

bool IsOption(const QString &a) { return a.size() > 1 && a.startsWith('-'); }

// The option a token names, without its dashes and value: "port" of "--port=COM1".
QString BareName(const QString &token) {
  QString name = token.section('=', 0, 0);
  while (name.startsWith('-')) name.remove(0, 1);
  return name;
}

const QCommandLineOption *FindOption(const QList<QCommandLineOption> &options, const QString &token) {
  const QString name = BareName(token);
  for (const QCommandLineOption &o : options)
    if (o.names().contains(name)) return &o;
  return nullptr;
}

bool TakesValue(const QList<QCommandLineOption> &options, const QString &token) {
  const QCommandLineOption *o = FindOption(options, token);
  return o && !o->valueName().isEmpty();
}
}

// The parser has taken the arguments; the complaints are the tool's own, one line each.
QString TCommandArgs::Parse(const QString &command, const QList<QCommandLineOption> &options, const QStringList &args) {
  Options = options;
  Given = args;
  // "-model" is read as "--model", so a single-dash word is never split into letters.
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  Parser.addOptions(options);
  if (!Parser.parse(QStringList{command} + args)) {
    const QStringList unknown = Parser.unknownOptionNames();
    for (const QString &a : args) {
      if (a == QLatin1String("--")) break;
      if (!IsOption(a)) continue;
      // A flag given a value ("--force=yes") is no option of the command either.
      const bool flagWithValue = a.contains('=') && FindOption(options, a) && !TakesValue(options, a);
      if (unknown.contains(BareName(a)) || flagWithValue)
        return QStringLiteral("%1 has no option \"%2\"; see zl6405s-cli --help").arg(command, a);
    }
    // What is left: an option that needs a value came last, without it.
    return QStringLiteral("option %1 needs a value; see zl6405s-cli --help").arg(args.last().section('=', 0, 0));
  }
  // "new -o" with nothing after it must not save a file named "-o", nor "-o --model" one named
  // "--model".
  for (int i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--")) break;
    if (!IsOption(args[i]) || args[i].contains('=') || !TakesValue(options, args[i])) continue;
    if (IsOption(args[i + 1]))
      return QStringLiteral("option %1 needs a value, not the option \"%2\"").arg(args[i], args[i + 1]);
    ++i;
  }
  // A value given twice would quietly lose one of them; diff's two sides may both be ports.
  for (const QCommandLineOption &o : options) {
    const QString name = o.names().first();
    if (o.valueName().isEmpty() || Parser.values(o).size() < 2) continue;
    if (command == QLatin1String("diff") && name == QLatin1String("port")) continue;
    return QStringLiteral("option %1%2 is given more than once; see zl6405s-cli --help")
        .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
  }
  return QString();
}

QList<TCommandArgs::TItem> TCommandArgs::InOrder(const QString &option) const {
  QList<TItem> items;
  bool optionsEnd = false;
  for (int i = 0; i < Given.size(); ++i) {
    const QString &a = Given[i];
    if (!optionsEnd && a == QLatin1String("--")) {
      optionsEnd = true;
    } else if (optionsEnd || !IsOption(a)) {
      items.push_back({false, a});
    } else {
      const bool value = TakesValue(Options, a);
      const bool joined = a.contains('=');
      const QString v = !value ? QString() : joined ? a.section('=', 1) : Given.value(++i);
      if (BareName(a) == option) items.push_back({true, v});
    }
  }
  return items;
}

namespace {
constexpr const char *UsageLine = "Usage: zl6405s-cli [OPTIONS] COMMAND [ARGUMENTS]";

// Without a command: how to give one, on standard error, so that a script's output stays clean.
int PrintUsage() {
  QString text = QLatin1String(UsageLine) + QStringLiteral("\n\nCommands:\n");
  for (const auto &c : Commands) text += QStringLiteral("  %1\n").arg(QLatin1String(c.Usage));
  text += QStringLiteral("\nzl6405s-cli --help shows what each command does and the exit statuses.\n");
  std::fputs(text.toLocal8Bit().constData(), stderr);
  return ExitUsage;
}

void PrintHelp() {
  Out(QLatin1String(UsageLine) + QStringLiteral("\n\nProgramming software for the ZL-6405s radios, "
                     "without windows.\n\nOptions:\n"
                     "  -h, --help\n      Show this help and exit.\n"
                     "  --version\n      Show the version and exit.\n"
                     "  --log-link FILE\n"
                     "      With read, write and diff, before or after the command: add what goes over the line to\n"
                     "      FILE (made when missing): every frame sent and received in hex, with its time in ms since\n"
                     "      the transfer began and the transfer's phase, then the outcome. The same lines go to\n"
                     "      standard error with QT_LOGGING_RULES=zl6405s.link.debug=true.\n\n"
                     "Commands:"));
  for (const auto &c : Commands) Out(QStringLiteral("  %1\n      %2").arg(c.Usage, c.Help));
  Out(QStringLiteral("\nExit status:\n  0 success, 1 bad command line, 2 file not readable, not writable or refused,\n"
                     "  3 serial port cannot be opened, 4 radio does not answer, 5 radio model refused,\n"
                     "  6 transfer broken off, 7 write --verify found a difference or could not read back.\n"
                     "  130, 143, 129: read, write or diff stopped by Ctrl+C, SIGTERM or a closed terminal; a\n"
                     "  transfer under way ends after the block in flight, the radio leaves programming mode,\n"
                     "  the port is closed, and what the radio now holds is printed.\n"
                     "  diff exits 1 when the two differ. Nothing is written when a command fails.\n"));
  Out(FilesHelp());
}
}

TSignalWatch *LinkSignals = nullptr;

QString DefaultPort() {
  AppState.ComPort = CheckedComPort(AppState.ComPort);
  return AppState.ComPort;
}

int CaughtSignal() { return LinkSignals ? LinkSignals->Signal() : 0; }

int SignalStatus() { return TSignalWatch::ExitStatus(CaughtSignal()); }

int Fail(int code, const QString &text) {
  std::fprintf(stderr, "zl6405s-cli: %s\n", qPrintable(text));
  return code;
}

void Out(const QString &text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fputc('\n', stdout);
}

bool OutputIsInput(const QString &output, const QStringList &inputs) {
  for (const QString &input : inputs) {
    if (!SameFile(output, input)) continue;
    Fail(ExitFile, QStringLiteral("Cannot save \"%1\": it is the input \"%2\", which is left as it is").arg(output, input));
    return true;
  }
  return false;
}

namespace {
// A closed standard output or error would be taken by the next file opened, and lines printed
// would land in it: such a descriptor is held by /dev/null, read-only for output so that a
// write to it still fails and is reported.
void HoldClosedStandardFiles() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

// Output that never arrived (a full disk, a closed pipe or descriptor) is a failure, not a
// success: exit 2 with a message, unless the command already failed with its own status.
int CheckStandardOutput(int code) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int why = errno;
  if (flushed && !std::ferror(stdout)) return code;
  const QString reason = why != 0 ? QString::fromLocal8Bit(std::strerror(why)) : QStringLiteral("write error");
  std::fprintf(stderr, "zl6405s-cli: cannot write to standard output: %s\n", qPrintable(reason));
  return code >= ExitFile ? code : int(ExitFile);
}

// The option that names the link log: before the command or among its options.
constexpr const char *LogLinkName = "log-link";

// Opens the link log for a command that opens the port; false after its refusal is printed.
bool OpenLinkLog(const QString &path, const TCommandArgs &args, int *status) {
  // Lines are added to the file: a data file named by mistake would be spoilt.
  if (OutputIsInput(path, args.Positional())) {
    *status = ExitFile;
    return false;
  }
  QString error;
  if (ProgramLinkLog().SetFile(path, &error)) return true;
  *status = Fail(ExitFile, error);
  return false;
}

int Run(const QStringList &arguments) {
  // The tool's own options come before the command; everything after it is the command's.
  QCommandLineParser global;
  global.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringLiteral("version"));
  const QCommandLineOption logLink(QLatin1String(LogLinkName), QString(), QStringLiteral("FILE"));
  global.addOptions({help, version, logLink});
  if (arguments.size() < 2) return PrintUsage();
  if (!global.parse(arguments)) {
    // Before the command, an option the tool does not know is taken for a misspelt command.
    const QStringList given = arguments.mid(1);
    for (int i = 0; i < given.size() && IsOption(given[i]); ++i) {
      const QString &a = given[i];
      const bool isLog = BareName(a) == QLatin1String(LogLinkName);
      if (!global.unknownOptionNames().contains(BareName(a)) && (isLog || !a.contains('='))) {
        if (isLog && !a.contains('=')) ++i;   // its value
        continue;
      }
      return Fail(ExitUsage, QStringLiteral("unknown command \"%1\"; see zl6405s-cli --help").arg(a));
    }
    return Fail(ExitUsage, QStringLiteral("option --log-link needs a value; see zl6405s-cli --help"));
  }
  QStringList args = global.positionalArguments();
  if (global.isSet(help) || args.value(0) == QLatin1String("help")) {
    PrintHelp();
    return ExitOk;
  }
  if (global.isSet(version)) {
    Out(QStringLiteral("zl6405s-cli %1").arg(QStringLiteral(ZL_VERSION)));
    return ExitOk;
  }
  if (args.isEmpty()) {
    Fail(ExitUsage, QStringLiteral("no command"));
    return PrintUsage();
  }
  DataModuleCreate();
  StartWithBlankImage();
  const QString name = args.takeFirst();
  for (const auto &c : Commands) {
    if (name != QLatin1String(c.Name)) continue;
    if (global.isSet(logLink) && !c.Link)
      return Fail(ExitUsage, QStringLiteral("%1 has no option \"--log-link\"; see zl6405s-cli --help").arg(name));
    TCommandArgs commandArgs;
    const QString complaint = commandArgs.Parse(name, CommandOptions(c), args);
    if (!complaint.isEmpty()) return Fail(ExitUsage, complaint);
    if (c.Link) {
      const QStringList logs = global.values(logLink) + commandArgs.Values(QLatin1String(LogLinkName));
      if (logs.size() > 1)
        return Fail(ExitUsage, QStringLiteral("option --log-link is given more than once; see zl6405s-cli --help"));
      if (logs.size() == 1 && logs.first().isEmpty()) return Fail(ExitUsage, QStringLiteral("--log-link needs a file name"));
      int status = ExitOk;
      if (logs.size() == 1 && !OpenLinkLog(logs.first(), commandArgs, &status)) return status;
    }
    // Ctrl+C, SIGTERM or a closed terminal during a transfer: the radio is taken out of
    // programming mode and the port closed, so that exclusive mode does not outlast the tool.
    std::unique_ptr<TSignalWatch> watch;
    if (c.Link) watch.reset(new TSignalWatch({SIGINT, SIGTERM, SIGHUP}));
    LinkSignals = watch.get();
    int status = c.Run(commandArgs);
    if (CaughtSignal()) status = SignalStatus();   // whatever was done, the run was cut short
    LinkSignals = nullptr;
    return status;
  }
  return Fail(ExitUsage, QStringLiteral("unknown command \"%1\"; see zl6405s-cli --help").arg(name));
}
}

int main(int argc, char **argv) {
  HoldClosedStandardFiles();
  QCoreApplication app(argc, argv);
  return CheckStandardOutput(Run(app.arguments()));
}
