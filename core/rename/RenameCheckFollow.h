#pragma once

#include "core/TrackRow.h"
#include "core/rename/RenameStatus.h"
#include "explorer/ChangedNames.h"
#include "platform/FsProbe.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <vector>

// The check of a list's planned renames after a few of its rows or of the folder's names
// changed, without checking every row again. A row's outcome depends only on the rows it shares
// a name with (as its file's name or its new name), on theirs in turn, and on whether those
// names are taken in the folder: rows linked by no changed name keep their outcome. Exact on a
// volume that tells letter case apart; one that ignores it folds names, which the caller checks
// whole instead.
namespace renamecheckfollow {

// The rows taking part in the run (not left out) linked to `names`, directly or through other
// rows, in ascending order; `names` gains every name of those rows.
std::vector<int> linkedRows(const QVector<TrackRow>& rows, ChangedNames* names);

// The outcome of the rename of each of `rows` (ascending indexes into `all`, as linkedRows gives
// them), checked as the whole list would be; `listed` tells whether the folder holds a name.
std::vector<renaming::RenameStatus> check(const QVector<TrackRow>& all,
                                          const std::vector<int>& rows,
                                          const std::function<bool(const QByteArray&)>& listed,
                                          platform::FsTraits traits);

} // namespace renamecheckfollow
