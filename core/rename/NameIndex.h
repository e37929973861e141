#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <string_view>
#include <vector>

namespace renaming {

// The standard library's string hash: several times faster than qHash on the short names of a
// folder, and a run of 10,000 rows hashes each name a few times.
struct NameHash
{
    size_t operator()(const QByteArray& name) const
    {
        return std::hash<std::string_view>()(
            std::string_view(name.constData(), size_t(name.size())));
    }
};

// A set of names held as positions in the caller's vector of names, in one flat table with open
// addressing: filling it allocates once, and a lookup reads a slot or two where a node-based
// set reads a bucket, a node and the name. A check of tens of thousands of rows runs on every
// preview change, so this is where its time goes. The vector is passed to each call, so an
// index can be copied or moved along with it.
class NameIndex
{
public:
    NameIndex() = default;
    // Room for `count` names; a default index holds none and takes none.
    explicit NameIndex(size_t count);

    // Files `names[position]` when no equal name is filed yet; returns the position filed for
    // the name.
    int insert(const std::vector<QByteArray>& names, int position);
    // The position filed for a name equal to `name`, or -1.
    int find(const std::vector<QByteArray>& names, const QByteArray& name) const;
    // The same with the name's NameHash given, for a caller that looks one name up in several
    // indexes.
    int insert(const std::vector<QByteArray>& names, int position, size_t hash);
    int find(const std::vector<QByteArray>& names, const QByteArray& name, size_t hash) const;

private:
    // Eight bytes: the hash's top half tells most names apart without reading them, and twice
    // as many slots fit a cache line and a page as with the whole hash.
    struct Slot
    {
        quint32 check = 0;
        qint32 position = -1;
    };
    static quint32 checkOf(size_t hash) { return quint32(quint64(hash) >> 32); }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

} // namespace renaming
