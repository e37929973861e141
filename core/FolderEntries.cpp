#include "core/FolderEntries.h"

#include "platform/DirEnum.h"

#include <QThread>

#include <algorithm>

namespace {

// More threads than this ask the same folder's entries no faster.
constexpr int MaxThreads = 4;

} // namespace

bool FolderEntries::read(const QByteArray& directory)
{
    m_names.clear();
    m_records.clear();
    m_readError = 0;
    // The status calls, most of a large folder's read, on every core there is.
    const bool read = platform::enumerateEachShared(
        directory, QByteArrayLiteral("*"), std::min(QThread::idealThreadCount(), MaxThreads),
        [this](platform::DirEntry&& entry) {
            if (entry.name == "." || entry.name == "..")
                return;
            Record record;
            record.offset = m_names.size();
            record.size = entry.size;
            record.mtimeNsec = entry.mtimeNsec;
            record.birthNsec = entry.birthNsec;
            record.inode = entry.inode;
            record.attributes = entry.attributes;
            // A name holds at most 255 bytes on every file system this reads.
            record.length = quint16(entry.name.size());
            record.special = entry.special;
            record.birthKnown = entry.birthKnown;
            m_records.append(record);
            m_names.append(entry.name);
        },
        &m_readError);
    if (!read) {
        m_names = QByteArray();
        m_records = QVector<Record>();
        return false;
    }
    return true;
}

QByteArray FolderEntries::name(qsizetype i) const
{
    const Record& record = m_records.at(i);
    return QByteArray::fromRawData(m_names.constData() + record.offset, record.length);
}

platform::DirEntry FolderEntries::entry(qsizetype i) const
{
    const Record& record = m_records.at(i);
    platform::DirEntry entry;
    entry.name = QByteArray(m_names.constData() + record.offset, record.length);
    entry.attributes = record.attributes;
    entry.size = record.size;
    entry.mtimeNsec = record.mtimeNsec;
    entry.special = record.special;
    entry.birthKnown = record.birthKnown;
    entry.inode = record.inode;
    entry.birthNsec = record.birthNsec;
    return entry;
}
