/*
 * Keeps the track list's rows as a flat Qt table and serves them to the view. data() picks a
 * source by column: the Track column asks the tag cache, display text comes from the track rules,
 * row hints come next, and a Preview cell with a problem shows a warning icon and tooltip. A row
 * is moved by dragging it within this model; the drag data carries the process, the model and the
 * row's name, so stale or foreign data is refused. Folder changes arrive through mergeRows() or
 * followChange(), which walk the rows bottom up, refresh kept rows in place and append new files.
 * numberRowsFrom() and setPreviewProblems() then update the Preview cells. Signals are sent only
 * for columns already added.
 */
#include "app/TrackListModel.h"

#include "app/TrackRowHints.h"
#include "core/TagTexts.h"
#include "core/TrackRules.h"
#include "core/rename/RenameRequests.h"
#include "platform/SyncedFolder.h"
#include "tags/TrackTagCache.h"

#include <QApplication>
#include <QHash>
#include <QMimeData>
#include <QStyle>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The dragged row: "<process>:<model>:<row>:<name in hexadecimal>", so that only the model it
// came from takes it, while the row is still where it was.
const QString RowMimeType = QStringLiteral("application/x-orven-track-row");

} // namespace

TrackListModel::TrackListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: no index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TrackListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

bool TrackListModel::isRowIndex(const QModelIndex& index) const
{
    // Rejects indexes from another model and indexes beyond the current rows or added columns,
    // such as ones kept while rows were removed.
    return index.isValid() && index.model() == this && index.row() < m_rows.size() &&
           index.column() < m_columnCount;
}

void TrackListModel::addColumns()
{
    // Only the first call inserts; the columns are inserted as one range, 0 to 5 from an empty
    // header.
    if (m_columnCount == ColumnCount)
        return;
    beginInsertColumns(QModelIndex(), m_columnCount, ColumnCount - 1);
    m_columnCount = ColumnCount;
    endInsertColumns();
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    if (!isRowIndex(index))
        return QVariant();
    const TrackRow& row = m_rows.at(index.row());
    // Handled before the display role, so the Track column's text comes from the tag cache and
    // never from columnText().
    if (index.column() == TagTrackColumn)
        return tagData(row, role);
    if (role == Qt::DisplayRole)
        return columnText(row, index.column());
    // A hint for the cell's role takes precedence over the warning icon and problem tooltip below.
    if (const QVariant hint = trackrowhints::data(row, index.column() == PreviewColumn, role);
        hint.isValid())
        return hint;
    if (index.column() != PreviewColumn || row.previewProblem.isEmpty())
        return QVariant();
    if (role == Qt::DecorationRole)
        return warningIcon();
    if (role == Qt::ToolTipRole)
        return row.previewProblem;
    return QVariant();
}

QVariant TrackListModel::tagData(const TrackRow& row, int role) const
{
    // The tag is looked up by the file's name, size and modification time; no cache or no entry
    // leaves the cell blank.
    const tags::TrackTag* tag =
        m_trackTags ? m_trackTags->find(row.nameBytes, row.size, row.mtimeNsec) : nullptr;
    if (!tag)
        return QVariant();
    if (role == Qt::DisplayRole)
        return tags::columnText(*tag);
    if (role != Qt::ToolTipRole)
        return QVariant();
    // An unreadable tag shows the system's reason in the tooltip in place of the title.
    if (tag->readError != 0)
        return tagtexts::entry(tagtexts::NotReadable).arg(platform::sysErrorText(tag->readError));
    return tag->title.isEmpty() ? QVariant() : QVariant(tag->title);
}

QVariant TrackListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columnCount)
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TrackListModel::flags(const QModelIndex& index) const
{
    // Drops land between rows, never on one: the view puts a drop on a row above or below it.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (!isRowIndex(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren |
           Qt::ItemIsDragEnabled;
}

Qt::DropActions TrackListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList TrackListModel::mimeTypes() const
{
    return {RowMimeType};
}

QByteArray TrackListModel::dragSource() const
{
    // For example "1234:5678:", the process id and this model's address; mimeData() appends the
    // row and the hex name, as in "1234:5678:3:6162" for row 3 named "ab".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(this)) + ':';
}

