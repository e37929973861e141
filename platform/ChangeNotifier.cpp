/*
 * Keeps one inotify descriptor and, for each followed folder path, its watch number and the
 * subfolder names last seen. A socket notifier runs readEvents when events queue, and a timer
 * rereads the mount table. Named events update the sets one status call at a time. A moved,
 * removed or unmounted folder, or a queue overflow, leads to a whole reread, and each folder whose
 * set changed is signalled once per batch. When construction stops early, status() says why,
 * neither notifier nor timer runs, and watchFolder does nothing.
 */
#include "platform/ChangeNotifier.h"

#include "platform/DirEnum.h"
#include "platform/InotifyEvents.h"
#include "platform/MountTable.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Entries coming and going; the folder's own status does not change its subfolders.
constexpr uint32_t EntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t SelfEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT;

// As the enumeration lists an entry: a link as what it points to, a dangling one as itself.
bool isSubfolder(const QByteArray& path)
{
    struct stat st;
    // When both calls fail, as for a name already removed, the name counts as no subfolder.
    if (::stat(path.constData(), &st) != 0 && ::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode);
}

// The subfolder names of a folder; false when it cannot be read (gone, no access).
bool readSubfolders(const QByteArray& path, QSet<QByteArray>& names)
{
    std::vector<DirEntry> entries;
    if (!enumerateSubfolders(path, entries))
        return false;
    for (const DirEntry& entry : entries)
        names.insert(entry.name);
    return true;
}

QStringList volumeMountPoints(const QByteArray& mountText)
{
    QStringList points;
    for (const Volume& volume : volumesFromMounts(parseMountInfo(mountText), SystemFolders()))
        points.append(volume.mountPoint);
    return points;
}

} // namespace

ChangeNotifier::ChangeNotifier(QObject* parent, const QString& mountTable, int pollIntervalMs)
    : QObject(parent), m_mountTable(mountTable)
{
    QFile table(m_mountTable);
    if (!table.open(QIODevice::ReadOnly)) {
        m_status = Status::MountTableMissing;
        return;
    }
    table.close();
    // A table that opens but yields no parsed mount is refused, since no volume change could be
    // seen in it.
    if (!readMountTable(m_lastMountText) || parseMountInfo(m_lastMountText).empty()) {
        m_status = Status::MountTableUnreadable;
        return;
    }
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Watching the root is only a probe that the system grants folder watches. It is removed at
    // once, and the descriptor stays open for the destructor to close.
    const int root = m_fd < 0 ? -1 : ::inotify_add_watch(m_fd, "/", EntryEvents | IN_ONLYDIR);
    if (root < 0) {
        m_status = Status::FolderWatchRefused;
        return;
    }
    ::inotify_rm_watch(m_fd, root);
    m_events = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_events, &QSocketNotifier::activated, this, &ChangeNotifier::readEvents);
    m_lastVolumes = volumeMountPoints(m_lastMountText);
    connect(&m_pollTimer, &QTimer::timeout, this, &ChangeNotifier::pollMountTable);
    m_pollTimer.start(pollIntervalMs);
}

ChangeNotifier::~ChangeNotifier()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ChangeNotifier::watchFolder(const QByteArray& path)
{
    const QString folder = QFile::decodeName(path);
    // Folders are keyed by their decoded path; a second call for one already followed keeps its
    // known names.
    if (m_status != Status::Ready || m_subfolders.contains(folder))
        return;
    // A name that does not decode cannot be watched; the folder is then simply not followed.
    if (QFile::encodeName(folder) != path)
        return;
    const int watch = ::inotify_add_watch(m_fd, path.constData(),
                                          EntryEvents | SelfEvents | IN_ONLYDIR | IN_EXCL_UNLINK);
    if (watch < 0)
        return;
    m_foldersOfWatch.insert(watch, folder);
    m_watchOf.insert(folder, watch);
    // The set stays empty until setKnownSubfolders fills it, so a subfolder reported before then
    // counts as new.
    m_subfolders.insert(folder, QSet<QByteArray>());
}

void ChangeNotifier::setKnownSubfolders(const QByteArray& path, const QList<QByteArray>& names)
{
    const auto found = m_subfolders.find(QFile::decodeName(path));
    if (found != m_subfolders.end())
        *found = QSet<QByteArray>(names.cbegin(), names.cend());
}

void ChangeNotifier::clearFolders()
{
    for (auto at = m_watchOf.cbegin(); at != m_watchOf.cend(); ++at)
        ::inotify_rm_watch(m_fd, at.value());
    m_foldersOfWatch.clear();
    m_watchOf.clear();
    m_subfolders.clear();
}

