#pragma once

#include "platform/FileJob.h"
#include "platform/ui/FileOperationTexts.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QMessageBox;
class QProgressDialog;

namespace platform {

// The windows of a file job: copy and move ask before replacing a file (Yes, Yes to all, No,
// Cancel), show a progress window when the work takes long, and report each failure with the
// system's message, offering to skip it or cancel the rest; delete asks for confirmation and
// moves the entries to the trash, and where a volume has no trash it says so and asks before
// deleting for good; rename never replaces an existing entry. While a question or a failure is
// shown the progress window is hidden, so the question is never under it. Paths are the file
// system's bytes. Message boxes are modal to `parent` and worded from `texts`.
class FileOperation : private FileJobDelegate
{
public:
    explicit FileOperation(QWidget* parent, FileOperationTexts texts = {});
    ~FileOperation() override;

    // With as many destinations as sources, each destination is the full target path of its
    // source; with one destination and several sources it is the folder they go into.
    // Destinations are ignored for delete.
    FileOperationResult run(FileOperationKind kind, const QList<QByteArray>& sources,
                            const QList<QByteArray>& destinations);

private:
    void started(FileOperationKind kind, qint64 totalBytes) override;
    bool progressed(qint64 doneBytes) override;
    void finished() override;
    FileJobAnswer askReplace(const QByteArray& target) override;
    FileJobAnswer askDeleteForGood(const QByteArray& path) override;
    bool failed(const FileJobError& error) override;

    bool confirmDelete(const QList<QByteArray>& sources);
    // Shows `box` with the progress window out of its way; returns the button pressed.
    int ask(QMessageBox& box);
    // The answer a question box's button gives.
    static FileJobAnswer answerOf(int button);
    QString reasonOf(const FileJobError& error) const;
    // Names the standard buttons of `box` from the texts.
    void nameButtons(QMessageBox& box) const;
    QString errorTitle() const;
    QString cannotText() const;

    QPointer<QWidget> m_parent;
    FileOperationTexts m_texts;
    FileOperationKind m_kind = FileOperationKind::Copy;
    std::unique_ptr<QProgressDialog> m_progress;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceEvents;
    qint64 m_totalBytes = 0;
};

} // namespace platform
