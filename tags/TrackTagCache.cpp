/*
 * Keeps each file's read tag under its name and returns it only while the size and modification
 * time given match those stored with it.
 */
#include "tags/TrackTagCache.h"

namespace tags {

const TrackTag* TrackTagCache::find(const QByteArray& name, qint64 size, qint64 mtimeNsec) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd() || found->size != size || found->mtimeNsec != mtimeNsec)
        return nullptr;
    return &found->tag;
}

void TrackTagCache::insert(const QByteArray& name, qint64 size, qint64 mtimeNsec,
                           const TrackTag& tag)
{
    // Inserting a name already held replaces its entry, so a reread file overwrites its stale tag.
    m_entries.insert(name, Entry{size, mtimeNsec, tag});
}

} // namespace tags
