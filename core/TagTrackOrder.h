#pragma once

#include "core/TrackRow.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

// The batch mode's "--order tag": the rows put in the order of their files' tags.
namespace tagtrackorder {

// Reads the tags of the rows' files in `directory` and puts the rows in disc, then track order
// (tags::tagOrder). A file that could not be opened comes after the numbered ones like a file
// without a number, and gets a line in `problems` (English, "%1" its escaped name).
void sortByTags(const QByteArray& directory, QVector<TrackRow>* rows, QStringList* problems);

} // namespace tagtrackorder
