#pragma once
// Channel Edit: one channel of the image as a form, written back on every change.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TChannelTableModel;

class TfBInfoEdit : public QWidget {
  Q_OBJECT
public:
  // The form edits the model's channels; without one, those of the program's document. It shows
  // the model's current channel and follows every change the model reports.
  explicit TfBInfoEdit(TChannelTableModel *model = nullptr, QWidget *parent = nullptr);
  ~TfBInfoEdit() override;

  void ShowChannel();          // fills the controls from the record of CurrentChannel
  void LoadFromImage() { ShowChannel(); }
  TChannelTableModel *Model() const { return Channels; }

  QTabWidget *pcInfo;
  QWidget *tsInfo;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
  QSpinBox *sexd;
  QLineEdit *eRx, *eTX;
  QComboBox *cbQT, *cbDQT, *cbkz, *cbfsgl;
  QCheckBox *chsmtj, *chfm, *chCp, *chSr, *chWp, *chpppy;
  QPushButton *btnClose;

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void WriteChannel();
  void EnableEditing(bool on);
  void ClearEditing();
  void eRxChange();
  void eTXChange();
  void ToneChange(QComboBox *box);
  void sexdChange(int channel);
  TChannelTableModel *Channels;
  int Loading = 0;
  int Writing = 0;   // the form's own write: the model's report of it needs no refresh
};
