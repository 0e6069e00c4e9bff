/*
 * Lets the user choose the communication port from numbered buttons laid out five per column, each
 * with the device behind it in small print. Each show rebuilds the window: device labels reset to
 * "-", then fill from KnownPorts. Only ports present are enabled, and the stored port is checked.
 * OK writes the checked button's port name through the reference, and Cancel leaves the setting
 * unchanged.
 */
#include "transfer/SetPort.h"
#include "ui/DialogButtons.h"
#include "core/Settings.h"
#include "link/PortList.h"
#include "ui/TranslateForm.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int Rows = 5;              // four columns of five
constexpr int NameDigits = 3;        // the dialog reads at most three digits of a port name
constexpr int DeviceWidth = 120;     // long paths are shortened in the middle, whole in the tip

void ShowDevice(QLabel *label, const QString &device) {
  label->setText(label->fontMetrics().elidedText(device, Qt::ElideMiddle, DeviceWidth));
  label->setToolTip(device);
}
}

TfSetPort::TfSetPort(QString &port, QWidget *parent) : QDialog(parent), Port(port) {
  setObjectName(QStringLiteral("fSetPort"));
  setWindowTitle(QStringLiteral("Communication Port"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  cxPort = new QGroupBox(this);
  cxPort->setObjectName(QStringLiteral("cxPort"));
  auto *grid = new QGridLayout(cxPort);
  grid->setHorizontalSpacing(18);
  for (int i = 0; i < ButtonCount; ++i) {
    auto *button = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), cxPort);
    button->setObjectName(QStringLiteral("cxPort%1").arg(i + 1));
    button->setEnabled(false);
    auto *device = new QLabel(cxPort);
    device->setIndent(20);
    device->setForegroundRole(QPalette::PlaceholderText);
    QFont small = device->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    device->setFont(small);
    // The width is reserved up front so the grid does not jump when the device names arrive.
    device->setMinimumWidth(device->indent() + DeviceWidth);   // room for any device before it is known
    auto *cell = new QVBoxLayout;
    cell->setSpacing(0);
    cell->addWidget(button);
    cell->addWidget(device);
    // Buttons fill down each column: i = 7 goes to row 2, column 1, and reads COM8.
    grid->addLayout(cell, i % Rows, i / Rows);
    cxPortN[i] = button;
    DeviceLabel[i] = device;
  }

  lbName = new QLabel(QStringLiteral("Port:"), this);
  lbName->setObjectName(QStringLiteral("lbName"));
  lbName->hide();
  cbCom = new QComboBox(this);
  cbCom->setObjectName(QStringLiteral("cbCom"));
  cbCom->hide();

  auto *buttons = OkCancelRow(this, btnOk, btnCancel, TEnterKey::PressesOk);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(cxPort);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, &TfSetPort::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfSetPort::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfSetPort::FormShow() {
  if (LoadedLanguageIndex() > 0) {
    TranslateIfSelected(this, true);
    // With a language loaded, the hidden lbName holds the translated prefix, and each button
    // becomes that prefix plus its number.
    for (int i = 0; i < ButtonCount; ++i) cxPortN[i]->setText(lbName->text() + QString::number(i + 1));
  }
  cxPort->setTitle(windowTitle());

  // One pass over the ports: which are present (the list) and the device behind each button.
  cbCom->clear();
  // Every label is reset first, so a port gone since the last show does not keep its device.
  for (int i = 0; i < ButtonCount; ++i) ShowDevice(DeviceLabel[i], QStringLiteral("-"));
  for (const TPortInfo &p : KnownPorts()) {
    if (p.Present) cbCom->addItem(p.Name);
    const int n = PortNumber(p.Name);
    // A device is shown for every known port in range, present or not; only the list of present
    // ports enables buttons.
    if (n >= 1 && n <= ButtonCount) ShowDevice(DeviceLabel[n - 1], p.Device);
  }
  for (int k = 0; k < cbCom->count(); ++k) {
    const int n = PortNumber(cbCom->itemText(k), NameDigits);
    if (n >= 1 && n <= ButtonCount) cxPortN[n - 1]->setEnabled(true);
  }
  // A stored port that is not present shows checked but disabled.
  const int current = PortNumber(Port, NameDigits);
  // A stored port outside the buttons' range leaves none checked, and OK then keeps the setting as
  // it was.
  if (current >= 1 && current <= ButtonCount) cxPortN[current - 1]->setChecked(true);
}

void TfSetPort::btnOKClick() {
  for (int i = 0; i < ButtonCount; ++i)
    if (cxPortN[i]->isChecked()) Port = PortName(i + 1);
  accept();
}

// Replaces port in place with the checked value; list is passed on to CheckedComPort.
void CheckComPort(QString &port, QStringList *list) { port = CheckedComPort(port, list); }