QStringList ChangeNotifier::watchedFolders() const
{
    return m_subfolders.keys();
}

void ChangeNotifier::unwatch(const QString& folder)
{
    m_subfolders.remove(folder);
    const int watch = m_watchOf.value(folder, -1);
    if (watch < 0)
        return;
    m_watchOf.remove(folder);
    m_foldersOfWatch.remove(watch, folder);
    // With /a and a link /l to it both on watch 5, unwatching /a keeps watch 5 for /l; only the
    // last path's removal frees it.
    if (!m_foldersOfWatch.contains(watch))
        ::inotify_rm_watch(m_fd, watch);
}

bool ChangeNotifier::followName(const QString& folder, const QByteArray& name)
{
    const auto found = m_subfolders.find(folder);
    if (found == m_subfolders.end())
        return false;
    // Only this one entry is looked at; a name that was a subfolder and still is leaves the set
    // and the report alone.
    const bool now = isSubfolder(QFile::encodeName(folder) + '/' + name);
    if (now == found->contains(name))
        return false;
    if (now)
        found->insert(name);
    else
        found->remove(name);
    return true;
}

bool ChangeNotifier::rereadFolder(const QString& folder)
{
    const auto found = m_subfolders.find(folder);
    if (found == m_subfolders.end())
        return false;
    QSet<QByteArray> now;
    if (!readSubfolders(QFile::encodeName(folder), now)) {
        // The folder itself went away: stop following it.
        unwatch(folder);
        // Returning true still reports the folder, whose subfolders are now gone.
        return true;
    }
    if (now == *found)
        return false;
    *found = now;
    return true;
}

void ChangeNotifier::readEvents()
{
    QStringList changed;
    const auto note = [&changed](const QString& folder) {
        if (!changed.contains(folder))
            changed.append(folder);
    };
    QStringList reread;
    bool overflowed = false;
    readInotifyEvents(m_fd, [&](const inotify_event& event) {
        // After an overflow, events were lost, so every followed folder is read whole below
        // instead of going by names.
        if (event.mask & IN_Q_OVERFLOW) {
            overflowed = true;
            return;
        }
        const QList<QString> folders = m_foldersOfWatch.values(event.wd);
        if (event.mask & (SelfEvents | IN_IGNORED)) {
            // A moved folder would be followed where it went; its path is read again.
            for (const QString& folder : folders) {
                // The path keeps its set in m_subfolders, so it is still followed and gets a new
                // watch after the loop.
                m_watchOf.remove(folder);
                if (!reread.contains(folder))
                    reread.append(folder);
            }
            m_foldersOfWatch.remove(event.wd);
            // IN_IGNORED means the system has already dropped the watch; for the other self events
            // it is removed here, so a moved folder's watch does not stay on it.
            if (!(event.mask & IN_IGNORED))
                ::inotify_rm_watch(m_fd, event.wd);
            return;
        }
        if (event.len == 0)
            return;
        const QByteArray name(event.name);
        for (const QString& folder : folders) {
            if (followName(folder, name))
                note(folder);
        }
    });
    if (overflowed)
        reread = m_subfolders.keys();
    for (const QString& folder : reread) {
        // Watched again where it is now, when it is still there.
        if (m_subfolders.contains(folder) && !m_watchOf.contains(folder)) {
            const int watch =
                ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                    EntryEvents | SelfEvents | IN_ONLYDIR | IN_EXCL_UNLINK);
            if (watch >= 0) {
                m_foldersOfWatch.insert(watch, folder);
                m_watchOf.insert(folder, watch);
            }
        }
        if (rereadFolder(folder))
            note(folder);
    }
    // Signals go out only after all events are handled, in the order the folders first changed.
    for (const QString& folder : changed)
        emit foldersChanged(folder);
}

void ChangeNotifier::pollMountTable()
{
    QByteArray text;
    if (!readMountTable(text) || text == m_lastMountText)
        return;
    m_lastMountText = text;
    const QStringList volumes = volumeMountPoints(text);
    // Text that changes while the mount points do not updates m_lastMountText without a signal;
    // the points are compared as an ordered list.
    if (volumes == m_lastVolumes)
        return;
    m_lastVolumes = volumes;
    emit volumesChanged();
}

bool ChangeNotifier::readMountTable(QByteArray& text) const
{
    // The kernel's table reports size 0; readAll then reads on to the end.
    QFile table(m_mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return false;
    text = table.readAll();
    return true;
}

} // namespace platform
