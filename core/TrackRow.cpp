/*
 * Derives a track row's texts from its raw name bytes and listing values each time they are asked
 * for. The number, title and preview all come from splitting the display name without its
 * extension.
 */
#include "core/TrackRow.h"

#include "core/TrackRules.h"
#include "explorer/ListingTexts.h"
#include "explorer/VxFileListTexts.h"
#include "platform/DirEnum.h"

namespace {

trackrules::NameSplit splitOf(const QByteArray& nameBytes)
{
    return trackrules::splitBaseName(trackrules::baseName(platform::displayName(nameBytes)));
}

} // namespace

QString TrackRow::caption() const
{
    return splitOf(nameBytes).number;
}

QString TrackRow::title() const
{
    return splitOf(nameBytes).title;
}

QString TrackRow::newTitle() const
{
    QString text = title();
    // A hidden file's title starts with its dot, unless it has no title at all (".mp3").
    if (isHidden() && text.startsWith(u'.'))
        text.remove(0, 1);
    // Removes the hidden file's dot first, then the dropped old number's characters counted from
    // the title's start.
    return text.mid(droppedNumberLength);
}

QString TrackRow::subItem(int index) const
{
    switch (index) {
    case Title:
        return title();
    case SizeText:
        // SizeText and DateText read through texts, so the row must have its listing texts set.
        return vxfilelist::sizeText(isFolder, size, texts->fileSize());
    case DateText:
        return texts->modifiedText(mtimeNsec);
    case Preview:
        if (leftOut)
            return QString();
        // A row without a new name shows the placeholder; otherwise the new name's number up to
        // its first blank is joined to newTitle().
        return newName.isEmpty() ? QString::fromUtf16(trackrules::PreviewPlaceholder)
                                 : trackrules::previewName(newName, newTitle());
    default:
        return QString();
    }
}
