#include "explorer/VxFileListSort.h"

#include "explorer/VxFileListRules.h"
#include "platform/DirEnum.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace vxsortkey {

bool hasOwnCaseMapping(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    return language == QLocale::Turkish || language == QLocale::Azerbaijani ||
           language == QLocale::Lithuanian;
}

void packHead(QStringView text, quint64 (&head)[2])
{
    const qsizetype count = std::min<qsizetype>(text.size(), 8);
    for (qsizetype i = 0; i < count; ++i)
        head[i / 4] |= quint64(text.at(i).unicode()) << (16 * (3 - i % 4));
}

namespace {

// One entry's sort key: a slice of an arena of upper-cased captions, with its first units packed
// into numbers; the index breaks ties, as a stable sort would.
struct NameKey
{
    quint64 head[2] = {0, 0};
    qsizetype offset = 0;
    int length = 0;
    int index = 0;
    bool folder = false;
};

template <typename Arena>
std::vector<int> sortedIndexes(std::vector<NameKey>& keys, const Arena& arena)
{
    std::sort(keys.begin(), keys.end(), [&arena](const NameKey& a, const NameKey& b) {
        if (a.folder != b.folder)
            return a.folder;
        for (int i = 0; i < 2; ++i) {
            if (a.head[i] != b.head[i])
                return a.head[i] < b.head[i];
        }
        const int text = arena(a).compare(arena(b));
        return text != 0 ? text < 0 : a.index < b.index;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const NameKey& key : keys)
        order.push_back(key.index);
    return order;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::vector<int> nameOrder(int count, const std::function<QByteArray(int)>& nameOf,
                           const std::function<bool(int)>& isFolder, bool hideFileExt)
{
    const QLocale locale;
    const bool localeCase = hasOwnCaseMapping(locale);
    std::vector<NameKey> keys(size_t(std::max(0, count)));
    qsizetype total = 0;
    bool ascii = !localeCase && !hideFileExt;
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = nameOf(i);
        total += bytes.size();
        ascii = ascii && isAscii(bytes);
    }
    if (ascii) {
        // Upper-cased ASCII compares alike as bytes and as code units: a byte arena, with
        // sixteen bytes in the packed heads.
        QByteArray arena(total, Qt::Uninitialized);
        char* out = arena.data();
        for (int i = 0; i < count; ++i) {
            const QByteArray bytes = nameOf(i);
            NameKey& key = keys[size_t(i)];
            key.offset = out - arena.constData();
            key.length = int(bytes.size());
            key.index = i;
            key.folder = isFolder(i);
            for (qsizetype at = 0; at < bytes.size(); ++at) {
                const char c = bytes.at(at);
                const char upper = (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
                *out++ = upper;
                if (at < 16)
                    key.head[at / 8] |= quint64(quint8(upper)) << (8 * (7 - at % 8));
            }
        }
        return sortedIndexes(keys, [&arena](const NameKey& key) {
            return QByteArrayView(arena).sliced(key.offset, key.length);
        });
    }
    QString arena;
    arena.reserve(total);
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = nameOf(i);
        NameKey& key = keys[size_t(i)];
        key.offset = arena.size();
        key.index = i;
        key.folder = isFolder(i);
        if (!localeCase && !hideFileExt && isAscii(bytes)) {
            arena.resize(key.offset + bytes.size());
            QChar* chars = arena.data() + key.offset;
            for (const char c : bytes)
                *chars++ = QChar((c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c);
        } else {
            const QString name = platform::displayName(bytes);
            const QString caption = hideFileExt ? vxfilelist::captionWithoutExtension(name) : name;
            arena += localeCase ? locale.toUpper(caption) : caption.toUpper();
        }
        key.length = int(arena.size() - key.offset);
        packHead(QStringView(arena).mid(key.offset, key.length), key.head);
    }
    return sortedIndexes(keys, [&arena](const NameKey& key) {
        return QStringView(arena).mid(key.offset, key.length);
    });
}

} // namespace vxsortkey

namespace {

// Code-unit order, the packed heads first. Units missing from a short text pack as 0, below
// every character a name can hold, so equal heads mean the texts agree that far.
int compareByCodeUnits(QStringView a, const quint64 (&headA)[2], QStringView b,
                       const quint64 (&headB)[2])
{
    for (int i = 0; i < 2; ++i) {
        if (headA[i] != headB[i])
            return headA[i] < headB[i] ? -1 : 1;
    }
    return a.compare(b, Qt::CaseSensitive);
}

int sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

char16_t foldAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// The difference of the first characters that differ once ASCII letters are folded, or of the
// lengths when one text begins the other.
int compareAsciiCaseless(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int diff = int(foldAscii(a.at(i).unicode())) - int(foldAscii(b.at(i).unicode()));
        if (diff != 0)
            return diff;
    }
    return int(a.size() - b.size());
}

} // namespace

VxFileListSort::VxFileListSort(int column, bool descending, const QString& parentCaption)
    : m_column(column), m_descending(descending), m_parentCaption(parentCaption),
      m_localeCase(vxsortkey::hasOwnCaseMapping(m_locale))
{
}

void VxFileListSort::appendUpper(QString& arena, const QString& caption) const
{
    // Most names are ASCII: upper-cased here without a string of their own per row, unless the
    // locale maps ASCII letters its own way.
    const bool ascii = !m_localeCase && std::all_of(caption.cbegin(), caption.cend(),
                                                    [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        arena += m_localeCase ? m_locale.toUpper(caption) : caption.toUpper();
        return;
    }
    // Written in place: appending one character at a time costs more than the sort.
    const qsizetype at = arena.size();
    arena.resize(at + caption.size());
    QChar* out = arena.data() + at;
    for (const QChar c : caption)
        *out++ = (c >= u'a' && c <= u'z') ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

bool VxFileListSort::mayBeParentCaption(const ListingRow& row) const
{
    // A file's caption is its decoded name, or the name up to its last dot, and an ASCII byte
    // first in the name decodes to itself: such a byte tells the caption's first character (or
    // that the caption is empty, for a dot) without decoding the name.
    if (row.kind != ListingRow::Kind::File && row.kind != ListingRow::Kind::Folder)
        return true;
    if (row.nameBytes.isEmpty())
        return true;
    const unsigned char first = static_cast<unsigned char>(row.nameBytes.at(0));
    if (first >= 0x80)
        return true;
    if (m_parentCaption.isEmpty())
        return first == '.';
    return m_parentCaption.at(0).unicode() == first;
}

VxFileListSort::Key VxFileListSort::keyOf(const ListingRow& row, QString& arena) const
{
    Key key;
    key.isDir = row.isFolder();
    const bool captioned = m_column == vxcolumn::Name || mayBeParentCaption(row);
    const QString caption = captioned ? row.caption() : QString();
    key.isParent = captioned && caption == m_parentCaption;
    switch (m_column) {
    case vxcolumn::Name:
        key.offset = arena.size();
        appendUpper(arena, caption);
        key.length = arena.size() - key.offset;
        vxsortkey::packHead(QStringView(arena).mid(key.offset, key.length), key.head);
        break;
    case vxcolumn::Size:
        key.number = row.sizeKey();
        break;
    case vxcolumn::Modified:
        key.number = row.mtimeNsec;
        break;
    case vxcolumn::Type:
        key.text = row.subItem(ListingRow::TypeItem);
        break;
    case vxcolumn::Attr:
        key.text = row.subItem(ListingRow::AttributesItem);
        break;
    default:
        break;
    }
    return key;
}

int VxFileListSort::compareKeys(const Key& a, const Key& b, const QString& arena) const
{
    int result = 0;
    if (a.isDir != b.isDir) {
        result = a.isDir ? -1 : 1;
    } else {
        switch (m_column) {
        case vxcolumn::Name:
            result = sign(compareByCodeUnits(QStringView(arena).mid(a.offset, a.length), a.head,
                                             QStringView(arena).mid(b.offset, b.length), b.head));
            break;
        case vxcolumn::Size:
        case vxcolumn::Modified:
            result = sign(a.number - b.number);
            break;
        case vxcolumn::Type:
        case vxcolumn::Attr:
            result = compareAsciiCaseless(a.text, b.text);
            break;
        default:
            break;
        }
    }
    if (m_descending && !a.isParent && !b.isParent)
        result = -result;
    return result;
}

int VxFileListSort::compare(const ListingRow& a, const ListingRow& b) const
{
    QString arena;
    const Key first = keyOf(a, arena);
    const Key second = keyOf(b, arena);
    return compareKeys(first, second, arena);
}

QVector<int> VxFileListSort::orderByNumber(const QVector<ListingRow>& rows) const
{
    struct Entry
    {
        qint64 number;
        int index;
        bool isDir;
    };
    // Descending, the parent row stays first and every other pair compares the other way.
    QVector<int> indexes;
    indexes.reserve(rows.size());
    std::vector<Entry> entries;
    entries.reserve(size_t(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const ListingRow& row = rows.at(i);
        if (m_descending && mayBeParentCaption(row) && row.caption() == m_parentCaption) {
            indexes.append(i);
            continue;
        }
        entries.push_back(
            {m_column == vxcolumn::Size ? row.sizeKey() : row.mtimeNsec, i, row.isFolder()});
    }
    // Ties go by row index: the order a stable sort gives.
    const bool descending = m_descending;
    std::sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
        if (a.isDir != b.isDir)
            return a.isDir != descending;
        if (a.number != b.number)
            return (a.number < b.number) != descending;
        return a.index < b.index;
    });
    for (const Entry& entry : entries)
        indexes.append(entry.index);
    return indexes;
}

QVector<int> VxFileListSort::order(const QVector<ListingRow>& rows) const
{
    if (m_column == vxcolumn::Size || m_column == vxcolumn::Modified)
        return orderByNumber(rows);
    // The upper-cased names of all rows, one after another in one string.
    QString arena;
    if (m_column == vxcolumn::Name) {
        qsizetype total = 0;
        for (const ListingRow& row : rows)
            total += row.nameBytes.size();
        arena.reserve(total);
    }
    QVector<Key> keys;
    keys.reserve(rows.size());
    for (const ListingRow& row : rows)
        keys.append(keyOf(row, arena));

    QVector<int> indexes(rows.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    auto first = indexes.begin();
    if (m_descending)
        first = std::stable_partition(indexes.begin(), indexes.end(),
                                      [&keys](int i) { return keys.at(i).isParent; });
    std::stable_sort(first, indexes.end(), [this, &keys, &arena](int a, int b) {
        return compareKeys(keys.at(a), keys.at(b), arena) < 0;
    });
    return indexes;
}
