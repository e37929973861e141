/*
 * Holds the listing rows together with a parallel vector of per-row pending flags and serves them
 * to views as a flat table of kColumnCount columns. Every change to the rows (clear, append,
 * insert, remove, sort) updates m_rows and m_pending in step and keeps m_editableRow on the same
 * row. pendingFor sets the flags when a row enters; data() clears them the first time a view asks
 * for that row's icon or type text, and writes the answer into the row itself. resolveTypeTexts
 * clears every type flag at once, so a sort by type sees complete texts.
 */
#include "explorer/VxFileListModel.h"

#include "explorer/VxFileListSort.h"
#include "platform/DirEnum.h"
#include "platform/TypeNames.h"
#include "platform/ui/ImageList.h"

#include <QIcon>

namespace {

// Column 0 plus four sub-item columns; the header checks, columnCount and the change ranges all
// use this count.
constexpr int kColumnCount = 5;

} // namespace

VxFileListModel::VxFileListModel(QObject* parent) : QAbstractTableModel(parent) {}

void VxFileListModel::setLayout(Layout layout, const QStringList& captions)
{
    m_layout = layout;
    setCaptions(captions);
    // The rows stay, but alignment and type handling depend on the layout, so the whole table is
    // reported changed; with no rows, the last row would be -1 and the range invalid.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, kColumnCount - 1));
}

void VxFileListModel::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void VxFileListModel::clear()
{
    beginResetModel();
    // Reset before the rows go, so no stale row index survives; -1 means no row may be edited.
    m_editableRow = -1;
    m_rows.clear();
    m_pending.clear();
    endResetModel();
}

void VxFileListModel::appendRows(QVector<ListingRow>&& rows)
{
    // An empty batch would announce the invalid range first..first-1, so it does nothing.
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    // Example: with 10 rows and a batch of 3, rows 10 to 12 are announced.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_pending.reserve(m_pending.size() + size_t(rows.size()));
    // The flags are read from the batch before it is moved out below.
    for (const ListingRow& row : rows)
        m_pending.push_back(pendingFor(row));
    // The first pass of a re-read hands its rows over whole instead of copying them.
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    endInsertRows();
}

void VxFileListModel::removeRowsAt(const std::vector<int>& rows)
{
    // From the bottom up, one block of neighbouring rows at a time.
    size_t end = rows.size();
    while (end > 0) {
        size_t first = end - 1;
        // Walks back while the previous entry is one less. For {2, 3, 4, 8, 9} the first block is
        // 8–9, then 2–4. Removing the higher block first keeps the lower indexes valid.
        while (first > 0 && rows[first - 1] == rows[first] - 1)
            --first;
        const int top = rows[first];
        const int bottom = rows[end - 1];
        beginRemoveRows(QModelIndex(), top, bottom);
        if (m_editableRow >= top)
            m_editableRow = m_editableRow <= bottom ? -1 : m_editableRow - (bottom - top + 1);
        m_rows.remove(top, bottom - top + 1);
        // m_pending stays index-for-index with m_rows.
        m_pending.erase(m_pending.begin() + top, m_pending.begin() + bottom + 1);
        endRemoveRows();
        end = first;
    }
}

void VxFileListModel::insertRowAt(int position, ListingRow&& row)
{
    beginInsertRows(QModelIndex(), position, position);
    // An editable row at or after the insertion point is pushed down by one.
    if (m_editableRow >= position)
        ++m_editableRow;
    m_pending.insert(m_pending.begin() + position, pendingFor(row));
    m_rows.insert(position, std::move(row));
    endInsertRows();
}

// The icon is pending while the row has no image index (negative). The type is pending only in the
// file layout, for file and folder rows whose type text is empty.
quint8 VxFileListModel::pendingFor(const ListingRow& row) const
{
    quint8 pending = row.imageIndex < 0 ? PendingIcon : 0;
    const bool entry = row.kind == ListingRow::Kind::File || row.kind == ListingRow::Kind::Folder;
    if (m_layout == Layout::Files && entry && row.typeText().isEmpty())
        pending |= PendingType;
    return pending;
}

void VxFileListModel::sortRows(const VxFileListSort& sort)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QVector<int> order = sort.order(m_rows);

    // Room for files that arrive later, placed one by one: a full list would be copied whole
    // for the first of them.
    const qsizetype room = m_rows.size() + m_rows.size() / 32 + 16;
    QVector<ListingRow> rows;
    rows.reserve(room);
    std::vector<quint8> pending;
    pending.reserve(size_t(room));
    // order[position] is the old index shown at that position. newPosition is its inverse, used
    // below to carry persistent indexes to their rows.
    std::vector<int> newPosition(size_t(order.size()));
    for (int position = 0; position < int(order.size()); ++position) {
        const int old = order.at(position);
        rows.append(std::move(m_rows[old]));
        pending.push_back(m_pending[size_t(old)]);
        newPosition[size_t(old)] = position;
    }
    m_rows = std::move(rows);
    m_pending = std::move(pending);

    // Persistent indexes still hold old row numbers and are remapped through newPosition, so
    // selections and the current index follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPosition[size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void VxFileListModel::resolveTypeTexts()
{
    for (int row = 0; row < int(m_rows.size()); ++row)
        resolveType(row);
}

// Const so data() can call it on the mutable rows. The flag is cleared first, so each row asks
// typeNameFor at most once; the result replaces the row's fixedTexts with a one-entry list.
void VxFileListModel::resolveType(int row) const
{
    quint8& pending = m_pending[size_t(row)];
    if (!(pending & PendingType))
        return;
    pending &= quint8(~PendingType);
    ListingRow& listed = m_rows[row];
    listed.fixedTexts = QStringList{
        platform::typeNameFor(platform::displayName(listed.nameBytes), listed.isFolder())};
}

void VxFileListModel::resolveIcon(int row) const
{
    quint8& pending = m_pending[size_t(row)];
    if (!(pending & PendingIcon))
        return;
    pending &= quint8(~PendingIcon);
    ListingRow& listed = m_rows[row];
    // Drive rows are looked up as folders, like folder rows.
    listed.imageIndex = platform::ImageList::instance().iconIndexFor(
        listed.subItem(ListingRow::PathItem),
        listed.isFolder() || listed.kind == ListingRow::Kind::Drive);
}

Qt::Alignment VxFileListModel::alignment(int column) const
{
    // The file layout right-aligns column 1; the drives layout right-aligns columns 2 and 3.
    const bool right = m_layout == Layout::Files ? column == 1 : (column == 2 || column == 3);
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

int VxFileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VxFileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant VxFileListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        if (column == 0)
            return m_rows.at(row).caption();
        // Only the type column resolves lazily, and only in the file layout.
        if (m_layout == Layout::Files && column - 1 == ListingRow::TypeItem)
            resolveType(row);
        return m_rows.at(row).subItem(column - 1);
    }
    case Qt::DecorationRole:
        if (column != 0)
            return {};
        resolveIcon(row);
        return platform::ImageList::instance().icon(m_rows.at(row).imageIndex);
    case Qt::TextAlignmentRole:
        return int(alignment(column));
    default:
        return {};
    }
}

QVariant VxFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return section < m_captions.size() ? m_captions.at(section) : QString();
    if (role == Qt::TextAlignmentRole)
        return int(alignment(section));
    return {};
}

Qt::ItemFlags VxFileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only column 0 of the row set by setEditableRow becomes editable.
    if (index.column() == 0 && index.row() == m_editableRow)
        return flags | Qt::ItemIsEditable;
    return flags;
}

void VxFileListModel::setEditableRow(int row)
{
    m_editableRow = row;
}
