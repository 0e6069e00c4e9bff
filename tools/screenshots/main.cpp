// Pictures of the program's windows for the manuals. It runs the real main window from a copy of
// the program's folder (whose SysInfo.Ini chooses the language), fills it with a sample
// programming, opens each window and dialog through the main window's commands and saves every
// one as a PNG. The read and write windows talk to the virtual radio on COM13. scripts/screenshots
// runs it under Xvfb once per language.
//
//   zl6405s-screenshots OUTDIR SUFFIX LANGUAGE [--help-view]
//
// writes OUTDIR/NAME_SUFFIX.png and stops with an error when the settings choose another
// language than LANGUAGE. --help-view also takes the manual as the program's help viewer shows it.
#include "channels/ChannelModel.h"
#include "channels/ToneOption.h"
#include "core/AllClass.h"
#include "core/AppImage.h"
#include "core/ChannelRows.h"
#include "core/Clock.h"
#include "core/Maindb.h"
#include "core/Document.h"
#include "core/FunctionSettings.h"
#include "image/ImageRoutines.h"
#include "link/PortList.h"
#include "transfer/CompareRadio.h"
#include "transfer/FleetWindow.h"
#include "transfer/ReadRadio.h"
#include "transfer/SetPort.h"
#include "transfer/WriteRadio.h"
#include "shell/MainFrm.h"
#include "shell/Model.h"
#include "ui/MsgBox.h"
#include "ui/TranslateForm.h"
#include "shell/SetLanguage.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionTitleBar>
#include <QTableWidget>
#include <QWindow>
#include <QTextBrowser>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sys/prctl.h>

namespace {
QString OutDir, Suffix;

[[noreturn]] void Fail(const QString &why) {
  std::fprintf(stderr, "zl6405s-screenshots: %s\n", qPrintable(why));
  std::exit(1);
}

// Lets the event loop run for a while: windows lay themselves out and paint.
void Settle(int ms = 150) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A top-level window has no frame of its own under Xvfb (no window manager): it gets a title
// bar drawn by the style, the same one the child windows in the main window carry.
QPixmap WithTitleBar(QWidget *w) {
  const QPixmap inner = w->grab();
  QStyleOptionTitleBar opt;
  opt.initFrom(w);
  // As a window manager shows it: the title of the native window, where "[*]" has become "*"
  // for a modified document, or nothing.
  opt.text = w->windowHandle() ? w->windowHandle()->title() : w->windowTitle();
  opt.icon = w->windowIcon();
  opt.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  opt.titleBarState = Qt::WindowActive;
  opt.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu | QStyle::SC_TitleBarCloseButton;
  opt.state |= QStyle::State_Active;
  opt.palette.setCurrentColorGroup(QPalette::Active);
  const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, w);
  const int frame = 1;
  QPixmap out(inner.width() + 2 * frame, inner.height() + title + 2 * frame);
  out.fill(w->palette().color(QPalette::Window));
  QPainter p(&out);
  opt.rect = QRect(frame, frame, inner.width(), title);
  w->style()->drawComplexControl(QStyle::CC_TitleBar, &opt, &p, w);
  p.drawPixmap(frame, frame + title, inner);
  p.setPen(w->palette().color(QPalette::Dark));
  p.drawRect(out.rect().adjusted(0, 0, -1, -1));
  return out;
}

// Saves a picture as small as it goes: with a palette when it has at most 256 colours.
void Save(const QPixmap &pixmap, const QString &name) {
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
  QVector<QRgb> colours;
  QHash<QRgb, int> index;
  for (int y = 0; y < image.height() && colours.size() <= 256; ++y) {
    const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (!index.contains(line[x])) {
        index.insert(line[x], int(colours.size()));
        colours << line[x];
      }
  }
  if (colours.size() <= 256) {
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y) {
      const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
      uchar *out = indexed.scanLine(y);
      for (int x = 0; x < image.width(); ++x) out[x] = uchar(index.value(line[x]));
    }
    image = indexed;
  } else {
    image = image.convertToFormat(QImage::Format_RGB888);
  }
  const QString path = QDir(OutDir).filePath(QStringLiteral("%1_%2.png").arg(name, Suffix));
  QImageWriter writer(path, "png");
  writer.setQuality(0);   // the strongest compression
  if (!writer.write(image)) Fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
  std::printf("%s\n", qPrintable(path));
}

