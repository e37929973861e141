/*
 * Keeps the track list model in step with the folder listing and the two spin boxes. Rows come
 * from a rebuild, from background batches closed by finishListing, or from followListing after a
 * change, and each path resets m_check from the folder's names. UpdatePreview then numbers the
 * rows and has previewProblems run the planned requests through m_check, counting the failing rows
 * that failingRowCount reports. Moves by shortcut, drag or menu, and sorts by a header, reorder
 * the model and then call UpdatePreview, so numbers and problems follow the new order.
 */
#include "app/TrackListCommands.h"

#include "app/SpinEdit.h"
#include "app/TrackListModel.h"
#include "core/Text.h"
#include "core/TrackPipeline.h"
#include "core/TrackRules.h"
#include "core/rename/RenameRequests.h"
#include "platform/FsProbe.h"
#include "platform/SyncedFolder.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QTreeView>

namespace {

// The file list view's columns that the Size and Date headers sort by.
constexpr int ListingSizeColumn = 1;
constexpr int ListingModifiedColumn = 3;

// setSortMarker appends this after applyColumnCaptions has restored the plain captions, so only
// one header carries it at a time.
const QString SortMarker = QStringLiteral(" *");

} // namespace

TrackListCommands::TrackListCommands(TrackListModel* model, QTreeView* view, SpinEdit* start,
                                     SpinEdit* increment, QObject* parent)
    : QObject(parent), m_model(model), m_view(view), m_start(start), m_increment(increment)
{
    enableMoves();
}

void TrackListCommands::enableMoves()
{
    // Pairs each key combination with the move it triggers; the loop below makes one shortcut per
    // entry.
    const struct
    {
        QKeyCombination keys;
        void (TrackListCommands::*move)();
    } shortcuts[] = {{Qt::CTRL | Qt::Key_Up, &TrackListCommands::moveUp},
                     {Qt::CTRL | Qt::Key_Down, &TrackListCommands::moveDown},
                     {Qt::CTRL | Qt::Key_Home, &TrackListCommands::moveToTop},
                     {Qt::CTRL | Qt::Key_End, &TrackListCommands::moveToBottom}};
    for (const auto& entry : shortcuts) {
        // Parented to the view, which then owns it; WidgetWithChildrenShortcut fires it only while
        // the focus is in the view or its children.
        auto* shortcut = new QShortcut(QKeySequence(entry.keys), m_view);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, entry.move);
    }

    // Qt's own drag, whose source a drop elsewhere in the window sees, so it is never taken
    // for files; the model takes its own rows only.
    m_view->setDragEnabled(true);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDragDropOverwriteMode(false);
    m_view->setDropIndicatorShown(true);
    // rowsMoved gives the destination as counted before the source row left, so a downward drop
    // lands one above it: row 1 dropped at destination 4 ends at index 3, while a drop at
    // destination 0 stays at 0.
    connect(m_model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                rowDropped(row > start ? row - 1 : row);
            });
}

void TrackListCommands::rowDropped(int row)
{
    // The dropped row is selected where it landed, and the previews are recomputed because numbers
    // follow position.
    selectRow(row);
    UpdatePreview();
}

void TrackListCommands::setOldNumber(trackrules::OldNumber oldNumber)
{
    m_oldNumber = oldNumber;
    UpdatePreview();
}

void TrackListCommands::RebuildTrackList()
{
    // Without a rows source the list is emptied, which still resets the check and the failing
    // count.
    if (!m_source.rows) {
        rebuild(QVector<ListingRow>(), nullptr);
        return;
    }
    // The listing's own names are passed only when the source offers them; otherwise
    // readFolderNames reads the folder itself.
    rebuild(m_source.rows(), m_source.folderNames ? &m_source.folderNames() : nullptr);
}

void TrackListCommands::RebuildTrackList(const QVector<ListingRow>& listing)
{
    rebuild(listing, nullptr);
}

void TrackListCommands::rebuild(const QVector<ListingRow>& listing,
                                const std::vector<QByteArray>* listedNames)
{
    // Sort column and failing count go back to 0; previews are not recomputed here, so callers run
    // UpdatePreview afterwards.
    m_model->setRows(trackpipeline::tracks(listing));
    m_sortColumn = 0;
    m_failingRows = 0;
    readFolderNames(listedNames);
}

void TrackListCommands::beginListing()
{
    // With no rows, readFolderNames returns before opening the folder; finishListing supplies the
    // names later.
    rebuild(QVector<ListingRow>(), nullptr);
}

void TrackListCommands::appendListed(QVector<TrackRow>&& batch)
{
    // Batches arrive without previews; finishListing numbers and checks them once the listing has
    // ended.
    m_model->appendRows(std::move(batch));
}