int TrackListModel::draggedRow(const QMimeData* data) const
{
    const QByteArray source = dragSource();
    const QByteArray dragged = data ? data->data(RowMimeType) : QByteArray();
    // Data from another process or another model does not start with this prefix.
    if (!dragged.startsWith(source))
        return -1;
    // The row's file goes along: rows that changed during the drag (the folder changed) do not
    // take the drop.
    const QList<QByteArray> rowAndName = dragged.mid(source.size()).split(':');
    bool read = false;
    const int row = rowAndName.constFirst().toInt(&read);
    // The row must still hold the dragged file's name; if the rows changed during the drag, the
    // drop is refused.
    const bool same = read && rowAndName.size() == 2 && row >= 0 && row < m_rows.size() &&
                      m_rows.at(row).nameBytes == QByteArray::fromHex(rowAndName.at(1));
    return same ? row : -1;
}

QMimeData* TrackListModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index counts, so one row is dragged even when a whole row of cells is
    // selected.
    if (indexes.isEmpty() || !isRowIndex(indexes.constFirst()))
        return nullptr;
    auto* data = new QMimeData;
    const int row = indexes.constFirst().row();
    data->setData(RowMimeType,
                  dragSource() + QByteArray::number(row) + ':' + m_rows.at(row).nameBytes.toHex());
    return data;
}

bool TrackListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                     int column, const QModelIndex& parent) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return action == Qt::MoveAction && draggedRow(data) >= 0;
}

bool TrackListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    Q_UNUSED(column)
    const int source = draggedRow(data);
    if (action != Qt::MoveAction || source < 0 || parent.isValid())
        return false;
    // A drop after the last row, or anywhere with row -1, goes to the end.
    const int before = row < 0 || row > m_rows.size() ? int(m_rows.size()) : row;
    // Both places leave the row where it is: source 2 dropped before row 2 or row 3 stays at 2.
    if (before == source || before == source + 1)
        return false;
    // beginMoveRows() takes the destination in the numbering before the move, but QVector::move()
    // takes the final index, so a move downwards lands one lower: source 1 before 4 ends at 3.
    beginMoveRows(QModelIndex(), source, source, QModelIndex(), before);
    m_rows.move(source, before > source ? before - 1 : before);
    endMoveRows();
    return true;
}

QString TrackListModel::columnText(const TrackRow& row, int column)
{
    return trackrules::columnText(row, column);
}

void TrackListModel::setHeaderCaption(int column, const QString& caption)
{
    // A caption is stored even before its column is added; the header is told only about columns
    // already shown.
    if (column < 0 || column >= ColumnCount || m_captions.at(column) == caption)
        return;
    m_captions[column] = caption;
    if (column < m_columnCount)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void TrackListModel::setRows(const QVector<TrackRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void TrackListModel::appendRows(QVector<TrackRow> rows)
{
    // An empty batch sends no signal, since an insert whose last row comes before its first is
    // invalid.
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
    // A first batch is taken whole instead of moved row by row.
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    endInsertRows();
}

void TrackListModel::insertTrackRow(int position, const TrackRow& row)
{
    Q_ASSERT(position >= 0 && position <= m_rows.size());
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(position, row);
    endInsertRows();
}

void TrackListModel::removeTrackRow(int index)
{
    Q_ASSERT(index >= 0 && index < m_rows.size());
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.remove(index);
    endRemoveRows();
}

void TrackListModel::mergeRows(const QVector<TrackRow>& fresh)
{
    // Fresh rows are found by name, so a row follows its file whatever the listing's order.
    QHash<QByteArray, qsizetype> freshIndex;
    freshIndex.reserve(fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i)
        freshIndex.insert(fresh.at(i).nameBytes, i);

    // Removed from the bottom up, one block of neighbouring rows at a time, so the view and the
    // selection keep track of the rows that stay.
    std::vector<bool> kept(size_t(fresh.size()), false);
    // end is the exclusive bottom of the rows still to be visited; rows at and below it are
    // settled.
    qsizetype end = m_rows.size();
    while (end > 0) {
        qsizetype first = end - 1;
        const auto found = freshIndex.constFind(m_rows.at(first).nameBytes);
        if (found != freshIndex.constEnd()) {
            kept[size_t(found.value())] = true;
            const bool leftOut = m_rows.at(first).leftOut;
            // The row takes the listing's values but keeps whether the user left it out.
            m_rows[first] = fresh.at(found.value());
            m_rows[first].leftOut = leftOut;
            end = first;
            continue;
        }
        // The block grows upward over neighbouring gone rows. For rows A, B, C, D with B and C
        // gone, visiting C removes rows 1 to 2 in one step.
        while (first > 0 && !freshIndex.contains(m_rows.at(first - 1).nameBytes))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(end - 1));
        m_rows.remove(first, end - first);
        endRemoveRows();
        end = first;
    }
    // Every kept row may hold new values, so the whole table is reported; without columns index()
    // would be invalid.
    if (!m_rows.isEmpty() && m_columnCount > 0)
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_columnCount - 1));

    QVector<TrackRow> added;
    // Files not matched by any kept row join at the end in the listing's order.
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        if (!kept[size_t(i)])
            added.append(fresh.at(i));
    }
    if (added.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + added.size()) - 1);
    m_rows.append(added);
    endInsertRows();
}

