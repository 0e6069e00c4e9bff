/*
 * Shows one channel of the model as a form and writes every confirmed change straight back.
 * ShowChannel fills the controls from the model's current channel and runs again whenever the
 * model reports a change, a reset or another current channel. Every edit ends in WriteChannel,
 * which sends all fields at once through WriteFields. Two counters keep the handlers from feeding
 * each other: Loading mutes the control handlers while the form sets its own controls, and Writing
 * mutes the model's report of the form's own write. The event filter confirms a tone on Enter, on
 * leaving the box or on a double-click pick, and restricts the keys accepted by the frequency and
 * tone fields.
 */
#include "channels/BInfoEdit.h"
#include "channels/ChannelModel.h"
#include "ui/KeyFilter.h"
#include "channels/ToneOption.h"
#include "core/ToneTables.h"
#include "core/ChannelRows.h"
#include "core/Language.h"
#include "image/Codecs.h"
#include "ui/ChildWindow.h"
#include "ui/MsgBox.h"
#include "ui/TranslateForm.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {
// Returns the same pointer, so a widget can be created, named and assigned in one expression.
template <class T> T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
// A ticked box stores "0" and an unticked one "1", because a feature is on when its bit is 0;
// ShowChannel reads it back with the same rule (== 0).
QString BitText(bool ticked) { return ticked ? QStringLiteral("0") : QStringLiteral("1"); }

// The channel number box takes any typed number and brings it into range when it is confirmed,
// so that 17 becomes 16 rather than being refused keystroke by keystroke.
class TChannelNumberBox : public QSpinBox {
public:
  using QSpinBox::QSpinBox;
  // Any non-digit refuses the keystroke. A digit string outside the range is only Intermediate, so
  // typing can go on: with a maximum of 16, "17" is allowed and fixup brings it into range when
  // confirmed. Empty input fails toInt, so it is Intermediate too.
  QValidator::State validate(QString &input, int &) const override {
    for (QChar c : input)
      if (!c.isDigit()) return QValidator::Invalid;
    bool ok = false;
    const int v = input.toInt(&ok);
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
  }
  // Text that does not parse gives toInt 0 and is clamped to the minimum, so "" becomes "1" when
  // the range starts at 1.
  void fixup(QString &input) const override {
    input = QString::number(qBound(minimum(), input.toInt(), maximum()));
  }
};
}

