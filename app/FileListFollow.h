#pragma once

#include "core/FolderListing.h"

class TVxFilelistView28;

namespace filelistfollow {

// Brings a file list that shows the listed folder up to date with a change `listing` found,
// without reading the folder again; a folder the listing could not read is read by the list,
// which then says why as its own reads do. A list showing another folder is left alone.
void follow(TVxFilelistView28* list, const FolderListing::Change& change,
            const FolderListing& listing);

} // namespace filelistfollow
