#include "transfer/CompareRadio.h"
#include "core/Compare.h"
#include "core/Language.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString CompareTitle() { return LangText("CompareTitle", "Compare With Radio"); }
QString DocumentKeptText() {
  return LangText("CompareDocumentKept", "The radio is read for the comparison only: your document stays as it is.");
}
}

TfCompareRadio::TfCompareRadio(TDocument &document, const QString &port, QWidget *parent)
    : TfReadRadio(document, port, parent), Document(document) {
  Task.SetDocument(&Radio);   // the read goes here, not into the program's document
  // The read window's section translates the buttons; the title and this line are the compare's own.
  lbDocumentKept = AddLine("lbDocumentKept", true);
  FormTranslated();
  FitHeight();
}

void TfCompareRadio::FormTranslated() {
  setWindowTitle(CompareTitle());
  lbDocumentKept->setText(DocumentKeptText());
}

QStringList TfCompareRadio::Differences() const {
  // The document as the radio would give it back once written: a byte the read's normalisation
  // puts back (a blank image's 0xFF settings, say) is no difference the user could act on.
  const TImage document = NormalisedRead(Document.Image.Bytes(Layout::RadioStart, Layout::RadioSize));
  return CompareImages(document, Radio.Image, Document.ChannelCount);
}

TfDifferences::TfDifferences(const QStringList &lines, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fDifferences"));
  setWindowTitle(CompareTitle());
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lbSummary = new QLabel(lines.isEmpty() ? LangText("CompareSame", "The radio holds the same programming as the document.")
                                         : LangText("CompareSummary", "%1 differences, document → radio (the write time does not count):")
                                               .arg(lines.size()),
                         this);
  lbSummary->setWordWrap(true);
  auto *kept = new QLabel(DocumentKeptText(), this);
  kept->setObjectName(QStringLiteral("lbDocumentKept"));
  kept->setWordWrap(true);
  lbDifferences = new QListWidget(this);
  lbDifferences->setObjectName(QStringLiteral("lbDifferences"));
  lbDifferences->addItems(lines);
  lbDifferences->setVisible(!lines.isEmpty());
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbSummary);
  layout->addWidget(lbDifferences);
  layout->addWidget(kept);
  layout->addWidget(buttons);
  resize(560, lines.isEmpty() ? 100 : 380);
}
