// The document: files and radio contents held beside the user's work, a completed read applied,
// and the questions of the File commands.
#include "TestSupport.h"
#include "core/AppImage.h"
#include "core/ChannelRows.h"
#include "core/Document.h"
#include "core/Language.h"
#include "core/MacType.h"
#include "core/Recovery.h"
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A VHF image made without the program's state: band 136 - 174MHz, a serial number, channel 2,
// and a VOX level out of range that FixImage brings back to 4.
TImage VhfImage() {
  TImage image;
  NewImage(image, QStringLiteral("5405"), 242, QStringLiteral("2024-05-17 09:03:07"));
  image.SetText(Layout::Serial, Layout::SerialWidth, QStringLiteral("VHF123"));
  image.SetBytes(TChannelRecord::Offset(2), QByteArray::fromHex("00206514 00206514 8508 2380 F5 FFFFFF"));
  image.SetByte(TFunctionByte::VoxLevel, 9);
  return image;
}
const QDateTime VhfSaved(QDate(2024, 5, 17), QTime(9, 3));

// The user's work: an edited UHF image belonging to a file, with unsaved changes.
struct TUserWork {
  TUserWork() {
    AppState.Image.SetBytes(TChannelRecord::Offset(1), QByteArray::fromHex("00250146 00250146 FFFF FFFF FF FFFFFF"));
    AppState.Document.ReplaceImage(AppState.Image, true);
    AppState.Document.FileName = QStringLiteral("mine.dat");
    AppState.FileDate = QStringLiteral("2020-01-02 03:04");
    Image = AppState.Image;
  }
  // Nothing of it, nor the current model and band, has changed.
  void Check() const {
    QVERIFY(AppState.Image == Image);
    QVERIFY(AppState.Modified);
    QCOMPARE(AppState.Document.FileName, QStringLiteral("mine.dat"));
    QCOMPARE(AppState.FileDate, QStringLiteral("2020-01-02 03:04"));
    QCOMPARE(AppState.ModelCode, QStringLiteral("6405"));
    QCOMPARE(AppState.BandName, QStringLiteral("450 - 470MHz"));
    QCOMPARE(AppState.BandLow, 450.0);
  }
  TImage Image;
};
}

class TestDocument : public QObject {
  Q_OBJECT
private slots:
  // A data file decoded into a second image and checked there, the user's document untouched.
  void secondImage() {
    TFreshState state;
    const TUserWork work;
    const QByteArray bytes = EncodeDataFile(VhfImage(), QStringLiteral("5405"), 136, 174, VhfSaved);
    const QString path = state.Path(QStringLiteral("vhf.dat"));
    WriteFile(path, bytes);

    QString error;
    const TDataFileContents file = ReadDataFile(path, &error);
    QCOMPARE(file.Verdict, TOpenResult::Ok);
    QCOMPARE(file.ModelCode, QStringLiteral("5405"));
    QCOMPARE(file.BandLow, 136.0);
    QCOMPARE(file.BandHigh, 174.0);
    QCOMPARE(file.FileDate, QStringLiteral("2024-05-17 09:03"));
    TImage second;
    second.Fill(Layout::NewPassword, Layout::PasswordWidth, 0x42);
    ApplyDataFile(second, file);
    FixImage(second, quint8(BandTable.CodeOf(SelectedBand(second.Byte(Layout::IdentBandCode)))));
    QCOMPARE(second.Bytes(Layout::Password, 8), bytes.left(8));
    QCOMPARE(second.Bytes(Layout::NewPassword, 8), QByteArray(8, 0x42));
    QCOMPARE(second.Bytes(TChannelRecord::Offset(2), 4), QByteArray::fromHex("00206514"));
    QCOMPARE(second.Byte(TFunctionByte::VoxLevel), quint8(4));
    QCOMPARE(VisibleText(second, Layout::Serial, Layout::SerialWidth).trimmed(), QStringLiteral("VHF123"));
    QCOMPARE(WriteTimeText(second), QStringLiteral("2024-05-17 09:03:07"));
    work.Check();

    // A file refused is refused the same way, and changes nothing either.
    QByteArray other = bytes;
    other.replace(TDataFileHeader::ModelCode, 4, "9999");
    WriteFile(path, other);
    QCOMPARE(ReadDataFile(path, &error).Verdict, TOpenResult::UnknownModel);
    QCOMPARE(error, Messages.ModError);
    work.Check();
  }

