#pragma once

#include <QVariant>

struct TrackRow;

// What the track list shows of a row beyond its texts: a row left out of the run is greyed and
// its Preview cell says why it has no new name; a hidden file's Preview cell says why its new
// name starts with a dot. A Preview cell whose rename would fail keeps the reason as its
// tooltip, which the model shows instead.
namespace trackrowhints {

// The hint for `role`, or an invalid variant when the row has none.
QVariant data(const TrackRow& row, bool previewColumn, int role);

} // namespace trackrowhints
