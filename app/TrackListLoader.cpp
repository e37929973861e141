/*
 * Runs a folder listing in the background for the track list. start() gives up any listing under
 * way, builds a request from the file list's settings, points the commands at the folder, holds
 * the watcher, shows the hourglass and starts the worker. Each batch the worker delivers goes
 * through takeRows() into the commands and the running count. finish() hands the complete result
 * to the file list, the commands and the watcher before endWaiting() drops the hourglass and lets
 * the watcher go; m_holding keeps hold and release paired.
 */
#include "app/TrackListLoader.h"

#include "app/ListedFolderWatcher.h"
#include "app/TrackListCommands.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxPathUtils.h"
#include "platform/DirEnum.h"

#include <QDir>

TrackListLoader::TrackListLoader(TVxFilelistView28* fileList, TrackListCommands* commands,
                                 ListedFolderWatcher* watcher, QObject* parent)
    : QObject(parent), m_fileList(fileList), m_commands(commands), m_watcher(watcher),
      m_worker([this](QVector<TrackRow>&& rows) { takeRows(std::move(rows)); })
{
    // The worker's batches reach takeRows() through the callback above, and its end reaches
    // finish() through this connection.
    connect(&m_worker, &FolderListingWorker::finished, this, &TrackListLoader::finish);
}

void TrackListLoader::start()
{
    // Giving up first keeps batches of an earlier folder out of the new list, and its endWaiting()
    // releases the earlier hold so that the hold below is not taken twice.
    cancel();
    const QString directory = m_fileList->Directory();
    FolderListingRequest request;
    request.directory = platform::encodePath(EnsureTrailingBackslash(directory));
    request.mask = m_fileList->Mask();
    request.attributeMask = m_fileList->FileType().attributeMask();
    request.options.parentDirEnabled = m_fileList->ParentDirEnabled();
    request.options.hideFileExt = m_fileList->HideFileExt();
    request.options.parentDirCaption = m_fileList->ParentDirCaption();
    request.options.fileSize = m_fileList->FileSize();
    request.options.datePattern = m_fileList->datePatternText();
    request.options.timePattern = m_fileList->timePatternText();

    m_commands->setFolder(request.directory);
    // Changes made while the folder is read come after it: the watcher reports them once the
    // listing has ended, on the listing's own entries, and the rows then follow the folder as
    // it is.
    m_watcher->watchFolder(QDir::cleanPath(directory));
    // Paired with m_holding so that endWaiting() releases the watcher exactly once, whether the
    // listing ends or is given up.
    m_watcher->hold();
    m_holding = true;
    m_hourglass.emplace();
    // The count starts again for each folder, so progressed() reports this listing alone.
    m_rowsSoFar = 0;
    m_commands->beginListing();
    m_worker.start(request);
    emit progressed();
}

void TrackListLoader::cancel()
{
    m_worker.cancel();
    endWaiting();
}

void TrackListLoader::takeRows(QVector<TrackRow>&& rows)
{
    m_rowsSoFar += rows.size();
    m_commands->appendListed(std::move(rows));
    emit progressed();
}

void TrackListLoader::finish(const FolderListingResult& listing)
{
    // A box saying the folder cannot be read shows without the hourglass.
    m_hourglass.reset();
    m_fileList->takeListing(listing.rows, listing.names, listing.readError);
    m_commands->finishListing(listing.names);
    // The watcher takes the listing before it is released below, so the changes it held are judged
    // against these entries.
    m_watcher->takeListing(listing.folder);
    endWaiting();
    emit finished(listing.readError);
}

void TrackListLoader::endWaiting()
{
    m_hourglass.reset();
    if (m_holding) {
        m_holding = false;
        m_watcher->release();
    }
}
