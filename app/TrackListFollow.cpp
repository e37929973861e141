// How the track list follows a change of the listed folder.
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "core/TrackPipeline.h"
#include "explorer/VxFileListSort.h"

#include <QItemSelectionModel>
#include <QTreeView>

void TrackListCommands::followChange(const FolderListing::Change& change,
                                     const FolderListing& listing)
{
    if (!listing.isRead()) {
        followUnreadableFolder();
        return;
    }
    const int selected = selectedRow();
    const QByteArray selectedName = selected >= 0 ? m_model->row(selected).nameBytes : QByteArray();
    // Arrivals join in the list's own name order, as the folder is listed when opened.
    if (change.whole) {
        m_model->mergeRows(trackpipeline::tracks(trackpipeline::sortListing(
            FolderListing::tracksOf(listing.rows()), vxcolumn::Name, false)));
    } else {
        ChangedNames leaving;
        for (const QByteArray& name : change.gone)
            leaving.append(name);
        QVector<ListingRow> present;
        for (const ListingRow& row : change.present) {
            // A name that now holds a folder, say, is no track any more.
            if (FolderListing::isTrack(row))
                present.append(row);
            else
                leaving.append(row.nameBytes);
        }
        m_model->followChange(leaving, trackpipeline::tracks(trackpipeline::sortListing(
                                           present, vxcolumn::Name, false)));
    }
    // The view would select a neighbour of a vanished row, which the user never chose.
    if (selected >= 0 &&
        (selectedRow() < 0 || m_model->row(selectedRow()).nameBytes != selectedName))
        m_view->selectionModel()->clearSelection();
    const std::vector<QByteArray> names = listing.names();
    readFolderNames(&names);
    UpdatePreview();
}
