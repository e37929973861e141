/*
 * Carries out the jobs that FileJob declares. run() checks its arguments, then hands off to a
 * plain rename, to trash(), or to transfer() once per source. transfer() sends folders to
 * transferFolder() and files and links to transferLeaf(); the trash fallback and deleteForGood()
 * share removeForGood(). Every step names its entry as an open parent descriptor plus a name, and
 * OpenFolder keeps each descriptor open only while its folder is handled. Progress, questions and
 * failures go to the delegate through advance(), askReplace() and fail(); any of them can set
 * m_cancelled, which each loop checks before its next entry.
 */
#include "platform/FileJob.h"

#include "platform/DirStream.h"
#include "platform/FileCopy.h"
#include "platform/NoReplaceRename.h"
#include "platform/PathSegment.h"
#include "platform/Trash.h"
#include "platform/TreeSize.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// An entry named relative to an open folder, with its path for messages and the test hook.
struct FileJob::Entry
{
    // In every shown use this comes from an OpenFolder that stays open for as long as the Entry is
    // used.
    int dir = -1;
    QByteArray name;
    // Used for messages, the hook, isInside, measureTree and building the children's paths; the
    // system calls on the entry itself go through dir and name.
    QByteArray path;
};

namespace {

// An open folder, closed on every way out.
class OpenFolder
{
public:
    // The folder `name` of `dir`, never through a link.
    OpenFolder(int dir, const QByteArray& name)
        : m_fd(::openat(dir, name.constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC)),
          m_error(m_fd < 0 ? errno : 0)
    {
    }
    // A folder the user named by its path: links on the way to it are the user's own.
    explicit OpenFolder(const QByteArray& path)
        : m_fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC)),
          m_error(m_fd < 0 ? errno : 0)
    {
    }
    ~OpenFolder()
    {
        // A failed open leaves -1, so there is nothing to close.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying would close one descriptor twice.
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return m_fd; }
    // errno is captured in the constructor because any later call may overwrite it.
    int error() const { return m_error; }

private:
    int m_fd;
    int m_error;
};