void TrackListCommands::finishListing(const std::vector<QByteArray>& names)
{
    readFolderNames(&names);
    UpdatePreview();
}

void TrackListCommands::followListing(const QVector<ListingRow>& listing)
{
    // The selection is remembered by name bytes, because mergeRows may shift the selected row to
    // another index.
    const int selected = selectedRow();
    const QByteArray selectedName = selected >= 0 ? m_model->row(selected).nameBytes : QByteArray();
    m_model->mergeRows(trackpipeline::tracks(listing));
    // The view would select a neighbour of a vanished row, which the user never chose.
    if (selected >= 0 &&
        (selectedRow() < 0 || m_model->row(selectedRow()).nameBytes != selectedName))
        m_view->selectionModel()->clearSelection();
    readFolderNames();
    UpdatePreview();
}

void TrackListCommands::followUnreadableFolder()
{
    // Dropping the check and setting the flag makes previewProblems mark every row
    // FolderUnavailable.
    m_check.reset();
    m_folderUnreadable = true;
    UpdatePreview();
}

playlistexport::PlaylistResult TrackListCommands::writePlaylist(const QByteArray& playlistPath,
                                                                playlistexport::Form form) const
{
    // Every row is written, left-out rows included, in the model's order.
    QByteArrayList names;
    names.reserve(m_model->rowCount());
    for (const TrackRow& row : m_model->rows())
        names.append(row.nameBytes);
    // The save dialog asked before an existing file is replaced; what may never be replaced is
    // refused all the same.
    return playlistexport::writePlaylist(playlistPath, m_folder, names, text::languageIndex(),
                                         playlistexport::Replacing::AnyRegularFile, {}, form);
}

void TrackListCommands::readFolderNames(const std::vector<QByteArray>* listedNames)
{
    // Each call starts over; when there is no folder or no rows it returns with m_check empty, so
    // previewProblems then reports no problems.
    m_check.reset();
    m_checkStale = false;
    m_folderUnreadable = false;
    if (m_folder.isEmpty() || m_model->rows().isEmpty())
        return;
    // The folder is opened once and the same handle serves both the name read and the file-system
    // probe.
    const platform::SyncedFolder folder(m_folder);
    if (!folder.isOpen()) {
        m_folderUnreadable = true;
        return;
    }
    // A folder with rows has names: none given means the listing kept none.
    if (listedNames && !listedNames->empty()) {
        // Names from the listing are taken as they are, without reading the folder again.
        m_check.emplace(*listedNames, platform::probeFileSystem(folder, *listedNames));
        return;
    }
    std::vector<QByteArray> names;
    // A nonzero result from readNames counts as an unreadable folder, like a failed open.
    if (folder.readNames(&names) != 0) {
        m_folderUnreadable = true;
        return;
    }
    m_check.emplace(names, platform::probeFileSystem(folder, names));
}

void TrackListCommands::UpdatePreview()
{
    // With no rows there is nothing to number or check.
    if (m_model->rows().isEmpty())
        return;
    // Numbering comes first, so the check below sees the rows' new numbering.
    m_model->numberRows(m_start->value(), m_increment->value(), m_oldNumber);
    m_model->setPreviewProblems(previewProblems());
}

QStringList TrackListCommands::previewProblems()
{
    const QVector<TrackRow>& rows = m_model->rows();
    refreshCheck();
    QStringList problems(rows.size(), QString());
    m_failingRows = 0;
    // An unreadable folder fails every row, left-out rows included.
    if (m_folderUnreadable) {
        problems.fill(renaming::statusText(renaming::RenameStatus::FolderUnavailable));
        m_failingRows = int(rows.size());
        return problems;
    }
    if (!m_check)
        return problems;

    // The names the run will use, byte for byte, not the previews' texts; a left-out row has
    // no request and nothing to fail.
    const renaming::RenameCheck::Result result = m_check->check(renamerequests::requestsOf(rows));
    // result.status holds one entry per request, that is per row not left out, in row order; for
    // rows A, B (left out), C, status[0] belongs to A and status[1] to C.
    size_t request = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).leftOut)
            continue;
        const renaming::RenameStatus status = result.status.at(request++);
        // Pending and Unchanged leave the row's text empty and are not counted.
        if (status == renaming::RenameStatus::Pending ||
            status == renaming::RenameStatus::Unchanged)
            continue;
        problems[i] = renaming::statusText(status);
        ++m_failingRows;
    }
    return problems;
}

void TrackListCommands::moveUp()
{
    moveSelected(true, false);
}

void TrackListCommands::moveDown()
{
    moveSelected(false, false);
}

void TrackListCommands::moveToTop()
{
    moveSelected(true, true);
}

void TrackListCommands::moveToBottom()
{
    moveSelected(false, true);
}

