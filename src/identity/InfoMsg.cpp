/*
 * The Radio Information view shows four labelled, read-only boxes: the model and band names from
 * the document, the serial number read from the image, and the time of the last write. When
 * SerialNumberEditable is set, loading opens the serial box. Each edit in that box then goes back
 * into the image as a recorded step.
 */
#include "identity/InfoMsg.h"
#include "core/Document.h"
#include "core/MacType.h"
#include "image/ImageRoutines.h"
#include "core/ReportRows.h"
#include "ui/CharValidator.h"
#include "core/SettingRules.h"
#include "ui/TranslateForm.h"
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace {
QLineEdit *Field(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  // Every field starts read-only; within these files, LoadFromImage is the only place that opens
  // one, the serial box.
  edit->setReadOnly(true);
  return edit;
}
}

TfInfoMsg::TfInfoMsg(TDocument &document, QWidget *parent)
    : TChildView(document, QStringLiteral("fInfoMsg"), QStringLiteral("Radio Information"), parent) {
  cxModel = Field(this, "cxModel");
  cxFreq = Field(this, "cxFreq");
  cxSerial = Field(this, "cxSerial");
  cxSerial->setMaxLength(Layout::SerialWidth);
  // Typed letters become upper case; stored ones show as they are.
  SerialKeys = new TCharValidator([](QChar c) { return IsPrintableAscii(c) ? c.toUpper() : QChar(); }, cxSerial);
  cxSerial->setValidator(SerialKeys);
  cxRadioTime = Field(this, "cxRadioTime");
  connect(cxSerial, &QLineEdit::textChanged, this, &TfInfoMsg::cxSerialPropertiesChange);

  auto *grid = new QGridLayout;
  int row = 0;
  // row is captured by reference and advances on each call, so the order of the calls gives rows 0
  // to 3.
  const auto addRow = [&](const char *name, const char *text, QLineEdit *field) {
    auto *label = new QLabel(QLatin1String(text), this);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row++, 1);
    return label;
  };
  Label1 = addRow(InfoCaptions[0].Label, InfoCaptions[0].Text, cxModel);
  Label2 = addRow(InfoCaptions[1].Label, InfoCaptions[1].Text, cxFreq);
  Label3 = addRow(InfoCaptions[2].Label, InfoCaptions[2].Text, cxSerial);
  Label4 = addRow(InfoCaptions[3].Label, InfoCaptions[3].Text, cxRadioTime);
  auto *outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  FinishLayout(outer, 313, 180);
}

void TfInfoMsg::LoadFromImage() {
  Loading = true;
  TranslateIfSelected(this, true);
  cxModel->setText(Document.ModelName);
  cxFreq->setText(Document.BandName);
  if (SerialNumberEditable) cxSerial->setReadOnly(false);
  // Reads at most SerialWidth characters from Layout::Serial, as VisibleText returns them.
  const QString serial = VisibleText(Document.Image, Layout::Serial, Layout::SerialWidth);
  // The validator is given the stored text before setText puts it in the box.
  SerialKeys->Keep(serial);
  cxSerial->setText(serial);
  cxRadioTime->setText(WriteTimeText(Document.Image));
  Loading = false;
}

void TfInfoMsg::cxSerialPropertiesChange() {
  // setText during LoadFromImage fires textChanged as well; the Loading check keeps that from
  // writing back.
  if (Loading || !SerialNumberEditable) return;
  // A copy of the image as it was, which Record takes for the step.
  const TImage before = Document.Image;
  StoreSerialNumber(Document.Image, cxSerial->text());
  // One step for what is typed in a row; a key that changes no byte (Backspace over a trailing
  // blank) is no change.
  Storing = true;
  Document.Record(windowTitle(), before, true);
  Storing = false;
}
