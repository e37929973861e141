#include "core/TrackPipeline.h"

#include "core/TrackRules.h"
#include "explorer/ListingTexts.h"
#include "explorer/VxDateTimeFormat.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListTypes.h"
#include "explorer/VxFileListing.h"
#include "platform/DirEnum.h"

#include <algorithm>

namespace trackpipeline {

namespace {

// Puts the rows in `order` (order[i]: the row that goes to place i) by moving each once along
// its cycle: no second vector of rows at any time.
template <typename Rows, typename Order> void reorder(Rows* rows, const Order& order)
{
    std::vector<bool> placed(size_t(order.size()), false);
    for (qsizetype start = 0; start < qsizetype(order.size()); ++start) {
        if (placed[size_t(start)])
            continue;
        auto held = std::move((*rows)[start]);
        qsizetype at = start;
        for (;;) {
            placed[size_t(at)] = true;
            const qsizetype from = order[at];
            if (from == start) {
                (*rows)[at] = std::move(held);
                break;
            }
            (*rows)[at] = std::move((*rows)[from]);
            at = from;
        }
    }
}

// The order a click on the Name header gives, from the names' bytes with one key an entry (no
// caption a row, no stable sort's buffer): the same order as VxFileListSort's for rows of files
// and folders of one pass. Rows it does not cover (a parent or a drive row) go the list's way.
std::vector<int> nameOrderOf(const QVector<ListingRow>& listing)
{
    const bool hideExt =
        !listing.isEmpty() && listing.front().texts && listing.front().texts->hideFileExt();
    const bool plain =
        std::all_of(listing.cbegin(), listing.cend(), [hideExt](const ListingRow& row) {
            return (row.kind == ListingRow::Kind::File || row.kind == ListingRow::Kind::Folder) &&
                   row.texts && row.texts->hideFileExt() == hideExt;
        });
    if (!plain) {
        const QVector<int> order = VxFileListSort(vxcolumn::Name, false, QString()).order(listing);
        return std::vector<int>(order.cbegin(), order.cend());
    }
    return vxsortkey::nameOrder(
        int(listing.size()), [&listing](int i) { return listing[i].nameBytes; },
        [&listing](int i) { return listing[i].isFolder(); }, hideExt);
}

} // namespace

VxListingOptions listingOptions()
{
    VxListingOptions listing;
    listing.parentDirEnabled = false;
    listing.datePattern = DatePatternText(df_Customize, VxFormatSettings::runtime());
    listing.timePattern = TimePatternText(tfShortFormat, VxFormatSettings::runtime());
    return listing;
}

quint32 trackAttributeMask()
{
    return TFileType{ftReadOnly, ftHidden, ftSystem, ftArchive}.attributeMask();
}

bool readListing(const QByteArray& directory, QVector<ListingRow>* rows,
                 std::vector<QByteArray>* allNames)
{
    const VxListingOptions listing = listingOptions();
    rows->clear();
    for (const QString& pattern : vxfilelist::maskPatterns(QStringLiteral("*.mp3"))) {
        bool read = true;
        vxfilelist::addFiles(*rows, directory, platform::encodePath(pattern), trackAttributeMask(),
                             listing, &read, nullptr, allNames);
        if (!read) {
            rows->clear();
            return false;
        }
    }
    return true;
}

QVector<ListingRow> sortListing(const QVector<ListingRow>& rows, int column, bool descending)
{
    const QVector<int> order = VxFileListSort(column, descending, QString()).order(rows);
    QVector<ListingRow> sorted;
    sorted.reserve(rows.size());
    for (const int index : order)
        sorted.append(rows.at(index));
    return sorted;
}

QVector<TrackRow> tracks(const QVector<ListingRow>& listing)
{
    return trackrules::trackRowsFromListing(listing);
}

void sortTracks(QVector<TrackRow>* rows, int column)
{
    reorder(rows, trackrules::sortedOrder(*rows, column));
}

QVector<TrackRow> orderedTracks(QVector<ListingRow> listing, Order order)
{
    // The window lists a folder sorted by name; a header click then sorts that list.
    reorder(&listing, nameOrderOf(listing));
    if (order == Order::Size)
        reorder(&listing, VxFileListSort(vxcolumn::Size, true, QString()).order(listing));
    else if (order == Order::Date)
        reorder(&listing, VxFileListSort(vxcolumn::Modified, true, QString()).order(listing));
    QVector<TrackRow> rows = tracks(listing);
    listing = QVector<ListingRow>();
    if (order == Order::Number || order == Order::Name)
        sortTracks(&rows, order == Order::Number ? 0 : 1);
    return rows;
}

} // namespace trackpipeline
