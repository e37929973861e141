#include "core/FolderListingWorker.h"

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
    // One read of the folder serves the rows, the names and the change watch's listing.
    if (!listing.folder.read(request.directory)) {
        listing.readError = listing.folder.readError();
        return listing;
    }
    std::vector<QByteArray> patterns;
    for (const QString& pattern : vxfilelist::maskPatterns(request.mask))
        patterns.push_back(platform::encodePath(pattern));
    const auto texts = vxfilelist::passTexts(request.directory, request.options);
    const QVector<ListingRow>& entries = listing.folder.rows();
    listing.names.reserve(size_t(entries.size()));
    QVector<ListingRow> rows;
    for (const ListingRow& entry : entries) {
        listing.names.push_back(entry.nameBytes);
        const bool listed =
            std::any_of(patterns.begin(), patterns.end(), [&](const QByteArray& pattern) {
                return vxfilelist::listsEntry(entry.nameBytes, entry.attributes, pattern,
                                              request.attributeMask);
            });
        if (!listed)
            continue;
        rows.append(entry);
        rows.last().texts = texts;
    }
    const QVector<int> order =
        VxFileListSort(vxcolumn::Name, false, request.options.parentDirCaption).order(rows);
    listing.rows.reserve(rows.size());
    for (const int index : order)
        listing.rows.append(std::move(rows[index]));
    return listing;
}

void FolderListingWorker::start(const FolderListingRequest& request)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->thread = QThread::create([this, job] {
        const auto listing = std::make_shared<const FolderListingResult>(readFolder(job->request));
        const QVector<ListingRow>& rows = listing->rows;
        // The first rows come soon; the batches then double, so a large folder costs few
        // hand-overs between the threads.
        qsizetype size = BatchRows;
        for (qsizetype first = 0; first < rows.size(); first += size, size *= 2) {
            if (job->cancelled)
                return;
            const QVector<ListingRow> batch =
                rows.mid(first, std::min<qsizetype>(size, rows.size() - first));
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
