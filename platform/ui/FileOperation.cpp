/*
 * Drives a FileJob through dialogs, acting as its delegate. run records the kind, confirms a
 * delete first, then runs the job under a wait cursor. The job's callbacks create the progress
 * dialog when work starts, update it by bytes done, and raise questions and failures through
 * ask(). ask() hides the progress window while a message box is open and restarts the show-delay
 * clock afterwards. progressed() alone shows the window, once progressDelayMs has passed, and
 * handles events at most every eventsEveryMs while the window is visible. Error titles and texts
 * are picked by the stored kind.
 */
#include "platform/ui/FileOperation.h"

#include "platform/DirEnum.h"
#include "platform/PathSegment.h"
#include "platform/SyncedFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr int progressSteps = 1000;
// The progress window shows only for work that lasts longer than this.
constexpr qint64 progressDelayMs = 500;
// How often a visible progress window takes its events (its Cancel button).
constexpr qint64 eventsEveryMs = 30;

// Pushes a cursor for the lifetime of the guard; the one below shows again on every way out.
class CursorGuard
{
public:
    explicit CursorGuard(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~CursorGuard() { QApplication::restoreOverrideCursor(); }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;
};

// The one of four texts that speaks of the operation `kind`.
const QString& ofKind(FileOperationKind kind, const QString& move, const QString& copy,
                      const QString& remove, const QString& rename)
{
    // Rename, and any value outside the four cases, falls back to the rename text.
    switch (kind) {
    case FileOperationKind::Move:
        return move;
    case FileOperationKind::Copy:
        return copy;
    case FileOperationKind::Delete:
        return remove;
    case FileOperationKind::Rename:
        break;
    }
    return rename;
}

} // namespace

FileOperation::FileOperation(QWidget* parent, FileOperationTexts texts)
    : m_parent(parent), m_texts(std::move(texts))
{
}

// Defined here, where QProgressDialog is a complete type, because the unique_ptr member needs that
// to delete it.
FileOperation::~FileOperation() = default;

FileOperationResult FileOperation::run(FileOperationKind kind, const QList<QByteArray>& sources,
                                       const QList<QByteArray>& destinations)
{
    // Stored before any early return so errorTitle and cannotText word this run's failures.
    m_kind = kind;
    // No sources: a default result, with no question asked and no job run.
    if (sources.isEmpty())
        return {};
    // A declined delete returns aborted without touching any file.
    if (kind == FileOperationKind::Delete && !confirmDelete(sources)) {
        FileOperationResult declined;
        declined.aborted = true;
        return declined;
    }
    const CursorGuard wait(Qt::WaitCursor);
    FileJob job(*this);
    const FileOperationResult result = job.run(kind, sources, destinations);
    // Drops any progress window the job left, so none outlives run.
    m_progress.reset();
    return result;
}

void FileOperation::started(FileOperationKind kind, qint64 totalBytes)
{
    m_totalBytes = totalBytes;
    const bool move = kind == FileOperationKind::Move;
    // The label and title say moving only for Move; every other kind gets the copying texts.
    m_progress =
        std::make_unique<QProgressDialog>(move ? m_texts.movingLabel : m_texts.copyingLabel,
                                          m_texts.cancel, 0, progressSteps, m_parent);
    m_progress->setObjectName(QStringLiteral("FileOperationProgress"));
    m_progress->setWindowTitle(move ? m_texts.movingTitle : m_texts.copyingTitle);
    m_progress->setWindowModality(Qt::ApplicationModal);
    // The window is shown here and nowhere else: its own timer would bring it up over a
    // question waiting for an answer.
    m_progress->setMinimumDuration(std::numeric_limits<int>::max());
    // With these off, reaching the maximum neither hides nor resets the window; it lives until
    // finished() or the end of run.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    // Starts the dialog's own clock, which it reads on every later value.
    m_progress->setValue(0);
    m_sinceStart.start();
    m_sinceEvents.start();
}

bool FileOperation::progressed(qint64 doneBytes)
{
    // With no dialog, before started() or after finished(), the job is always told to go on.
    if (!m_progress)
        return true;
    // For example, 3 MB done of 12 MB gives 3 * 1000 / 12 = 250; more done than the total clamps
    // to 1000, and a zero or negative total stays at 0.
    const int step =
        m_totalBytes > 0
            ? int(qMin<qint64>(progressSteps, doneBytes * progressSteps / m_totalBytes))
            : 0;
    if (step != m_progress->value())
        m_progress->setValue(step);
    if (!m_progress->isVisible() && m_sinceStart.elapsed() >= progressDelayMs)
        m_progress->show();
    // Events, a click on Cancel among them, are handled only here, at most once per eventsEveryMs.
    if (m_progress->isVisible() && m_sinceEvents.elapsed() >= eventsEveryMs) {
        m_sinceEvents.start();
        QCoreApplication::processEvents();
    }
    // False tells the job the user cancelled.
    return !m_progress->wasCanceled();
}

