/*
 * A set of names held as positions into the caller's vector. The constructor sizes a power-of-two
 * table, and insert and find both probe linearly from the hash's low bits; an empty slot (position
 * -1) ends every probe.
 */
#include "core/rename/NameIndex.h"

namespace renaming {

NameIndex::NameIndex(size_t count)
{
    // At most half full, so a probe ends after a slot or two.
    size_t size = 16;
    // For count 100 the size doubles 16→32→64→128→256 and stops, since 256 ≥ 200; the mask is then
    // 255.
    while (size < 2 * count)
        size *= 2;
    m_slots.resize(size);
    m_mask = size - 1;
}

int NameIndex::insert(const std::vector<QByteArray>& names, int position)
{
    return insert(names, position, NameHash()(names[size_t(position)]));
}

int NameIndex::insert(const std::vector<QByteArray>& names, int position, size_t hash)
{
    Q_ASSERT(!m_slots.empty());
    Q_ASSERT(hash == NameHash()(names[size_t(position)]));
    const QByteArray& name = names[size_t(position)];
    const quint32 check = checkOf(hash);
    // The probe has no bound of its own. It relies on meeting an empty slot, which the sizing
    // leaves as long as no more names are inserted than the index was sized for.
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        Slot& slot = m_slots[i];
        if (slot.position < 0) {
            slot = {check, position};
            return position;
        }
        // The 32-bit check is compared first, so a name's bytes are read only on a likely match.
        if (slot.check == check && names[size_t(slot.position)] == name)
            return slot.position;
    }
}

int NameIndex::find(const std::vector<QByteArray>& names, const QByteArray& name) const
{
    // A default index has no slots, so find returns -1 without hashing.
    return m_slots.empty() ? -1 : find(names, name, NameHash()(name));
}

int NameIndex::find(const std::vector<QByteArray>& names, const QByteArray& name, size_t hash) const
{
    Q_ASSERT(hash == NameHash()(name));
    if (m_slots.empty())
        return -1;
    const quint32 check = checkOf(hash);
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (slot.position < 0)
            return -1;
        if (slot.check == check && names[size_t(slot.position)] == name)
            return slot.position;
    }
}

} // namespace renaming
