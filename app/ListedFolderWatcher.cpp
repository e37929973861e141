#include "app/ListedFolderWatcher.h"

#include "platform/DirEnum.h"

#include <QFileInfo>

#include <utility>

ListedFolderWatcher::ListedFolderWatcher(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ListedFolderWatcher::report);
    connect(&m_watch, &platform::FolderChangeWatch::changed, this,
            &ListedFolderWatcher::noticeChange);
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        m_polled = true;
        noticeChange();
    });
}

void ListedFolderWatcher::startWatch()
{
    if (m_watch.watch(platform::encodePath(m_folder)) == 0)
        m_poll.stop();
    else if (!m_poll.isActive())
        m_poll.start();
}

void ListedFolderWatcher::setFolder(const QString& path)
{
    watchFolder(path);
    if (!m_folder.isEmpty())
        m_listing.read(platform::encodePath(m_folder));
}

void ListedFolderWatcher::watchFolder(const QString& path)
{
    m_folder = path;
    m_settle.stop();
    m_poll.stop();
    m_polled = false;
    m_change = FolderListing::Change();
    if (m_folder.isEmpty()) {
        m_watch.stop();
        m_listing.clear();
        return;
    }
    // Watched before it is read, so a change made during the read still arrives.
    startWatch();
    m_listing = FolderListing();
}

void ListedFolderWatcher::takeListing(const FolderListing& listing)
{
    if (m_folder.isEmpty() || !listing.isRead() ||
        !platform::sameEntry(listing.directory(), platform::encodePath(m_folder)))
        return;
    m_listing = listing;
}

void ListedFolderWatcher::hold()
{
    ++m_holds;
}

void ListedFolderWatcher::release()
{
    Q_ASSERT(m_holds > 0);
    if (--m_holds == 0 && hasPendingChange())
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
    if (m_holds > 0 || !hasPendingChange())
        return;
    // A question the window did not put itself (a recovery at start-up) ends without telling
    // us; look again shortly.
    if (m_isBusy && m_isBusy()) {
        m_settle.start();
        return;
    }
    const platform::FolderChangeWatch::Changes seen = m_watch.take();
    const bool polled = std::exchange(m_polled, false);
    // A folder that was removed and made again is a new folder for the system's watch.
    if ((seen.folderGone || polled) && QFileInfo(m_folder).isDir())
        startWatch();
    if (!m_listing.isRead()) {
        // Not read yet, or not readable at the last read: only a whole read tells.
        m_listing.read(platform::encodePath(m_folder));
        m_change = FolderListing::Change();
        m_change.whole = true;
    } else {
        m_change = seen.reread || polled ? m_listing.reread() : m_listing.apply(seen.names);
    }
    if (!m_change.isEmpty())
        emit changed();
}
