#pragma once
// Channel Information: all channels of the image in one table, edited in place.
#include "channels/ChannelGrid.h"
#include "channels/ChannelRowCommands.h"
#include "core/ChannelRows.h"
#include <QWidget>

class QComboBox;
class QListWidget;
class TChannelTableModel;

class TfChInfo : public QWidget {
  Q_OBJECT
public:
  // The table shows the model's channels; without one, those of the program's document.
  explicit TfChInfo(TChannelTableModel *model = nullptr, QWidget *parent = nullptr);
  ~TfChInfo() override;

  void LoadFromImage();        // build the columns and show every row
  void RefreshRow(int channel);
  void SelectRow(int channel); // moves the selection without any notification
  void HideEditors();          // ends in-cell editing and closes the drop-down
  // A frequency entered into a cell of the receive or transmit column: checked (with its
  // message), snapped, and stored; an empty receive frequency clears the channel.
  void gvDataSetForeText(int row, int column, const QString &text);

  // The texts the table shows, from its lists as the language file left them.
  TChannelTexts Texts() const;
  QString NoneText() const { return NoneText_; }
  QSize sizeHint() const override { return Preferred.isValid() ? Preferred : QWidget::sizeHint(); }
  QString HiddenValue(int row, int column) const;
  // The channels of the selected rows, ascending; the current channel when no row is selected.
  QList<int> SelectedChannels() const;
  // Selects the rows of channels; the first becomes the current channel.
  void SelectChannels(const QList<int> &channels);
  // A row command on the selected channels; the selection follows the channels it moved or pasted.
  void RunRowCommand(TRowCommand command);
  // The entries of the table's context menu: the main window's, or the table's own.
  QList<QAction *> RowActions;
  TChannelTableModel *Model() const { return Channels; }

  TChannelGrid *gvData;
  // The lists of the drop-downs, never shown: the cell editors take their entries from them.
  QComboBox *cbQT, *cbDQT, *cbfsgl, *cbkz, *cbHave, *cbfmsd;
  QListWidget *BColText;       // titles, widths and cell kinds of the columns; never shown

protected:
  void showEvent(QShowEvent *e) override;

private:
  void BuildColumns();
  void ShowContextMenu(const QPoint &at);
  void gvDataSelectCell(int row, int column);
  void gvDataMouseDown(int row, int column);
  bool CanEdit(int row, int column, QAbstractItemView::EditTrigger trigger) const;
  void CheckCurrentChannel(int row);
  const QComboBox *DropDownOf(int column) const;
  QString CellText(int row, int column) const;
  bool Typable(int row, int column) const;

  TChannelTableModel *Channels;
  QString NoneText_;
  QList<int> CellKinds;         // per column, from BColText
  QSize Preferred;              // every column wide, every row high
  int Selecting = 0;            // the program moves the selection
  int SelRow = -1, SelCol = -1; // the remembered cell
};
