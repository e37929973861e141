#include "core/FolderListingWorker.h"

#include "core/FolderEntries.h"
#include "core/TrackRules.h"
#include "explorer/ListingTexts.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListing.h"
#include "platform/DirEnum.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>

struct FolderListingWorker::Job
{
    FolderListingRequest request;
    std::atomic<bool> cancelled{false};
    // One permit per batch the receiving thread has taken.
    QSemaphore taken;
    QThread* thread = nullptr;
};

namespace {

// How long the listing thread waits for a batch to be taken before it looks whether it was
// cancelled.
constexpr int TakenPollMs = 20;

// The folder's entries and, in name order, those the request lists.
struct SortedEntries
{
    FolderEntries entries;
    std::vector<int> listed;
    std::shared_ptr<const ListingTexts> texts;

    bool read(const FolderListingRequest& request)
    {
        if (!entries.read(request.directory))
            return false;
        std::vector<QByteArray> patterns;
        for (const QString& pattern : vxfilelist::maskPatterns(request.mask))
            patterns.push_back(platform::encodePath(pattern));
        std::vector<int> matching;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QByteArray name = entries.name(i);
            const quint32 attributes = entries.attributes(i);
            if (std::any_of(patterns.begin(), patterns.end(), [&](const QByteArray& pattern) {
                    return vxfilelist::listsEntry(name, attributes, pattern, request.attributeMask);
                }))
                matching.push_back(int(i));
        }
        const std::vector<int> order = vxsortkey::nameOrder(
            int(matching.size()), [&](int at) { return entries.name(matching[size_t(at)]); },
            [&](int at) { return entries.isFolder(matching[size_t(at)]); },
            request.options.hideFileExt);
        listed.reserve(order.size());
        for (const int at : order)
            listed.push_back(matching[size_t(at)]);
        texts = vxfilelist::passTexts(request.directory, request.options);
        return true;
    }

    // In name order the table is visited at random: what the rows a little further on need is
    // fetched while this one is made.
    void prefetch(size_t at) const
    {
        constexpr size_t Ahead = 8;
        if (at + 2 * Ahead < listed.size())
            entries.prefetchRecord(listed[at + 2 * Ahead]);
        if (at + Ahead < listed.size())
            entries.prefetchName(listed[at + Ahead]);
    }

    ListingRow row(size_t at) const
    {
        return vxfilelist::entryRow(entries.entry(listed[at]), texts);
    }

    // The track row of listed entry `at`, as trackrules::trackRowOf() makes it from the file
    // list's row: made from the table itself when the caption is the name.
    bool trackRow(size_t at, TrackRow* track) const
    {
        if (texts->hideFileExt())
            return trackrules::trackRowOf(row(at), track);
        const qsizetype i = listed[at];
        if (entries.isSpecial(i) || !trackrules::hasMp3Extension(entries.name(i)))
            return false;
        platform::DirEntry entry = entries.entry(i);
        track->nameBytes = std::move(entry.name);
        track->size = entry.size;
        track->mtimeNsec = entry.mtimeNsec;
        track->texts = texts;
        track->isFolder = entries.isFolder(i);
        track->birthKnown = entry.birthKnown;
        track->inode = entry.inode;
        track->birthNsec = entry.birthNsec;
        return true;
    }
};

} // namespace

FolderListingWorker::FolderListingWorker(Take take, QObject* parent)
    : QObject(parent), m_take(std::move(take))
{
}

FolderListingWorker::~FolderListingWorker()
{
    cancel();
    waitForThreads();
}

QByteArray FolderListingWorker::directory() const
{
    return m_job ? m_job->request.directory : QByteArray();
}

void FolderListingWorker::run(const std::shared_ptr<Job>& job)
{
    const auto listing = std::make_shared<FolderListingResult>();
    listing->directory = job->request.directory;
    // False once the listing was cancelled while the last batch waited to be taken.
    const auto taken = [&job] {
        while (!job->taken.tryAcquire(1, TakenPollMs)) {
            if (job->cancelled)
                return false;
        }
        return true;
    };
    bool sent = false;
    SortedEntries sorted;
    if (sorted.read(job->request)) {
        const size_t count = sorted.listed.size();
        // The first rows come soon; the batches then double, so a large folder costs few
        // hand-overs between the threads. Each is made while the window takes the one before.
        size_t size = BatchRows;
        for (size_t first = 0; first < count; first += size, size *= 2) {
            const size_t end = std::min(count, first + size);
            QVector<TrackRow> batch;
            batch.reserve(qsizetype(end - first));
            for (size_t at = first; at < end; ++at) {
                sorted.prefetch(at);
                TrackRow track;
                if (sorted.trackRow(at, &track))
                    batch.append(std::move(track));
            }
            if (job->cancelled || (sent && !taken()))
                return;
            QMetaObject::invokeMethod(
                this, [this, job, batch = std::move(batch)]() mutable { deliverBatch(job, batch); },
                Qt::QueuedConnection);
            sent = true;
        }
        // What the lists take only at the end is made while the window paints the last rows:
        // the change watch's entries, and from them (sharing their names) the file list's rows
        // and the folder's names.
        listing->folder.take(job->request.directory, sorted.entries);
        const QVector<ListingRow>& entries = listing->folder.rows();
        listing->rows.reserve(qsizetype(count));
        constexpr size_t Ahead = 8;
        for (size_t at = 0; at < count; ++at) {
            if (at + Ahead < count)
                __builtin_prefetch(&entries.at(sorted.listed[at + Ahead]));
            ListingRow row = entries.at(sorted.listed[at]);
            row.texts = sorted.texts;
            listing->rows.append(std::move(row));
        }
        listing->names = listing->folder.names();
    } else {
        listing->readError = sorted.entries.readError();
    }
    if (job->cancelled || (sent && !taken()))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, job, listing = std::shared_ptr<const FolderListingResult>(listing)] {
            deliverEnd(job, listing);
        },
        Qt::QueuedConnection);
}

void FolderListingWorker::start(const FolderListingRequest& request)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->thread = QThread::create([this, job] { run(job); });
    // The thread object is deleted here, on this thread, once the thread has ended.
    connect(job->thread, &QThread::finished, this, [this, job] {
        if (job->thread) {
            job->thread->wait();
            delete job->thread;
            job->thread = nullptr;
        }
        m_running.erase(std::remove(m_running.begin(), m_running.end(), job), m_running.end());
    });
    m_running.push_back(job);
    m_job = job;
    job->thread->start();
}

void FolderListingWorker::cancel()
{
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
}

void FolderListingWorker::deliverBatch(const std::shared_ptr<Job>& job, QVector<TrackRow>& rows)
{
    if (job != m_job)
        return;
    m_take(std::move(rows));
    job->taken.release();
}

void FolderListingWorker::deliverEnd(const std::shared_ptr<Job>& job,
                                     const std::shared_ptr<const FolderListingResult>& listing)
{
    if (job != m_job)
        return;
    m_job.reset();
    emit finished(*listing);
}

void FolderListingWorker::waitForThreads()
{
    for (const std::shared_ptr<Job>& job : m_running) {
        job->cancelled = true;
        if (job->thread) {
            job->thread->wait();
            delete job->thread;
            job->thread = nullptr;
        }
    }
    m_running.clear();
}
