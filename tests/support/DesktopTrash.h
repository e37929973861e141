#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Restores an entry from the freedesktop trash with a desktop's own tools, as a user would from
// the trash view: `gio` (through the trash backend of the desktop's file system daemons, on a
// session bus of its own) or trash-cli's `trash-restore`. Each finds the entry by the original
// path its record gives, so an entry they cannot list or read is an entry they cannot restore.
namespace desktoptrash {

enum class Tool
{
    Gio,
    TrashCli,
};

// Why `tool` cannot run here (a package missing); null when it can.
const char* missing(Tool tool);

// Restores the one entry whose recorded original path is `originalPath` (a path of file system
// bytes) and sets `listedDate` to the deletion date the tool lists for it. Returns what went
// wrong, empty on success.
QString restore(Tool tool, const QByteArray& originalPath, QDateTime* listedDate);

} // namespace desktoptrash