TfBInfoEdit::TfBInfoEdit(TChannelTableModel *model, QWidget *parent)
    : QWidget(parent), Channels(model ? model : &TChannelTableModel::Program()) {
  setObjectName(QStringLiteral("fBInfoEdit"));
  setWindowTitle(QStringLiteral("Channel Edit"));

  pcInfo = Named(new QTabWidget(this), "pcInfo");
  tsInfo = Named(new QWidget, "tsInfo");
  pcInfo->addTab(tsInfo, QStringLiteral("Information"));

  const auto label = [this](const char *name, const char *text) {
    return Named(new QLabel(QString::fromLatin1(text), tsInfo), name);
  };
  Label1 = label("Label1", "Channel No.");
  Label2 = label("Label2", "RX Frequency[MHz]");
  Label3 = label("Label3", "TX Frequency[MHz]");
  Label4 = label("Label4", "QT/DQT Deconde");
  Label5 = label("Label5", "QT/DQT Encode");
  Label6 = label("Label6", "Wide/Narrow");
  Label7 = label("Label7", "TX Power");

  sexd = Named(new TChannelNumberBox(tsInfo), "sexd");
  // The upper bound is the document's channel count. With keyboard tracking off, valueChanged
  // fires only when the number is confirmed, not on every digit.
  sexd->setRange(1, Channels->ChannelDocument().ChannelCount);
  sexd->setKeyboardTracking(false);
  eRx = Named(new QLineEdit(tsInfo), "eRx");
  eTX = Named(new QLineEdit(tsInfo), "eTX");
  const QStringList tones = ToneDropDownItems();
  const auto toneBox = [&](const char *name) {
    auto *box = Named(new QComboBox(tsInfo), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);   // a typed tone stays as typed until it is confirmed
    box->setMaxVisibleItems(16);
    box->addItems(tones);
    box->setProperty("tag", -3);   // only "None" is translated
    return box;
  };
  cbQT = toneBox("cbQT");
  cbDQT = toneBox("cbDQT");
  cbkz = Named(new QComboBox(tsInfo), "cbkz");
  cbkz->addItems(BuiltInChannelTexts().Width);
  cbfsgl = Named(new QComboBox(tsInfo), "cbfsgl");
  cbfsgl->addItems(BuiltInChannelTexts().Power);
  const auto check = [this](const char *name, const char *text) {
    return Named(new QCheckBox(QString::fromLatin1(text), tsInfo), name);
  };
  chsmtj = check("chsmtj", "Scan Add");
  chfm = check("chfm", "Busy Lock");
  chCp = check("chCp", "Compander");
  chSr = check("chSr", "Scrambler");
  chWp = check("chWp", "Whisper");
  chpppy = check("chpppy", "Beat Shift");
  // Whisper and Beat Shift stay hidden. chWp's state is still written as WhisperOffBit; chpppy is
  // only enabled and cleared.
  chWp->hide();
  chpppy->hide();
  btnClose = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");

  auto *grid = new QGridLayout(tsInfo);
  const QList<QPair<QLabel *, QWidget *>> rows = {{Label1, sexd}, {Label2, eRx}, {Label3, eTX}, {Label4, cbQT},
                                                  {Label5, cbDQT}, {Label6, cbkz}, {Label7, cbfsgl}};
  for (int r = 0; r < rows.size(); ++r) {
    grid->addWidget(rows[r].first, r, 0);
    grid->addWidget(rows[r].second, r, 1);
    // A label's mnemonic moves the focus to the field beside it.
    rows[r].first->setBuddy(rows[r].second);
  }
  grid->addWidget(chsmtj, 0, 2);
  grid->addWidget(chfm, 1, 2);
  grid->addWidget(chCp, 2, 2);
  grid->addWidget(chSr, 3, 2);
  grid->setColumnMinimumWidth(1, 130);
  grid->setColumnMinimumWidth(2, 110);
  // The stretch on the row below the last field keeps the rows packed at the top.
  grid->setRowStretch(rows.size(), 1);

  auto *layout = new QGridLayout(this);
  layout->addWidget(pcInfo, 0, 0, 1, 2);
  layout->addWidget(btnClose, 1, 1, Qt::AlignRight);
  // The window takes its layout's size and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The form opens with the focus in the receive frequency, the field one types into first; the
  // channel number box would take a typed frequency as a channel number.
  setFocusProxy(eRx);

  // Both the tone boxes and their line edits are watched, because key and focus events reach
  // either one; eventFilter maps both back to the box.
  for (QWidget *w : {static_cast<QWidget *>(eRx), static_cast<QWidget *>(eTX)}) w->installEventFilter(this);
  for (QComboBox *box : {cbQT, cbDQT}) {
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    connect(box, &QComboBox::activated, this, [this, box] { ToneChange(box); });
  }
  // editingFinished also fires when the focus leaves without a change; the isModified test keeps
  // that from triggering a write.
  connect(eRx, &QLineEdit::editingFinished, this, [this] { if (eRx->isModified()) eRxChange(); });
  connect(eTX, &QLineEdit::editingFinished, this, [this] { if (eTX->isModified()) eTXChange(); });
  // ShowChannel sets this box under Loading, so showing a channel does not select it again.
  connect(sexd, &QSpinBox::valueChanged, this, [this](int v) { if (!Loading) sexdChange(v); });
  for (QComboBox *box : {cbkz, cbfsgl})
    connect(box, &QComboBox::activated, this, [this] { WriteChannel(); });
  for (QCheckBox *box : {chsmtj, chfm, chCp, chSr, chWp, chpppy})
    connect(box, &QCheckBox::clicked, this, [this] { WriteChannel(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

  // A change from elsewhere (the table), another current channel, another image: show it.
  const auto follow = [this] { if (!Writing && isVisible()) ShowChannel(); };
  connect(Channels, &QAbstractItemModel::dataChanged, this, follow);
  connect(Channels, &QAbstractItemModel::modelReset, this, follow);
  connect(Channels, &TChannelTableModel::CurrentChannelChanged, this, follow);
}

// Closing a window with a cell or a box still being edited commits it while the children go;
// by then this window is no longer there to take the change.
TfBInfoEdit::~TfBInfoEdit() {
  disconnect(Channels, nullptr, this, nullptr);
  for (QObject *child : findChildren<QObject *>()) disconnect(child, nullptr, this, nullptr);
}

void TfBInfoEdit::showEvent(QShowEvent *e) {
  // Translating may change texts and items of the controls; Loading keeps those changes from being
  // written before ShowChannel refills the form.
  ++Loading;
  TranslateIfSelected(this, true);
  QWidget::showEvent(e);
  --Loading;
  ShowChannel();
}

void TfBInfoEdit::EnableEditing(bool on) {
  // eRx is not in the list and stays enabled, so an empty channel can be given a frequency.
  for (QWidget *w : std::initializer_list<QWidget *>{eTX, cbQT, cbDQT, cbkz, cbfsgl, chsmtj, chfm, chCp, chSr,
                                                     chpppy})
    w->setEnabled(on);
}

void TfBInfoEdit::ClearEditing() {
  ++Loading;
  // Emptied by the form, not typed: a box that loses the focus as it is disabled (Tab from eRx
  // went to eTX) has no entry to write.
  for (QLineEdit *box : {eRx, eTX}) {
    box->clear();
    box->setModified(false);
  }
  for (QComboBox *box : {cbQT, cbDQT, cbkz}) box->setCurrentIndex(0);
  for (QCheckBox *box : {chfm, chsmtj, chpppy, chCp, chSr}) box->setChecked(false);
  --Loading;
}

void TfBInfoEdit::ShowChannel() {
  ++Loading;
  const int n = Channels->CurrentChannel();
  // This happens under Loading, so sexd's valueChanged does not call sexdChange.
  sexd->setValue(n);
  const TChannel ch = Channels->Channel(n);
  if (ch.Present) {
    // The frequencies as the channel rows show them; lists and check boxes by their column's bit
    // (a box is ticked when its feature's bit is 0).
    const TChannelTexts texts = BuiltInChannelTexts();
    EnableEditing(true);
    eRx->setText(ChannelCellText(ch, n, ColRx, texts));
    const auto showTone = [](QComboBox *box, const QString &tone) {
      // An empty tone selects the first item rather than leaving the box's edit text blank.
      if (tone.isEmpty()) box->setCurrentIndex(0);
      else box->setEditText(tone);
    };
    showTone(cbQT, ch.RxTone);
    showTone(cbDQT, ch.TxTone);
    eTX->setText(ChannelCellText(ch, n, ColTx, texts));
    // A transmit tone can only be set beside a transmit frequency; without one it is reset and
    // disabled.
    cbDQT->setEnabled(!eTX->text().isEmpty());
    if (eTX->text().isEmpty()) cbDQT->setCurrentIndex(0);
    // The width and power lists are ordered so that the item index equals the column's bit.
    cbkz->setCurrentIndex(ChannelCellBit(ch, ColWidth));
    cbfsgl->setCurrentIndex(ChannelCellBit(ch, ColPower));
    const std::pair<QCheckBox *, int> boxes[] = {{chsmtj, ColScan}, {chCp, ColCompander}, {chfm, ColBusy}, {chSr, ColScrambler}};
    for (const auto &[box, column] : boxes) box->setChecked(ChannelCellBit(ch, column) == 0);
  } else {
    ClearEditing();
    EnableEditing(false);
  }
  --Loading;
}

void TfBInfoEdit::WriteChannel() {
  if (Loading) return;
  // The first item is passed along, so ToneFieldText can tell the box's first entry from a typed
  // tone.
  const auto tone = [](const QComboBox *box) { return ToneFieldText(box->currentText(), box->itemText(0)); };
  ++Writing;
  // While Writing is raised, the follow handler ignores the model's report of this write, so text
  // still being typed is not replaced.
  const bool stored = Channels->WriteFields(Channels->CurrentChannel(), {
      {RxFreq, eRx->text().trimmed()},
      {TxFreq, eTX->text().trimmed()},
      {RxTone, tone(cbQT)},
      {TxTone, tone(cbDQT)},
      {BusyLockBit, BitText(chfm->isChecked())},
      {NarrowBit, QString::number(cbkz->currentIndex())},
      {HighPowerBit, QString::number(cbfsgl->currentIndex())},
      {ScanOffBit, BitText(chsmtj->isChecked())},
      {CompanderOffBit, BitText(chCp->isChecked())},
      {ScramblerOffBit, BitText(chSr->isChecked())},
      {WhisperOffBit, BitText(chWp->isChecked())},
  });
  --Writing;
  // A text the record cannot take (a frequency left unreadable, say) is not kept on screen:
  // the form shows the channel as stored.
  if (!stored) ShowChannel();
}

void TfBInfoEdit::eRxChange() {
  if (Loading) return;
  const QString text = eRx->text().trimmed();
  // The emptied receive frequency is written with the rest of the form. The controls are then
  // emptied and disabled, as for a channel with no record.
  if (text.isEmpty()) {
    WriteChannel();
    ClearEditing();
    EnableEditing(false);
    return;
  }
  const TEntryVerdict entry = ChannelFrequencyEntry(text, CurrentFrequencyLimits());
  // A text that is no number is kept to be corrected, and nothing is written.
  if (entry.Kind == TVerdict::NotANumber) {
    ShowCaution(Messages.ErrRange);
    return;
  }
  ShowCaution(FrequencyWarning(entry.Kind));
  // The typed text is replaced by the entry's text, e.g. the form the channel rows show.
  const QString shown = entry.Text;
  ++Loading;
  eRx->setText(shown);
  EnableEditing(true);
  // A new receive frequency fills an empty transmit frequency with the same value.
  if (eTX->text().trimmed().isEmpty()) eTX->setText(shown);
  cbDQT->setEnabled(true);
  --Loading;
  WriteChannel();
}

void TfBInfoEdit::eTXChange() {
  if (Loading) return;
  const QString text = eTX->text().trimmed();
  if (text.isEmpty()) {
    // Without a transmit frequency the transmit tone is reset to the first item and disabled
    // before the write.
    cbDQT->setCurrentIndex(0);
    cbDQT->setEnabled(false);
  } else {
    const TEntryVerdict entry = ChannelFrequencyEntry(text, CurrentFrequencyLimits());
    if (entry.Kind == TVerdict::NotANumber) {
      ShowCaution(Messages.ErrRange);
      return;
    }
    ShowCaution(FrequencyWarning(entry.Kind));
    ++Loading;
    eTX->setText(entry.Text);
    --Loading;
    cbDQT->setEnabled(true);
    // After a valid transmit frequency, the focus moves on to the receive tone box.
    cbQT->setFocus();
  }
  WriteChannel();
}

void TfBInfoEdit::ToneChange(QComboBox *box) {
  if (Loading) return;
  const QString typed = box->currentText();
  const TEntryVerdict entry = ToneEntry(typed, box->itemText(0));
  ++Loading;
  // An Empty verdict selects the first item; any other verdict shows the entry's text.
  if (entry.Kind == TVerdict::Empty) box->setCurrentIndex(0);
  else box->setEditText(entry.Text);
  --Loading;
  WriteChannel();
  // The caution comes after the write and is built from the text as typed together with the
  // verdict.
  ShowCaution(ToneWarning(typed, entry));
}

void TfBInfoEdit::sexdChange(int channel) {
  // The value is clamped again to 1..ChannelCount before the model's current channel is changed.
  Channels->SelectChannel(qBound(1, channel, Channels->ChannelDocument().ChannelCount));
  ShowChannel();
}

bool TfBInfoEdit::eventFilter(QObject *watched, QEvent *event) {
  // Events of a tone box and of its line edit are treated alike; box is null for the frequency
  // fields.
  QComboBox *box = watched == cbQT || watched == cbQT->lineEdit() ? cbQT
                   : watched == cbDQT || watched == cbDQT->lineEdit() ? cbDQT
                                                                      : nullptr;
  switch (event->type()) {
  case QEvent::KeyPress: {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (box) {
      // Enter confirms the tone and is consumed, so it goes no further.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ToneChange(box);
        return true;
      }
      // For a tone box, keys outside ToneKeys are eaten; for the frequency fields, keys outside
      // FrequencyKeys are.
      if (FilterEnteredText(box->lineEdit(), event, ToneKeys) || !KeyAllowed(key, ToneKeys)) return true;
    } else if (!KeyAllowed(key, FrequencyKeys)) {
      return true;
    }
    break;
  }
  case QEvent::FocusOut:
    // Leaving a tone box confirms what was typed into it.
    if (box && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
        box->lineEdit()->isModified()) {
      const QWidget *now = QApplication::focusWidget();
      if (!(now && (now == box || box->isAncestorOf(now)))) {
        // The modified flag is cleared first, so a second FocusOut from the box or its line edit
        // does not confirm the tone twice.
        box->lineEdit()->setModified(false);
        ToneChange(box);
      }
    }
    break;
  case QEvent::MouseButtonDblClick:
    if (box && box->isEnabled()) {
      // An empty pick means nothing was chosen and the box is left as it was; the double-click is
      // consumed either way.
      const QString tone = PickTone(this);
      if (!tone.isEmpty()) {
        box->setEditText(tone);
        ToneChange(box);
      }
      return true;
    }
    break;
  default:
    // Other event types reaching a tone box also pass through FilterEnteredText, and are stopped
    // when it returns true.
    if (box && FilterEnteredText(box->lineEdit(), event, ToneKeys)) return true;
    break;
  }
  return QWidget::eventFilter(watched, event);
}
