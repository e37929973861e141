#include "core/rename/RunHistory.h"

#include "core/ProgramFolders.h"
#include "core/rename/PendingRuns.h"
#include "core/rename/RunHistoryBlocks.h"
#include "platform/FileLock.h"
#include "platform/SyncedFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace renaming {

namespace {

using platform::IdentityKind;

const QByteArray kSuffix = QByteArrayLiteral(".history");
// What save() returns for a history that cannot be written whole from what was read of it.
constexpr int kNeedsWholeHistory = -1;

std::function<void()>& updateHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

size_t RecordedRun::leftAlone() const
{
    return size_t(std::count_if(files.begin(), files.end(),
                                [](const RecordedFile& file) { return !file.back; }));
}

FileMatch compareFiles(const platform::FileIdentity& recorded, const platform::FileIdentity& now)
{
    // An earlier version kept no fingerprint, and none is read where inode and birth time tell
    // files apart: size and time stand in for the bytes.
    const bool fingerprinted = !recorded.fingerprint.isEmpty() && !now.fingerprint.isEmpty();
    const bool sameBytes =
        fingerprinted && recorded.size == now.size && recorded.fingerprint == now.fingerprint;
    const bool untouched = recorded.size == now.size && recorded.mtimeNsec == now.mtimeNsec &&
                           (!fingerprinted || recorded.fingerprint == now.fingerprint);
    switch (recorded.kind) {
    case IdentityKind::BirthTime:
    case IdentityKind::Generation:
        if (now.kind == recorded.kind && now.inode == recorded.inode &&
            now.birthNsec == recorded.birthNsec && now.generation == recorded.generation)
            return untouched ? FileMatch::Same : FileMatch::SameChanged;
        return sameBytes ? FileMatch::SameBytes : FileMatch::Other;
    case IdentityKind::InodeNumber:
        // The number of a file that still exists is its own; a freed one is given again.
        // Whatever file holds it now, one with the run's bytes may go back.
        if (now.inode == recorded.inode && !untouched)
            return sameBytes ? FileMatch::SameBytes : FileMatch::CannotTell;
        if (now.inode == recorded.inode)
            return FileMatch::Same;
        return sameBytes ? FileMatch::SameBytes : FileMatch::Other;
    case IdentityKind::Contents:
        break;
    }
    if (untouched)
        return FileMatch::Same;
    return sameBytes ? FileMatch::SameBytes : FileMatch::CannotTell;
}

RunHistory::RunHistory(const QByteArray& folderPath) : m_folderPath(absoluteFolderPath(folderPath))
{
    m_keyError = platform::folderKey(m_folderPath, &m_key);
    m_fileName =
        QCryptographicHash::hash(m_key.volume + '\0' + m_key.pathInVolume, QCryptographicHash::Sha1)
            .toHex();
}

QString RunHistory::historyDir()
{
    return programfolders::dataFolder() + QStringLiteral("/rename-history");
}

QString RunHistory::filePath() const
{
    return historyDir() + u'/' + QString::fromLatin1(m_fileName + kSuffix);
}

QString RunHistory::runLockPath() const
{
    return historyDir() + u'/' + QString::fromLatin1(m_fileName + ".run-lock");
}

QString RunHistory::earlierFilePath() const
{
    return historyDir() + u'/' +
           QString::fromLatin1(
               QCryptographicHash::hash(m_folderPath, QCryptographicHash::Sha1).toHex() + kSuffix);
}

RunHistory::StoredFile RunHistory::storedFile() const
{
    // Where the program keeps its records now, then where earlier versions kept them.
    const QString earlierName = QFileInfo(earlierFilePath()).fileName();
    const QStringList folders = programfolders::candidates(QFileInfo(historyDir()).fileName());
    for (const QString& folder : folders) {
        const QString path = folder + u'/' + QFileInfo(filePath()).fileName();
        if (QFile::exists(path))
            return {path, false};
        if (QFile::exists(folder + u'/' + earlierName))
            return {folder + u'/' + earlierName, true};
    }
    return {};
}

RunHistory::Load RunHistory::load()
{
    m_skim = false;
    return read();
}

RunHistory::Load RunHistory::loadForUndo()
{
    m_skim = true;
    const Load loaded = read();
    m_skim = false;
    return loaded;
}

RunHistory::Load RunHistory::read()
{
    m_runs.clear();
    m_damage = Damage::None;
    m_earlierLoaded.clear();
    forgetLoaded();
    if (m_keyError != 0)
        return Load::Missing;
    const StoredFile stored = storedFile();
    if (stored.path.isEmpty())
        return Load::Missing;
    QFile file(stored.path);
    const bool earlier = stored.earlierFormat;
    if (file.size() > kMaxBytes) {
        m_damage = Damage::TooLarge;
        return Load::Damaged;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_damage = Damage::Unreadable;
        return Load::Damaged;
    }
    bool ours = false;
    // An undo reads only the newest blocks where the file allows it.
    if (!m_skim || earlier || !readNewest(file, &ours)) {
        m_runs.clear();
        forgetLoaded();
        ours = false;
        const QByteArray bytes = file.seek(0) ? file.read(kMaxBytes + 1) : QByteArray();
        m_damage = earlier ? parseEarlier(bytes, &ours) : parse(bytes, &ours);
    }
    if (m_damage != Damage::None) {
        m_runs.clear();
        forgetLoaded();
        return Load::Damaged;
    }
    if (file.fileName() != filePath())
        m_earlierLoaded = file.fileName();
    // The folder now found under this key is another one: its history is not this one.
    if (!ours) {
        m_runs.clear();
        forgetLoaded();
    }
    // Only a file changes can be appended to is known by its blocks' ends.
    if (m_loadedSize < 0 || !m_earlierLoaded.isEmpty() || m_runs.empty())
        m_blockEnds.clear();
    return m_runs.empty() ? Load::Missing : Load::Ok;
}

bool RunHistory::isThisFolder(IdentityKind kind, quint64 inode, qint64 birthNsec)
{
    if (kind == IdentityKind::BirthTime && m_key.kind == IdentityKind::BirthTime)
        return inode == m_key.inode && birthNsec == m_key.birthNsec;
    // Inode numbers last as long as the folder, but are given again once it is gone: the
    // files must say whether it is still the same folder.
    if (kind != IdentityKind::Contents && m_key.kind != IdentityKind::Contents &&
        inode != m_key.inode)
        return false;
    // Once told, it stays told for this object: an undo moves the very files that told it.
    if (!m_confirmedByFiles)
        m_confirmedByFiles = filesConfirmFolder();
    return m_confirmedByFiles;
}

namespace {

bool isSameFile(FileMatch match)
{
    return match == FileMatch::Same || match == FileMatch::SameBytes;
}

} // namespace

bool RunHistory::filesConfirmFolder() const
{
    const platform::SyncedFolder folder(m_folderPath);
    if (!folder.isOpen())
        return false;
    const IdentityKind kind = platform::identityKind(folder);
    // Under either of its names: an undo in progress has moved some back.
    for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) {
        for (const RecordedFile& file : run->files) {
            for (const QByteArray& name : {file.newName, file.oldName}) {
                platform::FileIdentity now;
                if (platform::fileIdentity(folder, name, kind, &now) == 0 &&
                    isSameFile(compareFiles(file.identity, now)))
                    return true;
                for (const RecordedFile& moved : m_moved) {
                    if (moved.oldName == name &&
                        isSameFile(compareFiles(file.identity, moved.identity)))
                        return true;
                }
            }
        }
    }
    return false;
}

