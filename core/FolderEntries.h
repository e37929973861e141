#pragma once

#include "platform/DirEntry.h"

#include <QByteArray>
#include <QVector>

// Every entry of a folder ("." and ".." aside) from one read, in one compact table: the names
// one after another in one byte array and a fixed-width record per entry, in the order the
// folder gives them. No object per entry, so a folder of 100,000 files is read at the pace of
// its status calls; the rows the lists show are made from it afterwards, a part at a time.
class FolderEntries
{
public:
    // Reads `directory` (the file system's bytes, ending with "/"). False, with no entries, when
    // it cannot be read whole; readError() then says why.
    bool read(const QByteArray& directory);
    int readError() const { return m_readError; }

    qsizetype size() const { return m_records.size(); }
    // The name of entry `i` on the table's bytes (not followed by a 0 byte): valid while the
    // table lives and is not read again.
    QByteArray name(qsizetype i) const;
    quint32 attributes(qsizetype i) const { return m_records.at(i).attributes; }
    bool isFolder(qsizetype i) const { return (attributes(i) & platform::AttrDirectory) != 0; }
    bool isSpecial(qsizetype i) const { return m_records.at(i).special; }
    // Asks the processor to fetch entry `i`'s record, or its name once the record is at hand,
    // ahead of a walk that visits entries out of the folder's order (a sort's).
    void prefetchRecord(qsizetype i) const { __builtin_prefetch(&m_records.at(i)); }
    void prefetchName(qsizetype i) const
    {
        __builtin_prefetch(m_names.constData() + m_records.at(i).offset);
    }
    // Entry `i` as the enumeration reported it, with a name of its own.
    platform::DirEntry entry(qsizetype i) const;

private:
    struct Record
    {
        qint64 offset = 0; // of the name in m_names
        qint64 size = 0;
        qint64 mtimeNsec = 0;
        qint64 birthNsec = 0;
        quint64 inode = 0;
        quint32 attributes = 0;
        quint16 length = 0;
        bool special = false;
        bool birthKnown = false;
    };

    // Both grow in place where they can (a large block is moved by the system, not copied).
    QByteArray m_names;
    QVector<Record> m_records;
    int m_readError = 0;
};