int TrackListModel::followChange(const ChangedNames& leaving, const QVector<TrackRow>& present,
                                 ChangedNames* leftNewNames)
{
    // Leaving and present names together, so an untouched row needs one look.
    ChangedNames presentNames;
    // Most rows are named in neither: one look each.
    ChangedNames touched = leaving;
    for (const TrackRow& row : present) {
        presentNames.append(row.nameBytes);
        touched.append(row.nameBytes);
    }
    std::vector<bool> placed(size_t(present.size()), false);
    // The row count stands for "no place changed".
    qsizetype firstMoved = m_rows.size();

    // As mergeRows: removed from the bottom up, one block of neighbouring rows at a time.
    qsizetype end = m_rows.size();
    while (end > 0) {
        qsizetype first = end - 1;
        if (!touched.contains(m_rows.at(first).nameBytes)) {
            end = first;
            continue;
        }
        if (!leaving.contains(m_rows.at(first).nameBytes)) {
            const qsizetype found = presentNames.indexOf(m_rows.at(first).nameBytes);
            if (found >= 0) {
                placed[size_t(found)] = true;
                // The row takes the file's new values and joins the run again; its preview
                // stays until the numbering looks at it.
                TrackRow& row = m_rows[first];
                TrackRow fresh = present.at(found);
                fresh.newName = std::move(row.newName);
                fresh.droppedNumberLength = row.droppedNumberLength;
                fresh.previewProblem = std::move(row.previewProblem);
                // The fresh row takes part in the run again, so numbering from here on may change.
                // Walking bottom up, the last assignment is the topmost row.
                if (row.leftOut)
                    firstMoved = first;
                row = std::move(fresh);
                if (m_columnCount > 0)
                    emit dataChanged(index(int(first), 0), index(int(first), m_columnCount - 1));
            }
            end = first;
            continue;
        }
        // The block grows upward only over rows that are also leaving.
        while (first > 0 && leaving.contains(m_rows.at(first - 1).nameBytes))
            --first;
        if (leftNewNames) {
            // The new names these rows held are handed back, so the caller can check again the
            // names they no longer take.
            for (qsizetype i = first; i < end; ++i) {
                if (!m_rows.at(i).newName.isEmpty())
                    leftNewNames->append(m_rows.at(i).newName);
            }
        }
        beginRemoveRows(QModelIndex(), int(first), int(end - 1));
        m_rows.remove(first, end - first);
        endRemoveRows();
        end = first;
        // Rows below the removed block move up, so their places changed.
        firstMoved = first;
    }

    QVector<TrackRow> added;
    for (qsizetype i = 0; i < present.size(); ++i) {
        if (!placed[size_t(i)])
            added.append(present.at(i));
    }
    if (added.isEmpty())
        return int(std::min(firstMoved, m_rows.size()));
    // Appended rows start where the rows now end: with 4 unchanged rows and 2 added files, 4 is
    // returned, the first new row.
    firstMoved = std::min(firstMoved, m_rows.size());
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + added.size()) - 1);
    m_rows.append(added);
    endInsertRows();
    return int(firstMoved);
}

void TrackListModel::numberRows(qint64 start, qint64 increment, trackrules::OldNumber oldNumber)
{
    renamerequests::numberRows(&m_rows, start, increment, oldNumber);
}

std::vector<int> TrackListModel::numberRowsFrom(int first, qint64 start, qint64 increment,
                                                ChangedNames* names)
{
    qint64 position = 0;
    // Rows above `first` keep their numbers; only rows taking part count. With `first` 3 and row 1
    // left out, position is 2 and the next row gets number 3.
    for (qsizetype i = 0; i < first && i < m_rows.size(); ++i)
        position += m_rows.at(i).leftOut ? 0 : 1;
    std::vector<int> renamed;
    for (qsizetype i = first; i < m_rows.size(); ++i) {
        TrackRow& row = m_rows[i];
        if (row.leftOut)
            continue;
        QByteArray name = renamerequests::newNameBytes(
            trackrules::previewNumber(start, increment, ++position), row.nameBytes, 0);
        // A row whose new name stays the same, with no dropped number, adds nothing to `names` and
        // is not reported.
        if (row.droppedNumberLength == 0 && name == row.newName)
            continue;
        // Both the name given up and the name now taken go to `names`, so both are checked.
        if (!row.newName.isEmpty())
            names->append(row.newName);
        names->append(name);
        row.newName = std::move(name);
        // The name was built with no dropped number, so the row records none.
        row.droppedNumberLength = 0;
        renamed.push_back(int(i));
    }
    return renamed;
}

