#pragma once
// Compare With Radio: the read window reading the radio into a document of its own (the user's
// document stays as it is), and the list of differences between the two.
#include "core/Document.h"
#include "transfer/ReadRadio.h"
#include <QDialog>

class QListWidget;
class QLabel;

class TfCompareRadio : public TfReadRadio {
  Q_OBJECT
public:
  // Compares document with what the radio holds, leaving document as it is.
  TfCompareRadio(TDocument &document, const QString &port, QWidget *parent = nullptr);
  TDocument Radio;   // what the radio holds, once ReadDone
  // The differences from the program's document (as a read would give it back) to the radio.
  QStringList Differences() const;
  QLabel *lbDocumentKept = nullptr;   // that the user's document stays as it is

protected:
  void FormTranslated() override;

private:
  TDocument &Document;
};

// The differences as a list, or a line saying there are none.
class TfDifferences : public QDialog {
  Q_OBJECT
public:
  TfDifferences(const QStringList &lines, QWidget *parent = nullptr);
  QLabel *lbSummary = nullptr;
  QListWidget *lbDifferences = nullptr;
};