// The steps that run while a command shows a modal window: each is asked every 50 ms until it
// says it is done, also inside the modal window's own event loop. A modal window that no step
// expects, or a step that waits too long, ends the tool.
class TScript {
public:
  TScript() {
    Tick.setInterval(50);
    QObject::connect(&Tick, &QTimer::timeout, [this] { Poll(); });
    Tick.start();
  }
  void Then(const QString &what, std::function<bool()> step) { Steps.push_back({what, std::move(step)}); }
  // Runs a command of the main window and checks that it used up every step.
  void Run(TfMainFrm &w, int command) {
    Waited.start();
    w.RunCommand(command);
    Settle(100);
    if (!Steps.empty()) Fail(QStringLiteral("command %1 ended before: %2").arg(command).arg(Steps.front().What));
  }

private:
  struct TStep { QString What; std::function<bool()> Fn; };
  void Poll() {
    if (Steps.empty()) {
      // The read and write windows close themselves a moment after their last message.
      QWidget *m = QApplication::activeModalWidget();
      if (!m) Stray.invalidate();
      else if (!Stray.isValid()) Stray.start();
      else if (Stray.elapsed() > 5000) {
        const auto *box = qobject_cast<QMessageBox *>(m);
        Fail(QStringLiteral("unexpected window \"%1\" %2").arg(m->windowTitle(), box ? box->text() : QString()));
      }
      return;
    }
    if (Busy) return;   // a step is still running (it may pump events itself)
    Busy = true;
    while (!Steps.empty() && Steps.front().Fn()) {
      Steps.pop_front();
      Waited.start();
    }
    Busy = false;
    if (!Steps.empty() && Waited.elapsed() > 30000) Fail(QStringLiteral("waited in vain for: ") + Steps.front().What);
  }
  std::deque<TStep> Steps;
  QTimer Tick;
  QElapsedTimer Waited, Stray;
  bool Busy = false;
};

template <class T> T *Modal() {
  auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
  return w && w->isVisible() ? w : nullptr;
}

// A step that takes the modal window of class T once it has settled, then acts on it.
template <class T> std::function<bool()> Take(const QString &name, std::function<void(T *)> then = nullptr) {
  return [name, then, seen = 0]() mutable {
    T *w = Modal<T>();
    if (!w || ++seen < 3) return false;
    Save(WithTitleBar(w), name);
    if (then) then(w);
    return true;
  };
}

QPushButton *ButtonOf(QWidget *w, const char *name) {
  auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
  if (!b) Fail(QStringLiteral("%1 has no button %2").arg(w->objectName(), QString::fromLatin1(name)));
  return b;
}

// A message box taken (unless name is empty), with its details shown, then answered.
std::function<bool()> TakeMessage(const QString &name, bool details = false,
                                  QMessageBox::StandardButton answer = QMessageBox::Ok) {
  return [name, details, answer, seen = 0]() mutable {
    QMessageBox *box = Modal<QMessageBox>();
    if (!box || ++seen < 3) return false;
    if (details && seen == 3) {
      for (QAbstractButton *b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::ActionRole) b->click();
      return false;   // taken at the next poll, laid out with its details
    }
    if (!name.isEmpty()) Save(WithTitleBar(box), name);
    box->button(answer)->click();
    return true;
  };
}

// A step that waits until the progress bar of a read or write window has come half way.
std::function<bool()> TakeHalfWay(const QString &name) {
  return [name] {
    auto *d = Modal<QDialog>();
    QProgressBar *bar = d ? d->findChild<QProgressBar *>(QStringLiteral("pBar")) : nullptr;
    if (!bar || bar->value() < bar->maximum() / 2) return false;
    Save(WithTitleBar(d), name);
    return true;
  };
}

// Presses a button once the events have been handled: a button whose work runs its own event
// loop (a fleet run's radio) leaves the script's later steps free to run meanwhile.
std::function<bool()> PressLater(const char *button) {
  return [button] {
    auto *d = Modal<QDialog>();
    if (!d) return false;
    QPushButton *b = ButtonOf(d, button);
    if (!b->isEnabled()) return false;
    QTimer::singleShot(0, b, &QPushButton::click);
    return true;
  };
}
// A step that waits for the fleet window, then acts on it once cond holds.
std::function<bool()> WhenFleet(std::function<bool(TfFleet *)> cond, std::function<void(TfFleet *)> then) {
  return [cond, then] {
    auto *d = Modal<TfFleet>();
    if (!d || !cond(d)) return false;
    Settle(100);
    then(d);
    return true;
  };
}
std::function<bool()> Press(const char *button) {
  return [button] {
    auto *d = Modal<QDialog>();
    if (auto *box = qobject_cast<QMessageBox *>(d)) Fail(QStringLiteral("unexpected message: ") + box->text());
    if (!d) return false;
    QPushButton *b = ButtonOf(d, button);
    if (!b->isEnabled()) return false;
    b->click();
    return true;
  };
}

