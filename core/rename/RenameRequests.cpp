#include "core/rename/RenameRequests.h"

#include "core/TrackRules.h"

#include <algorithm>
#include <iterator>

namespace renamerequests {

namespace {

// The length of the UTF-8 sequence at `pos`; 1 for a byte that starts no valid sequence.
int sequenceLength(QByteArrayView bytes, qsizetype pos)
{
    const auto lead = static_cast<unsigned char>(bytes.at(pos));
    const int length = lead >= 0xF0 && lead < 0xF8   ? 4
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xC0 && lead < 0xE0 ? 2
                                                     : 1;
    if (pos + length > bytes.size())
        return 1;
    for (int i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(bytes.at(pos + i)) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// The title of a base name without a hidden file's dot.
QByteArrayView titleOfBase(QByteArrayView base)
{
    const qsizetype length = numberLengthOf(base);
    if (length == 0)
        return base;
    if (base.size() <= length)
        return QByteArrayView();
    return base.sliced(length + sequenceLength(base, length));
}

QByteArrayView baseOf(QByteArrayView nameBytes)
{
    const qsizetype dot = nameBytes.lastIndexOf('.');
    return dot < 0 ? nameBytes : nameBytes.first(dot);
}

} // namespace

// A number is ASCII, so its characters are its bytes: read one byte per character, and a byte
// above 0x7F, which no number holds, ends it as any other character would. Only what
// numberLength reads is read (the leading digits and the character after them, or five
// characters), on the stack for a name's length.
qsizetype numberLengthOf(QByteArrayView base)
{
    qsizetype digits = 0;
    while (digits < base.size() && base.at(digits) >= '0' && base.at(digits) <= '9')
        ++digits;
    // Most names start with five digits, which are an integer text, or with a letter or another
    // character no integer text starts with: told without a string.
    if (digits >= 5)
        return digits >= 6 && digits < base.size() && base.at(digits) == ' ' ? digits : 5;
    if (digits == 0 && (base.isEmpty() || !QByteArrayView(" +-$xX").contains(base.at(0))))
        return 0;
    const qsizetype length = std::min(base.size(), std::max<qsizetype>(digits + 1, 5));
    QChar units[256];
    if (length > qsizetype(std::size(units)))
        return trackrules::numberLength(QString::fromLatin1(base.first(length)));
    for (qsizetype i = 0; i < length; ++i)
        units[i] = QLatin1Char(base.at(i));
    return trackrules::numberLength(QString::fromRawData(units, length));
}

QByteArrayView newTitleView(QByteArrayView nameBytes)
{
    const QByteArrayView base = baseOf(nameBytes);
    return titleOfBase(base.startsWith('.') ? base.sliced(1) : base);
}

QByteArray newTitleBytes(const QByteArray& nameBytes)
{
    return newTitleView(nameBytes).toByteArray();
}

QByteArray titleBytes(const QByteArray& nameBytes)
{
    const QByteArray title = newTitleBytes(nameBytes);
    return baseOf(nameBytes).startsWith('.') ? '.' + title : title;
}

QByteArray newNameBytes(qint64 number, const QByteArray& oldNameBytes,
                        trackrules::OldNumber oldNumber)
{
    // The old number is ASCII: its length in characters is its length in bytes.
    const qsizetype dropped =
        oldNumber == trackrules::OldNumber::Drop
            ? trackrules::oldNumberLength(QString::fromUtf8(newTitleBytes(oldNameBytes)))
            : 0;
    return newNameBytes(number, oldNameBytes, dropped);
}

QByteArray newNameBytes(qint64 number, const QByteArray& oldNameBytes, qsizetype droppedLength)
{
    const trackrules::NumberText text(number);
    const QLatin1String numberText = text.view();
    const QByteArrayView whole = newTitleView(oldNameBytes);
    const QByteArrayView title =
        whole.sliced(std::clamp<qsizetype>(droppedLength, 0, whole.size()));
    // A hidden file stays hidden: its dot goes before the number.
    const bool hidden = oldNameBytes.startsWith('.');
    // Written in place, one allocation a name: a run names every file of the folder.
    QByteArray name(qsizetype(hidden) + numberText.size() + 1 + title.size() + 4,
                    Qt::Uninitialized);
    char* out = name.data();
    if (hidden)
        *out++ = '.';
    out = std::copy_n(numberText.data(), numberText.size(), out);
    *out++ = ' ';
    out = std::copy_n(title.data(), title.size(), out);
    std::copy_n(".mp3", 4, out);
    return name;
}

void numberRows(QVector<TrackRow>* rows, qint64 start, qint64 increment,
                trackrules::OldNumber oldNumber)
{
    // The folder's titles judge its old numbers together, left-out rows among them: they are
    // part of the folder's numbering even when they keep their names.
    std::vector<qsizetype> dropped;
    if (oldNumber == trackrules::OldNumber::Drop) {
        QStringList titles;
        titles.reserve(rows->size());
        for (const TrackRow& row : *rows)
            titles.append(QString::fromUtf8(newTitleBytes(row.nameBytes)));
        dropped = trackrules::oldNumberLengths(titles);
    }
    qint64 position = 0;
    for (qsizetype i = 0; i < rows->size(); ++i) {
        TrackRow& row = (*rows)[i];
        row.droppedNumberLength = dropped.empty() ? 0 : dropped[size_t(i)];
        if (row.leftOut) {
            row.newName.clear();
            continue;
        }
        row.newName = newNameBytes(trackrules::previewNumber(start, increment, ++position),
                                   row.nameBytes, row.droppedNumberLength);
    }
}

std::vector<renaming::RenameRequest> requestsOf(const QVector<TrackRow>& rows)
{
    std::vector<renaming::RenameRequest> requests;
    requests.reserve(size_t(rows.size()));
    for (const TrackRow& row : rows) {
        if (!row.leftOut)
            requests.push_back({row.nameBytes, row.newName, row.size, row.mtimeNsec, false,
                                row.birthKnown, row.inode, row.birthNsec});
    }
    return requests;
}

void markSeen(std::vector<renaming::RenameRequest>* requests)
{
    for (renaming::RenameRequest& request : *requests)
        request.seen = request.inode != 0;
}

std::vector<renaming::RenameRequest> requestsOf(const QVector<TrackRow>& rows, qint64 start,
                                                qint64 increment, trackrules::OldNumber oldNumber)
{
    QVector<TrackRow> numbered = rows;
    numberRows(&numbered, start, increment, oldNumber);
    return requestsOf(numbered);
}

QByteArray previewBytes(const TrackRow& row)
{
    return row.newName.chopped(4);
}

} // namespace renamerequests
