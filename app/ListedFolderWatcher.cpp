#include "app/ListedFolderWatcher.h"

#include "platform/DirEnum.h"

#include <QFileInfo>

ListedFolderWatcher::ListedFolderWatcher(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ListedFolderWatcher::report);
    connect(&m_watch, &platform::FolderChangeWatch::changed, this,
            &ListedFolderWatcher::noticeChange);
}

void ListedFolderWatcher::setFolder(const QString& path)
{
    m_folder = path;
    m_settle.stop();
    m_change = FolderListing::Change();
    if (m_folder.isEmpty()) {
        m_watch.stop();
        m_listing.clear();
        return;
    }
    // Watched before it is read, so a change made during the read still arrives.
    const QByteArray folder = platform::encodePath(m_folder);
    m_watch.watch(folder);
    m_listing.read(folder);
}

void ListedFolderWatcher::hold()
{
    ++m_holds;
}

void ListedFolderWatcher::release()
{
    Q_ASSERT(m_holds > 0);
    if (--m_holds == 0 && m_watch.hasChanges())
        m_settle.start();
}

void ListedFolderWatcher::noticeChange()
{
    // Not restarted on each notification: a steady stream of changes is still reported.
    if (m_holds == 0 && !m_settle.isActive())
        m_settle.start();
}

void ListedFolderWatcher::report()
{
    if (m_holds > 0 || !m_watch.hasChanges())
        return;
    // A question the window did not put itself (a recovery at start-up) ends without telling
    // us; look again shortly.
    if (m_isBusy && m_isBusy()) {
        m_settle.start();
        return;
    }
    const platform::FolderChangeWatch::Changes seen = m_watch.take();
    // A folder that was removed and made again is a new folder for the system's watch.
    if (seen.folderGone && QFileInfo(m_folder).isDir())
        m_watch.watch(platform::encodePath(m_folder));
    m_change = seen.reread ? m_listing.reread() : m_listing.apply(seen.names);
    if (!m_change.isEmpty())
        emit changed();
}
