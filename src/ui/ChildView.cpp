/*
 * The base of the document area's child windows. The constructor ties the window to its document's
 * image and selection signals. A derived window builds its controls and then calls FinishLayout to
 * add the Close button and fix the size. LoadFromImage runs on each program-issued show, and on
 * each document change that arrives while neither Loading nor Storing is set.
 */
#include "ui/ChildView.h"
#include "core/Document.h"
#include "ui/ChildWindow.h"
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>

TChildView::TChildView(TDocument &document, const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent), Document(document) {
  setObjectName(name);
  setWindowTitle(caption);
  const auto follow = [this] {
    // Skipping the reload while the window fills its controls or writes to the document keeps it
    // from refilling itself in the middle of its own change.
    if (!Loading && !Storing) LoadFromImage();
  };
  connect(&document, &TDocument::imageChanged, this, follow);
  connect(&document, &TDocument::selectionChanged, this, follow);
}

void TChildView::FinishLayout(QBoxLayout *outer, int width, int height) {
  btnCancel = new QPushButton(QStringLiteral("&Close"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnCancel, &QPushButton::clicked, this, &TChildView::btnCancelClick);
  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(btnCancel);
  outer->addStretch();
  outer->addLayout(row);
  setFixedSize(sizeHint().expandedTo(QSize(width, height)));
}

void TChildView::btnCancelClick() { CloseChildWindow(this); }

// A window-system show (a restore, say) is not a new showing.
void TChildView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) LoadFromImage();
}
