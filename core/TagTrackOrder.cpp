/*
 * Reorders track rows by the disc and track numbers in their files' tags, and collects an English
 * line for each file whose tags could not be read.
 */
#include "core/TagTrackOrder.h"

#include "core/NameEscape.h"
#include "core/TagTexts.h"
#include "platform/SyncedFolder.h"
#include "tags/TagScan.h"

namespace tagtrackorder {

void sortByTags(const QByteArray& directory, QVector<TrackRow>* rows, QStringList* problems)
{
    QByteArrayList names;
    names.reserve(rows->size());
    for (const TrackRow& row : std::as_const(*rows))
        names.append(row.nameBytes);
    const QVector<tags::TrackTag> read = tags::TagScan::readAll(directory, names);
    for (qsizetype i = 0; i < read.size(); ++i) {
        // Index i of read is taken as the tag of names.at(i), and so of row i; a nonzero readError
        // is the system error code shown in the message.
        if (read.at(i).readError != 0)
            problems->append(text::entry(tagtexts::Table, tagtexts::BatchNotRead, text::English)
                                 .arg(nameescape::escaped(names.at(i)),
                                      platform::sysErrorText(read.at(i).readError)));
    }
    QVector<TrackRow> sorted;
    sorted.reserve(rows->size());
    // tagOrder yields indices of the old rows in their new order; each row is moved into sorted,
    // then the whole vector replaces *rows.
    for (const int index : tags::tagOrder(std::vector<tags::TrackTag>(read.begin(), read.end())))
        sorted.append(std::move((*rows)[index]));
    *rows = std::move(sorted);
}

} // namespace tagtrackorder
