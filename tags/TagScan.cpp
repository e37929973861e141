/*
 * Runs readTrackTag over a list of names on a new QThread for each scan. Results are gathered into
 * batches and posted to this object's thread about every 50 ms as queued calls to deliver. Each
 * scan has a number in m_scan and a shared Run flag: cancel raises the flag and bumps the number,
 * so the old thread stops before its next file and any batch already queued is dropped. Finished
 * threads delete themselves later; m_threads keeps guarded pointers so the destructor can wait for
 * any still alive.
 */
#include "tags/TagScan.h"

#include "platform/SyncedFolder.h"
#include "tags/TagReader.h"

#include <QElapsedTimer>

namespace tags {

namespace {

// Often enough for a progress bar and a column that fills in, rarely enough to cost nothing.
constexpr qint64 BatchMilliseconds = 50;

} // namespace

TagScan::TagScan(QObject* parent) : QObject(parent) {}

TagScan::~TagScan()
{
    // Cancelling first makes each thread stop before its next file, so the waits below are short.
    cancel();
    for (const QPointer<QThread>& thread : std::as_const(m_threads)) {
        // A thread already finished and deleted through deleteLater reads as null here.
        if (!thread)
            continue;
        thread->wait();
        delete thread.data();
    }
}

void TagScan::cancel()
{
    if (m_run)
        m_run->cancelled = true;
    m_run.reset();
    m_running = false;
    // Every queued batch carries the number its scan started with; bumping it makes deliver drop
    // them.
    ++m_scan;
}

void TagScan::start(const QByteArray& folder, const QByteArrayList& names)
{
    cancel();
    m_run = std::make_shared<Run>();
    m_running = true;
    const quint64 scan = m_scan;
    const std::shared_ptr<Run> run = m_run;
    // The thread captures this only to post to it, and the destructor waits for every thread, so
    // this object outlives them.
    QThread* thread = QThread::create([this, run, scan, folder, names] {
        const platform::SyncedFolder opened(folder);
        QElapsedTimer sinceBatch;
        sinceBatch.start();
        QVector<TrackTag> batch;
        int first = 0;
        const int total = int(names.size());
        for (int i = 0; i < total; ++i) {
            if (run->cancelled)
                return;
            batch.append(readTrackTag(opened, names.at(i)));
            const bool last = i + 1 == total;
            // For example, a thousand quick reads go out in a batch every 50 ms, and the last name
            // always sends whatever remains.
            if (!last && sinceBatch.elapsed() < BatchMilliseconds)
                continue;
            QMetaObject::invokeMethod(
                this,
                [this, scan, first, batch, total, last] {
                    deliver(scan, first, batch, total, last);
                },
                Qt::QueuedConnection);
            // The next batch starts at the name after the one just read.
            first = i + 1;
            batch.clear();
            sinceBatch.restart();
        }
        // With no names the loop sends nothing, so one empty last batch still reports that the
        // scan finished.
        if (total == 0)
            QMetaObject::invokeMethod(
                this, [this, scan] { deliver(scan, 0, {}, 0, true); }, Qt::QueuedConnection);
    });
    // Drops the entries of threads that have already deleted themselves, so the list does not grow
    // with every scan.
    m_threads.removeAll(nullptr);
    m_threads.append(thread);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void TagScan::deliver(quint64 scan, int first, const QVector<TrackTag>& batch, int total, bool last)
{
    if (scan != m_scan)
        return;
    if (last)
        m_running = false;
    // A receiver may start another scan on any of these; the rest is then of the old one.
    emit read(first, batch);
    if (scan != m_scan)
        return;
    emit progress(first + int(batch.size()), total);
    if (last && scan == m_scan)
        emit finished();
}

QVector<TrackTag> TagScan::readAll(const QByteArray& folder, const QByteArrayList& names)
{
    const platform::SyncedFolder opened(folder);
    QVector<TrackTag> tags;
    tags.reserve(names.size());
    for (const QByteArray& name : names)
        tags.append(readTrackTag(opened, name));
    return tags;
}

} // namespace tags
