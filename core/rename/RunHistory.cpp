#include "core/rename/RunHistory.h"

#include "core/rename/PendingRuns.h"
#include "core/rename/RenameJournal.h"
#include "platform/FileLock.h"
#include "platform/SyncedFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace renaming {

namespace {

using platform::IdentityKind;

const QByteArray kHeader = QByteArrayLiteral("ORVENRH2");
const QByteArray kEarlierHeader = QByteArrayLiteral("ORVENRH1");
const QByteArray kSuffix = QByteArrayLiteral(".history");
const QByteArray kOwnPrefix = QByteArrayLiteral(".orven-");

std::function<void()>& updateHook()
{
    static std::function<void()> hook;
    return hook;
}

QByteArray checksum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The lines before the closing checksum line, when the size and the checksum are right.
bool checkedBody(const QByteArray& bytes, QByteArray* body)
{
    if (bytes.size() > RunHistory::kMaxBytes || !bytes.endsWith('\n'))
        return false;
    const qsizetype sumAt = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    if (bytes.mid(sumAt) != "S " + checksum(bytes.left(sumAt)) + '\n')
        return false;
    *body = bytes.left(sumAt).chopped(1);
    return true;
}

// Reads the fields of one line: its tag and a fixed number of words.
class LineReader
{
public:
    explicit LineReader(const QList<QByteArray>& lines) : m_lines(lines) {}

    bool next(const char* tag, qsizetype words, QList<QByteArray>* out)
    {
        if (m_at >= m_lines.size())
            return false;
        *out = m_lines.at(m_at++).split(' ');
        return out->size() == words + 1 && out->constFirst() == tag;
    }
    bool atEnd() const { return m_at == m_lines.size(); }
    qsizetype remaining() const { return m_lines.size() - m_at; }

private:
    QList<QByteArray> m_lines;
    qsizetype m_at = 0;
};

bool toUnsigned(const QByteArray& word, quint64* value)
{
    bool ok = false;
    *value = word.toULongLong(&ok);
    return ok;
}

bool toSigned(const QByteArray& word, qint64* value)
{
    bool ok = false;
    *value = word.toLongLong(&ok);
    return ok;
}

bool toKind(const QByteArray& word, IdentityKind* kind)
{
    quint64 value = 0;
    if (!toUnsigned(word, &value) || value < quint64(IdentityKind::BirthTime) ||
        value > quint64(IdentityKind::Contents))
        return false;
    *kind = IdentityKind(value);
    return true;
}

bool fromHex(const QByteArray& hex, QByteArray* bytes)
{
    *bytes = QByteArray::fromHex(hex);
    // fromHex skips what is not a digit: only a faithful round trip counts.
    return bytes->toHex() == hex.toLower();
}

// The damage of a recorded pair of names, None when both are plain names of the folder.
RunHistory::Damage nameDamage(const QByteArray& oldHex, const QByteArray& newHex,
                              RecordedFile* recorded)
{
    if (!fromHex(oldHex, &recorded->oldName) || !fromHex(newHex, &recorded->newName) ||
        !RenameJournal::isPlainName(recorded->oldName) ||
        !RenameJournal::isPlainName(recorded->newName))
        return RunHistory::Damage::BadName;
    // The program's own names (temporary names, the journal, journals set aside) all begin
    // so; no run gives a file such a name for longer than the run.
    if (recorded->oldName.startsWith(kOwnPrefix) || recorded->newName.startsWith(kOwnPrefix))
        return RunHistory::Damage::TemporaryName;
    return RunHistory::Damage::None;
}

} // namespace

size_t RecordedRun::leftAlone() const
{
    return size_t(std::count_if(files.begin(), files.end(),
                                [](const RecordedFile& file) { return !file.back; }));
}

