/*
 * Keeps a folder's rows in a vector with a hash from name bytes to row position, so a name is
 * found, replaced or dropped without a scan. read() fills it through a FolderEntries table and
 * take(), which builds each row with the texts passTexts() makes for the folder. apply() then asks
 * about single names through one open folder handle, and put() and remove() keep the vector and
 * the hash in step. It falls back to reread() when a batch is large, the folder won't open or an
 * entry can't be asked about. isTrack() and tracksOf() filter rows by the "*.mp3" mask patterns,
 * which are encoded once.
 */
#include "core/FolderListing.h"

#include "core/FolderEntries.h"
#include "core/TrackPipeline.h"
#include "explorer/ListingTexts.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListing.h"
#include "platform/DirEnum.h"
#include "platform/SyncedFolder.h"

#include <algorithm>

namespace {

// Appends "/" only when it is missing, so "/music" and "/music/" both become "/music/", the form
// FolderEntries::read() and passTexts() are given.
QByteArray withSeparator(const QByteArray& directory)
{
    return directory.endsWith('/') ? directory : directory + '/';
}

const std::vector<QByteArray>& trackPatterns()
{
    // Built on the first call and kept from then on: the mask is split into its patterns and each
    // is encoded to file-system bytes once, not once per row tested.
    static const std::vector<QByteArray> patterns = [] {
        std::vector<QByteArray> encoded;
        for (const QString& pattern : vxfilelist::maskPatterns(QStringLiteral("*.mp3")))
            encoded.push_back(platform::encodePath(pattern));
        return encoded;
    }();
    return patterns;
}

} // namespace

bool FolderListing::read(const QByteArray& directory)
{
    // Clears first, so a failed read leaves no rows of the folder before, only the new directory
    // and the error number.
    clear();
    m_directory = withSeparator(directory);
    FolderEntries entries;
    if (!entries.read(m_directory)) {
        m_readError = entries.readError();
        return false;
    }
    take(m_directory, entries);
    return true;
}

void FolderListing::take(const QByteArray& directory, const FolderEntries& entries)
{
    clear();
    m_directory = withSeparator(directory);
    m_read = true;
    // The texts are made once per whole read and shared by every row; apply() reuses them for
    // later rows, so they stay those of the last whole read.
    m_texts = vxfilelist::passTexts(m_directory, trackpipeline::listingOptions());
    m_rows.reserve(entries.size());
    m_index.reserve(entries.size());
    // put() rather than a plain append: should a name come twice, the later entry replaces the
    // earlier row and the hash keeps one position per name.
    for (qsizetype i = 0; i < entries.size(); ++i)
        put(vxfilelist::entryRow(entries.entry(i), m_texts));
}

void FolderListing::clear()
{
    m_read = false;
    m_readError = 0;
    m_rows.clear();
    m_index.clear();
    m_texts.reset();
}

std::vector<QByteArray> FolderListing::names() const
{
    std::vector<QByteArray> all;
    all.reserve(size_t(m_rows.size()));
    for (const ListingRow& row : m_rows)
        all.push_back(row.nameBytes);
    return all;
}

void FolderListing::put(ListingRow&& row)
{
    // A name already listed keeps its place and gets the new row; a new name goes at the end with
    // its position recorded.
    const auto found = m_index.constFind(row.nameBytes);
    if (found != m_index.constEnd()) {
        m_rows[found.value()] = std::move(row);
        return;
    }
    m_index.insert(row.nameBytes, m_rows.size());
    m_rows.append(std::move(row));
}

bool FolderListing::remove(const QByteArray& name)
{
    const auto found = m_index.find(name);
    if (found == m_index.end())
        return false;
    // The last row takes the place of the one that leaves: no row after it moves.
    const qsizetype at = found.value();
    m_index.erase(found);
    const qsizetype last = m_rows.size() - 1;
    // Example: with rows A, B, C and B removed (at 1, last 2), C moves to 1 and its hash entry
    // becomes 1, then the last slot is dropped; removing C itself only drops the last slot.
    if (at != last) {
        m_rows[at] = std::move(m_rows[last]);
        m_index[m_rows.at(at).nameBytes] = at;
    }
    m_rows.removeLast();
    return true;
}

FolderListing::Change FolderListing::reread()
{
    // A failed read leaves the listing empty and not read; the Change still says whole, so callers
    // replace their rows with the empty rows(), and the next apply() tries a whole read again.
    read(m_directory);
    Change change;
    change.whole = true;
    return change;
}

FolderListing::Change FolderListing::apply(const std::vector<QByteArray>& names)
{
    // Example: with 1,000 rows a batch of up to max(64, 250) = 250 names is applied name by name
    // and 251 names read the folder whole; with 100 rows the floor of 64 applies; beyond 2,048
    // names a whole read always wins.
    if (!m_read || qsizetype(names.size()) > NamesBeforeWholeRead ||
        qsizetype(names.size()) > std::max<qsizetype>(64, m_rows.size() / 4))
        return reread();
    // One open handle of the folder serves every name's status call in the batch.
    const platform::SyncedFolder folder(m_directory);
    if (!folder.isOpen())
        return reread();
    Change change;
    for (const QByteArray& name : names) {
        platform::DirEntry entry;
        // The error number picks the case: 0 adds or updates the row, NotFound drops it, Invalid
        // passes the name over with nothing reported, and any other error rereads the folder.
        const int error = platform::readEntry(folder.handle(), name, &entry);
        if (error == 0) {
            ListingRow row = vxfilelist::entryRow(std::move(entry), m_texts);
            // The row is copied into the Change before it is moved into the listing.
            change.present.append(row);
            put(std::move(row));
        } else if (platform::fileErrorOf(error) == platform::FileError::NotFound) {
            // Told even when this listing never held it: a list that read the folder itself
            // meanwhile (the picker has the file list do so) may hold a file that came and went.
            remove(name);
            change.gone.append(name);
        } else if (platform::fileErrorOf(error) != platform::FileError::Invalid) {
            // An entry that is there but cannot be asked about: the folder is read as a
            // whole read finds it, which then fails the same way.
            return reread();
        }
    }
    return change;
}

bool FolderListing::isTrack(const ListingRow& row)
{
    // Folders and other kinds that are not files are never tracks, whatever their names.
    if (row.kind != ListingRow::Kind::File)
        return false;
    for (const QByteArray& pattern : trackPatterns()) {
        // A row is a track when any one pattern lists it under the track attribute mask.
        if (vxfilelist::listsEntry(row.nameBytes, row.attributes, pattern,
                                   trackpipeline::trackAttributeMask()))
            return true;
    }
    return false;
}

QVector<ListingRow> FolderListing::tracksOf(const QVector<ListingRow>& rows)
{
    // Keeps the order of `rows`, copying each matching row.
    QVector<ListingRow> tracks;
    for (const ListingRow& row : rows) {
        if (isTrack(row))
            tracks.append(row);
    }
    return tracks;
}