// A lone "/" is kept; "a/b//" becomes "a/b", so lastSegment and parentOf see the entry's own name
// rather than an empty one.
QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray parentOf(const QByteArray& path)
{
    const QByteArray clean = withoutTrailingSlashes(path);
    const qsizetype slash = clean.lastIndexOf('/');
    // "a/b/" gives "a", "/x" gives "/", and a bare "x" gives ".", the current folder.
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : clean.left(slash);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// True when `path` is `folder` or lies inside it, compared after resolving both.
bool isInside(const QByteArray& path, const QByteArray& folder)
{
    // The target may not exist yet, so only its parent is resolved and its last name joined back
    // on: moving "/d" to "/d/sub/d" resolves "/d/sub" and compares "/d/sub/d" with "/d".
    char* resolvedFolder = ::realpath(folder.constData(), nullptr);
    char* resolvedParent = ::realpath(parentOf(path).constData(), nullptr);
    bool inside = false;
    if (resolvedFolder && resolvedParent) {
        const QByteArray f(resolvedFolder);
        const QByteArray p = joined(QByteArray(resolvedParent), lastSegment(path));
        // The added slash keeps "/d2" from counting as inside "/d".
        inside = p == f || p.startsWith(f.endsWith('/') ? f : f + '/');
    }
    ::free(resolvedFolder);
    ::free(resolvedParent);
    // If either path cannot be resolved, the answer is false and no InsideSource failure is
    // raised.
    return inside;
}

// Entry names of an open folder, read before anything in it changes; 0 or the errno value.
int childNames(int folder, std::vector<QByteArray>& names)
{
    DirStream stream(folder);
    while (const dirent* entry = stream.isOpen() ? stream.next() : nullptr) {
        if (!isDotEntry(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    return stream.error();
}

int syncFolder(int folder)
{
    // Syncing the folder itself makes a newly created or renamed entry in it reach the disk.
    return ::fsync(folder) == 0 ? 0 : errno;
}

} // namespace

FileJob::FileJob(FileJobDelegate& delegate) : m_delegate(delegate) {}

FileOperationResult FileJob::run(FileOperationKind kind, const QList<QByteArray>& sources,
                                 const QList<QByteArray>& destinations)
{
    // One FileJob can run several jobs, so the state of the last one is cleared first.
    m_result = FileOperationResult();
    m_cancelled = false;
    m_replaceAll = false;
    m_doneBytes = 0;
    if (sources.isEmpty())
        return m_result;
    if (kind == FileOperationKind::Delete) {
        trash(sources);
        return m_result;
    }
    const bool pairs = destinations.size() == sources.size();
    // Three sources with one destination is a copy or move into that folder; a rename needs one
    // destination per source, so the same call with Rename fails as a mismatch.
    if (!pairs && (destinations.size() != 1 || kind == FileOperationKind::Rename)) {
        fail(sources.front(), FileJobProblem::DestinationsMismatch);
        return m_result;
    }
    if (kind == FileOperationKind::Rename) {
        for (qsizetype i = 0; i < sources.size() && !m_cancelled; ++i) {
            if (const int e = renameNoReplaceAt(AT_FDCWD, sources[i], destinations[i]); e != 0)
                fail(sources[i], FileJobProblem::System, e);
        }
        return m_result;
    }
    // The common destination folder is created if it is missing; an existing one is used as it is.
    if (!pairs && ::mkdir(destinations.front().constData(), 0777) != 0 && errno != EEXIST) {
        fail(destinations.front(), FileJobProblem::System, errno);
        return m_result;
    }
    // Only file data counts toward the total, the same measure that advance() later adds up.
    qint64 total = 0;
    for (const QByteArray& source : sources)
        total += measureTree(source).bytes;
    m_delegate.started(kind, total);
    for (qsizetype i = 0; i < sources.size() && !m_cancelled; ++i) {
        // Trailing slashes are removed so that lastSegment gives the entry's name: "dir/" would
        // otherwise yield an empty name.
        const QByteArray source = withoutTrailingSlashes(sources[i]);
        const QByteArray target = withoutTrailingSlashes(
            pairs ? destinations[i] : joined(destinations.front(), lastSegment(source)));
        // Both parents are opened by path, so links on the user's own path are followed; only the
        // entries below are reached without following links.
        const OpenFolder from(parentOf(source));
        const OpenFolder to(parentOf(target));
        if (from.fd() < 0 || to.fd() < 0) {
            fail(from.fd() < 0 ? source : target, FileJobProblem::System,
                 from.fd() < 0 ? from.error() : to.error());
            continue;
        }
        // top is true only here, so the check against moving a folder into itself runs once per
        // source and not for each child.
        transfer({from.fd(), lastSegment(source), source}, {to.fd(), lastSegment(target), target},
                 kind == FileOperationKind::Move, true);
    }
    // The delegate hears finished() after a cancel or failure too, not only after success.
    m_delegate.finished();
    return m_result;
}

FileOperationResult FileJob::deleteForGood(const QList<QByteArray>& paths)
{
    m_result = FileOperationResult();
    m_cancelled = false;
    for (const QByteArray& path : paths) {
        if (m_cancelled)
            break;
        // deleteForGood() opens each parent the way run() does, and handles each path even after
        // an earlier one fails.
        const QByteArray clean = withoutTrailingSlashes(path);
        const OpenFolder parent(parentOf(clean));
        if (parent.fd() < 0)
            fail(clean, FileJobProblem::System, parent.error());
        else
            removeForGood({parent.fd(), lastSegment(clean), clean});
    }
    return m_result;
}

void FileJob::transfer(const Entry& from, const Entry& to, bool move, bool top)
{
    if (m_cancelled)
        return;
    struct stat source;
    if (::fstatat(from.dir, from.name.constData(), &source, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(from.path, FileJobProblem::System, errno);
        return;
    }
    if (top && S_ISDIR(source.st_mode) && isInside(to.path, from.path)) {
        fail(from.path, FileJobProblem::InsideSource);
        return;
    }
    struct stat target;
    bool targetExists = ::fstatat(to.dir, to.name.constData(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    // The same device and inode mean source and target are one entry, for example the same file
    // reached through two paths.
    if (targetExists && target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
        fail(from.path, FileJobProblem::SameFile);
        return;
    }
    if (move && !targetExists) {
        // A rename that never replaces; on success, the whole tree moves in one step.
        const int e = renameNoReplaceAt2(from.dir, from.name, to.dir, to.name);
        if (e == 0) {
            // A moved folder's bytes are measured at its new place so progress keeps pace with the
            // total taken in run().
            advance(S_ISDIR(source.st_mode)   ? measureTree(to.path).bytes
                    : S_ISREG(source.st_mode) ? qint64(source.st_size)
                                              : 0);
            return;
        }
        // A target that appeared after the first check is stat'ed again, and the job goes on
        // through the replace or merge path.
        if (e == EEXIST) {
            targetExists =
                ::fstatat(to.dir, to.name.constData(), &target, AT_SYMLINK_NOFOLLOW) == 0;
        } else if (e != EXDEV) {
            fail(from.path, FileJobProblem::System, e);
            return;
        }
    }
    if (S_ISDIR(source.st_mode)) {
        if (targetExists && !S_ISDIR(target.st_mode))
            fail(from.path, FileJobProblem::FileExists);
        else
            transferFolder(from, to, move, targetExists, quint32(source.st_mode));
        return;
    }
    if (targetExists && S_ISDIR(target.st_mode)) {
        fail(from.path, FileJobProblem::FolderExists);
        return;
    }
    transferLeaf(from, to, move, targetExists);
}

void FileJob::transferFolder(const Entry& from, const Entry& to, bool move, bool targetExists,
                             quint32 mode)
{
    // A folder meeting a folder merges into it; only files that clash are asked about.
    if (!targetExists && ::mkdirat(to.dir, to.name.constData(), 0700) != 0) {
        // A failed mkdir fails this folder only; its siblings go on.
        fail(to.path, FileJobProblem::System, errno);
        return;
    }
    // The new folder must be on disk before any moved file is removed from the source.
    if (move && !targetExists) {
        if (const int e = syncFolder(to.dir); e != 0) {
            fail(to.path, FileJobProblem::System, e);
            return;
        }
    }
    // The hook runs between the type check and the open, where a test can swap in a link.
    if (m_checked)
        m_checked(from.path);
    // The open is done without following a link, so a folder replaced by a link fails here instead
    // of being walked.
    const OpenFolder source(from.dir, from.name);
    if (source.fd() < 0) {
        fail(from.path, FileJobProblem::System, source.error());
        return;
    }
    const OpenFolder target(to.dir, to.name);
    if (target.fd() < 0) {
        fail(to.path, FileJobProblem::System, target.error());
        return;
    }
    // All names are listed before any are moved, so removing entries does not upset the listing.
    std::vector<QByteArray> names;
    if (const int e = childNames(source.fd(), names); e != 0) {
        fail(from.path, FileJobProblem::System, e);
        return;
    }
    for (const QByteArray& name : names) {
        if (m_cancelled)
            break;
        // Children go through transfer() with top false, each named relative to the open folders.
        transfer({source.fd(), name, joined(from.path, name)},
                 {target.fd(), name, joined(to.path, name)}, move, false);
    }
    // A cancelled copy keeps what it holds, with the folder's own permissions.
    if (!targetExists)
        ::fchmod(target.fd(), mode & 07777);
    // A copy keeps its source; a move removes the source folder only once it is empty.
    if (m_cancelled || !move)
        return;
    // What was declined or failed stays in the source, which then cannot go.
    removeEmptied(from);
}

void FileJob::transferLeaf(const Entry& from, const Entry& to, bool move, bool targetExists)
{
    // The type is read again, right before the copy.
    struct stat source;
    if (::fstatat(from.dir, from.name.constData(), &source, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(from.path, FileJobProblem::System, errno);
        return;
    }
    // Only regular files count toward progress; links and others add 0.
    const qint64 size = S_ISREG(source.st_mode) ? qint64(source.st_size) : 0;
    if (targetExists) {
        switch (askReplace(to.path)) {
        case FileJobAnswer::Yes:
        case FileJobAnswer::YesToAll:
            break;
        case FileJobAnswer::No:
            // Declining one replace marks the job aborted, but its bytes still count, so progress
            // reaches the total.
            m_result.aborted = true;
            advance(size);
            return;
        case FileJobAnswer::Cancel:
            cancel();
            return;
        }
    }
    struct stat folder;
    // A replacing move can use one rename only when the target's folder is on the source's device.
    const bool sameVolume = ::fstat(to.dir, &folder) == 0 && folder.st_dev == source.st_dev;
    if (move && targetExists && sameVolume) {
        // The user agreed to the replace, and one rename does it without a window of loss.
        if (::renameat(from.dir, from.name.constData(), to.dir, to.name.constData()) == 0)
            advance(size);
        else
            fail(from.path, FileJobProblem::System, errno);
        return;
    }
    FileIdentity copied{quint64(source.st_dev), quint64(source.st_ino)};
    int e = 0;
    // A link is copied as a link, never followed.
    if (S_ISLNK(source.st_mode)) {
        e = copySymlinkAt(from.dir, from.name, to.dir, to.name, targetExists);
    } else if (S_ISREG(source.st_mode)) {
        if (m_checked)
            m_checked(from.path);
        const qint64 before = m_doneBytes;
        e = copyFileAt(
            from.dir, from.name, to.dir, to.name, targetExists,
            [this, before](qint64 bytes) {
                // The copy reports bytes done for this file; resetting to `before` each time gives
                // the sum, not a running double count: with 100 done before, reports of 10 then 30
                // give 110 then 130.
                m_doneBytes = before;
                return advance(bytes);
            },
            move, &copied);
        // Progress for this file is undone here and added back in one step by the advance(size)
        // below, so a failed copy adds nothing.
        m_doneBytes = before;
    } else {
        fail(from.path, FileJobProblem::UnsupportedKind);
        return;
    }
    // A cancel during the copy is handled as the user's cancel, not as a failure.
    if (e == ECANCELED) {
        cancel();
        return;
    }
    if (e != 0) {
        // Something other than a file took the name after it was checked (a pipe, a device).
        struct stat now;
        const bool replaced =
            e == EINVAL &&
            ::fstatat(from.dir, from.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(now.st_mode);
        fail(from.path, replaced ? FileJobProblem::UnsupportedKind : FileJobProblem::System, e);
        return;
    }
    // For a plain copy, the job is complete once its bytes are counted.
    advance(size);
    if (!move)
        return;
    // The copy's name is synced before the source is unlinked, so a crash cannot lose both.
    if (const int synced = syncFolder(to.dir); synced != 0) {
        fail(to.path, FileJobProblem::System, synced);
        return;
    }
    // The name goes only while it still holds the file that was copied.
    struct stat now;
    if (::fstatat(from.dir, from.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(from.path, FileJobProblem::System, errno);
        return;
    }
    if (quint64(now.st_dev) != copied.device || quint64(now.st_ino) != copied.inode) {
        fail(from.path, FileJobProblem::ChangedMeanwhile);
        return;
    }
    // The source is removed relative to its open folder, the same one that was just checked.
    if (::unlinkat(from.dir, from.name.constData(), 0) != 0)
        fail(from.path, FileJobProblem::System, errno);
}

void FileJob::removeForGood(const Entry& entry)
{
    struct stat st;
    if (::fstatat(entry.dir, entry.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(entry.path, FileJobProblem::System, errno);
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        // A file, link or other non-folder is unlinked without being opened.
        if (::unlinkat(entry.dir, entry.name.constData(), 0) != 0)
            fail(entry.path, FileJobProblem::System, errno);
        return;
    }
    if (m_checked)
        m_checked(entry.path);
    {
        // This inner scope closes the folder's descriptor before its removal is tried.
        const OpenFolder folder(entry.dir, entry.name);
        if (folder.fd() < 0) {
            fail(entry.path, FileJobProblem::System, folder.error());
            return;
        }
        std::vector<QByteArray> names;
        if (const int e = childNames(folder.fd(), names); e != 0) {
            fail(entry.path, FileJobProblem::System, e);
            return;
        }
        for (const QByteArray& name : names) {
            // A cancel returns before removeEmptied(), leaving the partly emptied folder in place.
            if (m_cancelled)
                return;
            removeForGood({folder.fd(), name, joined(entry.path, name)});
        }
    }
    // What could not go keeps its folder.
    removeEmptied(entry);
}

void FileJob::trash(const QList<QByteArray>& sources)
{
    for (const QByteArray& source : sources) {
        if (m_cancelled)
            return;
        QString error;
        bool noTrash = false;
        // noTrash separates a volume without a trash, which gets a question, from a trash that
        // refused, which is a failure.
        if (moveToTrash(source, &error, nullptr, &noTrash))
            continue;
        if (!noTrash) {
            fail(source, FileJobProblem::Trash, 0, error);
            continue;
        }
        switch (m_delegate.askDeleteForGood(source)) {
        case FileJobAnswer::Yes:
        case FileJobAnswer::YesToAll: {
            const QByteArray clean = withoutTrailingSlashes(source);
            const OpenFolder parent(parentOf(clean));
            if (parent.fd() < 0)
                fail(clean, FileJobProblem::System, parent.error());
            else
                removeForGood({parent.fd(), lastSegment(clean), clean});
            break;
        }
        case FileJobAnswer::No:
            m_result.aborted = true;
            break;
        case FileJobAnswer::Cancel:
            cancel();
            break;
        }
    }
}

void FileJob::removeEmptied(const Entry& folder)
{
    // ENOTEMPTY or EEXIST means something was kept inside on purpose or after an earlier failure,
    // so it is not a new failure.
    if (::unlinkat(folder.dir, folder.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY &&
        errno != EEXIST)
        fail(folder.path, FileJobProblem::System, errno);
}

FileJobAnswer FileJob::askReplace(const QByteArray& target)
{
    // After YesToAll, every later clash in this job is replaced without a question until run()
    // resets the flag.
    if (m_replaceAll)
        return FileJobAnswer::Yes;
    const FileJobAnswer answer = m_delegate.askReplace(target);
    m_replaceAll = answer == FileJobAnswer::YesToAll;
    return answer;
}

bool FileJob::advance(qint64 bytes)
{
    m_doneBytes += bytes;
    // A delegate that returns false cancels the job; the return value lets copyFileAt stop
    // mid-file.
    if (!m_delegate.progressed(m_doneBytes))
        cancel();
    return !m_cancelled;
}

void FileJob::fail(const QByteArray& path, FileJobProblem problem, int sysError,
                   const QString& message)
{
    m_result.succeeded = false;
    // Each failure marks the result unsuccessful even when the delegate chooses to skip it.
    if (!m_delegate.failed({path, problem, sysError, message}))
        cancel();
}

void FileJob::cancel()
{
    // A cancel always also marks the result as aborted.
    m_cancelled = m_result.aborted = true;
}

} // namespace platform