FileMatch compareFiles(const platform::FileIdentity& recorded, const platform::FileIdentity& now)
{
    // An earlier version kept no fingerprint: size and time stand in for the bytes.
    const bool fingerprinted = !recorded.fingerprint.isEmpty();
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
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/rename-history");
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

RunHistory::Load RunHistory::load()
{
    m_runs.clear();
    m_damage = Damage::None;
    m_earlierLoaded.clear();
    if (m_keyError != 0)
        return Load::Missing;
    QFile file(filePath());
    const bool earlier = !file.exists();
    if (earlier) {
        file.setFileName(earlierFilePath());
        if (!file.exists())
            return Load::Missing;
    }
    if (file.size() > kMaxBytes) {
        m_damage = Damage::TooLarge;
        return Load::Damaged;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_damage = Damage::Unreadable;
        return Load::Damaged;
    }
    bool ours = false;
    const QByteArray bytes = file.read(kMaxBytes + 1);
    m_damage = earlier ? parseEarlier(bytes, &ours) : parse(bytes, &ours);
    if (m_damage != Damage::None) {
        m_runs.clear();
        return Load::Damaged;
    }
    if (earlier)
        m_earlierLoaded = file.fileName();
    // The folder now found under this key is another one: its history is not this one.
    if (!ours)
        m_runs.clear();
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

RunHistory::Damage RunHistory::parse(const QByteArray& bytes, bool* ours)
{
    QByteArray body;
    if (!checkedBody(bytes, &body))
        return Damage::Unreadable;
    LineReader lines(body.split('\n'));
    QList<QByteArray> words;
    QByteArray volume;
    QByteArray path;
    IdentityKind folderKind = IdentityKind::Contents;
    quint64 inode = 0;
    qint64 birth = 0;
    if (!lines.next(kHeader.constData(), 0, &words) || !lines.next("K", 2, &words) ||
        !fromHex(words[1], &volume) || !fromHex(words[2], &path) || !lines.next("I", 3, &words) ||
        !toKind(words[1], &folderKind) || !toUnsigned(words[2], &inode) ||
        !toSigned(words[3], &birth))
        return Damage::Unreadable;
    quint64 lastSerial = 0;
    while (!lines.atEnd()) {
        RecordedRun run;
        quint64 state = 0;
        quint64 count = 0;
        if (!lines.next("R", 4, &words) || !toUnsigned(words[1], &run.serial) ||
            run.serial <= lastSerial || !toSigned(words[2], &run.finishedMsecs) ||
            !toUnsigned(words[3], &state) || state > quint64(RecordedRun::State::Undone) ||
            !toUnsigned(words[4], &count) || count > quint64(lines.remaining()))
            return Damage::Unreadable;
        if (m_runs.size() >= size_t(kMaxRuns))
            return Damage::TooManyRuns;
        lastSerial = run.serial;
        run.state = RecordedRun::State(state);
        run.files.resize(size_t(count));
        for (RecordedFile& recorded : run.files) {
            platform::FileIdentity& id = recorded.identity;
            quint64 back = 0;
            quint64 size = 0;
            if (!lines.next("F", 10, &words) || !toUnsigned(words[3], &back) || back > 1 ||
                !toKind(words[4], &id.kind) || !toUnsigned(words[5], &id.inode) ||
                !toSigned(words[6], &id.birthNsec) || !toUnsigned(words[7], &id.generation) ||
                !toUnsigned(words[8], &size) || !toSigned(words[9], &id.mtimeNsec) ||
                (words[10] != "-" && !fromHex(words[10], &id.fingerprint)))
                return Damage::Unreadable;
            recorded.back = back == 1;
            id.size = qint64(size);
            if (const Damage damage = nameDamage(words[1], words[2], &recorded);
                damage != Damage::None)
                return damage;
        }
        m_runs.push_back(std::move(run));
    }
    *ours = volume == m_key.volume && path == m_key.pathInVolume &&
            isThisFolder(folderKind, inode, birth);
    return Damage::None;
}

// The format of earlier versions: the folder's device and inode numbers and its path as
// given; each file with its inode number, size and time.
RunHistory::Damage RunHistory::parseEarlier(const QByteArray& bytes, bool* ours)
{
    QByteArray body;
    if (!checkedBody(bytes, &body))
        return Damage::Unreadable;
    LineReader lines(body.split('\n'));
    QList<QByteArray> words;
    quint64 device = 0;
    quint64 inode = 0;
    if (!lines.next(kEarlierHeader.constData(), 0, &words) || !lines.next("D", 2, &words) ||
        !toUnsigned(words[1], &device) || !toUnsigned(words[2], &inode) ||
        !lines.next("P", 1, &words))
        return Damage::Unreadable;
    const QByteArray path = words[1];
    // Its inode numbers are the only identity it kept; on FAT they mean nothing.
    const IdentityKind fileKind =
        m_key.kind == IdentityKind::Contents ? IdentityKind::Contents : IdentityKind::InodeNumber;
    while (!lines.atEnd()) {
        RecordedRun run;
        quint64 state = 0;
        quint64 count = 0;
        if (!lines.next("R", 3, &words) || !toSigned(words[1], &run.finishedMsecs) ||
            !toUnsigned(words[2], &state) || state > quint64(RecordedRun::State::Undone) ||
            !toUnsigned(words[3], &count) || count > quint64(lines.remaining()))
            return Damage::Unreadable;
        if (m_runs.size() >= size_t(kMaxRuns))
            return Damage::TooManyRuns;
        run.serial = m_runs.size() + 1;
        run.state = RecordedRun::State(state);
        run.files.resize(size_t(count));
        for (RecordedFile& recorded : run.files) {
            quint64 size = 0;
            if (!lines.next("F", 5, &words) || !toUnsigned(words[3], &recorded.identity.inode) ||
                !toUnsigned(words[4], &size) || !toSigned(words[5], &recorded.identity.mtimeNsec))
                return Damage::Unreadable;
            recorded.identity.kind = fileKind;
            recorded.identity.size = qint64(size);
            if (const Damage damage = nameDamage(words[1], words[2], &recorded);
                damage != Damage::None)
                return damage;
        }
        m_runs.push_back(std::move(run));
    }
    platform::FolderIdentity identity;
    const platform::SyncedFolder folder(m_folderPath);
    *ours = folder.isOpen() && folder.identity(&identity) == 0 && identity.device == device &&
            identity.inode == inode && QByteArray::fromHex(path) == m_folderPath;
    return Damage::None;
}

QByteArray RunHistory::encode() const
{
    QByteArray bytes = kHeader + '\n';
    bytes += "K " + m_key.volume.toHex() + ' ' + m_key.pathInVolume.toHex() + '\n';
    bytes += "I " + QByteArray::number(int(m_key.kind)) + ' ' + QByteArray::number(m_key.inode) +
             ' ' + QByteArray::number(m_key.birthNsec) + '\n';
    for (const RecordedRun& run : m_runs) {
        bytes += "R " + QByteArray::number(run.serial) + ' ' +
                 QByteArray::number(run.finishedMsecs) + ' ' + QByteArray::number(int(run.state)) +
                 ' ' + QByteArray::number(qulonglong(run.files.size())) + '\n';
        for (const RecordedFile& recorded : run.files) {
            const platform::FileIdentity& id = recorded.identity;
            bytes += "F " + recorded.oldName.toHex() + ' ' + recorded.newName.toHex() + ' ' +
                     (recorded.back ? '1' : '0') + ' ' + QByteArray::number(int(id.kind)) + ' ' +
                     QByteArray::number(id.inode) + ' ' + QByteArray::number(id.birthNsec) + ' ' +
                     QByteArray::number(id.generation) + ' ' + QByteArray::number(id.size) + ' ' +
                     QByteArray::number(id.mtimeNsec) + ' ' +
                     (id.fingerprint.isEmpty() ? QByteArray("-") : id.fingerprint.toHex()) + '\n';
        }
    }
    return bytes + "S " + checksum(bytes) + '\n';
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
    while (m_runs.size() > size_t(kMaxRuns)) {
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
    const Load loaded = load();
    if (!change(*this, loaded))
        return 0;
    if (updateHook())
        updateHook()();
    return save();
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
    if (m_runs.empty()) {
        QFile::remove(filePath());
    } else {
        QByteArray bytes = encode();
        while (bytes.size() > kMaxBytes && m_runs.size() > 1) {
            m_runs.erase(m_runs.begin());
            bytes = encode();
        }
        if (bytes.size() > kMaxBytes)
            return platform::errorNumber(platform::FileError::TooLarge);
        if (const int e = platform::SyncedFile::writeDurably(dir, m_fileName + kSuffix, bytes);
            e != 0)
            return e;
    }
    // Its runs live on in the new file.
    if (!m_earlierLoaded.isEmpty())
        QFile::remove(m_earlierLoaded);
    m_earlierLoaded.clear();
    return 0;
}

int RunHistory::setAside(QString* asidePath)
{
    const platform::SyncedFolder dir(QFile::encodeName(historyDir()));
    if (!dir.isOpen())
        return dir.openError();
    const QString damaged = QFile::exists(filePath()) ? filePath() : earlierFilePath();
    const QByteArray name = QFile::encodeName(QFileInfo(damaged).fileName());
    const QByteArray aside =
        name + ".damaged-" +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")).toLatin1();
    const int e = dir.rename(name, aside);
    if (e == 0)
        *asidePath = historyDir() + u'/' + QString::fromLatin1(aside);
    return e;
}

} // namespace renaming