int RunHistory::lastUndoable() const
{
    for (int i = int(m_runs.size()) - 1; i >= 0; --i) {
        if (m_runs[size_t(i)].state != RecordedRun::State::Undone)
            return i;
    }
    return -1;
}

int RunHistory::indexOf(quint64 serial) const
{
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].serial == serial)
            return int(i);
    }
    return -1;
}

void RunHistory::add(RecordedRun run)
{
    run.serial = m_runs.empty() ? 1 : m_runs.back().serial + 1;
    m_runs.push_back(std::move(run));
    if (m_runs.size() <= size_t(kMaxRuns))
        return;
    while (m_runs.size() > size_t(kKeptRuns)) {
        const auto undone = std::find_if(m_runs.begin(), m_runs.end(), [](const RecordedRun& r) {
            return r.state == RecordedRun::State::Undone;
        });
        m_runs.erase(undone != m_runs.end() ? undone : m_runs.begin());
    }
}

int RunHistory::update(const std::function<bool(RunHistory&, Load)>& change)
{
    if (m_keyError != 0)
        return m_keyError;
    if (!QDir().mkpath(historyDir()))
        return platform::errorNumber(platform::FileError::AccessDenied);
    platform::FileLock lock;
    if (const int e = lock.lock(QFile::encodeName(filePath() + QStringLiteral(".lock")), true);
        e != 0)
        return e;
    // Unchanged since this object read or wrote it, the file holds the runs held here.
    Load loaded = fileUnchanged() ? Load::Ok : load();
    if (!change(*this, loaded))
        return 0;
    meetUpdateHook();
    const int e = save();
    if (e != kNeedsWholeHistory)
        return e;
    // The change takes the files of runs left unread: it is made again on the whole history.
    loaded = load();
    return change(*this, loaded) ? save() : 0;
}

