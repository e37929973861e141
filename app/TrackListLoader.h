#pragma once

#include "core/FolderListingWorker.h"
#include "platform/ui/WaitCursor.h"

#include <QObject>
#include <QString>

#include <optional>

class ListedFolderWatcher;
class TVxFilelistView28;
class TrackListCommands;

// The window's side of a folder listed in the background: the track list starts empty and
// takes the rows as they come, the hourglass shows, and the folder's changes wait (the watcher
// is held) until the listing has ended; the hidden file list then takes the whole listing, so
// the header sorts and the rename run find the folder's rows there, and the previews follow.
class TrackListLoader : public QObject
{
    Q_OBJECT

public:
    TrackListLoader(TVxFilelistView28* fileList, TrackListCommands* commands,
                    ListedFolderWatcher* watcher, QObject* parent = nullptr);

    // Lists the file list's folder; a listing under way is given up.
    void start();
    // Gives up the listing under way, if any; the rows listed so far stay.
    void cancel();
    bool isListing() const { return m_worker.isListing(); }
    qint64 rowsSoFar() const { return m_rowsSoFar; }

signals:
    void progressed();
    // The listing ended; `readError` is the system's reason the folder could not be read, or 0.
    void finished(int readError);

private:
    void takeRows(QVector<TrackRow>&& rows);
    void finish(const FolderListingResult& listing);
    void endWaiting();

    TVxFilelistView28* m_fileList;
    TrackListCommands* m_commands;
    ListedFolderWatcher* m_watcher;
    FolderListingWorker m_worker;
    std::optional<WaitCursor> m_hourglass;
    bool m_holding = false;
    qint64 m_rowsSoFar = 0;
};
