#pragma once

#include "tags/TrackTag.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>

namespace tags {

// Reads the tags of a folder's files on a thread of its own, so a large folder keeps the window
// alive, and hands them over in batches as they come, with the progress. A new start cancels
// the scan before it, whose batches then never arrive; the folder is opened once per scan and
// read through its descriptor, so a rename of its path meanwhile changes nothing.
class TagScan : public QObject
{
    Q_OBJECT

public:
    explicit TagScan(QObject* parent = nullptr);
    // Cancels the scan and waits for its thread.
    ~TagScan() override;

    void start(const QByteArray& folder, const QByteArrayList& names);
    // Stops the scan after the file it is reading; nothing of it arrives any more.
    void cancel();
    bool isRunning() const { return m_running; }

    // Reads every name in the calling thread, in their order.
    static QVector<TrackTag> readAll(const QByteArray& folder, const QByteArrayList& names);

signals:
    // The tags of names[first], names[first + 1], ...
    void read(int first, const QVector<tags::TrackTag>& tags);
    void progress(int done, int total);
    // Every name was read.
    void finished();

private:
    struct Run
    {
        std::atomic<bool> cancelled{false};
    };
    void deliver(quint64 scan, int first, const QVector<TrackTag>& batch, int total, bool last);

    quint64 m_scan = 0;
    bool m_running = false;
    std::shared_ptr<Run> m_run;
    QList<QPointer<QThread>> m_threads;
};

} // namespace tags
