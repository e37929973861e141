/*
 * Hands out icon indexes for files, folders, volumes and a few fixed places. Each kind of entry
 * has a string key in m_byKey. Its icon is appended once to m_icons, wrapped by deferredIcon so it
 * is only made when needed, and an index once given keeps pointing to the same slot. Files are
 * first reduced to a lowercase suffix cached in m_bySuffix, which leads to a MIME key. Folders are
 * checked against a mount table reread at most every three seconds, then against the home folder,
 * and otherwise get an open or closed folder icon.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/DeferredIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QStyle>

namespace platform {

namespace {

// A mount table older than this many milliseconds is read again, so a volume mounted meanwhile
// shows its drive icon within three seconds.
constexpr qint64 mountTableMaxAgeMs = 3000;

QIcon themed(const char* name, const QIcon& fallback)
{
    return QIcon::fromTheme(QLatin1String(name), fallback);
}

QIcon providerIcon(QAbstractFileIconProvider::IconType type)
{
    // Built on first use and shared by every icon maker.
    static const QFileIconProvider provider;
    return provider.icon(type);
}

QIcon styleIcon(QStyle::StandardPixmap pixmap)
{
    // QApplication::style() is null without an application; the null icon then serves as the theme
    // lookup's fallback.
    return QApplication::style() ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

QString withoutTrailingSeparator(const QString& path)
{
    QString out = path;
    // Stops at one character so "/" stays the root, while "/mnt/usb//" becomes "/mnt/usb" and
    // matches the mount table's keys.
    while (out.size() > 1 && out.endsWith(u'/'))
        out.chop(1);
    return out;
}

} // namespace

ImageList& ImageList::instance()
{
    static ImageList list;
    return list;
}

int ImageList::indexForKey(const QString& key, const std::function<QIcon()>& makeIcon)
{
    const auto it = m_byKey.constFind(key);
    if (it != m_byKey.constEnd())
        return it.value();
    // A new key's icon goes at the end, so its index is the position it was appended at.
    const int index = append(deferredIcon(makeIcon));
    m_byKey.insert(key, index);
    return index;
}

int ImageList::append(const QIcon& icon)
{
    m_icons.push_back(icon);
    // For example, with three icons already present the next append returns 3.
    return int(m_icons.size()) - 1;
}

QIcon ImageList::icon(int index) const
{
    if (index < 0 || index >= int(m_icons.size()))
        return QIcon();
    return m_icons[size_t(index)];
}

int ImageList::driveIconIndex(DriveType type)
{
    // The key carries the enum's number, so each DriveType keeps a slot of its own.
    return indexForKey(QStringLiteral("drive:") + QString::number(int(type)), [type] {
        const QIcon drive = providerIcon(QAbstractFileIconProvider::Drive);
        switch (type) {
        case DriveType::Removable:
            return themed("drive-removable-media", drive);
        case DriveType::CDRom:
            return themed("media-optical", drive);
        case DriveType::Remote:
            return themed("folder-remote", providerIcon(QAbstractFileIconProvider::Network));
        case DriveType::RamDisk:
            return themed("media-flash", drive);
        // Fixed, Unknown and NoRoot fall through to the hard disk icon below.
        case DriveType::Fixed:
        case DriveType::Unknown:
        case DriveType::NoRoot:
            break;
        }
        return themed("drive-harddisk", drive);
    });
}

int ImageList::computerIconIndex()
{
    return indexForKey(QStringLiteral("computer"), [] {
        return themed("computer", providerIcon(QAbstractFileIconProvider::Computer));
    });
}

int ImageList::musicFolderIconIndex()
{
    return indexForKey(QStringLiteral("folder-music"), [] {
        return themed("folder-music", providerIcon(QAbstractFileIconProvider::Folder));
    });
}

bool ImageList::mountPointType(const QString& path, DriveType& type)
{
    // An invalid timer means the table was never read; otherwise it is reread once older than
    // mountTableMaxAgeMs.
    if (!m_mountsAge.isValid() || m_mountsAge.elapsed() > mountTableMaxAgeMs) {
        // Cleared first so that a volume unmounted since the last read no longer matches.
        m_mounts.clear();
        for (const Volume& volume : listVolumes())
            m_mounts.insert(volume.mountPoint, volume.type);
        m_mountsAge.start();
    }
    const auto it = m_mounts.constFind(withoutTrailingSeparator(path));
    if (it == m_mounts.constEnd())
        return false;
    type = it.value();
    return true;
}

int ImageList::fileIconIndex(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "." keeps a suffix apart from a whole name without one ("mp3" against "x.mp3").
    const QString suffixKey = dot > 0 ? name.mid(dot).toLower() : name;
    // For example, "Song.MP3" keys as ".mp3", so every MP3 shares one lookup; ".bashrc" has its
    // dot at 0 and keys as the whole name.
    const auto cached = m_bySuffix.constFind(suffixKey);
    if (cached != m_bySuffix.constEnd())
        return cached.value();
    static const QMimeDatabase database;
    // MatchExtension judges by the name alone, so no file is opened here.
    const QMimeType mime = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // Several suffixes of one MIME type end up sharing this one index.
    const int index = indexForKey(QStringLiteral("mime:") + mime.name(), [mime] {
        const QIcon generic =
            QIcon::fromTheme(mime.genericIconName(), providerIcon(QAbstractFileIconProvider::File));
        return QIcon::fromTheme(mime.iconName(), generic);
    });
    m_bySuffix.insert(suffixKey, index);
    return index;
}

int ImageList::iconIndexFor(const QString& path, bool isDir, bool open)
{
    // Only the part after the last slash is matched; with no slash lastIndexOf gives -1 and the
    // whole path is used.
    if (!isDir)
        return fileIconIndex(path.mid(path.lastIndexOf(u'/') + 1));
    DriveType type;
    // The mount check comes first, so a home folder that is itself a mount point shows its drive
    // icon.
    if (!path.isEmpty() && mountPointType(path, type))
        return driveIconIndex(type);
    if (withoutTrailingSeparator(path) == QDir::homePath())
        return indexForKey(QStringLiteral("home"),
                           [] { return themed("user-home", styleIcon(QStyle::SP_DirHomeIcon)); });
    if (open)
        return indexForKey(QStringLiteral("folder-open"),
                           [] { return themed("folder-open", styleIcon(QStyle::SP_DirOpenIcon)); });
    return indexForKey(QStringLiteral("folder"), [] {
        return themed("folder", providerIcon(QAbstractFileIconProvider::Folder));
    });
}

} // namespace platform
