// How the file list takes the listed folder's entries from another reader.
#include "explorer/ChangedNames.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListing.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxPathUtils.h"
#include "platform/DirEnum.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

// ORed into the attribute mask when a folder entry is tested.
constexpr quint32 kFolderBit = 0x10;
// Above this many rows to place, sorting the whole list is cheaper than placing each.
constexpr qsizetype kRowsPlacedOneByOne = 64;

} // namespace

// A folder is listed only when folders are shown and it matches "*.*"; a file is listed when any
// pattern of m_mask matches. Other kinds, such as the parent row, never pass. The copy takes this
// pass's texts, and its cleared fixed texts and image index make painting compute them afresh.
bool TVxFilelistView28::listedRow(const ListingRow& entry,
                                  const std::shared_ptr<const ListingTexts>& texts,
                                  ListingRow* row) const
{
    const quint32 mask = m_fileType.attributeMask();
    bool listed = false;
    if (entry.kind == ListingRow::Kind::Folder) {
        listed = m_showFolders && vxfilelist::listsEntry(entry.nameBytes, entry.attributes, "*.*",
                                                         mask | kFolderBit);
    } else if (entry.kind == ListingRow::Kind::File) {
        for (const QString& pattern : vxfilelist::maskPatterns(m_mask)) {
            if (vxfilelist::listsEntry(entry.nameBytes, entry.attributes,
                                       platform::encodePath(pattern), mask)) {
                listed = true;
                break;
            }
        }
    }
    if (!listed)
        return false;
    *row = entry;
    // Written as this list writes its texts, with nothing asked yet for painting.
    row->texts = texts;
    row->fixedTexts.clear();
    row->imageIndex = -1;
    return true;
}

void TVxFilelistView28::followEntries(const QVector<QByteArray>& gone,
                                      const QVector<ListingRow>& present)
{
    if (isDrivesLayout() || vxfilelist::isDrivesText(m_directory))
        return;
    // Gone and present names both count as changed, so a present name that is already listed is
    // removed and placed again with its new entry.
    ChangedNames changed;
    for (const QByteArray& name : gone)
        changed.append(name);
    for (const ListingRow& entry : present)
        changed.append(entry.nameBytes);
    if (changed.isEmpty())
        return;

    std::vector<int> leaving;
    const QVector<ListingRow>& rows = m_model->rows();
    // Rows with empty name bytes are never matched, so they stay.
    for (int row = 0; row < int(rows.size()); ++row) {
        if (!rows.at(row).nameBytes.isEmpty() && changed.contains(rows.at(row).nameBytes))
            leaving.push_back(row);
    }
    m_model->removeRowsAt(leaving);

    const auto texts = vxfilelist::passTexts(
        platform::encodePath(EnsureTrailingBackslash(m_directory)), listingOptions());
    QVector<ListingRow> placed;
    for (const ListingRow& entry : present) {
        ListingRow row;
        if (listedRow(entry, texts, &row))
            placed.append(std::move(row));
    }
    // For example, 10 new rows are inserted one by one, each through a binary search that relies
    // on the rows already being in sort order, while 100 rows are appended and the whole list is
    // sorted once.
    if (placed.size() > kRowsPlacedOneByOne) {
        QVector<ListingRow> appended = placed;
        m_model->appendRows(std::move(appended));
        sortRows();
    } else {
        const VxFileListSort sort(m_sortColumn, m_descending, m_parentDirCaption);
        for (ListingRow& row : placed) {
            // After the rows it ties with, as a stable sort would put it.
            const QVector<ListingRow>& now = m_model->rows();
            const auto at = std::upper_bound(now.cbegin(), now.cend(), row,
                                             [&sort](const ListingRow& a, const ListingRow& b) {
                                                 return sort.compare(a, b) < 0;
                                             });
            m_model->insertRowAt(int(at - now.cbegin()), std::move(row));
        }
    }

    // Every name the folder holds now, as a read would have found them, in no particular order.
    if (changed.size() <= ChangedNames::ComparedOneByOne) {
        for (qsizetype i = 0; i < changed.size(); ++i) {
            const auto found = std::find(m_folderNames.begin(), m_folderNames.end(), changed.at(i));
            if (found == m_folderNames.end())
                continue;
            std::swap(*found, m_folderNames.back());
            m_folderNames.pop_back();
        }
    } else {
        m_folderNames.erase(
            std::remove_if(m_folderNames.begin(), m_folderNames.end(),
                           [&changed](const QByteArray& name) { return changed.contains(name); }),
            m_folderNames.end());
    }
    // Every present name is added, listed or not, because m_folderNames follows the folder rather
    // than the rows.
    for (const ListingRow& entry : present)
        m_folderNames.push_back(entry.nameBytes);
}

void TVxFilelistView28::takeEntries(const QVector<ListingRow>& entries)
{
    if (isDrivesLayout() || vxfilelist::isDrivesText(m_directory))
        return;
    QVector<ListingRow> rows;
    // The parent row is no entry of the folder: it stays as the list read it.
    for (const ListingRow& row : m_model->rows()) {
        if (row.kind == ListingRow::Kind::Parent)
            rows.append(row);
    }
    const QByteArray directory = platform::encodePath(EnsureTrailingBackslash(m_directory));
    if (rows.isEmpty() && m_parentDirEnabled && m_showFolders) {
        // A folder set without a read has no parent row yet: that entry alone is read.
        int readError = 0;
        // If the ".." read fails, the whole list is read again instead.
        vxfilelist::addFiles(rows, directory, QByteArrayLiteral(".."),
                             m_fileType.attributeMask() | kFolderBit, listingOptions(), nullptr,
                             &readError, nullptr);
        if (readError != 0) {
            UpdateFileList();
            return;
        }
        for (ListingRow& row : rows)
            row.imageIndex = m_parentImgIdx;
    }
    const auto texts = vxfilelist::passTexts(directory, listingOptions());
    rows.reserve(entries.size() + rows.size());
    std::vector<QByteArray> names;
    names.reserve(size_t(entries.size()));
    for (const ListingRow& entry : entries) {
        // Every entry's name is kept, including those the filters drop, so m_folderNames matches
        // the folder.
        names.push_back(entry.nameBytes);
        ListingRow row;
        if (listedRow(entry, texts, &row))
            rows.append(std::move(row));
    }
    // The model is rebuilt from scratch: waiting and error state are reset, the rows go back in
    // name order, and the first row becomes current if no row is.
    m_model->clear();
    m_drivesWaiting = false;
    m_readError = 0;
    m_folderNames = std::move(names);
    m_model->appendRows(std::move(rows));
    resetToNameOrder(true);
    makeFirstRowCurrentIfNone();
}
