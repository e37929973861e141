#pragma once

#include "core/FolderListing.h"
#include "explorer/ListingRow.h"
#include "explorer/VxFileListing.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

// What a folder listing reads: the folder (the file system's bytes, ending with "/"), the
// name mask and attribute mask of the file list that shows it, and the texts of its rows.
struct FolderListingRequest
{
    QByteArray directory;
    QString mask = QStringLiteral("*.mp3");
    quint32 attributeMask = 0;
    VxListingOptions options;
};

// The end of a folder listing: every row in name order (the batches already handed over, put
// together), every name of the folder as the read found them, every entry of the folder as that
// same read found them (for the change watch and the lists that show folders too), and why the
// folder could not be read (the system's error number, 0 when it was read whole). A folder not
// read whole has no rows: a short listing never passes for the folder.
struct FolderListingResult
{
    QByteArray directory;
    QVector<ListingRow> rows;
    std::vector<QByteArray> names;
    FolderListing folder;
    int readError = 0;
};

// Lists a folder on a thread of its own, so the window paints and answers meanwhile. The rows
// are sorted by name, as the file list sorts a folder it lists, and handed to the thread this
// object lives in through queued signals, a batch at a time: the next batch is sent only once
// the previous one has been taken, so the window paints the rows as they come. The first batch
// holds BatchRows rows, each next one twice as many as the one before. A new start cancels the
// listing under way: nothing more of it is delivered.
class FolderListingWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int BatchRows = 4096;

    explicit FolderListingWorker(QObject* parent = nullptr);
    // Cancels the listing under way and waits for its thread.
    ~FolderListingWorker() override;

    void start(const FolderListingRequest& request);
    // Nothing more of the listing under way reaches the signals.
    void cancel();
    bool isListing() const { return m_job != nullptr; }
    // The folder listed now; empty when none is.
    QByteArray directory() const;

    // The reading part on the calling thread: the folder's rows in name order, as the file list
    // reads them (files only: never a parent row), with its names, its entries and its read
    // error.
    static FolderListingResult readFolder(const FolderListingRequest& request);

signals:
    // The next rows of the listing under way, in name order.
    void rowsListed(const QVector<ListingRow>& rows);
    // The listing ended (after its last batch), whether or not the folder could be read.
    void finished(const FolderListingResult& listing);

private:
    struct Job;

    void deliverBatch(const std::shared_ptr<Job>& job, const QVector<ListingRow>& rows);
    void deliverEnd(const std::shared_ptr<Job>& job,
                    const std::shared_ptr<const FolderListingResult>& listing);
    void waitForThreads();

    std::shared_ptr<Job> m_job;
    std::vector<std::shared_ptr<Job>> m_running;
};
