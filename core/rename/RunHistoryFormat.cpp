#include "core/rename/RunHistory.h"

#include <QByteArrayList>
#include <QCryptographicHash>

// The text formats of earlier versions, still read (RunHistoryBinary.cpp has the current one).
// ORVENRH3: blocks of lines, each closed by a line with the block's size, the newest run's
// serial, the number of runs, whether an undo is under way, and a checksum over the block and
// that line; a block cut off at the end (a kill during an append) is no part of the history.
// ORVENRH2: one block closed by its checksum. ORVENRH1: the folder's device and inode numbers.

namespace renaming {

namespace {

using platform::IdentityKind;

const QByteArray kHeader = QByteArrayLiteral("ORVENRH3");
const QByteArray kSecondHeader = QByteArrayLiteral("ORVENRH2");
const QByteArray kEarlierHeader = QByteArrayLiteral("ORVENRH1");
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
    if (!fromHex(oldHex, &recorded->oldName) || !fromHex(newHex, &recorded->newName))
        return RunHistory::Damage::BadName;
    return recordedNameDamage(recorded->oldName, recorded->newName);
}

// The runs of `lines` up to their end, each after those in `runs`.
RunHistory::Damage readRuns(LineReader& lines, std::vector<RecordedRun>* runs)
{
    QList<QByteArray> words;
    quint64 lastSerial = runs->empty() ? 0 : runs->back().serial;
    while (!lines.atEnd()) {
        RecordedRun run;
        quint64 state = 0;
        quint64 count = 0;
        if (!lines.next("R", 4, &words) || !toUnsigned(words[1], &run.serial) ||
            run.serial <= lastSerial || !toSigned(words[2], &run.finishedMsecs) ||
            !toUnsigned(words[3], &state) || state > quint64(RecordedRun::State::Undone) ||
            !toUnsigned(words[4], &count) || count > quint64(lines.remaining()))
            return RunHistory::Damage::Unreadable;
        if (runs->size() >= size_t(RunHistory::kMaxRuns))
            return RunHistory::Damage::TooManyRuns;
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
                return RunHistory::Damage::Unreadable;
            recorded.back = back == 1;
            id.size = qint64(size);
            if (const RunHistory::Damage damage = nameDamage(words[1], words[2], &recorded);
                damage != RunHistory::Damage::None)
                return damage;
        }
        runs->push_back(std::move(run));
    }
    return RunHistory::Damage::None;
}

// What the line closing a block says of the history up to it.
struct Trailer
{
    quint64 lastSerial = 0;
    quint64 runs = 0;
    bool undoing = false;
};

QByteArray trailerLine(const QByteArray& block, const Trailer& trailer)
{
    const QByteArray fields =
        "E " + QByteArray::number(block.size()) + ' ' + QByteArray::number(trailer.lastSerial) +
        ' ' + QByteArray::number(trailer.runs) + ' ' + (trailer.undoing ? '1' : '0');
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(block);
    hash.addData(fields);
    return fields + ' ' + hash.result().toHex() + '\n';
}

// True when `line` closes `block`; `trailer` gets what it says.
bool closes(const QByteArray& line, const QByteArray& block, Trailer* trailer)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 6 || !toUnsigned(words[2], &trailer->lastSerial) ||
        !toUnsigned(words[3], &trailer->runs) || (words[4] != "0" && words[4] != "1"))
        return false;
    trailer->undoing = words[4] == "1";
    return line == trailerLine(block, *trailer);
}

} // namespace

RunHistory::Damage RunHistory::parse(const QByteArray& bytes, bool* ours)
{
    if (isBinary(bytes))
        return parseBinary(bytes, ours);
    if (!bytes.startsWith(kHeader + '\n'))
        return parseSecond(bytes, ours);
    if (bytes.size() > kMaxBytes)
        return Damage::Unreadable;
    QByteArray volume;
    QByteArray path;
    IdentityKind folderKind = IdentityKind::Contents;
    quint64 inode = 0;
    qint64 birth = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype mark = bytes.indexOf("\nE ", at);
        const qsizetype end = mark < 0 ? -1 : bytes.indexOf('\n', mark + 1);
        // An append cut off; the first block is written whole or not at all.
        if (end < 0 && at > 0)
            break;
        Trailer trailer;
        const QByteArray block = bytes.mid(at, mark + 1 - at);
        if (end < 0 || !closes(bytes.mid(mark + 1, end - mark), block, &trailer))
            return Damage::Unreadable;
        LineReader lines(block.chopped(1).split('\n'));
        QList<QByteArray> words;
        if (at == 0 &&
            (!lines.next(kHeader.constData(), 0, &words) || !lines.next("K", 2, &words) ||
             !fromHex(words[1], &volume) || !fromHex(words[2], &path) ||
             !lines.next("I", 3, &words) || !toKind(words[1], &folderKind) ||
             !toUnsigned(words[2], &inode) || !toSigned(words[3], &birth)))
            return Damage::Unreadable;
        if (const Damage damage = readRuns(lines, &m_runs); damage != Damage::None)
            return damage;
        const quint64 lastSerial = m_runs.empty() ? 0 : m_runs.back().serial;
        if (trailer.runs != m_runs.size() || trailer.lastSerial != lastSerial)
            return Damage::Unreadable;
        at = end + 1;
    }
    *ours = volume == m_key.volume && path == m_key.pathInVolume &&
            isThisFolder(folderKind, inode, birth);
    return Damage::None;
}

// The format before runs were appended: one block, closed by its checksum.
RunHistory::Damage RunHistory::parseSecond(const QByteArray& bytes, bool* ours)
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
    if (!lines.next(kSecondHeader.constData(), 0, &words) || !lines.next("K", 2, &words) ||
        !fromHex(words[1], &volume) || !fromHex(words[2], &path) || !lines.next("I", 3, &words) ||
        !toKind(words[1], &folderKind) || !toUnsigned(words[2], &inode) ||
        !toSigned(words[3], &birth))
        return Damage::Unreadable;
    if (const Damage damage = readRuns(lines, &m_runs); damage != Damage::None)
        return damage;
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

} // namespace renaming
