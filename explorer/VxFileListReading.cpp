// The list's reading of its folder or of the volumes, its columns and its sort.
#include "explorer/VxFilelistView28.h"

#include "explorer/VxFileListMessages.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListing.h"
#include "explorer/VxPathUtils.h"
#include "platform/SyncedFolder.h"
#include "platform/ui/WaitCursor.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>

namespace {

constexpr quint32 kFolderBit = 0x10;
constexpr int kDriveColumnWidths[5] = {160, 110, 90, 90, 40};

} // namespace

void TVxFilelistView28::UpdateFileList()
{
    {
        const WaitCursor hourglass;
        m_model->clear();
        m_drivesWaiting = false;
        m_readError = 0;
        m_folderNames.clear();
        if (vxfilelist::isDrivesText(m_directory)) {
            CreateDriveColumns();
            AddDrives();
        } else {
            if (isDrivesLayout())
                CreateFileColumns();
            const quint32 mask = m_fileType.attributeMask();
            const QString folder = EnsureTrailingBackslash(m_directory);
            if (m_showFolders)
                AddFiles(folder + QStringLiteral("*.*"), mask | kFolderBit);
            for (const QString& pattern : vxfilelist::maskPatterns(m_mask))
                AddFiles(folder + pattern, mask);
            // Rows from one pattern of a folder that then failed to read are no listing of it.
            if (m_readError != 0) {
                m_model->clear();
                m_folderNames.clear();
            }
            resetToNameOrder(true);
        }
    }
    makeFirstRowCurrentIfNone();
    // The list is repainted before the caller goes on; input waits, so no command
    // can run inside the re-read. A list not shown (a window still being built) has nothing
    // to repaint.
    if (isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    reportReadError();
}

QString TVxFilelistView28::readErrorText() const
{
    if (m_readError == 0 || platform::fileErrorOf(m_readError) == platform::FileError::NotFound)
        return QString();
    return platform::sysErrorText(m_readError);
}

void TVxFilelistView28::reportReadError()
{
    // A folder that is gone lists empty as before: the picker and the window follow it.
    const QString reason = readErrorText();
    if (reason.isEmpty()) {
        if (m_readError == 0)
            m_unreadableReported.clear();
        return;
    }
    emit folderUnreadable(m_directory, reason);
    if (!m_unreadableBoxShown || m_unreadableReported == m_directory)
        return;
    m_unreadableReported = m_directory;
    const TLanguage language = m_language == lnSysDefault ? lnEnglish : m_language;
    vxfilelistmessages::warning(VxText(language, VxKey::FolderUnreadable).arg(m_directory, reason));
}

VxListingOptions TVxFilelistView28::listingOptions() const
{
    VxListingOptions options;
    options.parentDirEnabled = m_parentDirEnabled;
    options.hideFileExt = m_hideFileExt;
    options.parentDirCaption = m_parentDirCaption;
    options.fileSize = m_fileSize;
    options.datePattern = m_datePattern;
    options.timePattern = m_timePattern;
    return options;
}

bool TVxFilelistView28::AddFiles(const QString& pattern, quint32 mask)
{
    m_sortingEnabled = true;
    const VxListingOptions options = listingOptions();
    QVector<ListingRow> listed;
    int readError = 0;
    std::vector<QByteArray> names;
    const bool added = vxfilelist::addFiles(listed, EnsureTrailingBackslash(m_directory), pattern,
                                            mask, options, &readError, &names);
    // Each pass reads the whole folder: the names of the last whole read of the listed
    // folder serve.
    const qsizetype split = pattern.lastIndexOf(QLatin1Char('/'));
    if (readError == 0 &&
        (split < 0 || pattern.left(split + 1) == EnsureTrailingBackslash(m_directory)))
        m_folderNames = std::move(names);
    if (readError != 0)
        m_readError = readError;
    for (ListingRow& row : listed) {
        if (row.kind == ListingRow::Kind::Parent)
            row.imageIndex = m_parentImgIdx;
    }
    m_model->appendRows(std::move(listed));
    return added;
}

void TVxFilelistView28::AddDrives()
{
    m_sortingEnabled = false;
    // A list not shown (a hidden pane, a window still being built) reads the volumes and their
    // sizes only once it is shown or its rows are asked for.
    if (!isVisible()) {
        m_drivesWaiting = true;
        return;
    }
    QVector<ListingRow> listed;
    vxfilelist::addDrives(listed, ListLanguage, QLocale());
    m_model->appendRows(std::move(listed));
}

QStringList TVxFilelistView28::columnCaptions(VxFileListModel::Layout layout) const
{
    if (layout == VxFileListModel::Layout::Drives)
        return {VxText(m_language, VxKey::ColName), VxText(m_language, VxKey::ColType),
                VxText(m_language, VxKey::ColDiskSize), VxText(m_language, VxKey::ColFreeSpace),
                VxText(m_language, VxKey::ColAttr)};
    return {VxText(m_language, VxKey::ColName), VxText(m_language, VxKey::ColSize),
            VxText(m_language, VxKey::ColType), VxText(m_language, VxKey::ColModified),
            VxText(m_language, VxKey::ColAttr)};
}

void TVxFilelistView28::applyColumnLayout(VxFileListModel::Layout layout)
{
    m_model->setLayout(layout, columnCaptions(layout));
    const bool files = layout == VxFileListModel::Layout::Files;
    QHeaderView* columns = header();
    // The volumes are never sorted, so their header never shows an arrow.
    columns->setSortIndicatorShown(files);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    for (int column = 0; column < 5; ++column)
        columns->resizeSection(column,
                               qMax(0, files ? m_colWidths[column] : kDriveColumnWidths[column]));
}

void TVxFilelistView28::CreateFileColumns()
{
    applyColumnLayout(VxFileListModel::Layout::Files);
}

void TVxFilelistView28::CreateDriveColumns()
{
    applyColumnLayout(VxFileListModel::Layout::Drives);
}

bool TVxFilelistView28::isDrivesLayout() const
{
    return m_model->layout() == VxFileListModel::Layout::Drives;
}

void TVxFilelistView28::ColumnClickSort(int column)
{
    if (!m_sortingEnabled || column < vxcolumn::Name || column > vxcolumn::Attr)
        return;
    if (column == m_sortColumn) {
        m_descending = !m_descending;
    } else {
        m_sortColumn = column;
        m_descending = true;
    }
    {
        const WaitCursor hourglass;
        sortRows();
    }
    UpdateSortArrows();
}

void TVxFilelistView28::resetToNameOrder(bool sortNow)
{
    m_sortColumn = vxcolumn::Name;
    m_descending = false;
    if (sortNow)
        sortRows();
    UpdateSortArrows();
}

void TVxFilelistView28::makeFirstRowCurrentIfNone()
{
    if (m_model->rowCount() > 0 && !selectionModel()->hasSelection())
        selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

void TVxFilelistView28::sortRows()
{
    if (m_sortColumn == vxcolumn::Type)
        m_model->resolveTypeTexts();
    m_model->sortRows(VxFileListSort(m_sortColumn, m_descending, m_parentDirCaption));
}

int TVxFilelistView28::CompareItems(const ListingRow& a, const ListingRow& b) const
{
    return VxFileListSort(m_sortColumn, m_descending, m_parentDirCaption).compare(a, b);
}

void TVxFilelistView28::UpdateSortArrows()
{
    header()->setSortIndicator(m_sortColumn,
                               m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
