#pragma once

#include "tags/TrackTag.h"

#include <QByteArray>
#include <QHash>

namespace tags {

// The tags read from a folder's files, each kept with the size and time its file was listed
// with: a file listed again with another size or time is read again.
class TrackTagCache
{
public:
    // The tag of the file, nullptr when it was not read as listed so.
    const TrackTag* find(const QByteArray& name, qint64 size, qint64 mtimeNsec) const;
    void insert(const QByteArray& name, qint64 size, qint64 mtimeNsec, const TrackTag& tag);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry
    {
        qint64 size = 0;
        qint64 mtimeNsec = 0;
        TrackTag tag;
    };
    QHash<QByteArray, Entry> m_entries;
};

} // namespace tags
