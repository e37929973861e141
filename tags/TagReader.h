#pragma once

#include "tags/TrackTag.h"

#include <QByteArray>

namespace platform {
class SyncedFolder;
}

namespace tags {

// Reads the track number (TRCK), disc number (TPOS) and title (TIT2) of the ID3v2 tag of the
// file `name` of `folder`, ID3v2.2, 2.3 or 2.4, with the track byte and title of an ID3v1(.1)
// tag where the ID3v2 tag has none. Only a regular file is read (a link counts as its target).
// A damaged tag, one that claims more bytes than the file holds or whose numbers are not
// numbers, reads as no tag; TagLib's reader never writes. TagLib is in a module of the program's
// own, loaded on the first call; when it cannot be loaded every file reads with the error
// number that says so.
TrackTag readTrackTag(const platform::SyncedFolder& folder, const QByteArray& name);

} // namespace tags
