#include "platform/DirEnum.h"

#include "platform/DirStream.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

char foldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool matchFrom(const char* p, const char* pEnd, const char* n, const char* nEnd)
{
    // Iterative wildcard match with one backtrack point per "*": linear in practice.
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (n < nEnd) {
        // The pattern's "*" is a wildcard before anything else: compared as a letter, it would
        // match a "*" of the name and leave no point to backtrack to.
        if (p < pEnd && *p == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pEnd && (*p == '?' || foldAscii(*p) == foldAscii(*n))) {
            ++p;
            ++n;
        } else if (starP) {
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pEnd && *p == '*')
        ++p;
    return p == pEnd;
}

// The caller's identity, read once per enumeration.
struct Caller
{
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    std::vector<gid_t> groups;

    Caller()
    {
        const int count = ::getgroups(0, nullptr);
        if (count > 0) {
            groups.resize(size_t(count));
            groups.resize(size_t(std::max(0, ::getgroups(count, groups.data()))));
        }
    }

    bool inGroup(gid_t g) const
    {
        return g == gid || std::find(groups.begin(), groups.end(), g) != groups.end();
    }
};

// The write bit of the class (owner, group, others) the caller falls in. Unlike access(), this
// still means something for root, who may write anywhere.
bool writableByMode(const struct stat& st, const Caller& caller)
{
    if (st.st_uid == caller.uid)
        return (st.st_mode & S_IWUSR) != 0;
    if (caller.inGroup(st.st_gid))
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

quint32 attributesOf(const QByteArray& name, const struct stat& st, bool writable)
{
    quint32 attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= AttrDirectory;
    else
        attributes |= AttrArchive;
    if (!writable)
        attributes |= AttrReadOnly;
    if (name.startsWith('.') && name != "." && name != "..")
        attributes |= AttrHidden;
    if (attributes == 0)
        attributes = AttrNormal;
    return attributes;
}

DirEntry entryOf(const QByteArray& name, const struct stat& st, const Caller& caller)
{
    DirEntry entry;
    entry.name = name;
    entry.attributes = attributesOf(name, st, writableByMode(st, caller));
    entry.size = S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size);
    entry.mtimeNsec = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    entry.special =
        S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
    return entry;
}

// The fields entryOf() reads, from a statx result.
struct stat statOf(const struct statx& sx)
{
    struct stat st = {};
    st.st_mode = sx.stx_mode;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_size = off_t(sx.stx_size);
    st.st_mtim.tv_sec = sx.stx_mtime.tv_sec;
    st.st_mtim.tv_nsec = sx.stx_mtime.tv_nsec;
    return st;
}

// One status call for a file or folder (two for a link: a link is listed as what it points to,
// a dangling one as itself). The same call gives a regular file's identity, so a rename run
// needs no second look at a file it has just listed.
int statEntry(int dirFd, const QByteArray& name, const Caller& caller, DirEntry* out)
{
    struct statx sx;
    if (::statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return errno;
    struct stat target;
    if (S_ISLNK(sx.stx_mode) && ::fstatat(dirFd, name.constData(), &target, 0) == 0) {
        *out = entryOf(name, target, caller);
        return 0;
    }
    *out = entryOf(name, statOf(sx), caller);
    if (S_ISREG(sx.stx_mode)) {
        out->inode = sx.stx_ino;
        out->birthKnown = (sx.stx_mask & STATX_BTIME) != 0;
        if (out->birthKnown)
            out->birthNsec = qint64(sx.stx_btime.tv_sec) * 1000000000LL + sx.stx_btime.tv_nsec;
    }
    return 0;
}

// Reads `dir` entry by entry, handing each to `take`, which adds what it lists to `out` and
// returns 0 to go on or the error that stops the listing. Part of a folder is no listing of it:
// on any failure nothing read is kept and `*error` (when given) says why.
template <typename Take>
bool listFolder(const QByteArray& dir, std::vector<DirEntry>& out, int* error, Take take)
{
    int ignored = 0;
    int& failure = error ? *error : ignored;
    failure = 0;
    DirStream stream(dir);
    if (!stream.isOpen()) {
        failure = stream.error();
        return false;
    }
    const size_t before = out.size();
    const int dirFd = stream.fd();
    const Caller caller;
    while (const dirent* e = stream.next()) {
        failure = take(dirFd, *e, caller);
        if (failure != 0)
            break;
    }
    if (failure == 0)
        failure = stream.error();
    if (failure == 0)
        return true;
    out.erase(out.begin() + std::ptrdiff_t(before), out.end());
    return false;
}

} // namespace

bool wildcardMatch(const QByteArray& pattern, const QByteArray& name)
{
    // "*" and a plain ending, as "*.mp3": the ending compared in place, with no backtracking
    // through every name of a large folder.
    if (pattern.startsWith('*')) {
        const QByteArrayView ending = QByteArrayView(pattern).sliced(1);
        if (!ending.contains('*') && !ending.contains('?')) {
            if (name.size() < ending.size())
                return false;
            const char* at = name.constData() + (name.size() - ending.size());
            return std::equal(ending.begin(), ending.end(), at,
                              [](char a, char b) { return foldAscii(a) == foldAscii(b); });
        }
    }
    return matchFrom(pattern.constData(), pattern.constData() + pattern.size(), name.constData(),
                     name.constData() + name.size());
}

bool enumerateDirectory(const QByteArray& dir, const QByteArray& pattern,
                        std::vector<DirEntry>& out, int* error, std::vector<QByteArray>* allNames)
{
    std::vector<QByteArray> names;
    const bool listed =
        listFolder(dir, out, error, [&](int dirFd, const dirent& e, const Caller& caller) {
            const QByteArray name(e.d_name);
            if (allNames && !isDotEntry(e.d_name))
                names.push_back(name);
            if (!wildcardMatch(pattern, name))
                return 0;
            DirEntry entry;
            if (const int statError = statEntry(dirFd, name, caller, &entry); statError != 0) {
                // An entry removed since it was read is simply gone; any other failure leaves
                // an entry out that is still there.
                return statError == ENOENT ? 0 : statError;
            }
            out.push_back(std::move(entry));
            return 0;
        });
    if (listed && allNames)
        *allNames = std::move(names);
    return listed;
}

bool enumerateEach(const QByteArray& dir, const QByteArray& pattern,
                   const std::function<void(DirEntry&&)>& each, int* error)
{
    std::vector<DirEntry> none;
    return listFolder(dir, none, error, [&](int dirFd, const dirent& e, const Caller& caller) {
        // On the entry's own bytes, which stay until the next entry is read: no copy of a name
        // that does not match, nor of one that does before the caller keeps it.
        const QByteArray name = QByteArray::fromRawData(e.d_name, qsizetype(std::strlen(e.d_name)));
        if (!wildcardMatch(pattern, name))
            return 0;
        DirEntry entry;
        if (const int statError = statEntry(dirFd, name, caller, &entry); statError != 0)
            return statError == ENOENT ? 0 : statError;
        each(std::move(entry));
        return 0;
    });
}

bool enumerateEachShared(const QByteArray& dir, const QByteArray& pattern, int threads,
                         const std::function<void(DirEntry&&)>& each, int* error)
{
    // Below this many names a thread costs more than the status calls it would take over.
    constexpr size_t NamesPerThread = 4096;
    int ignored = 0;
    int& failure = error ? *error : ignored;
    failure = 0;
    DirStream stream(dir);
    if (!stream.isOpen()) {
        failure = stream.error();
        return false;
    }
    // The matching names one after another, each with its 0 byte for the status call.
    QByteArray names;
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    while (const dirent* e = stream.next()) {
        const qsizetype length = qsizetype(std::strlen(e->d_name));
        if (!wildcardMatch(pattern, QByteArray::fromRawData(e->d_name, length)))
            continue;
        spans.emplace_back(names.size(), length);
        names.append(e->d_name, length + 1);
    }
    failure = stream.error();
    if (failure != 0)
        return false;
    const size_t count = spans.size();
    struct Status
    {
        DirEntry entry;
        int error = 0;
    };
    std::vector<Status> found(count);
    const int dirFd = stream.fd();
    const Caller caller;
    // The names are taken a run at a time by whichever thread is free: a thread the system
    // runs late takes fewer, and the whole is never slower than one thread alone.
    constexpr size_t NamesARun = 256;
    std::atomic<size_t> next{0};
    const auto ask = [&] {
        for (size_t first = next.fetch_add(NamesARun); first < count;
             first = next.fetch_add(NamesARun)) {
            for (size_t i = first; i < std::min(count, first + NamesARun); ++i) {
                const QByteArray name =
                    QByteArray::fromRawData(names.constData() + spans[i].first, spans[i].second);
                found[i].error = statEntry(dirFd, name, caller, &found[i].entry);
            }
        }
    };
    const size_t parts =
        std::clamp<size_t>(count / NamesPerThread, 1, size_t(std::max(1, threads)));
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(ask);
        } catch (const std::system_error&) {
            // No thread to be had (a limit on them, say): the others take its share.
            break;
        }
    }
    ask();
    for (std::thread& helper : helpers)
        helper.join();
    for (const Status& status : found) {
        // An entry removed since it was read is simply gone; any other failure leaves an entry
        // out that is still there.
        if (status.error != 0 && status.error != ENOENT) {
            failure = status.error;
            return false;
        }
    }
    for (Status& status : found) {
        if (status.error == 0)
            each(std::move(status.entry));
    }
    return true;
}

