// zl6405s-virtual-radio: a ZL-6405s radio on a pseudo-terminal, for trying the program without
// hardware, for the end-to-end tests and for the benchmarks.
#include "RadioModel.h"
#include "image/MemoryImage.h"
#include "link/LinkProtocol.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {
volatile sig_atomic_t StopRequested = 0;
volatile sig_atomic_t SaveRequested = 0;
volatile sig_atomic_t NextRequested = 0;

void OnStop(int) { StopRequested = 1; }
void OnSave(int) { SaveRequested = 1; }
void OnNext(int) { NextRequested = 1; }

using TNanos = qint64;
TNanos NowNs() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return TNanos(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// One byte on a 2400-baud 8N2 line: start bit, 8 data bits, 2 stop bits.
constexpr TNanos ByteNs = TNanos(1000000000) * LineSettings::BitsPerByte / LineSettings::Baud;

struct TTimedByte {
  TNanos Due;
  char Byte;
};

int ParseNumberArg(const QString &text, bool *ok) {
  return text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(ok, 16) : text.toInt(ok, 0);
}

class TVirtualRadio {
public:
  TVirtualRadio(std::vector<TRadioModel> &row, bool paced, bool trickle, int turnaroundMs, bool verbose)
      : Row(row), Paced(paced), Trickle(trickle), TurnaroundNs(TNanos(turnaroundMs) * 1000000), Verbose(verbose) {}

  QString SavePath;
  int Master = -1;
  int KeyInput = -1;   // standard input, read for the key that swaps radios; -1: not read
  // The turnaround applies to replies FirstSlow to LastSlow of each session (1: the handshake's
  // acknowledgement); by default to every reply.
  int FirstSlow = 1, LastSlow = INT_MAX;

  // A row of radios saves each one to a file of its own: FILE.1, FILE.2, ...
  QString SaveFile(int index) const {
    return Row.size() > 1 ? QStringLiteral("%1.%2").arg(SavePath).arg(index + 1) : SavePath;
  }
  void Save() { SaveRadio(Current); }
  void SaveAll() {
    for (int i = 0; i < int(Row.size()); ++i) SaveRadio(i);
  }
  void SaveRadio(int index) {
    if (SavePath.isEmpty()) return;
    const QByteArray &memory = Row[size_t(index)].Memory;
    QFile f(SaveFile(index));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(memory) != memory.size())
      std::fprintf(stderr, "virtual radio: cannot save memory to %s\n", qPrintable(f.fileName()));
  }
  // The next radio of the row is on the cable (after the last, the first again); whatever the
  // line was doing is cut off, as when a cable is moved to another radio.
  void NextRadio() {
    Current = (Current + 1) % int(Row.size());
    Model = &Row[size_t(Current)];
    In.clear();
    Out.clear();
    Replies = 0;
    std::printf("radio %d %s\n", Current + 1, Row[size_t(Current)].Memory.mid(SerialOffset, Layout::SerialWidth).trimmed().constData());
    std::fflush(stdout);
  }
  bool Pulled() const { return Model->Pulled; }
  static constexpr int SerialOffset = Layout::WireAddress(Layout::Serial);

  // Serves the line until asked to stop or the cable is pulled.
  void Run() {
    while (!StopRequested && !Model->Pulled) {
      if (SaveRequested) {
        SaveRequested = 0;
        SaveAll();
      }
      if (NextRequested) {
        NextRequested = 0;
        NextRadio();
      }
      const TNanos now = NowNs();
      ProcessIncoming(now);
      SendDue(now);
      if (Model->Pulled) break;
      TNanos next = now + 100000000;   // look at the signal flags now and then
      if (!In.empty()) next = qMin(next, In.front().Due);
      if (!Out.empty()) next = qMin(next, Out.front().Due);
      const TNanos wait = qMax<TNanos>(0, next - NowNs());
      timespec ts {time_t(wait / 1000000000), long(wait % 1000000000)};
      pollfd p[2] = {{Master, POLLIN, 0}, {KeyInput, POLLIN, 0}};
      const int r = ppoll(p, KeyInput >= 0 ? 2 : 1, &ts, nullptr);
      if (r > 0 && (p[0].revents & POLLIN)) Receive();
      if (r > 0 && KeyInput >= 0 && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) ReadKeys();
    }
  }

private:
  // Every line on standard input ("n" and Enter, or Enter alone) puts the next radio on the line.
  void ReadKeys() {
    char buf[64];
    const ssize_t n = ::read(KeyInput, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
      KeyInput = -1;   // the end of input (or a terminal that is not ours): no more keys
      return;
    }
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == '\n') NextRadio();
  }

  void Receive() {
    char buf[256];
    const ssize_t n = ::read(Master, buf, sizeof buf);
    if (n <= 0) return;
    const TNanos now = NowNs();
    for (ssize_t i = 0; i < n; ++i) {
      // On a real line each byte arrives one byte time after the previous one has.
      TNanos due = now;
      if (Paced) {
        InLineFree = qMax(InLineFree, now) + ByteNs;
        due = InLineFree;
      }
      In.push_back({due, buf[i]});
    }
  }

  void ProcessIncoming(TNanos now) {
    while (!In.empty() && In.front().Due <= now && !Model->Pulled) {
      TRadioModel &radio = *Model;
      const TTimedByte b = In.front();
      In.pop_front();
      const int handshakes = radio.Handshakes;
      const QByteArray reply = radio.Feed(quint8(b.Byte));
      if (radio.Handshakes != handshakes) {
        Replies = 0;
        if (Verbose) std::fprintf(stderr, "virtual radio: handshake\n");
      }
      if (radio.SessionEnded) {
        radio.SessionEnded = false;
        if (Verbose)
          std::fprintf(stderr, "virtual radio: end (%d blocks read, %d written)\n", radio.BlocksRead,
                       radio.BlocksWritten);
        if (radio.BlocksWritten > 0) Save();
      }
      if (!reply.isEmpty()) ++Replies;
      TNanos due = b.Due + (Replies >= FirstSlow && Replies <= LastSlow ? TurnaroundNs : 0);
      for (const char c : reply) {
        if (Paced || Trickle) {
          // A byte is complete at the other end one byte time after it started.
          OutLineFree = qMax(OutLineFree, due) + ByteNs;
          Out.push_back({OutLineFree, c});
        } else {
          Out.push_back({due, c});
        }
      }
    }
  }

  void SendDue(TNanos now) {
    // Everything due now goes out in one write: the program sees it as one batch. Trickling,
    // one byte goes, and the next one byte time later however late this one went.
    QByteArray chunk;
    while (!Out.empty() && Out.front().Due <= now) {
      chunk.append(Out.front().Byte);
      Out.pop_front();
      if (Trickle) {
        if (!Out.empty()) Out.front().Due = qMax(Out.front().Due, now + ByteNs);
        break;
      }
    }
    qsizetype done = 0;
    while (done < chunk.size()) {
      const ssize_t n = ::write(Master, chunk.constData() + done, size_t(chunk.size() - done));
      if (n > 0) done += n;
      else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    }
  }

  std::vector<TRadioModel> &Row;
  int Current = 0;
  TRadioModel *Model = &Row[0];
  bool Paced;
  bool Trickle;   // reply bytes one at a time at line pace; the program's bytes taken at once
  TNanos TurnaroundNs;
  bool Verbose;
  std::deque<TTimedByte> In, Out;
  TNanos InLineFree = 0, OutLineFree = 0;
  int Replies = 0;   // in this session
};
}

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zl6405s-virtual-radio"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "A ZL-6405s radio on a pseudo-terminal. Prints the device path on the first line of standard\n"
      "output, then answers the programming protocol until it is stopped (SIGTERM, Ctrl+C).\n"
      "SIGUSR1 saves the memory (--save) at once.\n"
      "A row of radios (--radios, or --memory given more than once) stands for several radios on one\n"
      "cable: the first answers; SIGUSR2, or a line on standard input, puts the next one on the line\n"
      "(after the last, the first again) and prints \"radio K SERIAL\" on standard output."));
  parser.addHelpOption();
  const QList<QCommandLineOption> options = {
      {"link", "Also make PATH a symbolic link to the device.", "PATH"},
      {"memory", "Load the 368-byte radio memory from FILE (or a 448-byte data file); given again, the next "
                 "radio of a row.", "FILE"},
      {"save", "Save the 368-byte memory to FILE after every write, on SIGUSR1 and on exit (a row of radios: "
               "FILE.1, FILE.2, ...).", "FILE"},
      {"radios", "A row of N radios; those without a --memory get the default memory with serial numbers "
                 "ZL6405S00012345, ZL6405S00012346, ...", "N"},
      {"radio-models", "The model codes of the row's radios in turn, separated by commas (default: --model).",
       "CODES"},
      {"model", "Model code in the identification reply (default 6405; any 4 characters).", "CODE"},
      {"paced", "Pace the bytes in both directions like a real 2400-baud 8N2 line."},
      {"trickle", "Send every reply byte in a write of its own, one byte time (2400 baud 8N2) after the "
                  "one before, as a real line delivers them; the program's bytes are taken at once."},
      {"turnaround", "The radio's delay before each reply, in ms (default 0).", "MS"},
      {"turnaround-replies", "Delay only replies A to B of each session (1: the handshake's acknowledgement; "
                             "B left out: A alone).", "A[-B]"},
      {"silent", "Never answer."},
      {"stray-byte", "Send BYTE before the handshake acknowledgement (or see --stray-block).", "BYTE"},
      {"stray-block", "Send the stray byte before the data reply of block K (0 to 45) instead.", "K"},
      {"stray-sessions", "Send the stray byte in the first N sessions only (default: every session).", "N"},
      {"junk-headers", "Fill the 4 header bytes of every data reply with noise."},
      {"extra-bytes", "Send N bytes of noise after every reply.", "N"},
      {"stop-after", "Answer K block commands in each session, then fall silent.", "K"},
      {"stop-session", "Apply --stop-after from session N on (default 1), so earlier sessions complete.", "N"},
      {"ack", "Acknowledge with BYTE instead of 0x06 once identified (a block written then is refused).", "BYTE"},
      {"ack-from", "With --ack: acknowledge the first K blocks of each session with 0x06 (default 0).", "K"},
      {"pull-after", "Pull the cable after N bytes (both directions counted).", "N"},
      {"verbose", "Report sessions on standard error."},
  };
  parser.addOptions(options);
  parser.process(app);

  TRadioFaults faults;
  bool ok = true;
  const auto number = [&](const char *name, int fallback) {
    if (!parser.isSet(QString::fromLatin1(name))) return fallback;
    bool good = false;
    const int v = ParseNumberArg(parser.value(QString::fromLatin1(name)), &good);
    if (!good || v < 0) {
      std::fprintf(stderr, "virtual radio: --%s needs a number\n", name);
      ok = false;
    }
    return v;
  };
  if (parser.isSet("model")) faults.ModelCode = parser.value("model").toLatin1();
  faults.Silent = parser.isSet("silent");
  faults.StrayByte = number("stray-byte", -1);
  faults.StrayBlock = number("stray-block", -1);
  faults.StraySessions = number("stray-sessions", -1);
  faults.JunkHeaders = parser.isSet("junk-headers");
  faults.ExtraBytes = number("extra-bytes", 0);
  faults.StopAfterBlocks = number("stop-after", -1);
  faults.StopFromSession = number("stop-session", 1);
  faults.AckByte = number("ack", 0x06);
  faults.AckFromBlock = number("ack-from", 0);
  faults.PullAfterBytes = number("pull-after", -1);
  const int turnaround = number("turnaround", 0);
  int firstSlow = 1, lastSlow = INT_MAX;
  if (parser.isSet("turnaround-replies")) {
    const QStringList range = parser.value("turnaround-replies").split('-');
    bool goodFirst = false, goodLast = true;
    firstSlow = range.value(0).toInt(&goodFirst);
    lastSlow = range.size() == 2 ? range[1].toInt(&goodLast) : firstSlow;
    if (!goodFirst || !goodLast || range.size() > 2 || firstSlow < 1 || lastSlow < firstSlow) {
      std::fprintf(stderr, "virtual radio: --turnaround-replies needs A or A-B, 1 <= A <= B\n");
      ok = false;
    }
  }
  if (!ok) return 2;

  const QStringList memoryFiles = parser.values("memory");
  const int radios = qMax<int>(number("radios", 1), int(memoryFiles.size()));
  if (!ok || radios < 1) {
    std::fprintf(stderr, "virtual radio: --radios needs a number from 1\n");
    return 2;
  }
  const QStringList rowModels = parser.value("radio-models").split(',', Qt::SkipEmptyParts);
  std::vector<TRadioModel> row;
  row.reserve(size_t(radios));
  for (int k = 0; k < radios; ++k) {
    TRadioFaults radioFaults = faults;
    if (k < rowModels.size()) radioFaults.ModelCode = rowModels[k].trimmed().toLatin1();
    QByteArray memory = TRadioModel::DefaultMemory(radioFaults.ModelCode);
    if (radios > 1) {
      // Radios of a row are told apart by their serial numbers.
      const QByteArray serial = "ZL6405S" + QByteArray::number(12345 + k).rightJustified(8, '0') + " ";
      memory.replace(Layout::WireAddress(Layout::Serial), Layout::SerialWidth, serial);
    }
    if (k < memoryFiles.size()) {
      QFile f(memoryFiles[k]);
      if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "virtual radio: cannot read %s\n", qPrintable(f.fileName()));
        return 2;
      }
      const QByteArray all = f.readAll();
      // A data file holds image bytes 16 to 447 behind its 16-byte header: the radio's part
      // starts at file offset 16.
      if (all.size() == Layout::ImageSize) memory = all.mid(Layout::RadioStart, TRadioModel::MemorySize);
      else if (all.size() == TRadioModel::MemorySize) memory = all;
      else {
        std::fprintf(stderr, "virtual radio: %s is neither 368 nor 448 bytes\n", qPrintable(f.fileName()));
        return 2;
      }
    }
    row.emplace_back(radioFaults, memory);
  }

  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "virtual radio: no pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  // The program's end stays open here too, so that the line never hangs up between sessions,
  // and raw until the program sets its own modes: nothing is echoed back.
  termios t {};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  const QString device = QString::fromLocal8Bit(ptsname(master));

  const QString link = parser.value("link");
  if (!link.isEmpty()) {
    const QByteArray path = QFile::encodeName(link);
    if (QFileInfo(link).isSymLink()) ::unlink(path.constData());
    if (::symlink(QFile::encodeName(device).constData(), path.constData()) != 0) {
      std::fprintf(stderr, "virtual radio: cannot make the link %s: %s\n", path.constData(), std::strerror(errno));
      return 1;
    }
  }
  std::printf("%s\n", qPrintable(device));
  std::fflush(stdout);

  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGHUP, &stop, nullptr);
  struct sigaction save {};
  save.sa_handler = OnSave;
  sigaction(SIGUSR1, &save, nullptr);
  struct sigaction next {};
  next.sa_handler = OnNext;
  sigaction(SIGUSR2, &next, nullptr);

  TVirtualRadio radio(row, parser.isSet("paced"), parser.isSet("trickle"), turnaround, parser.isSet("verbose"));
  radio.SavePath = parser.value("save");
  radio.FirstSlow = firstSlow;
  radio.LastSlow = lastSlow;
  radio.Master = master;
  if (radios > 1) {
    // A terminal that is not this process's to read stops it (SIGTTIN): the read fails instead,
    // and the keys are then left alone.
    std::signal(SIGTTIN, SIG_IGN);
    radio.KeyInput = STDIN_FILENO;
  }
  radio.Run();
  if (radio.Pulled() && parser.isSet("verbose")) std::fprintf(stderr, "virtual radio: cable pulled\n");

  // Pulling the cable or stopping: the device goes away for the program.
  ::close(slave);
  ::close(master);
  if (!link.isEmpty() && QFileInfo(link).isSymLink()) ::unlink(QFile::encodeName(link).constData());
  radio.SaveAll();
  return 0;
}