// The sample programming of the pictures: eight channels of a UHF radio in the band 450 - 470MHz
// (one of them receive only), a serial number, a write time and VOX switched on.
struct TSampleChannel {
  const char *Rx, *Tx, *RxTone, *TxTone;
  bool High, Narrow, Scan, Compander, Scrambler, BusyLock;
};
const TSampleChannel Sample[] = {
    {"450.02500", "450.02500", "", "", true, false, true, false, false, true},
    {"451.17500", "451.17500", "67.0", "67.0", true, false, true, false, false, true},
    {"452.33750", "457.33750", "100.0", "100.0", true, false, true, false, false, true},
    {"455.55000", "455.55000", "D023N", "D023N", false, true, true, false, false, false},
    {"460.01250", "460.01250", "", "88.5", true, false, false, false, false, true},
    {"462.56250", "462.56250", "D754I", "D754I", false, true, false, false, true, false},
    {"464.90000", "", "", "", false, true, true, false, false, false},
    {"467.71250", "467.71250", "123.0", "123.0", true, false, true, true, false, true},
};

void MakeSample() {
  const auto bit = [](bool on) { return QString::number(on ? 1 : 0); };
  for (int i = 0; i < int(std::size(Sample)); ++i) {
    const TSampleChannel &c = Sample[i];
    const int n = i + 1;
    bool ok = WriteChannelField(n, RxFreq, QString::fromLatin1(c.Rx));
    ok = ok && WriteChannelField(n, TxFreq, QString::fromLatin1(c.Tx));
    ok = ok && WriteChannelField(n, RxTone, QString::fromLatin1(c.RxTone));
    if (*c.Tx) ok = ok && WriteChannelField(n, TxTone, QString::fromLatin1(c.TxTone));
    ok = ok && WriteChannelField(n, HighPowerBit, bit(c.High)) && WriteChannelField(n, NarrowBit, bit(c.Narrow)) &&
         WriteChannelField(n, ScanOffBit, bit(!c.Scan)) && WriteChannelField(n, CompanderOffBit, bit(!c.Compander)) &&
         WriteChannelField(n, ScramblerOffBit, bit(!c.Scrambler)) && WriteChannelField(n, BusyLockBit, bit(!c.BusyLock));
    if (!ok) Fail(QStringLiteral("the sample channel %1 was refused").arg(n));
  }
  const QByteArray serial = QByteArrayLiteral("ZL6405S24A00137 ");
  for (int i = 0; i < Layout::SerialWidth; ++i) AppState.Image.SetByte(Layout::Serial + i, quint8(serial[i]));
  StampWriteTime(QStringLiteral("2024-05-10 14:22:05"));
  StoreSetting(*FindFunctionSetting(QStringLiteral("chVoxFun")), 1, AppState.Image);
  StoreSetting(*FindFunctionSetting(QStringLiteral("cbVoxLevel")), 2, AppState.Image);
}

// The virtual radio on COM13 (SysInfo.Ini of the copy names its link), holding the sample.
class TVirtualRadio {
public:
  void Start(const QString &memory, const QStringList &extra = {}) {
    Stop();
    // The radio ends with the tool, however the tool ends (a failure exits at once).
    Process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Where SysInfo.Ini of the copy puts COM13: the pictures show that device.
    const QString link = PortDevice(QStringLiteral("COM13"));
    if (link.isEmpty()) Fail(QStringLiteral("SysInfo.Ini gives COM13 no device"));
    Process.start(AppState.AppPath + QStringLiteral("zl6405s-virtual-radio"),
                  QStringList{QStringLiteral("--link"), link, QStringLiteral("--memory"), memory,
                              QStringLiteral("--paced")} + extra);
    if (!Process.waitForStarted(5000) || !Process.waitForReadyRead(5000))
      Fail(QStringLiteral("the virtual radio did not start: ") + Process.errorString());
  }
  // A row of radios: the next one on the cable.
  void Next() {
    ::kill(pid_t(Process.processId()), SIGUSR2);
    Process.waitForReadyRead(5000);
  }
  void Stop() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.terminate();
    Process.waitForFinished(5000);
  }
  ~TVirtualRadio() { Stop(); }