bool enumerateSubfolders(const QByteArray& dir, std::vector<DirEntry>& out, int* error)
{
    return listFolder(dir, out, error, [&out](int dirFd, const dirent& e, const Caller& caller) {
        if (isDotEntry(e.d_name))
            return 0;
        // Links count as what they point to; some file systems give no types at all.
        if (e.d_type != DT_DIR && e.d_type != DT_LNK && e.d_type != DT_UNKNOWN)
            return 0;
        struct stat st;
        if (::fstatat(dirFd, e.d_name, &st, 0) != 0 &&
            ::fstatat(dirFd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : errno;
        if (S_ISDIR(st.st_mode))
            out.push_back(entryOf(QByteArray(e.d_name), st, caller));
        return 0;
    });
}

int readEntry(int folderFd, const QByteArray& name, DirEntry* out)
{
    if (name.isEmpty() || name.contains('/') || isDotEntry(name.constData()))
        return EINVAL;
    // The caller's identity does not change while the program runs.
    static const Caller caller;
    struct stat st;
    // A link is listed as what it points to; a dangling link (or a loop) as itself, as the
    // enumeration lists it.
    if (::fstatat(folderFd, name.constData(), &st, 0) != 0 &&
        ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    *out = entryOf(name, st, caller);
    return 0;
}

bool sameEntry(const QByteArray& a, const QByteArray& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString displayName(const QByteArray& nameBytes)
{
    return QString::fromUtf8(nameBytes);
}

QByteArray encodePath(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace platform
