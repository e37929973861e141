#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// What the tags of one file say about its place on its album, and the order that gives.
namespace tags {

struct TrackTag
{
    int track = 0; // 0: no track number
    int disc = 0;  // 0: no disc number
    QString title;
    // The system's error number when the file could not be opened; a missing or damaged tag is
    // no error, only no number.
    int readError = 0;

    bool hasTrack() const { return track > 0; }
};

// The highest number a track or a disc may have; anything above is taken for damage.
inline constexpr int MaxNumber = 99999;

// The number of a track or disc text: "7" or "7/12", leading zeros and surrounding spaces
// allowed; 0 for anything else ("", "0", "7 of 12", "A1", a damaged frame).
int numberOf(QStringView text);
// "disc-track", the track alone without a disc, empty without a track number.
QString columnText(const TrackTag& tag);
// The rows' indexes in their new order, from the rows' tags in their current order: the rows
// with a track number by disc (a track without a disc comes before disc 1), then by track; the
// rows without one after them. Rows that compare equal keep their order.
std::vector<int> tagOrder(const std::vector<TrackTag>& rowTags);

} // namespace tags
