/*
 * Finds the rows that a set of changed names reaches through shared names and rechecks only those
 * rows with RenameCheck, over a folder listing cut down to the names they mention. check expects
 * the ascending indexes that linkedRows gives, and its result lines up with them.
 */
#include "core/rename/RenameCheckFollow.h"

#include "core/rename/RenameCheck.h"

namespace renamecheckfollow {

std::vector<int> linkedRows(const QVector<TrackRow>& rows, ChangedNames* names)
{
    std::vector<bool> linked(size_t(rows.size()), false);
    // A row found late may link rows passed over earlier: go round until no name is added.
    qsizetype known = -1;
    // With changed names {b}, row 0 a→c and row 1 c→b, the first pass links row 1, which adds c.
    // The second pass links row 0 through c, and a third pass adds nothing, which ends the loop.
    while (names->size() != known) {
        known = names->size();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const TrackRow& row = rows.at(i);
            if (linked[size_t(i)] || row.leftOut)
                continue;
            if (!names->contains(row.nameBytes) &&
                (row.newName.isEmpty() || !names->contains(row.newName)))
                continue;
            linked[size_t(i)] = true;
            names->append(row.nameBytes);
            if (!row.newName.isEmpty())
                names->append(row.newName);
        }
    }
    std::vector<int> result;
    for (size_t i = 0; i < linked.size(); ++i) {
        if (linked[i])
            result.push_back(int(i));
    }
    return result;
}

std::vector<renaming::RenameStatus> check(const QVector<TrackRow>& all,
                                          const std::vector<int>& rows,
                                          const std::function<bool(const QByteArray&)>& listed,
                                          platform::FsTraits traits)
{
    std::vector<renaming::RenameRequest> requests;
    requests.reserve(rows.size());
    // The check asks the folder only about these rows' names: those it holds stand for it.
    std::vector<QByteArray> folderNames;
    for (int index : rows) {
        const TrackRow& row = all.at(index);
        // Only names matter to the check, so the request's inode, birth and seen fields keep their
        // defaults.
        requests.push_back({row.nameBytes, row.newName, row.size, row.mtimeNsec});
        for (const QByteArray* name : {&row.nameBytes, &row.newName}) {
            // A name the folder lacks counts as free, as in the full check. A name shared by two
            // rows is pushed twice, but the index files each name only once.
            if (!name->isEmpty() && listed(*name))
                folderNames.push_back(*name);
        }
    }
    return renaming::RenameCheck(folderNames, traits).check(requests).status;
}

} // namespace renamecheckfollow
