/*
 * Turns tag text into numbers and orders rows by them. numberOf accepts "7" or "7/12" and gives 0
 * for anything else. columnText shows a track as "7", or as "2-7" with a disc. tagOrder returns
 * row indexes with tagged rows first, by disc and then by track.
 */
#include "tags/TrackTag.h"

#include <algorithm>
#include <numeric>

namespace tags {

namespace {

int decimal(QStringView digits)
{
    if (digits.isEmpty())
        return -1;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        // Capped at MaxNumber + 1 so that a long run of digits cannot overflow int, yet still
        // fails the range check in numberOf.
        value = std::min(value * 10 + (c.unicode() - u'0'), MaxNumber + 1);
    }
    return value;
}

} // namespace

int numberOf(QStringView text)
{
    text = text.trimmed();
    const qsizetype slash = text.indexOf(u'/');
    const int number = decimal(slash < 0 ? text : text.left(slash).trimmed());
    // Zero reads as no number too, so "0/12" gives 0.
    if (number <= 0 || number > MaxNumber)
        return 0;
    // "7/" or "7/x" is not what any tagger writes: the frame is damaged.
    if (slash >= 0 && decimal(text.mid(slash + 1).trimmed()) < 0)
        return 0;
    return number;
}

QString columnText(const TrackTag& tag)
{
    if (!tag.hasTrack())
        return QString();
    if (tag.disc <= 0)
        return QString::number(tag.track);
    return QString::number(tag.disc) + u'-' + QString::number(tag.track);
}

std::vector<int> tagOrder(const std::vector<TrackTag>& rowTags)
{
    std::vector<int> order(rowTags.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&rowTags](int a, int b) {
        const TrackTag& x = rowTags[size_t(a)];
        const TrackTag& y = rowTags[size_t(b)];
        // Tagged rows come before untagged ones.
        if (x.hasTrack() != y.hasTrack())
            return x.hasTrack();
        // Untagged rows compare equal, so the stable sort keeps them in their given order.
        if (!x.hasTrack())
            return false;
        if (x.disc != y.disc)
            return x.disc < y.disc;
        return x.track < y.track;
    });
    return order;
}

} // namespace tags
