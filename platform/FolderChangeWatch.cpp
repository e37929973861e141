/*
 * Watches one folder at a time through a single inotify descriptor. The descriptor is kept across
 * calls to watch(), and its readiness is serviced by a QSocketNotifier. Events are gathered into a
 * Changes batch of names, or into a flag asking for a full reread, and changed() fires only when
 * the batch goes from empty to non-empty. take() hands the batch over and starts a fresh one.
 */
#include "platform/FolderChangeWatch.h"
#include "platform/InotifyEvents.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uint32_t EntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t SelfEvents = IN_MOVE_SELF | IN_DELETE_SELF;

} // namespace

FolderChangeWatch::FolderChangeWatch(QObject* parent) : QObject(parent) {}

FolderChangeWatch::~FolderChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int FolderChangeWatch::watch(const QByteArray& path)
{
    stop();
    if (m_fd < 0) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return errno;
        // The notifier is created only once, along with the descriptor, and is parented to this
        // object.
        m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            const bool wasEmpty = m_changes.isEmpty();
            readEvents();
            if (wasEmpty && !m_changes.isEmpty())
                emit changed();
        });
    }
    // What the earlier folder queued belongs to it.
    readEvents();
    m_changes = Changes();
    m_seen.clear();
    m_path = path;
    // IN_ONLYDIR fails for anything but a folder, and IN_EXCL_UNLINK drops events from children
    // once they are unlinked.
    m_watch = ::inotify_add_watch(m_fd, path.constData(),
                                  EntryEvents | SelfEvents | IN_ONLYDIR | IN_EXCL_UNLINK);
    return m_watch < 0 ? errno : 0;
}

void FolderChangeWatch::stop()
{
    if (m_watch >= 0)
        ::inotify_rm_watch(m_fd, m_watch);
    m_watch = -1;
    m_path.clear();
    m_changes = Changes();
    m_seen.clear();
}

FolderChangeWatch::Changes FolderChangeWatch::take()
{
    // Events still pending are read first, so the batch handed over is up to date.
    readEvents();
    Changes taken = std::move(m_changes);
    m_changes = Changes();
    m_seen.clear();
    return taken;
}

void FolderChangeWatch::noteName(const QByteArray& name)
{
    if (m_changes.reread || m_seen.contains(name))
        return;
    // So many names are better read whole than kept one by one.
    if (m_changes.names.size() >= MaxNames) {
        m_changes.reread = true;
        m_changes.names.clear();
        m_seen.clear();
        return;
    }
    m_seen.insert(name);
    m_changes.names.push_back(name);
}

void FolderChangeWatch::readEvents()
{
    if (m_fd < 0)
        return;
    readInotifyEvents(m_fd, [this](const inotify_event& event) {
        // An overflow loses events for the whole queue, so only a full reread can recover.
        if (event.mask & IN_Q_OVERFLOW) {
            if (m_watch >= 0)
                m_changes.reread = true;
            return;
        }
        // Events from a watch that was removed are ignored.
        if (m_watch < 0 || event.wd != m_watch)
            return;
        if (event.mask & (SelfEvents | IN_IGNORED | IN_UNMOUNT)) {
            // A moved folder is still followed where it went, which is not what is listed.
            if (!(event.mask & IN_IGNORED))
                ::inotify_rm_watch(m_fd, m_watch);
            m_watch = -1;
            m_changes.folderGone = true;
            m_changes.reread = true;
            return;
        }
        if (event.len == 0) {
            // The folder's own status: it may have become unreadable.
            m_changes.reread = true;
            return;
        }
        noteName(QByteArray(event.name));
    });
    // Once a full reread is due, the names it covers are dropped.
    if (m_changes.reread) {
        m_changes.names.clear();
        m_seen.clear();
    }
}

} // namespace platform