void FileOperation::finished()
{
    m_progress.reset();
}

int FileOperation::ask(QMessageBox& box)
{
    // Remembered so that only a window that was visible before the question comes back after it.
    const bool progressShown = m_progress && m_progress->isVisible();
    if (progressShown)
        m_progress->hide();
    // Pushed over the wait cursor for the question, and popped on return.
    const CursorGuard arrow(Qt::ArrowCursor);
    nameButtons(box);
    const int button = box.exec();
    if (progressShown && m_progress)
        m_progress->show();
    // The time spent on the question is not work: the window waits as long again.
    m_sinceStart.start();
    return button;
}

FileJobAnswer FileOperation::askReplace(const QByteArray& target)
{
    QMessageBox box(
        QMessageBox::Question, m_texts.confirmReplaceTitle,
        m_texts.confirmReplace.arg(displayName(lastSegment(target))),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setObjectName(QStringLiteral("ConfirmReplace"));
    // No is the default so that Enter never replaces a file.
    box.setDefaultButton(QMessageBox::No);
    return answerOf(ask(box));
}

FileJobAnswer FileOperation::askDeleteForGood(const QByteArray& path)
{
    QMessageBox box(QMessageBox::Warning, m_texts.confirmDeleteTitle,
                    m_texts.deleteForGood.arg(displayName(lastSegment(path))),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setObjectName(QStringLiteral("ConfirmDeleteForGood"));
    box.setDefaultButton(QMessageBox::No);
    return answerOf(ask(box));
}

bool FileOperation::failed(const FileJobError& error)
{
    QMessageBox box(QMessageBox::Critical, errorTitle(),
                    cannotText().arg(displayName(lastSegment(error.path)), reasonOf(error)),
                    QMessageBox::Ignore | QMessageBox::Cancel, m_parent);
    box.setObjectName(QStringLiteral("FileOperationError"));
    box.setDefaultButton(QMessageBox::Ignore);
    // Any button but Cancel lets the job go on; Ignore is the default.
    return ask(box) != QMessageBox::Cancel;
}

bool FileOperation::confirmDelete(const QList<QByteArray>& sources)
{
    QMessageBox box(QMessageBox::Question, m_texts.confirmDeleteTitle,
                    sources.size() == 1
                        ? m_texts.confirmDeleteOne.arg(displayName(lastSegment(sources.front())))
                        : m_texts.confirmDeleteMany.arg(sources.size()),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("ConfirmDelete"));
    box.setDefaultButton(QMessageBox::Yes);
    return ask(box) == QMessageBox::Yes;
}

FileJobAnswer FileOperation::answerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return FileJobAnswer::Yes;
    case QMessageBox::YesToAll:
        return FileJobAnswer::YesToAll;
    case QMessageBox::No:
        return FileJobAnswer::No;
    // Cancel, and any other button value, ends as Cancel.
    default:
        return FileJobAnswer::Cancel;
    }
}

QString FileOperation::reasonOf(const FileJobError& error) const
{
    switch (error.problem) {
    case FileJobProblem::System:
        // Only system errors use the errno text; a trash failure carries its own message.
        return sysErrorText(error.sysError);
    case FileJobProblem::Trash:
        return error.message;
    case FileJobProblem::DestinationsMismatch:
        return m_texts.destinationsMismatch;
    case FileJobProblem::InsideSource:
        return m_texts.insideSource;
    case FileJobProblem::SameFile:
        return m_texts.sameFile;
    case FileJobProblem::FileExists:
        return m_texts.fileExists;
    case FileJobProblem::FolderExists:
        return m_texts.folderExists;
    case FileJobProblem::UnsupportedKind:
        return m_texts.unsupportedKind;
    case FileJobProblem::ChangedMeanwhile:
        break;
    }
    return m_texts.changedMeanwhile;
}

void FileOperation::nameButtons(QMessageBox& box) const
{
    // One table serves every box, because buttons a box lacks are skipped below.
    const std::pair<QMessageBox::StandardButton, const QString*> names[] = {
        {QMessageBox::Yes, &m_texts.yes},
        {QMessageBox::YesToAll, &m_texts.yesToAll},
        {QMessageBox::No, &m_texts.no},
        {QMessageBox::Cancel, &m_texts.cancel},
        {QMessageBox::Ignore, &m_texts.skip}};
    for (const auto& [which, text] : names) {
        if (QAbstractButton* button = box.button(which))
            button->setText(*text);
    }
}

QString FileOperation::errorTitle() const
{
    return ofKind(m_kind, m_texts.errorMoveTitle, m_texts.errorCopyTitle, m_texts.errorDeleteTitle,
                  m_texts.errorRenameTitle);
}

QString FileOperation::cannotText() const
{
    return ofKind(m_kind, m_texts.cannotMove, m_texts.cannotCopy, m_texts.cannotDelete,
                  m_texts.cannotRename);
}

} // namespace platform
