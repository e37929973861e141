#pragma once

#include "tags/TagScan.h"
#include "tags/TrackTagCache.h"

#include <QByteArray>
#include <QObject>

class QAction;
class QProgressDialog;
class QTimer;
class QTreeView;
class QWidget;
class TrackListCommands;
class TrackListModel;

// The track numbers of the rows' tags: View > Tag track numbers shows them in the Track column,
// Actions > Order by tag track number (or a click on the Track header) puts the rows in their
// order. The tags are read when first needed, after the folder is listed, on a thread of their
// own (tags::TagScan), and kept per file with the size and time it was listed with, so only new
// or changed files are read again. A read that lasts shows its progress with a Cancel button:
// cancelled, the column is hidden (its unread rows would pass for rows without a number) and
// the rows keep their order.
class TrackTagCommands : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        TrackListModel* model;
        TrackListCommands* commands;
        QTreeView* view;
        QAction* showColumn; // checkable
        QAction* order;
        QWidget* window;
    };

    explicit TrackTagCommands(const Controls& controls, QObject* parent = nullptr);

    // The column as the program's settings remember it; nothing is written.
    void restore();
    void applyLanguage();
    // The View item: the column is shown or hidden, and remembered in the program's settings.
    void setShown(bool shown);
    bool isShown() const;
    void orderByTags();
    bool isReading() const { return m_scan.isRunning(); }

private:
    void applyShown();
    // Asks for the rows' tags to be read once the event loop is back: the listing goes first.
    void rowsChanged();
    // Reads what the rows lack; once nothing is missing, the column shows it and an order
    // asked for is applied.
    void readOrApply();
    // Starts reading the rows without a tag read as listed; false when none lacks one.
    bool readMissing();
    void batchRead(int first, const QVector<tags::TrackTag>& tags);
    void applyOrder();
    void showProgress();
    void updateProgress(int done, int total);
    void hideProgress();
    void cancelReading();

    Controls m_controls;
    tags::TrackTagCache m_cache;
    QByteArray m_cacheFolder;
    tags::TagScan m_scan;
    // The names being read, with the size and time they were listed with.
    struct Wanted
    {
        QByteArray name;
        qint64 size;
        qint64 mtimeNsec;
    };
    QVector<Wanted> m_wanted;
    bool m_orderWanted = false;
    QTimer* m_rowsChanged;
    QTimer* m_progressDelay;
    QProgressDialog* m_progress = nullptr;
};
