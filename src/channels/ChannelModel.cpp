/*
 * Presents the channel records of the document's image as table rows; row r shows channel r+1. The
 * model holds references to the document, its image and the current channel, so reads see the live
 * image and writes go straight into it. setData passes one cell to StoreCell; Stored and
 * EditChannels record a history step from a copy taken before the change. Storing is set while
 * recording, so the document's imageChanged signal does not make the rows refresh twice. Changes
 * made elsewhere arrive through ImageChanged and refresh the rows they touched.
 */
#include "channels/ChannelModel.h"
#include "core/ChannelRows.h"

TChannelTableModel::TChannelTableModel(TDocument &document, int &currentChannel, QObject *parent)
    : QAbstractTableModel(parent), Document(document), Image(document.Image), Current(currentChannel),
      Texts_(BuiltInChannelTexts()), Count(TChannelRecord::Slots) {
  connect(&document, &TDocument::imageChanged, this, &TChannelTableModel::ImageChanged);
}

// A change the model did not make (an undo, a redo, a read, another window): the rows of the
// records it touched show them again.
void TChannelTableModel::ImageChanged(int offset, int count) {
  if (Storing || Count < 1) return;
  // With record size S and first record at O, a change of S bytes at O+S gives first = S/S+1 = 2
  // and last = (2S-1)/S+1 = 2: row index 1. A change that starts before O is clamped to channel 1.
  const int first = qMax(1, (offset - TChannelRecord::Offset(1)) / TChannelRecord::Size + 1);
  const int last = qMin(Count, (offset + count - 1 - TChannelRecord::Offset(1)) / TChannelRecord::Size + 1);
  // A change that ends before the first record, or lies past the last row, refreshes nothing.
  if (offset + count <= TChannelRecord::Offset(1) || first > last) return;
  emit dataChanged(index(first - 1, 0), index(last - 1, ChannelColumnCount - 1));
}

int TChannelTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Count; }

int TChannelTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ChannelColumnCount;
}

QVariant TChannelTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  const int n = index.row() + 1, column = index.column();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole: {
    // Rows are zero-based and channels one-based.
    return ChannelCellText(Channel(n), n, column, Texts_);
  }
  case HiddenValueRole: {
    const TChannel ch = Channel(n);
    if (column == ColNo) return ch.Present ? QStringLiteral("1") : QString();
    const int bit = ChannelCellBit(ch, column);
    // A negative bit marks a column that has no flag.
    return bit < 0 ? QString() : QString::number(bit);
  }
  case Qt::TextAlignmentRole:
    return column == ColNo ? QVariant(Qt::AlignCenter) : QVariant();
  default:
    return {};
  }
}

QVariant TChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return Texts_.Titles.value(section);
}

Qt::ItemFlags TChannelTableModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // The number column is never editable.
  return index.column() == ColNo ? base : base | Qt::ItemIsEditable;
}

bool TChannelTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() == ColNo) return false;
  const int n = index.row() + 1;
  // A copy of the whole image is the history step's "before".
  const TImage before = Image;
  const bool stored = StoreCell(n, index.column(), value);
  if (stored) Stored(n, before, ChannelStepName(n) + QLatin1Char(' ') + Texts_.Titles.value(index.column()));
  else RowChanged(n);   // the row shows what the record holds
  return stored;
}

bool TChannelTableModel::StoreCell(int n, int column, const QVariant &value) {
  const QString text = value.toString();
  switch (column) {
  case ColRx:
    if (text.isEmpty()) {
      ClearChannel(Image, n);
      return true;
    }
    // A receive frequency typed into an empty row creates the channel.
    return Channel(n).Present ? WriteChannelField(Image, n, RxFreq, text) : NewChannel(Image, n, text);
  case ColTx:
    if (text.isEmpty()) {
      ClearTransmit(Image, n);
      return true;
    }
    return WriteChannelField(Image, n, TxFreq, text);
  case ColRxTone:
  case ColTxTone: {
    const auto field = ChannelFieldText(column, text, Texts_);
    return field && WriteChannelField(Image, n, TChannelField(ChannelColumn(column).Field), *field);
  }
  default: {
    // A flag column takes its bit; a shown entry of its list does as well.
    bool isBit = false;
    const int bit = value.toInt(&isBit);
    // A value that converts to the integer 0 or 1, as a number or as the text "1", is taken as the
    // bit. Any other value is looked up in the column's shown texts.
    const auto field = isBit && (bit == 0 || bit == 1) ? std::optional<QString>(QString::number(bit))
                                                        : ChannelFieldText(column, text, Texts_);
    return field && WriteChannelField(Image, n, TChannelField(ChannelColumn(column).Field), *field);
  }
  }
}

void TChannelTableModel::Stored(int n, const TImage &before, const QString &name) {
  // Storing makes ImageChanged ignore the signal raised while recording; RowChanged then refreshes
  // the row once.
  Storing = true;
  Document.Record(name, before);   // an entry that stored nothing marks nothing
  Storing = false;
  RowChanged(n);
}

void TChannelTableModel::RowChanged(int n) {
  // Channel numbers outside 1..Count are ignored.
  if (n < 1 || n > Count) return;
  emit dataChanged(index(n - 1, 0), index(n - 1, ChannelColumnCount - 1));
}

void TChannelTableModel::SetTexts(const TChannelTexts &texts) {
  Texts_ = texts;
  if (Count > 0) emit dataChanged(index(0, 0), index(Count - 1, ChannelColumnCount - 1));
  // Titles come from the texts too.
  emit headerDataChanged(Qt::Horizontal, 0, ChannelColumnCount - 1);
}

TChannel TChannelTableModel::Channel(int n) const { return ReadChannel(Image, n); }

void TChannelTableModel::Reload(int channelCount) {
  // A reset makes the views drop their rows and open editors before the new count is shown.
  beginResetModel();
  Count = channelCount;
  endResetModel();
}

void TChannelTableModel::RefreshChannel(int n) { RowChanged(n); }

bool TChannelTableModel::WriteFields(int n, const std::vector<std::pair<TChannelField, QString>> &fields,
                                     const QString &stepName) {
  const TImage before = Image;
  bool all = true;
  // Because the write comes before "&& all", every field is tried even after one fails.
  for (const auto &[field, text] : fields) all = WriteChannelField(Image, n, field, text) && all;
  // Recorded even when some fields failed, so the fields that were written stay as one step.
  Stored(n, before, stepName.isEmpty() ? ChannelStepName(n) : stepName);
  return all;
}

void TChannelTableModel::RefreshAll() {
  if (Count > 0) emit dataChanged(index(0, 0), index(Count - 1, ChannelColumnCount - 1));
}

bool TChannelTableModel::EditChannels(const QString &name, const std::function<bool(TImage &image)> &edit) {
  const TImage before = Image;
  if (!edit(Image)) {
    // A refused edit restores the copy, so its partial writes vanish and no step is recorded.
    Image = before;
    return false;
  }
  Storing = true;
  Document.Record(name, before);
  Storing = false;
  RefreshAll();
  return true;
}

void TChannelTableModel::SelectChannel(int n) {
  // No signal when the channel is already current.
  if (n == Current) return;
  Current = n;
  emit CurrentChannelChanged(n);
}
