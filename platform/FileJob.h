#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

// The operation codes the file list passes on: move 1, copy 2, delete 3, rename 4.
enum class FileOperationKind
{
    Move = 1,
    Copy = 2,
    Delete = 3,
    Rename = 4
};

struct FileOperationResult
{
    bool succeeded = true; // no part failed
    bool aborted = false;  // the user cancelled, or declined a part (No to a replace)
};

// Why a part of a job failed.
enum class FileJobProblem
{
    System,               // the system refused: `sysError` says why
    Trash,                // the trash refused: `message` says why
    DestinationsMismatch, // neither one destination per source nor one folder for all
    InsideSource,         // a folder would go into itself
    SameFile,             // source and destination are one entry
    FileExists,           // a folder meets a file of its name
    FolderExists,         // a file meets a folder of its name
    UnsupportedKind,      // neither file, folder nor link (a device, a pipe)
    ChangedMeanwhile,     // the source was replaced while it was being moved
};

struct FileJobError
{
    QByteArray path;
    FileJobProblem problem = FileJobProblem::System;
    int sysError = 0;
    QString message;
};

enum class FileJobAnswer
{
    Yes,
    YesToAll,
    No,
    Cancel
};

// What a file job tells and asks the one who runs it: its progress, its questions and its
// failures. A job calls these on the thread that runs it.
class FileJobDelegate
{
public:
    virtual ~FileJobDelegate() = default;

    // A copy or move starts with `totalBytes` of file data to carry.
    virtual void started(FileOperationKind kind, qint64 totalBytes) = 0;
    // `doneBytes` of the total are carried; false cancels the rest.
    virtual bool progressed(qint64 doneBytes) = 0;
    // The copy or move finished, was cancelled or failed.
    virtual void finished() = 0;
    // `target` exists: replace it? Yes to all is remembered for the rest of the job.
    virtual FileJobAnswer askReplace(const QByteArray& target) = 0;
    // The volume of `path` has no usable trash: delete it for good instead?
    virtual FileJobAnswer askDeleteForGood(const QByteArray& path) = 0;
    // A part failed; true skips it and goes on, false cancels the rest.
    virtual bool failed(const FileJobError& error) = 0;
};

// Copies, moves, deletes (to the trash, or for good) and renames files and folder trees the way
// a file manager does, asking its delegate before replacing a file and reporting each failure
// to it. Paths are the file system's bytes. A tree is walked through open folders: each folder
// is opened relative to its parent's descriptor without following a link, each file without
// following a link or waiting on a pipe, and entries are removed relative to their open folder,
// so a folder replaced by a link between its check and its walk makes that part fail instead
// of reaching what the link points to. A copy is written beside its target and renamed into
// place, so a failed or cancelled copy leaves no partial file and an existing target whole.
class FileJob
{
public:
    explicit FileJob(FileJobDelegate& delegate);

    // Copy, move and rename: with as many destinations as sources, each destination is the full
    // target path of its source; with one destination and several sources it is the folder
    // they go into (copy and move only). Delete moves the sources to the trash without asking;
    // where a volume has no trash the delegate is asked before deleting for good.
    FileOperationResult run(FileOperationKind kind, const QList<QByteArray>& sources,
                            const QList<QByteArray>& destinations = {});
    // Deletes the entries and, for folders, everything below, without a trash or a question.
    FileOperationResult deleteForGood(const QList<QByteArray>& paths);

    // For tests: called with the path of each source folder after it was checked to be a
    // folder and before it is opened and walked, and of each source file after it was checked
    // and before it is opened and copied, so a test can put something else in its place.
    using CheckedHook = std::function<void(const QByteArray& path)>;
    void setCheckedHook(CheckedHook hook) { m_checked = std::move(hook); }

private:
    struct Entry;

    void transfer(const Entry& from, const Entry& to, bool move, bool top);
    void transferFolder(const Entry& from, const Entry& to, bool move, bool targetExists,
                        quint32 mode);
    void transferLeaf(const Entry& from, const Entry& to, bool move, bool targetExists);
    void removeForGood(const Entry& entry);
    void trash(const QList<QByteArray>& sources);
    void removeEmptied(const Entry& folder);
    FileJobAnswer askReplace(const QByteArray& target);
    bool advance(qint64 bytes);
    void fail(const QByteArray& path, FileJobProblem problem, int sysError = 0,
              const QString& message = QString());
    void cancel();

    FileJobDelegate& m_delegate;
    CheckedHook m_checked;
    FileOperationResult m_result;
    bool m_cancelled = false;
    bool m_replaceAll = false;
    qint64 m_doneBytes = 0;
};

} // namespace platform