void RunHistory::meetUpdateHook()
{
    if (updateHook())
        updateHook()();
}

void RunHistory::setUpdateHook(std::function<void()> hook)
{
    updateHook() = std::move(hook);
}

int RunHistory::save()
{
    const platform::SyncedFolder dir(QFile::encodeName(historyDir()));
    if (!dir.isOpen())
        return dir.openError();
    bool appended = false;
    if (!m_runs.empty() && m_earlierLoaded.isEmpty()) {
        if (const int e = appendChanges(dir, &appended); e != 0 || appended)
            return e;
    }
    if (m_runs.empty()) {
        QFile::remove(filePath());
        forgetLoaded();
    } else {
        if (std::any_of(m_runs.begin(), m_runs.end(),
                        [](const RecordedRun& run) { return run.filesUnread; }))
            return kNeedsWholeHistory;
        std::vector<BlockEnd> ends;
        QByteArray bytes = encode(&ends);
        if (bytes.size() > kMaxBytes) {
            // Down to half the limit, oldest runs first: runs are appended for a while again
            // before the next write of the whole.
            qint64 kept = bytes.size();
            size_t dropped = 0;
            while (kept > kMaxBytes / 2 && dropped + 1 < m_runs.size())
                kept -= recordBytes(m_runs[dropped++]);
            m_runs.erase(m_runs.begin(), m_runs.begin() + qptrdiff(dropped));
            bytes = encode(&ends);
        }
        while (bytes.size() > kMaxBytes && m_runs.size() > 1) {
            m_runs.erase(m_runs.begin());
            bytes = encode(&ends);
        }
        if (bytes.size() > kMaxBytes)
            return platform::errorNumber(platform::FileError::TooLarge);
        forgetLoaded();
        if (const int e = platform::SyncedFile::writeDurably(dir, m_fileName + kSuffix, bytes);
            e != 0)
            return e;
        m_blockEnds = std::move(ends);
        rememberLoaded(bytes.size(), int(m_blockEnds.size()));
    }
    // Its runs live on in the new file.
    if (!m_earlierLoaded.isEmpty())
        QFile::remove(m_earlierLoaded);
    m_earlierLoaded.clear();
    return 0;
}

void RunHistory::replaceFiles(int index, std::vector<RecordedFile> files)
{
    m_runs[size_t(index)].files = std::move(files);
    // Only states and files gone back can be appended as changes: this takes a whole write.
    forgetLoaded();
}

int RunHistory::setAside(QString* asidePath)
{
    // The damaged file stays in the folder it was found in.
    const QFileInfo damaged(storedFile().path);
    const platform::SyncedFolder dir(QFile::encodeName(damaged.path()));
    if (!dir.isOpen())
        return dir.openError();
    const QByteArray name = QFile::encodeName(damaged.fileName());
    const QByteArray aside =
        name + ".damaged-" +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")).toLatin1();
    const int e = dir.rename(name, aside);
    if (e == 0)
        *asidePath = damaged.path() + u'/' + QString::fromLatin1(aside);
    return e;
}

} // namespace renaming
