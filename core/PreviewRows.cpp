#include "core/PreviewRows.h"

#include "core/NameEscape.h"
#include "core/rename/RenameRequests.h"
#include "explorer/ListingTexts.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListTexts.h"
#include "explorer/VxFileListing.h"
#include "platform/DirEnum.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringEncoder>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// What tracks() keeps of a listed file: an MP3 name whose last dot starts ".mp3" in any case,
// and no FIFO, socket or device, which no player reads.
bool isTrack(const platform::DirEntry& entry)
{
    const QByteArray& name = entry.name;
    if (entry.special || name.size() < 4)
        return false;
    // The last dot is the one before the last three characters when those are no dots.
    const qsizetype dot = name.size() - 4;
    if (name.at(dot) != '.')
        return false;
    const auto folded = [&name, dot](int i) {
        const char c = name.at(dot + i);
        return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
    };
    return folded(1) == 'M' && folded(2) == 'P' && folded(3) == '3';
}

trackrules::NameSplit splitOf(const QByteArray& name)
{
    return trackrules::splitBaseName(trackrules::baseName(platform::displayName(name)));
}

// The number splitBaseName() finds, as the name's bytes: after every leading dot of the base
// name, and ASCII, so the same whether the name is read as Latin-1 or as UTF-8.
QByteArrayView numberBytes(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    QByteArrayView base = dot < 0 ? QByteArrayView(name) : QByteArrayView(name).first(dot);
    while (base.startsWith('.'))
        base = base.sliced(1);
    return base.first(renamerequests::numberLengthOf(base));
}

} // namespace

QByteArray PreviewRows::name(qsizetype row) const
{
    const Row& r = m_rows.at(row);
    return QByteArray::fromRawData(m_names.constData() + r.offset, r.length);
}

bool PreviewRows::read(const QByteArray& directory)
{
    const VxListingOptions options = trackpipeline::listingOptions();
    const quint32 mask = trackpipeline::trackAttributeMask();
    m_texts = vxfilelist::passTexts(directory, options);
    m_names.clear();
    m_rows.clear();
    for (const QString& pattern : vxfilelist::maskPatterns(QStringLiteral("*.mp3"))) {
        const QByteArray namePattern = platform::encodePath(pattern);
        const bool widened = namePattern.endsWith(".*");
        const bool read = platform::enumerateEach(
            directory, widened ? QByteArray("*") : namePattern, [&](platform::DirEntry&& entry) {
                if (!vxfilelist::listsEntry(entry.name, entry.attributes, namePattern, mask) ||
                    !isTrack(entry))
                    return;
                Row row;
                row.offset = m_names.size();
                row.size = entry.size;
                row.mtimeNsec = entry.mtimeNsec;
                row.length = quint16(entry.name.size());
                m_rows.append(row);
                m_names.append(entry.name);
            });
        if (!read) {
            m_names = QByteArray();
            m_rows = QVector<Row>();
            return false;
        }
    }
    // Grown by doubling: what was left over goes before the sort needs room of its own.
    m_names.squeeze();
    m_rows.squeeze();
    return true;
}

std::vector<int> PreviewRows::nameOrder() const
{
    return vxsortkey::nameOrder(
        int(m_rows.size()), [this](int row) { return name(row); }, [](int) { return false; },
        false);
}

std::vector<int> PreviewRows::trackOrder(bool byNumber) const
{
    std::vector<QString> keys;
    keys.reserve(size_t(m_rows.size()));
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        trackrules::NameSplit split = splitOf(name(i));
        keys.push_back(std::move(byNumber ? split.number : split.title));
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return trackrules::compareText(keys[size_t(a)], keys[size_t(b)]) < 0;
    });
    return order;
}

void PreviewRows::place(const std::vector<int>& order)
{
    QVector<Row> placed;
    placed.reserve(m_rows.size());
    for (const int from : order)
        placed.append(m_rows.at(from));
    m_rows = std::move(placed);
}

void PreviewRows::sort(trackpipeline::Order order)
{
    using Order = trackpipeline::Order;
    // The folder is listed in name order; the other orders sort that list, ties keeping it.
    place(nameOrder());
    if (order == Order::Listing || order == Order::Tag)
        return;
    std::vector<int> sorted(size_t(m_rows.size()));
    std::iota(sorted.begin(), sorted.end(), 0);
    const bool bytes = m_texts->fileSize() == fsByte;
    // As the Size column counts: whole kilobytes, 1 to 1023 bytes making one.
    const auto sizeKey = [this, bytes](int i) {
        const qint64 size = m_rows.at(i).size;
        return bytes ? size : (size > 0 && size < 1024 ? 1024 : size) / 1024;
    };
    switch (order) {
    case Order::Size:
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&sizeKey](int a, int b) { return sizeKey(a) > sizeKey(b); });
        break;
    case Order::Date:
        std::stable_sort(sorted.begin(), sorted.end(), [this](int a, int b) {
            return m_rows.at(a).mtimeNsec > m_rows.at(b).mtimeNsec;
        });
        break;
    case Order::Number:
    case Order::Name:
        sorted = trackOrder(order == Order::Number);
        break;
    case Order::Listing:
    case Order::Tag:
        break;
    }
    place(sorted);
}

