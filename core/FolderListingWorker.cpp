#include "core/FolderListingWorker.h"

#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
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

} // namespace

FolderListingWorker::FolderListingWorker(QObject* parent) : QObject(parent) {}

FolderListingWorker::~FolderListingWorker()
{
    cancel();
    waitForThreads();
}

QByteArray FolderListingWorker::directory() const
{
    return m_job ? m_job->request.directory : QByteArray();
}

FolderListingResult FolderListingWorker::readFolder(const FolderListingRequest& request)
{
    FolderListingResult listing;
    listing.directory = request.directory;
    for (const QString& pattern : vxfilelist::maskPatterns(request.mask)) {
        int error = 0;
        std::vector<QByteArray> names;
        vxfilelist::addFiles(listing.rows, request.directory, platform::encodePath(pattern),
                             request.attributeMask, request.options, nullptr, &error, &names);
        if (error != 0) {
            listing.readError = error;
            break;
        }
        // Each pass reads the whole folder: the names of the last one serve.
        listing.names = std::move(names);
    }
    if (listing.readError != 0) {
        listing.rows.clear();
        listing.names.clear();
        return listing;
    }
    const QVector<int> order =
        VxFileListSort(vxcolumn::Name, false, request.options.parentDirCaption).order(listing.rows);
    QVector<ListingRow> sorted;
    sorted.reserve(listing.rows.size());
    for (const int index : order)
        sorted.append(std::move(listing.rows[index]));
    listing.rows = std::move(sorted);
    return listing;
}

void FolderListingWorker::start(const FolderListingRequest& request)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->thread = QThread::create([this, job] {
        const FolderListingResult listing = readFolder(job->request);
        // The first rows come soon; the batches then double, so a large folder costs few
        // hand-overs between the threads.
        qsizetype size = BatchRows;
        for (qsizetype first = 0; first < listing.rows.size(); first += size, size *= 2) {
            if (job->cancelled)
                return;
            const QVector<ListingRow> batch =
                listing.rows.mid(first, std::min<qsizetype>(size, listing.rows.size() - first));
            QMetaObject::invokeMethod(
                this, [this, job, batch] { deliverBatch(job, batch); }, Qt::QueuedConnection);
            while (!job->taken.tryAcquire(1, TakenPollMs)) {
                if (job->cancelled)
                    return;
            }
        }
        if (!job->cancelled)
            QMetaObject::invokeMethod(
                this, [this, job, listing] { deliverEnd(job, listing); }, Qt::QueuedConnection);
    });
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

void FolderListingWorker::deliverBatch(const std::shared_ptr<Job>& job,
                                       const QVector<ListingRow>& rows)
{
    if (job != m_job)
        return;
    emit rowsListed(rows);
    job->taken.release();
}

void FolderListingWorker::deliverEnd(const std::shared_ptr<Job>& job,
                                     const FolderListingResult& listing)
{
    if (job != m_job)
        return;
    m_job.reset();
    emit finished(listing);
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