  // A document other than the program's opens files, takes reads and saves for itself alone, with
  // a model of its own; the program's document, edited and saved beside it, leaves it alone too.
  void secondDocument() {
    TFreshState state;
    const TUserWork work;
    const TImage vhf = VhfImage();
    const QString path = state.Path(QStringLiteral("vhf.dat"));
    WriteFile(path, EncodeDataFile(vhf, QStringLiteral("5405"), 136, 174, VhfSaved));

    TDocument other;
    QSignalSpy programImage(&AppState.Document, &TDocument::imageChanged);
    QSignalSpy programSelection(&AppState.Document, &TDocument::selectionChanged);
    QSignalSpy programClean(&AppState.Document, &TDocument::cleanChanged);
    // A new document starts as the program's did: the first model with its default band.
    QCOMPARE(other.ModelCode, QStringLiteral("6405"));
    QCOMPARE(other.BandName, QStringLiteral("450 - 470MHz"));
    QString error;
    QCOMPARE(other.Open(path, &error), TOpenResult::Ok);
    QCOMPARE(other.FileName, path);
    QVERIFY(!other.Modified);
    QCOMPARE(other.Image.Bytes(TChannelRecord::Offset(2), 16), vhf.Bytes(TChannelRecord::Offset(2), 16));
    QCOMPARE(other.Image.Byte(TFunctionByte::VoxLevel), quint8(4));
    work.Check();

    other.ApplyRead(vhf.Bytes(Layout::RadioStart, Layout::RadioSize));
    QVERIFY(other.Modified);
    QVERIFY(other.FileName.isEmpty());
    QCOMPARE(other.Image.Bytes(Layout::RadioEnd, 48), QByteArray(48, '\0'));
    QCOMPARE(other.Image.Byte(TFunctionByte::VoxLevel), quint8(4));
    QVERIFY(other.SaveTo(state.Path(QStringLiteral("copy.dat")), &error));
    const QByteArray copy = ReadFile(state.Path(QStringLiteral("copy.dat")));
    QCOMPARE(copy.left(TDataFileHeader::ImageCopy), QByteArray("P5405\x13\x61\x74"));   // its own model and band
    QCOMPARE(copy.mid(TDataFileHeader::Size), other.Image.Bytes(Layout::RadioStart, DataFileBody));
    QCOMPARE(other.ModelCode, QStringLiteral("5405"));
    QCOMPARE(other.BandName, QStringLiteral("136 - 174MHz"));
    QVERIFY(!other.Modified);
    work.Check();
    QCOMPARE(programImage.count() + programSelection.count() + programClean.count(), 0);

    // The program's document edited and saved as UHF: the VHF document stays as it was.
    const TImage otherImage = other.Image;
    QSignalSpy otherImageSpy(&other, &TDocument::imageChanged);
    QSignalSpy otherSelection(&other, &TDocument::selectionChanged);
    const TImage before = AppState.Image;
    QVERIFY(NewChannel(AppState.Image, 2, QStringLiteral("455")));
    QVERIFY(AppState.Document.Record(QStringLiteral("Channel 2"), before));
    QVERIFY(AppState.Document.SaveTo(state.Path(QStringLiteral("mine.dat")), &error));
    QCOMPARE(ReadFile(state.Path(QStringLiteral("mine.dat"))).left(5), QByteArray("P6405"));
    QVERIFY(AppState.Document.Undo());
    QVERIFY(other.Image == otherImage);
    QCOMPARE(other.ModelCode, QStringLiteral("5405"));
    QCOMPARE(other.FileName, state.Path(QStringLiteral("copy.dat")));
    QVERIFY(!other.Modified && !other.CanUndo());
    QCOMPARE(otherImageSpy.count() + otherSelection.count(), 0);
  }

