#pragma once

#include "platform/NoReplaceRename.h"

#include <QByteArray>

namespace platform {

class SyncedFolder;

// What a run that moves a folder's entries into a subfolder of it and back needs beyond
// SyncedFolder: the subfolder made and removed, entries moved between two open folders without
// replacing anything. Calls return 0 or the system's error number.

// Makes the folder `name` in `parent`, readable by its owner only (EEXIST when the name is
// taken by anything).
int makeSubfolder(const SyncedFolder& parent, const QByteArray& name);
// Removes the folder `name` of `parent` when it is empty (ENOTEMPTY otherwise).
int removeEmptySubfolder(const SyncedFolder& parent, const QByteArray& name);
// True when `name` in `parent` is a folder (not a link) without an entry.
bool holdsEmptyFolder(const SyncedFolder& parent, const QByteArray& name);
// True when the open folder `sub` is the entry `name` of `parent` itself: not a link to a
// folder elsewhere, not a folder put there since `sub` was opened.
bool isSubfolderOf(const SyncedFolder& sub, const SyncedFolder& parent, const QByteArray& name);
// Moves the entry `name` of `from` to the same name in `to`, never replacing an entry there;
// `guard` is called before a placeholder is made where the volume refuses no-replace renames.
int moveEntry(const SyncedFolder& from, const SyncedFolder& to, const QByteArray& name,
              const PlaceholderGuard& guard);

} // namespace platform
