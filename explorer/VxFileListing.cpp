/*
 * Turns a folder's entries, or the mounted volumes, into listing rows. The byte overload of
 * addFiles enumerates the folder through the platform, filters each entry by name pattern, folder
 * bit and attribute mask, and appends rows that all share one ListingTexts made by passTexts for
 * that pass. The string overload splits a folder prefix off the pattern and hands on to it.
 * listsEntry applies the same tests to one name. addDrives makes one row per volume with its texts
 * fixed at creation.
 */
#include "explorer/VxFileListing.h"

#include "explorer/ListingTexts.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListTexts.h"
#include "explorer/VxPathUtils.h"
#include "platform/DirEnum.h"
#include "platform/Volumes.h"

#include <memory>
#include <vector>

namespace vxfilelist {

namespace {

constexpr quint32 kFolderBit = 0x10;
constexpr quint32 kFilteredBits = 0x01 | 0x02 | 0x04;

} // namespace

// A pattern ending in ".*" also matches with those two characters cut off, so "readme.*" takes a
// name without any extension, such as "readme".
bool matchesMask(const QByteArray& pattern, const QByteArray& name)
{
    if (platform::wildcardMatch(pattern, name))
        return true;
    return pattern.endsWith(".*") && platform::wildcardMatch(pattern.chopped(2), name);
}

// The ".." entry becomes the parent row and keeps no name bytes, so only its kind tells it apart;
// every other entry's name is moved into the row.
ListingRow entryRow(platform::DirEntry&& entry, const std::shared_ptr<const ListingTexts>& texts)
{
    ListingRow row;
    row.size = entry.size;
    row.mtimeNsec = entry.mtimeNsec;
    row.attributes = entry.attributes;
    row.special = entry.special;
    row.birthKnown = entry.birthKnown;
    row.inode = entry.inode;
    row.birthNsec = entry.birthNsec;
    row.texts = texts;
    if (entry.name == "..") {
        row.kind = ListingRow::Kind::Parent;
    } else {
        row.kind =
            (entry.attributes & kFolderBit) ? ListingRow::Kind::Folder : ListingRow::Kind::File;
        row.nameBytes = std::move(entry.name);
    }
    return row;
}

// Mirrors the filter in addFiles: the folder bit must equal the mask's, and an entry carrying any
// bit of kFilteredBits is listed only when the mask carries that bit too.
bool listsEntry(const QByteArray& name, quint32 attributes, const QByteArray& namePattern,
                quint32 mask)
{
    if (!matchesMask(namePattern, name))
        return false;
    if ((attributes & kFolderBit) != (mask & kFolderBit))
        return false;
    return !(attributes & kFilteredBits & ~mask);
}

// Built once per pass and shared by every row that pass appends.
std::shared_ptr<const ListingTexts> passTexts(const QByteArray& directory,
                                              const VxListingOptions& options)
{
    ListingTexts::Options textOptions;
    textOptions.folder = platform::displayName(directory);
    textOptions.parentDirCaption = options.parentDirCaption;
    textOptions.hideFileExt = options.hideFileExt;
    textOptions.fileSize = options.fileSize;
    textOptions.datePattern = options.datePattern;
    textOptions.timePattern = options.timePattern;
    return std::make_shared<const ListingTexts>(textOptions);
}

bool addFiles(QVector<ListingRow>& rows, const QString& directory, const QString& pattern,
              quint32 mask, const VxListingOptions& options, int* readError,
              std::vector<QByteArray>* allNames)
{
    const qsizetype split = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = split < 0 ? directory : pattern.left(split + 1);
    return addFiles(rows, platform::encodePath(folder),
                    platform::encodePath(pattern.mid(split + 1)), mask, options, nullptr, readError,
                    allNames);
}

bool addFiles(QVector<ListingRow>& rows, const QByteArray& directory, const QByteArray& namePattern,
              quint32 mask, const VxListingOptions& options, bool* readable, int* readError,
              std::vector<QByteArray>* allNames)
{
    // A ".*" pattern needs the names without extension too, so the platform lists
    // them all.
    const bool widened = namePattern.endsWith(".*");
    std::vector<platform::DirEntry> entries;
    // A widened pattern reads every name, and the loop below applies the real pattern itself.
    const bool read = platform::enumerateDirectory(
        directory, widened ? QByteArray("*") : namePattern, entries, readError, allNames);
    if (readable)
        *readable = read;
    if (!read)
        return false;

    const auto texts = passTexts(directory, options);
    const qsizetype before = rows.size();
    rows.reserve(before + qsizetype(entries.size()));
    for (platform::DirEntry& entry : entries) {
        if (widened && !matchesMask(namePattern, entry.name))
            continue;
        if ((entry.attributes & kFolderBit) != (mask & kFolderBit))
            continue;
        if (entry.attributes & kFilteredBits & ~mask)
            continue;
        // "." is never listed, and ".." only when the options enable the parent row.
        if (entry.name == "." || (entry.name == ".." && !options.parentDirEnabled))
            continue;
        rows.append(entryRow(std::move(entry), texts));
    }
    // True only when this pass added a row, so an empty but readable folder gives false;
    // `readable` tells the two apart.
    return rows.size() > before;
}

void addDrives(QVector<ListingRow>& rows, TLanguage language, const QLocale& locale)
{
    for (const platform::Volume& volume : platform::listVolumes()) {
        ListingRow row;
        row.kind = ListingRow::Kind::Drive;
        qint64 totalKB = 0;
        qint64 freeKB = 0;
        // Volumes of a type that skips sizes show 0 for both total and free space.
        if (!skipsDriveSizes(volume.type)) {
            totalKB = driveKilobytes(platform::volumeTotalBytes(volume.mountPoint));
            freeKB = driveKilobytes(platform::volumeFreeBytes(volume.mountPoint));
        }
        // Seven texts per drive row, in order: caption, type, total, free, an empty text, the
        // mount point with a trailing backslash, and "drv".
        row.fixedTexts << driveCaption(volume.mountPoint, volume.label)
                       << driveTypeText(volume.type, language) << driveSpaceText(totalKB, locale)
                       << driveSpaceText(freeKB, locale) << QString()
                       << EnsureTrailingBackslash(volume.mountPoint) << QStringLiteral("drv");
        rows.append(row);
    }
}

} // namespace vxfilelist
