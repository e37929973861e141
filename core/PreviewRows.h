#pragma once

#include "core/TrackPipeline.h"
#include "core/TrackRow.h"
#include "core/TrackRules.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QVector>

#include <memory>
#include <vector>

class ListingTexts;
class QTextStream;

// The rows of a folder's preview in one compact table: the MP3 files' names one after another
// in one byte array and, per file, a fixed-width record of what its line is written from. No
// object per row and no text before its line is printed, so a folder of a million files costs
// little more than its names. The lines are those the track rows of the same folder give
// (trackpipeline::orderedTracks, renamerequests::numberRows), byte for byte.
class PreviewRows
{
public:
    // The folder's MP3 files as trackpipeline::readListing and tracks() list them, in the order
    // the folder gives. `directory` ends with "/". False, with no rows, when the folder could
    // not be read whole.
    bool read(const QByteArray& directory);
    qsizetype size() const { return m_rows.size(); }
    // The name of the row at `row`, on the table's bytes: valid while the table is unchanged.
    QByteArray name(qsizetype row) const;
    // In `order`, as trackpipeline::orderedTracks puts the track rows; Order::Tag is not one.
    void sort(trackpipeline::Order order);
    // Marks the rows `exclude` names as left out; the first name that no row has, or empty.
    QByteArray leaveOut(const QByteArrayList& exclude);
    // Numbers the rows as renamerequests::numberRows numbers track rows.
    void number(qint64 start, qint64 increment, trackrules::OldNumber oldNumber);
    // Number, title, size, date and preview name, tab-separated, a line per row. False when the
    // stream's device did not take them all.
    bool print(QTextStream& out) const;

private:
    struct Row
    {
        qint64 offset = 0; // of the name in m_names
        qint64 size = 0;
        qint64 mtimeNsec = 0;
        quint16 length = 0;
        // How many characters of the title's old number the new name leaves out (at most 251).
        quint8 dropped = 0;
        bool leftOut = false;
    };

    std::vector<int> nameOrder() const;
    std::vector<int> trackOrder(bool byNumber) const;
    // The rows in `order` (order[i]: the row that goes to place i).
    void place(const std::vector<int>& order);

    QByteArray m_names;
    QVector<Row> m_rows;
    std::shared_ptr<const ListingTexts> m_texts;
    qint64 m_start = 0;
    qint64 m_increment = 1;
};

// Whether everything written to out reached its device.
bool flushedWhole(QTextStream& out);

// The same lines from track rows numbered by renamerequests::numberRows, for the previews that
// need the rows themselves (the tags' order, a playlist). What comes from a file name is taken
// from its bytes, as the rename run takes it, and escaped. False when not all of them went out.
bool printPreviewLines(const QVector<TrackRow>& rows, QTextStream& out);
