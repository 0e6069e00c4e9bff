#pragma once
// The channels of an image as a table model: one row per channel, the channel table's columns,
// each cell's text from the channel-row layer. Every view of the channels (the table, the edit
// form, the navigator) writes through it and follows its signals, so none of them keeps a copy.
#include "core/ChannelRows.h"
#include "core/Document.h"
#include <QAbstractTableModel>
#include <functional>
#include <utility>
#include <vector>

class TChannelTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // The channels of the document's image; every change that reaches a record is one step of its
  // history. currentChannel is the channel the views have selected.
  TChannelTableModel(TDocument &document, int &currentChannel, QObject *parent = nullptr);
  // The model of the program's document and its current channel; the program's window makes it.
  static TChannelTableModel &Program();

  enum TRole {
    HiddenValueRole = Qt::UserRole   // "1" in ColNo of a channel, a flag column's bit; else empty
  };

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  // A checked entry of a cell: a frequency text (empty clears: the receive frequency the whole
  // channel, the transmit frequency its tone along; a receive frequency in an empty row makes a
  // new channel), a shown tone (the none text for no tone), a flag column's bit. False, with the
  // record as it was, when the record cannot take it.
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

  // The texts the cells and titles show; the table gives its translated lists.
  void SetTexts(const TChannelTexts &texts);
  const TChannelTexts &Texts() const { return Texts_; }
  TChannel Channel(int n) const;
  const TImage &ChannelImage() const { return Image; }
  const TDocument &ChannelDocument() const { return Document; }
  // Shows the image again with channelCount rows (a replaced image, another model).
  void Reload(int channelCount);
  // The record of channel n was changed by someone else: its row shows it again.
  void RefreshChannel(int n);
  // Any records may have changed (an undo, a channel-list import): every row shows them again.
  void RefreshAll();

  // A change to whole channels (clear, insert, move, paste): edit changes the image and says
  // whether it went through. One history step named name; the rows show the result.
  bool EditChannels(const QString &name, const std::function<bool(TImage &image)> &edit);

  // Writes fields of channel n in order, as the edit form does. True when every field was stored;
  // what changed bytes is one step of the history, and only that marks the image modified.
  // stepName names the history step (default: "Channel n").
  bool WriteFields(int n, const std::vector<std::pair<TChannelField, QString>> &fields,
                   const QString &stepName = QString());

  int CurrentChannel() const { return Current; }
  // Makes channel n current; CurrentChannelChanged follows when it moved.
  void SelectChannel(int n);

signals:
  void CurrentChannelChanged(int channel);

private:
  bool StoreCell(int n, int column, const QVariant &value);
  // Records the change from before as a step of the history and shows the row again.
  void Stored(int n, const TImage &before, const QString &name);
  void RowChanged(int n);
  void ImageChanged(int offset, int count);

  TDocument &Document;
  TImage &Image;
  int &Current;
  TChannelTexts Texts_;
  int Count;
  bool Storing = false;   // while the model records its own change, which it shows itself
};
