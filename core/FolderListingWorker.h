#pragma once

#include "core/FolderListing.h"
#include "core/TrackRow.h"
#include "explorer/ListingRow.h"
#include "explorer/VxFileListing.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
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

// The end of a folder listing: every row the request lists, in name order (the file list's rows;
// the batches handed over were their track rows), every name of the folder as the read found
// them, every entry of the folder as that same read found them (for the change watch and the
// lists that show folders too), and why the folder could not be read (the system's error
// number, 0 when it was read whole). A folder not read whole has no rows: a short listing never
// passes for the folder.
struct FolderListingResult
{
    QByteArray directory;
    QVector<ListingRow> rows;
    std::vector<QByteArray> names;
    FolderListing folder;
    int readError = 0;
};

// Lists a folder on a thread of its own, so the window paints and answers meanwhile. The folder
// is read once into a compact table; the rows are sorted by name, as the file list sorts a
// folder it lists, and their track rows handed to the thread this object lives in (moved to
// the taker it was made with, never copied), a batch at a time, each made on the listing's
// thread just before it is sent: the next
// batch is sent only once the previous one has been taken, so the window paints the rows as they
// come. The first batch holds BatchRows rows, each next one twice as many as the one before.
// What the lists need only at the end (the file list's rows, the folder's entries and names) is
// made after the last batch, while the window paints it. A new start cancels the listing under
// way: nothing more of it is delivered.
class FolderListingWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int BatchRows = 4096;

    // Takes the track rows of the next batch of the listing under way, in name order.
    using Take = std::function<void(QVector<TrackRow>&& rows)>;

    explicit FolderListingWorker(Take take, QObject* parent = nullptr);
    // Cancels the listing under way and waits for its thread.
    ~FolderListingWorker() override;

    void start(const FolderListingRequest& request);
    // Nothing more of the listing under way reaches the signals.
    void cancel();
    bool isListing() const { return m_job != nullptr; }
    // The folder listed now; empty when none is.
    QByteArray directory() const;

signals:
    // The listing ended (after its last batch), whether or not the folder could be read.
    void finished(const FolderListingResult& listing);

private:
    struct Job;

    void run(const std::shared_ptr<Job>& job);
    void deliverBatch(const std::shared_ptr<Job>& job, QVector<TrackRow>& rows);
    void deliverEnd(const std::shared_ptr<Job>& job,
                    const std::shared_ptr<const FolderListingResult>& listing);
    void waitForThreads();

    Take m_take;
    std::shared_ptr<Job> m_job;
    std::vector<std::shared_ptr<Job>> m_running;
};
