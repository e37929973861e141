/*
 * Carries out the File menu's print, text or playlist export and PDF export over the track list's
 * rows. The two save dialogs are built lazily, once, and their filters and suffixes follow the
 * language. Each command first checks for rows, then asks for a file or printer. It then turns the
 * model's rows into lines of number and title and hands them to the print, export or playlist
 * writer, reporting a failure in the error box. A print without a printer can switch to the PDF
 * export.
 */
#include "app/ExportCommands.h"

#include "app/EmptyListWarning.h"
#include "app/MessageBoxes.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "app/TrackPrint.h"
#include "core/RowHintTexts.h"
#include "core/Text.h"
#include "core/TrackOptionTexts.h"
#include "explorer/VxFilelistView28.h"
#include "platform/DirEnum.h"
#include "platform/ui/WaitCursor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QTime>

namespace {

// A save dialog that asks before replacing a file (a silent overwrite would lose the user's
// file) and is Qt's own, which speaks the interface language where a desktop's ignores it.
QFileDialog* saveDialog(QWidget* parent, const char* objectName, const QString& suffix)
{
    // Parented to the window, which owns and deletes the dialog.
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(suffix);
    // Cleared explicitly so a replacement is always confirmed.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

QString playlistFilter()
{
    return text::entry(text::PlaylistTexts, text::playlist::FileType);
}

QString addressesFilter()
{
    return text::entry(text::PlaylistTexts, text::playlist::AddressesFileType);
}

bool isPlaylistFilter(const QString& filter)
{
    // Both playlist forms count, so choosing either switches the suffix to m3u8.
    return filter == playlistFilter() || filter == addressesFilter();
}

// The error box of a print without a printer, with the way out that needs none: true when the
// user chose the PDF export.
bool askPdfInstead(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ORVEN File Vivider"), message,
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("NoPrinterBox"));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* pdf = box.addButton(
        text::entry(text::RowHintTexts, text::rowhint::ExportPdfButton), QMessageBox::ActionRole);
    box.setDefaultButton(ok);
    // Escape and closing the box count as OK, so only the PDF button returns true.
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == pdf;
}

} // namespace

ExportCommands::ExportCommands(TrackListModel* model, TrackListCommands* commands,
                               const TVxFilelistView28* fileList, QTextEdit* printText,
                               QWidget* window)
    : QObject(window), m_model(model), m_commands(commands), m_fileList(fileList),
      m_printText(printText), m_window(window)
{
}

void ExportCommands::buildDialogs()
{
    // Both dialogs are made together, so m_saveDialog2 alone tells whether they exist.
    if (m_saveDialog2)
        return;
    m_saveDialog2 = saveDialog(m_window, "SaveDialog2", QStringLiteral("txt"));
    m_saveDialog3 = saveDialog(m_window, "SaveDialog3", QStringLiteral("pdf"));
    // The default suffix follows the chosen type: picking the playlist filter gives "m3u8", and
    // "DB text" gives "txt" again.
    connect(m_saveDialog2, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        m_saveDialog2->setDefaultSuffix(isPlaylistFilter(filter) ? QStringLiteral("m3u8")
                                                                 : QStringLiteral("txt"));
    });
    // applyLanguage returns early while the dialogs are missing, so it runs only after both exist.
    applyLanguage();
    // Their buttons then read as after a change of language, whenever they are made.
    for (QFileDialog* dialog : {m_saveDialog2, m_saveDialog3}) {
        QEvent languageChange(QEvent::LanguageChange);
        // sendEvent delivers the language change synchronously, before the dialogs can be shown.
        QCoreApplication::sendEvent(dialog, &languageChange);
    }
}

void ExportCommands::applyLanguage()
{
    if (!m_saveDialog2)
        return;
    m_saveDialog2->setNameFilters(
        {QStringLiteral("DB text (*.txt)"), playlistFilter(), addressesFilter()});
    // Resetting the filters also resets the suffix to the first filter's, txt.
    m_saveDialog2->setDefaultSuffix(QStringLiteral("txt"));
    m_saveDialog3->setNameFilter(text::entry(text::PdfExportTexts, 1));
}

void ExportCommands::print()
{
    // hasRows has already warned about an empty list.
    if (!hasRows())
        return;
    const QStringList lines = trackprint::PrintLines(trackLines());
    // The lines also fill the print text box, whether or not a printer is found.
    m_printText->setPlainText(lines.join(u'\n'));
    QString error;
    const std::unique_ptr<QPrinter> printer = trackprint::defaultPrinter(&error);
    // Without a default printer, the reason defaultPrinter gave is shown with the PDF offer.
    if (!printer) {
        if (askPdfInstead(m_window, error))
            exportPdf();
        return;
    }
    // The wait cursor covers only the print job, not the error box above.
    WaitCursor wait;
    const trackprint::PrintResult result = trackprint::PrintTrackList(
        *printer, lines, trackprint::PrintJobTitle(QTime::currentTime()));
    if (!result.ok)
        messageboxes::showError(m_window, result.errorMessage);
}

void ExportCommands::exportText()
{
    buildDialogs();
    const QString fileName = pickFile(m_saveDialog2);
    if (fileName.isEmpty())
        return;
    // The filter is read after the dialog closes; anything not a playlist filter writes the track
    // list.
    const QString filter = m_saveDialog2->selectedNameFilter();
    if (filter == playlistFilter())
        exportPlaylist(fileName, playlistexport::Form::Names);
    else if (filter == addressesFilter())
        exportPlaylist(fileName, playlistexport::Form::Addresses);
    else
        exportTrackList(fileName);
}

void ExportCommands::exportTrackList(const QString& fileName)
{
    const trackexport::ExportResult result = trackexport::ExportTrackList(fileName, trackLines());
    if (!result.ok)
        messageboxes::showError(m_window, result.errorMessage);
}

void ExportCommands::exportPlaylist(const QString& fileName, playlistexport::Form form)
{
    const playlistexport::PlaylistResult result =
        m_commands->writePlaylist(platform::encodePath(fileName), form);
    if (!result.ok)
        messageboxes::showError(m_window, result.errorMessage);
}

void ExportCommands::exportPdf()
{
    buildDialogs();
    if (const QString fileName = pickFile(m_saveDialog3); !fileName.isEmpty())
        exportTrackListPdf(fileName);
}

void ExportCommands::exportTrackListPdf(const QString& fileName)
{
    WaitCursor wait;
    // The PDF gets the same lines and job title that print would send.
    const trackprint::PrintResult result =
        trackprint::ExportPdf(fileName, trackprint::PrintLines(trackLines()),
                              trackprint::PrintJobTitle(QTime::currentTime()));
    if (!result.ok)
        messageboxes::showError(m_window, result.errorMessage);
}

bool ExportCommands::hasRows() const
{
    // The warning is shown only when the list is empty.
    if (!m_model->rows().isEmpty())
        return true;
    messageboxes::warnEmptyList(m_window, *m_fileList);
    return false;
}

QString ExportCommands::pickFile(QFileDialog* dialog) const
{
    if (!hasRows())
        return QString();
    // The list's own folder, where the music is, whatever the program's working folder.
    if (!m_fileList->isDrivesLayout())
        dialog->setDirectory(m_fileList->Directory());
    // Accepted with no file selected counts as cancelled.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

QList<TrackLine> ExportCommands::trackLines() const
{
    QList<TrackLine> lines;
    for (const TrackRow& row : m_model->rows())
        lines.append({row.caption(), row.title()});
    return lines;
}
