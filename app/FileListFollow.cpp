/*
 * Updates a file list from a folder listing's change without reading the folder again. A list in
 * the drives layout or showing another folder is left alone. An unread listing makes the list read
 * the folder itself; a whole change replaces its rows, and a partial one removes gone names and
 * adds present ones.
 */
#include "app/FileListFollow.h"

#include "explorer/VxFilelistView28.h"
#include "explorer/VxPathUtils.h"
#include "platform/DirEnum.h"

namespace filelistfollow {

void follow(TVxFilelistView28* list, const FolderListing::Change& change,
            const FolderListing& listing)
{
    if (list->isDrivesLayout() ||
        platform::encodePath(EnsureTrailingBackslash(list->Directory())) != listing.directory())
        return;
    if (!listing.isRead())
        list->UpdateFileList();
    else if (change.whole)
        list->takeEntries(listing.rows());
    else
        list->followEntries(change.gone, change.present);
}

} // namespace filelistfollow