void TrackListModel::previewsChanged(const std::vector<int>& rows)
{
    // Before the columns are added there is no Preview cell to report.
    if (PreviewColumn >= m_columnCount)
        return;
    for (size_t at = 0; at < rows.size();) {
        size_t last = at;
        // Runs of neighbouring rows share one signal: rows 2, 3, 4, 7 give one signal for 2 to 4
        // and one for 7.
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        emit dataChanged(index(rows[at], PreviewColumn), index(rows[last], PreviewColumn),
                         {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole});
        at = last + 1;
    }
}

void TrackListModel::setPreviewProblems(const std::vector<int>& rows, const QStringList& problems,
                                        const std::vector<int>& renamed)
{
    Q_ASSERT(size_t(problems.size()) == rows.size());
    std::vector<int> changed;
    changed.reserve(rows.size() + renamed.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QString& problem = m_rows[rows[i]].previewProblem;
        // Only problems that differ are stored and reported.
        if (problem == problems.at(qsizetype(i)))
            continue;
        problem = problems.at(qsizetype(i));
        changed.push_back(rows[i]);
    }
    std::vector<int> shown;
    shown.reserve(changed.size() + renamed.size());
    // set_union needs both lists ascending and keeps no duplicates: changed {3, 5} and renamed {3,
    // 4} give {3, 4, 5}.
    std::set_union(changed.cbegin(), changed.cend(), renamed.cbegin(), renamed.cend(),
                   std::back_inserter(shown));
    previewsChanged(shown);
}

void TrackListModel::setPreviewProblems(const QStringList& problems)
{
    Q_ASSERT(problems.size() == m_rows.size());
    // An empty model returns here, since index(-1, ...) would be invalid.
    if (m_rows.isEmpty())
        return;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i].previewProblem = problems.at(i);
    if (PreviewColumn < m_columnCount)
        emit dataChanged(index(0, PreviewColumn), index(int(m_rows.size()) - 1, PreviewColumn),
                         {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole});
}

QIcon TrackListModel::warningIcon() const
{
    // Asked for on painting, so only a model shown in a window needs the style.
    if (m_warningIcon.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_warningIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    return m_warningIcon;
}

void TrackListModel::setLeftOut(int index, bool leftOut)
{
    Q_ASSERT(index >= 0 && index < m_rows.size());
    m_rows[index].leftOut = leftOut;
    // The whole row is reported, since leaving it out changes how every cell shows.
    if (m_columnCount > 0)
        emit dataChanged(this->index(index, 0), this->index(index, m_columnCount - 1));
}

void TrackListModel::bringBackAll()
{
    bool changed = false;
    for (TrackRow& row : m_rows) {
        // Only when some row was left out is the whole table reported.
        changed = changed || row.leftOut;
        row.leftOut = false;
    }
    if (changed && m_columnCount > 0)
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_columnCount - 1));
}

void TrackListModel::tagsChanged()
{
    // Only the Track column's text and tooltip depend on the tags.
    if (TagTrackColumn < m_columnCount && !m_rows.isEmpty())
        emit dataChanged(index(0, TagTrackColumn), index(int(m_rows.size()) - 1, TagTrackColumn),
                         {Qt::DisplayRole, Qt::ToolTipRole});
}

void TrackListModel::reorderRows(const std::vector<int>& order)
{
    Q_ASSERT(order.size() == size_t(m_rows.size()));
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    QVector<TrackRow> sorted;
    sorted.reserve(m_rows.size());
    // newRowOf inverts `order`: order {2, 0, 1} puts old row 2 first, so newRowOf is {1, 2, 0}.
    std::vector<int> newRowOf(order.size());
    for (size_t newRow = 0; newRow < order.size(); ++newRow) {
        sorted.append(m_rows.at(order[newRow]));
        newRowOf[size_t(order[newRow])] = int(newRow);
    }
    m_rows = std::move(sorted);

    // Persistent indexes are moved between the two layout signals, so selections and the current
    // row stay on their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[size_t(old.row())], old.column()));
    changePersistentIndexList(before, after);

    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
