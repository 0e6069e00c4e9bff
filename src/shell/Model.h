#pragma once
// Model Information: chooses the model and the frequency band of a new image.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
struct TSelection;

class TfModel : public QDialog {
  Q_OBJECT
public:
  // Offers the model and band of current first.
  explicit TfModel(const TSelection &current, QWidget *parent = nullptr);
  bool Confirmed = false;
  QString ChosenBand() const;

  QLabel *Label1, *Label2;
  QComboBox *cbCopmut, *cbPd;
  QPushButton *btnOk, *btnCancel;

protected:
  void showEvent(QShowEvent *e) override;

private:
  void cbCopmutChange();
  const TSelection &Current;
};
