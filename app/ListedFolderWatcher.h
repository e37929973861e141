#pragma once

#include "core/FolderListing.h"
#include "platform/FolderChangeWatch.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Watches the folder the track list shows and keeps its listing up to date, so that files
// another program adds, removes or rewrites there reach the list: each report names what
// changed, read with one status call per changed name; the folder is read whole again only when
// the system lost count of the changes or the folder itself was moved or removed. Changes that
// come in a burst are gathered for a moment and reported together. While the window holds the
// watcher (a rename run, a recovery), or while the busy check says a question is open, changes
// are kept and reported after it.
class ListedFolderWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int SettleMs = 20;
    // When the system refuses to watch the folder (its watches are used up), it is read whole
    // this often instead, and the watch is asked for again.
    static constexpr int PollMs = 2000;

    explicit ListedFolderWatcher(QObject* parent = nullptr);

    // The folder to watch, read whole now; empty for none. Changes seen in the previous folder
    // are dropped.
    void setFolder(const QString& path);
    // As setFolder(), but the folder is read elsewhere (on a thread of its own): its listing
    // comes through takeListing(). Until then a report reads the folder whole.
    void watchFolder(const QString& path);
    // The watched folder's listing, read after watchFolder(): the changes seen since apply to
    // it at the next report. A listing of another folder is not taken.
    void takeListing(const FolderListing& listing);
    QString folder() const { return m_folder; }
    // True while a change has been seen and not yet reported.
    bool hasPendingChange() const { return m_polled || m_watch.hasChanges(); }

    // The listed folder's entries as of the last report.
    const FolderListing& listing() const { return m_listing; }
    // What the last report changed.
    const FolderListing::Change& lastChange() const { return m_change; }

    // Holds may nest; the last release reports what was seen meanwhile.
    void hold();
    void release();
    void setBusyCheck(const std::function<bool()>& isBusy) { m_isBusy = isBusy; }

signals:
    void changed();

private:
    void noticeChange();
    void report();
    void startWatch();

    platform::FolderChangeWatch m_watch;
    FolderListing m_listing;
    FolderListing::Change m_change;
    QTimer m_settle;
    QTimer m_poll;
    // Set when a poll stands for the changes the watch would have seen.
    bool m_polled = false;
    QString m_folder;
    std::function<bool()> m_isBusy;
    int m_holds = 0;
};