void TrackListCommands::moveSelected(bool towardsTop, bool toEnd)
{
    const int selected = selectedRow();
    const int count = m_model->rowCount();
    // Nothing happens with no selection, for the first row moving up or for the last row moving
    // down.
    if (selected < 0 || (towardsTop && selected == 0) || (!towardsTop && selected == count - 1))
        return;

    // The copy goes in before the row is removed, so the insert position counts the row.
    int insertAt = 0;
    // With 5 rows and row 2 selected: up gives insertAt 1, removal at 3, selection 1; down gives
    // insertAt 4, removal at 2, selection 3; to the bottom gives insertAt 5, removal at 2,
    // selection 4.
    if (towardsTop)
        insertAt = toEnd ? 0 : selected - 1;
    else
        insertAt = toEnd ? count : selected + 2;
    m_model->insertTrackRow(insertAt, m_model->row(selected));
    const bool insertedAbove = insertAt <= selected;
    m_model->removeTrackRow(insertedAbove ? selected + 1 : selected);
    selectRow(insertedAbove ? insertAt : insertAt - 1);

    UpdatePreview();
}

void TrackListCommands::setLeaveOutAction(QAction* action)
{
    m_leaveOutAction = action;
    // Checkable, so the action's check mark can mirror the selected row's leftOut flag.
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, &TrackListCommands::toggleLeftOut);
    const auto follow = [this] { updateLeaveOutAction(); };
    // Each of these signals may change the selected row or its flag, so the action's state is
    // recomputed on all of them.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    connect(m_model, &QAbstractItemModel::dataChanged, this, follow);
    connect(m_model, &QAbstractItemModel::modelReset, this, follow);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, follow);
    updateLeaveOutAction();
}

void TrackListCommands::toggleLeftOut()
{
    // Each selected row is flipped on its own, so a mixed selection swaps every row's state rather
    // than setting one state for all.
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        m_model->setLeftOut(index.row(), !m_model->row(index.row()).leftOut);
    if (!selected.isEmpty())
        UpdatePreview();
    updateLeaveOutAction();
}

void TrackListCommands::updateLeaveOutAction()
{
    if (!m_leaveOutAction)
        return;
    const int selected = selectedRow();
    m_leaveOutAction->setEnabled(selected >= 0);
    // Only the first selected row decides the check mark.
    m_leaveOutAction->setChecked(selected >= 0 && m_model->row(selected).leftOut);
}

void TrackListCommands::ListView1ColumnClick(int column)
{
    // Columns 0 and 1 are sorted in the model; 2 and 3 have the file list view re-sort its
    // listing, and the rows are rebuilt from it.
    switch (column) {
    case 0:
    case 1:
        // A sort starts the order afresh: every row takes part again.
        m_model->bringBackAll();
        m_sortColumn = column;
        sortTrackList();
        setSortMarker(column);
        break;
    case 2:
        SortByListingColumn(2, ListingSizeColumn);
        break;
    case 3:
        SortByListingColumn(3, ListingModifiedColumn);
        break;
    default:
        break;
    }
    UpdatePreview();
}

void TrackListCommands::SortByListingColumn(int trackColumn, int listingColumn)
{
    // RebuildTrackList below resets m_sortColumn to 0, while this marker stays on trackColumn.
    setSortMarker(trackColumn);
    // Without a columnClickSort the listing keeps its order and only the rebuild happens.
    if (m_source.columnClickSort)
        m_source.columnClickSort(listingColumn);
    RebuildTrackList();
    UpdatePreview();
}

int TrackListCommands::ListView1Compare(const TrackRow& a, const TrackRow& b) const
{
    return trackrules::compareRows(a, b, m_sortColumn);
}

void TrackListCommands::sortTrackList()
{
    // sortedOrder returns the new order of the rows, and the model applies it in one step.
    m_model->reorderRows(trackrules::sortedOrder(m_model->rows(), m_sortColumn));
}

void TrackListCommands::applyColumnCaptions()
{
    for (int column = 0; column < TrackListModel::ColumnCount; ++column)
        m_model->setHeaderCaption(column, text::entry(text::ColumnTexts, column));
}

void TrackListCommands::setSortMarker(int column)
{
    applyColumnCaptions();
    m_model->setHeaderCaption(column, text::entry(text::ColumnTexts, column) + SortMarker);
}

int TrackListCommands::selectedRow() const
{
    // The smallest row index is taken, since selectedRows need not list rows in row order.
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : selected) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void TrackListCommands::selectRow(int row)
{
    // The moved row is selected where it lands; the list stays scrolled where it was.
    const bool autoScroll = m_view->hasAutoScroll();
    // Auto-scroll is off only for setCurrentIndex and is then restored to its earlier setting.
    m_view->setAutoScroll(false);
    m_view->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->setAutoScroll(autoScroll);
}