  // A completed read on the program's document: the radio's bytes, zeros to 431, the radio's
  // model and band, settings in range, modified and without a file.
  void applyRead() {
    TFreshState state;
    AppState.Image.Fill(Layout::Password, 16, 0xA5);
    AppState.Image.Fill(432, 16, 0x5A);
    AppState.Document.FileName = QStringLiteral("old.dat");
    AppState.Document.ReplaceImage(AppState.Image, false);
    const QByteArray radio = VhfImage().Bytes(Layout::RadioStart, Layout::RadioSize);
    AppState.Document.ApplyRead(radio);
    QByteArray expected = radio;
    expected[TFunctionByte::VoxLevel - Layout::RadioStart] = 4;
    expected[TFunctionByte::Nibbles - Layout::RadioStart] = 0;   // a blank 0xFF is out of range
    QCOMPARE(AppState.Image.Bytes(Layout::RadioStart, Layout::RadioSize), expected);
    QCOMPARE(AppState.Image.Bytes(Layout::RadioEnd, 48), QByteArray(48, '\0'));
    QCOMPARE(AppState.Image.Bytes(Layout::Password, 16), QByteArray(16, char(0xA5)));
    QCOMPARE(AppState.Image.Bytes(432, 16), QByteArray(16, 0x5A));
    QCOMPARE(AppState.ModelCode, QStringLiteral("5405"));
    QCOMPARE(AppState.BandName, QStringLiteral("136 - 174MHz"));
    QVERIFY(AppState.Modified);
    QVERIFY(AppState.Document.FileName.isEmpty());
    // Anything but the 368 bytes is a fault of the caller, and changes nothing.
    const TImage before = AppState.Image;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AppState.Document.ApplyRead(radio.left(367)));
    QVERIFY(AppState.Image == before);
  }

  // The question before a document is replaced, with the save it may lead to.
  void askSaveChanges_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("fileName");   // the document's file; "@" a file in the test folder
    QTest::addColumn<int>("answer");         // to SaveProgram
    QTest::addColumn<QString>("chosen");     // the save dialog's answer; "" cancel, "@" the test folder
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("nothing to save") << false << "" << 0 << "" << true << false << 0;
    QTest::newRow("no") << true << "" << MsgNo << "" << true << false << 0;
    QTest::newRow("yes, saved") << true << "" << MsgYes << "@" << true << true << 1;
    QTest::newRow("yes, to its own file") << true << "@" << MsgYes << "" << true << true << 0;
    QTest::newRow("yes, cancelled") << true << "" << MsgYes << "" << false << false << 1;
    QTest::newRow("yes, save failed") << true << "" << MsgYes << "/nonexistent-dir/x.dat" << false << false << 1;
  }
  void askSaveChanges() {
    QFETCH(bool, modified);
    QFETCH(QString, fileName);
    QFETCH(int, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, saved);
    QFETCH(int, dialogs);
    TFreshState state;
    TMsgScript msgs;
    const QString path = state.Path(QStringLiteral("work.dat"));
    fileName.replace('@', path);
    chosen.replace('@', path);
    AppState.Document.FileName = fileName;
    AppState.Document.ReplaceImage(AppState.Image, modified);
    if (answer) msgs.Answer(answer);
    int asked = 0;
    const TChooseFile choose = [&](TFileDialogKind kind) {
      ++asked;
      [&] { QCOMPARE(kind, TFileDialogKind::Save); }();
      return chosen;
    };
    QTEST(AppState.Document.AskSaveChanges(choose), "goOn");
    QCOMPARE(asked, dialogs);
    QCOMPARE(QFile::exists(path), saved);
    QCOMPARE(AppState.Modified, modified && !saved);
    QStringList texts;
    if (modified) texts << Messages.SaveProgram;
    if (chosen.startsWith(QLatin1String("/nonexistent"))) texts << QStringLiteral("Cannot save \"%1\": ").arg(chosen);
    QCOMPARE(int(msgs.Calls.size()), int(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
      QVERIFY2(msgs.Calls[size_t(i)].Text.startsWith(texts[i]), qPrintable(msgs.Calls[size_t(i)].Text));
    if (saved) QCOMPARE(AppState.Document.FileName, path);
  }

  // The history: a step holds only the bytes its change touched, so undo and redo give them back
  // exactly and leave other bytes (a write's stamp) alone; Modified is false exactly at the state
  // last saved; a change after an undo drops what could be redone; New starts afresh. A document
  // of its own: the history is the document's, whichever it is.
  void history() {
    TFreshState state;
    TDocument doc;
    doc.New();
    int told = 0;
    for (auto signal : {&TDocument::canUndoChanged, &TDocument::canRedoChanged, &TDocument::cleanChanged})
      connect(&doc, signal, this, [&] { ++told; });
    for (auto signal : {&TDocument::undoTextChanged, &TDocument::redoTextChanged})
      connect(&doc, signal, this, [&] { ++told; });
    const TImage blank = doc.Image;
    const auto change = [&](const QString &name, const std::function<void(TImage &)> &edit) {
      const TImage before = doc.Image;
      edit(doc.Image);
      return doc.Record(name, before);
    };
    QVERIFY(change(QStringLiteral("Channel 1 RX Frequency"), [](TImage &i) { NewChannel(i, 1, QStringLiteral("450")); }));
    const TImage one = doc.Image;
    QVERIFY(!change(QStringLiteral("nothing"), [](TImage &) {}));   // no byte changed: no step
    QVERIFY(change(QStringLiteral("Key Function"), [](TImage &i) { i.SetByte(TFunctionByte::SideKey, 3); }));
    const TImage two = doc.Image;
    QCOMPARE(doc.UndoName(), QStringLiteral("Key Function"));
    QVERIFY(doc.SaveTo(state.Path(QStringLiteral("a.dat")), nullptr));
    QVERIFY(!doc.Modified);

    doc.Image.SetByte(Layout::WriteTime, 0x42);   // no editor's change: in no step
    const auto withStamp = [](TImage image) {
      image.SetByte(Layout::WriteTime, 0x42);
      return image;
    };
    QVERIFY(doc.Undo());
    QVERIFY(doc.Image == withStamp(one));
    QVERIFY(doc.Modified);
    QCOMPARE(doc.RedoName(), QStringLiteral("Key Function"));
    QVERIFY(doc.Undo());
    QVERIFY(doc.Image == withStamp(blank));
    QVERIFY(!doc.Undo() && !doc.CanUndo());
    QVERIFY(doc.Redo() && doc.Redo());
    QVERIFY(doc.Image == withStamp(two));
    QVERIFY(!doc.Modified);   // back at the saved state
    QVERIFY(!doc.Redo());

    QVERIFY(doc.Undo());
    QVERIFY(change(QStringLiteral("Channel 2"), [](TImage &i) { NewChannel(i, 2, QStringLiteral("451")); }));
    QVERIFY(!doc.CanRedo());
    QVERIFY(doc.Undo());
    QVERIFY(doc.Image == withStamp(one));
    QVERIFY(doc.Modified);   // the saved state went with the step that was dropped
    QVERIFY(told >= 10);

    // Typing joins the last step of its name: one undo takes all the keys back.
    const TImage typedFrom = doc.Image;
    for (const char *serial : {"A", "AB", "ABC"})
      QVERIFY(change(QStringLiteral("Radio Information"), [serial](TImage &i) {
        i.SetText(Layout::Serial, Layout::SerialWidth, QString::fromLatin1(serial));
      }));
    QVERIFY(doc.Undo());
    QVERIFY(doc.Image != typedFrom);   // without merge: three steps
    QVERIFY(doc.Undo() && doc.Undo());
    QVERIFY(doc.Image == typedFrom);
    for (const char *serial : {"A", "AB", "ABC"}) {
      const TImage before = doc.Image;
      doc.Image.SetText(Layout::Serial, Layout::SerialWidth, QString::fromLatin1(serial));
      QVERIFY(doc.Record(QStringLiteral("Radio Information"), before, true));
    }
    QVERIFY(doc.Undo());
    QVERIFY(doc.Image == typedFrom);
    QCOMPARE(doc.UndoName(), QStringLiteral("Channel 1 RX Frequency"));

    doc.New();
    QVERIFY(!doc.CanUndo() && !doc.CanRedo() && !doc.Modified);
    doc.ApplyRead(doc.Image.Bytes(Layout::RadioStart, Layout::RadioSize));
    QVERIFY(!doc.CanUndo() && doc.Modified);
  }

  // Unsaved work kept on a signal comes back as it was: the same bytes, the model and band of
  // its image, its own file name, still unsaved.
  void recovery_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("a file") << QStringLiteral("/home/me/radios/\u9891\u9053 1.dat");
    QTest::newRow("never saved") << QString();
  }
  void recovery() {
    QFETCH(QString, fileName);
    TFreshState state;
    qputenv("XDG_DATA_HOME", state.Path(QStringLiteral("data")).toLocal8Bit());
    TDocument &doc = AppState.Document;
    QString path, error;
    QVERIFY(SaveRecovery(doc, &path, &error));   // nothing unsaved: nothing kept
    QVERIFY(path.isEmpty());
    QVERIFY(FindRecoveries().empty());

    const QString vhf = state.Path(QStringLiteral("vhf.dat"));
    WriteFile(vhf, EncodeDataFile(VhfImage(), QStringLiteral("5405"), 136, 174, VhfSaved));
    QVERIFY(doc.Load(vhf));
    doc.Image.SetByte(TChannelRecord::Offset(3), 0x42);
    doc.FileName = fileName;
    doc.ReplaceImage(doc.Image, true);
    const TImage kept = doc.Image;
    QVERIFY2(SaveRecovery(doc, &path, &error), qPrintable(error));
    QVERIFY(path.startsWith(RecoveryDir()));

    SelectModel(244, true);   // the next start: a blank UHF image
    doc.New();
    const std::vector<TRecovery> found = FindRecoveries();
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].Path, path);
    QCOMPARE(found[0].FileName, fileName);
    QVERIFY2(RestoreRecovery(doc, found[0], &error), qPrintable(error));
    QCOMPARE(doc.Image.Bytes(0, 8), kept.Bytes(0, 8));
    QCOMPARE(doc.Image.Bytes(Layout::RadioStart, DataFileBody), kept.Bytes(Layout::RadioStart, DataFileBody));
    QCOMPARE(doc.FileName, fileName);
    QVERIFY(doc.Modified);
    QVERIFY(!doc.CanUndo());
    QCOMPARE(AppState.ModelCode, QStringLiteral("5405"));
    QCOMPARE(AppState.BandName, QStringLiteral("136 - 174MHz"));

    RemoveRecovery(vhf);   // not a recovery file: left alone
    QVERIFY(QFile::exists(vhf));
    RemoveRecovery(path);
    QVERIFY(FindRecoveries().empty());
    qunsetenv("XDG_DATA_HOME");
  }
};

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
