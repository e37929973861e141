// How the track list follows a change of the listed folder.
#include "app/SpinEdit.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "core/TrackPipeline.h"
#include "core/rename/RenameCheckFollow.h"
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
    bool followed = false;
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
        followed = followPreviews(
            change, listing, leaving,
            trackpipeline::tracks(trackpipeline::sortListing(present, vxcolumn::Name, false)));
    }
    // The view would select a neighbour of a vanished row, which the user never chose.
    if (selected >= 0 &&
        (selectedRow() < 0 || m_model->row(selectedRow()).nameBytes != selectedName))
        m_view->selectionModel()->clearSelection();
    if (followed)
        return;
    const std::vector<QByteArray> names = listing.names();
    readFolderNames(&names);
    UpdatePreview();
}

bool TrackListCommands::followPreviews(const FolderListing::Change& change,
                                       const FolderListing& listing, const ChangedNames& leaving,
                                       const QVector<TrackRow>& present)
{
    // Old numbers dropped are judged over every title together; names folded by the volume
    // are not found by their bytes.
    const bool inPlace = m_check && !m_folderUnreadable && !m_check->traits().caseInsensitive &&
                         m_oldNumber == trackrules::OldNumber::Keep && !m_model->rows().isEmpty();
    if (!inPlace) {
        m_model->followChange(leaving, present);
        return false;
    }
    ChangedNames names;
    for (const QByteArray& name : change.gone)
        names.append(name);
    for (const ListingRow& row : change.present)
        names.append(row.nameBytes);
    const int first = m_model->followChange(leaving, present, &names);
    const std::vector<int> renamed =
        m_model->numberRowsFrom(first, m_start->value(), m_increment->value(), &names);
    const std::vector<int> linked = renamecheckfollow::linkedRows(m_model->rows(), &names);
    const std::vector<renaming::RenameStatus> status = renamecheckfollow::check(
        m_model->rows(), linked,
        [&listing](const QByteArray& name) { return listing.contains(name); }, m_check->traits());
    QStringList problems;
    problems.reserve(qsizetype(linked.size()));
    for (const renaming::RenameStatus outcome : status) {
        problems.append(outcome == renaming::RenameStatus::Pending ||
                                outcome == renaming::RenameStatus::Unchanged
                            ? QString()
                            : renaming::statusText(outcome));
    }
    m_model->setPreviewProblems(linked, problems, renamed);
    m_failingRows = 0;
    for (const TrackRow& row : m_model->rows())
        m_failingRows += row.previewProblem.isEmpty() ? 0 : 1;
    m_checkStale = true;
    m_checkListing = &listing;
    return true;
}

void TrackListCommands::refreshCheck()
{
    if (!m_checkStale || !m_check)
        return;
    m_checkStale = false;
    const QByteArray folder = m_folder.endsWith('/') ? m_folder : m_folder + '/';
    if (!m_checkListing || !m_checkListing->isRead() || m_checkListing->directory() != folder) {
        readFolderNames();
        return;
    }
    // The same folder: its volume's traits stay.
    m_check.emplace(m_checkListing->names(), m_check->traits());
}