private:
  QProcess Process;
};

QWidget *SubWindow(TfMainFrm &w, int command) {
  QWidget *child = w.Child(command);
  if (!child) Fail(QStringLiteral("command %1 opened no window").arg(command));
  return child->parentWidget();   // the child window with its title bar
}

void TakeChild(TfMainFrm &w, int command, const QString &name) {
  w.RunCommand(command);
  Settle();
  QWidget *sub = SubWindow(w, command);
  Save(sub->grab(), name);
  sub->close();
  Settle(50);
}
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZL-6405s"));
  const QStringList args = QApplication::arguments();
  if (args.size() < 4) Fail(QStringLiteral("usage: zl6405s-screenshots OUTDIR SUFFIX LANGUAGE [--help-view]"));
  OutDir = args[1];
  Suffix = args[2];
  const bool helpView = args.contains(QStringLiteral("--help-view"));
  if (!QDir().mkpath(OutDir)) Fail(QStringLiteral("cannot make ") + OutDir);

  InstallMessageBox();
  DataModuleCreate();
  TranslateQtTexts(AppState.LanguageName);   // the standard buttons in the language, as the program has them
  if (AppState.LanguageName != args[3])
    Fail(QStringLiteral("the settings choose the language \"%1\", not \"%2\"").arg(AppState.LanguageName, args[3]));
  // A fixed clock: the status bar and the stamps read the same in every run.
  SetClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 30, 0)); });

  TScript script;
  TVirtualRadio radio;
  TfMainFrm w;
  w.resize(1180, 600);
  w.show();
  Settle(300);

  // The sample, kept as a data file and opened like one; the virtual radio holds it too.
  MakeSample();
  const QString sample = QDir::current().absoluteFilePath(QStringLiteral("radios.dat"));
  QString error;
  if (!AppState.Document.SaveTo(sample, &error)) Fail(error);
  w.LoadFile(sample);
  // The port as a radio owner sees it: a first USB cable, COM1.
  AppState.ComPort = QStringLiteral("COM1");
  w.UpdateStatus();
  TChannelTableModel::Program().SelectChannel(3);
  Settle(300);
  Save(WithTitleBar(&w), QStringLiteral("main"));

  // The child windows, one at a time.
  TakeChild(w, Cmd::ChEdit, QStringLiteral("chedit"));
  TakeChild(w, Cmd::KeyFun, QStringLiteral("keyfun"));
  TakeChild(w, Cmd::VoxFun, QStringLiteral("voxfun"));
  TakeChild(w, Cmd::OptFun, QStringLiteral("optfun"));
  TakeChild(w, Cmd::InfoMsg, QStringLiteral("info"));
  {
    TfToneOption picker(&w);
    picker.show();
    Settle();
    Save(WithTitleBar(&picker), QStringLiteral("tone"));
  }

  // The dialogs of the Setup menu and the print preview.
  radio.Start(sample);
  AppState.ComPort = QStringLiteral("COM13");
  script.Then(QStringLiteral("the port dialog"), Take<TfSetPort>(QStringLiteral("port"), [](TfSetPort *d) { d->reject(); }));
  script.Run(w, Cmd::Port);
  script.Then(QStringLiteral("the model dialog"), Take<TfModel>(QStringLiteral("model"), [](TfModel *d) { d->reject(); }));
  script.Run(w, Cmd::Model);
  script.Then(QStringLiteral("the language dialog"),
              Take<TfSetLanguage>(QStringLiteral("language"), [](TfSetLanguage *d) { d->reject(); }));
  script.Run(w, Cmd::Language);
  script.Then(QStringLiteral("the print preview"), [seen = 0]() mutable {
    auto *d = Modal<QPrintPreviewDialog>();
    if (!d) return false;
    if (++seen == 1) d->resize(820, 700);
    if (seen < 6) return false;
    Save(WithTitleBar(d), QStringLiteral("preview"));
    d->reject();
    return true;
  });
  script.Run(w, Cmd::Preview);

  // Reading and writing the virtual radio, each caught half way and with its last message.
  script.Then(QStringLiteral("the read window"), Press("btnOk"));
  script.Then(QStringLiteral("the read half way"), TakeHalfWay(QStringLiteral("read")));
  script.Then(QStringLiteral("Reading Completed"), TakeMessage(QStringLiteral("read-done")));
  script.Run(w, Cmd::ReadRadio);
  script.Then(QStringLiteral("the write window"), Press("btnOk"));
  script.Then(QStringLiteral("the write half way"), TakeHalfWay(QStringLiteral("write")));
  script.Then(QStringLiteral("Writing Completed"), TakeMessage(QStringLiteral("write-done")));
  script.Then(QStringLiteral("the write window again"), Press("btnCancel"));
  script.Run(w, Cmd::WriteRadio);

  // Compare With Radio after two edits of the document: a channel and a setting.
  WriteChannelField(2, RxFreq, QStringLiteral("451.00000"));
  StoreSetting(*FindFunctionSetting(QStringLiteral("cbVoxLevel")), 4, AppState.Image);
  script.Then(QStringLiteral("the compare window"), Press("btnOk"));
  script.Then(QStringLiteral("Reading Completed"), TakeMessage(QString()));
  script.Then(QStringLiteral("the differences"), Take<TfDifferences>(QStringLiteral("compare"), [](TfDifferences *d) { d->accept(); }));
  script.Run(w, Cmd::CompareRadio);
  // Programming a row of two radios: the first one half way and done, the second of the other
  // model (declined), then the summary.
  radio.Start(sample, {QStringLiteral("--radios"), QStringLiteral("2"), QStringLiteral("--radio-models"), QStringLiteral("6405,5405")});
  script.Then(QStringLiteral("the fleet window"), PressLater("btnNext"));
  script.Then(QStringLiteral("the first radio half way"),
              WhenFleet([](TfFleet *d) { return d->StepShown == TFleetStep::Writing && d->BlocksShown >= 23; },
                        [](TfFleet *d) { Save(WithTitleBar(d), QStringLiteral("fleet-run")); }));
  script.Then(QStringLiteral("the first radio done"),
              WhenFleet([](TfFleet *d) { return !d->Running() && d->twRadios->rowCount() == 1; },
                        [&radio](TfFleet *d) {
                          radio.Next();
                          QTimer::singleShot(0, d->btnNext, &QPushButton::click);
                        }));
  script.Then(QStringLiteral("the force question"), TakeMessage(QString(), false, QMessageBox::No));
  script.Then(QStringLiteral("the second radio done"),
              WhenFleet([](TfFleet *d) { return !d->Running() && d->twRadios->rowCount() == 2; },
                        [](TfFleet *d) {
                          Save(WithTitleBar(d), QStringLiteral("fleet"));
                          QTimer::singleShot(0, d->btnStop, &QPushButton::click);
                        }));
  script.Then(QStringLiteral("the fleet summary"), TakeMessage(QString()));
  script.Run(w, Cmd::FleetRun);

  // What goes wrong: a radio of the other model, a silent radio, a port without its cable.
  radio.Start(sample, {QStringLiteral("--model"), QStringLiteral("5405")});
  script.Then(QStringLiteral("the write window"), Press("btnOk"));
  script.Then(QStringLiteral("the force question"),
              TakeMessage(QStringLiteral("force"), true, QMessageBox::No));
  script.Then(QStringLiteral("the waiting write window"), Press("btnCancel"));
  script.Run(w, Cmd::WriteRadio);
  radio.Start(sample, {QStringLiteral("--silent")});
  // The read made the data unsaved: not saved.
  script.Then(QStringLiteral("the question about unsaved changes"), TakeMessage(QString(), false, QMessageBox::No));
  script.Then(QStringLiteral("the read window"), Press("btnOk"));
  script.Then(QStringLiteral("the silent radio"), TakeMessage(QStringLiteral("no-answer")));
  script.Run(w, Cmd::ReadRadio);
  radio.Stop();
  AppState.ComPort = QStringLiteral("COM8");   // /dev/ttyUSB7: no cable there
  script.Then(QStringLiteral("the question about unsaved changes"), TakeMessage(QString(), false, QMessageBox::No));
  script.Then(QStringLiteral("the port error"), TakeMessage(QStringLiteral("port-error"), true));
  script.Run(w, Cmd::ReadRadio);

  if (helpView) {
    w.RunCommand(Cmd::Help);
    QTextBrowser *help = w.HelpWindow;
    if (!help) Fail(QStringLiteral("Help opened no window of the program"));
    Settle(300);
    Save(WithTitleBar(help), QStringLiteral("help"));
    for (const QString &anchor : {QStringLiteral("radio"), QStringLiteral("windows"), QStringLiteral("trouble")}) {
      help->scrollToAnchor(anchor);
      Settle(300);
      Save(WithTitleBar(help), QStringLiteral("help-") + anchor);
    }
    help->close();
  }
  return 0;
}