QByteArray PreviewRows::leaveOut(const QByteArrayList& exclude)
{
    for (const QByteArray& excluded : exclude) {
        qsizetype i = 0;
        while (i < m_rows.size() && name(i) != excluded)
            ++i;
        if (i == m_rows.size())
            return excluded;
        m_rows[i].leftOut = true;
    }
    return QByteArray();
}

void PreviewRows::number(qint64 start, qint64 increment, trackrules::OldNumber oldNumber)
{
    m_start = start;
    m_increment = increment;
    for (Row& row : m_rows)
        row.dropped = 0;
    if (oldNumber != trackrules::OldNumber::Drop)
        return;
    // The folder's titles judge its old numbers together, left-out rows among them.
    QStringList titles;
    titles.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        titles.append(QString::fromUtf8(renamerequests::newTitleBytes(name(i))));
    const std::vector<qsizetype> dropped = trackrules::oldNumberLengths(titles);
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i].dropped = quint8(dropped[size_t(i)]);
}

bool PreviewRows::print(QTextStream& out) const
{
    // Lines are written into a block of bytes that goes out whole: to the stream's device as it
    // is when it has one, through the stream's text otherwise. Escaped names are valid UTF-8.
    QIODevice* const device = out.device();
    constexpr qsizetype BlockSize = 1 << 16;
    QByteArray block(BlockSize, Qt::Uninitialized);
    char* end = block.data();
    bool written = true;
    const auto flush = [&] {
        const qsizetype size = end - block.constData();
        if (device) {
            out.flush();
            written = device->write(block.constData(), size) == size && written;
        } else {
            out << QString::fromUtf8(block.constData(), size);
        }
        end = block.data();
    };
    QStringEncoder utf8(QStringEncoder::Utf8);
    const auto writeText = [&utf8](char* at, const QString& text) {
        return utf8.appendToBuffer(at, text);
    };
    qint64 position = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        const QByteArray bytes = name(i);
        const QString size = vxfilelist::sizeText(false, row.size, m_texts->fileSize());
        const QString date = m_texts->modifiedText(row.mtimeNsec);
        // The most a line takes: three escaped names, two texts, a number and the separators.
        const qsizetype room = 3 * nameescape::MaxGrowth * bytes.size() +
                               utf8.requiredSpace(size.size() + date.size()) + 64;
        if (end - block.constData() + room > block.size()) {
            flush();
            if (room > block.size())
                block.resize(room);
            end = block.data();
        }
        end = nameescape::writeEscaped(end, numberBytes(bytes));
        // A row left out has no new name: its title as it is, and an empty preview.
        const QByteArray leftOutTitle =
            row.leftOut ? renamerequests::titleBytes(bytes) : QByteArray();
        const QByteArrayView title = row.leftOut
                                         ? QByteArrayView(leftOutTitle)
                                         : renamerequests::newTitleView(bytes).sliced(row.dropped);
        *end++ = '\t';
        end = nameescape::writeEscaped(end, title);
        *end++ = '\t';
        end = writeText(end, size);
        *end++ = '\t';
        end = writeText(end, date);
        *end++ = '\t';
        if (!row.leftOut) {
            // As renamerequests::newNameBytes writes the new name, without its extension.
            if (bytes.startsWith('.'))
                *end++ = '.';
            const trackrules::NumberText number(
                trackrules::previewNumber(m_start, m_increment, ++position));
            std::memcpy(end, number.view().data(), size_t(number.view().size()));
            end += number.view().size();
            *end++ = ' ';
            end = nameescape::writeEscaped(end, title);
        }
        *end++ = '\n';
    }
    flush();
    return flushedWhole(out) && written;
}

bool flushedWhole(QTextStream& out)
{
    out.flush();
    // A file's bytes may wait in its buffer: only its flush tells they were taken.
    auto* const file = qobject_cast<QFileDevice*>(out.device());
    return (!file || file->flush()) && out.status() == QTextStream::Ok;
}

bool printPreviewLines(const QVector<TrackRow>& rows, QTextStream& out)
{
    for (const TrackRow& row : rows) {
        // A row left out has no new name: its title as it is, and an empty preview.
        const QByteArray preview = row.leftOut ? QByteArray() : renamerequests::previewBytes(row);
        const QByteArray title = row.leftOut ? renamerequests::titleBytes(row.nameBytes)
                                             : preview.mid(preview.indexOf(' ') + 1);
        out << nameescape::escaped(row.caption().toUtf8()) << '\t' << nameescape::escaped(title)
            << '\t' << row.subItem(TrackRow::SizeText) << '\t' << row.subItem(TrackRow::DateText)
            << '\t' << nameescape::escaped(preview) << '\n';
    }
    return flushedWhole(out);
}
