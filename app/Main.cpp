#include "app/Main.h"

#include "app/AfterFirstPaint.h"
#include "app/DateColumnWidth.h"
#include "app/Dialog1.h"
#include "app/EntryOrderCommands.h"
#include "app/ExportCommands.h"
#include "app/FileListFollow.h"
#include "app/FirstNumberHint.h"
#include "app/FolderFilesPane.h"
#include "app/FolderStatus.h"
#include "app/GridLineDelegate.h"
#include "app/ListedFolderWatcher.h"
#include "app/MessageBoxes.h"
#include "app/Pictures.h"
#include "app/QtTranslations.h"
#include "app/RecoveryOffer.h"
#include "app/RenameRunCommands.h"
#include "app/SpinEdit.h"
#include "app/TrackListCommands.h"
#include "app/TrackListLoader.h"
#include "app/TrackListModel.h"
#include "app/TrackTagCommands.h"
#include "app/UnseenWidgetGuard.h"
#include "core/NameEscape.h"
#include "core/RowHintTexts.h"
#include "core/TagWriteTexts.h"
#include "core/Text.h"
#include "core/TrackOptionTexts.h"
#include "core/UndoTexts.h"
#include "core/WhereTexts.h"
#include "core/rename/EntryOrderRun.h"
#include "core/rename/RenameRecovery.h"
#include "explorer/ListingTexts.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFilelistView28.h"
#include "platform/DirEnum.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <exception>
#include <utility>

namespace {

// A rename run or an entry-order run was cut off in `folder`: it is settled before the folder is
// listed.
bool hasRunToSettle(const QByteArray& folder)
{
    return renaming::RenameRecovery::hasJournal(folder) ||
           renaming::EntryOrderRun::hasJournal(folder);
}

// The program's own settings beside ORVENFR.cfg, whose three lines stay as they are.
constexpr char DropOldNumbersKey[] = "TrackList/DropOldNumbers";
constexpr char WriteTrackTagsKey[] = "TrackList/WriteTrackTags";

QSettings programSettings()
{
    return QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR"));
}

QString notAFolderText(const QString& path)
{
    return text::entry(text::WindowMessageTexts, 0).arg(path);
}

// The file list and the folder picker hold paths as text, which cannot name such a folder.
QString notUtf8FolderText(const QString& path)
{
    return text::entry(text::WindowMessageTexts, 1).arg(path);
}

} // namespace

TForm1::TForm1(const SettingsFile& settings, QWidget* parent)
    : QMainWindow(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf16(wheretexts::ProgramName));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPixelSize(13);
    setFont(windowFont);
    resize(640, 480);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    createMenus();
    createToolBar();
    createCentralControls();
    applyLayoutTexts();

    try {
        FormCreate();
    } catch (const std::exception& error) {
        // The window opens with what was done so far, as after any failed handler.
        messageboxes::showError(nullptr, QString::fromUtf8(error.what()));
    }
    // What the first frame does not show waits until it has painted, and after what the
    // program starts then (the start folder's listing).
    new AfterFirstPaint(this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { m_export->buildDialogs(); }, Qt::QueuedConnection);
    });
}

void TForm1::FormCreate()
{
    m_english1->setChecked(true);
    text::setLanguageIndex(text::English);
    LoadSettings();
    m_model->addColumns();
    for (int column = 0; column < TrackListModel::ColumnCount; ++column)
        m_listView1->setColumnWidth(column, TrackListModel::ColumnWidths[column]);
    // Some locales write dates wider than the layout's column: it grows so no date is cut.
    const int dateColumn = TrackListModel::DateColumn;
    m_listView1->setColumnWidth(
        dateColumn,
        dateColumnWidth(*m_listView1,
                        ListingTexts::modifiedPattern(m_vxFilelistView281->datePatternText(),
                                                      m_vxFilelistView281->timePatternText()),
                        TrackListModel::ColumnWidths[dateColumn]));
    ApplyLanguage();
    m_commands->setSortMarker(0);
}

void TForm1::LoadSettings()
{
    m_oldNumberBox->setChecked(programSettings().value(QLatin1String(DropOldNumbersKey)).toBool());
    m_trackTagsBox->setChecked(programSettings().value(QLatin1String(WriteTrackTagsKey)).toBool());
    m_folderFiles1->setChecked(m_folderPane->restore());
    m_tags->restore();
    m_entryOrder->restore();
    const text::LanguageIndex language = m_settings.load();
    (language == text::English ? m_english1 : m_french1)->setChecked(true);
    text::setLanguageIndex(language);
}

void TForm1::SaveSettings()
{
    m_settings.save(text::languageIndex());
}

void TForm1::ApplyLanguage()
{
    for (int entry = 0; entry < 7; ++entry)
        m_hintButtons[entry]->setToolTip(text::entry(text::HintTexts, entry));

    m_file1->setTitle(text::entry(text::FileMenuTexts, 0));
    m_print1->setText(text::entry(text::FileMenuTexts, 1));
    m_export1->setText(text::entry(text::FileMenuTexts, 2));
    m_exportPdf1->setText(text::entry(text::PdfExportTexts, 0));
    m_export->applyLanguage();
    m_exit1->setText(text::entry(text::FileMenuTexts, 3));
    m_actions1->setTitle(text::entry(text::ActionsTexts, 0));
    m_createDir1->setText(text::entry(text::ActionsTexts, 1));
    m_undoRename1->setText(undotexts::entry(undotexts::MenuItem));
    m_leaveOut1->setText(text::entry(text::RowHintTexts, text::rowhint::LeaveOut));
    m_view1->setTitle(text::entry(text::ViewTexts, 0));
    m_folderFiles1->setText(text::entry(text::ViewTexts, 1));
    m_tags->applyLanguage();
    m_language1->setTitle(text::entry(text::LanguageTexts, 0));
    m_english1->setText(text::entry(text::LanguageTexts, 1));
    m_french1->setText(text::entry(text::LanguageTexts, 2));
    m_help1->setTitle(text::entry(text::HelpTexts, 0));
    m_about1->setText(text::entry(text::HelpTexts, 1));

    const TLanguage listLanguage = text::languageIndex() == text::French ? lnFrench : lnEnglish;
    m_vxFilelistView281->setLanguage(listLanguage);
    m_folderPane->setLanguage(listLanguage);
    m_commands->applyColumnCaptions();

    m_groupBox1->setTitle(text::entry(text::OperationTexts, 0));
    m_label1->setText(text::entry(text::OperationTexts, 1));
    m_label2->setText(text::entry(text::OperationTexts, 2));
    m_label1->adjustSize();
    m_label2->adjustSize();
    m_oldNumberBox->setText(text::entry(text::OldNumberTexts, 0));
    m_oldNumberBox->adjustSize();
    m_trackTagsBox->setText(tagwritetexts::entry(tagwritetexts::Option));
    m_trackTagsBox->adjustSize();
    m_firstNumber->applyLanguage();
    m_entryOrder->applyLanguage();
    m_status->applyLanguage();
    // Without the catalogue Qt's dialogs stay English; the program works on.
    qttranslations::apply(text::languageIndex());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::FormClose()
{
    if (!m_folderPane->saveSplit())
        messageboxes::showError(
            this, text::entry(text::OldNumberTexts, 1)
                      .arg(QDir::toNativeSeparators(FolderFilesPane::settingsFileName())));
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        // Reported, and the window closes anyway: a folder that stays read-only must not keep
        // the program from ending.
        messageboxes::showError(this, QString::fromUtf8(error.what()));
    }
}

void TForm1::VxDirTreeCombo281PathChange(QObject* sender, const QString& path)
{
    // The rows come from the file list view, which the combo has already pointed at the path.
    Q_UNUSED(sender)
    Q_UNUSED(path)
    m_folderPane->showFolder(m_vxFilelistView281->Directory());
    // The picker shows its folder again after a change anywhere in its tree; nobody picked
    // anything, and the listed folder's own changes come through the folder watcher.
    if (m_vxDirTreeCombo281->refreshingAfterChange() || std::exchange(m_startFolderListed, false))
        return;
    const QString directory = m_vxFilelistView281->Directory();
    if (vxfilelist::isDrivesText(directory)) {
        m_loader->cancel();
        m_status->setListing(false);
        m_status->setFolder(QString());
        m_entryOrder->setFolder(QByteArray());
        m_runs->rebuildFromFileList();
        m_commands->UpdatePreview();
        return;
    }
    listFolder(directory);
}

void TForm1::listFolder(const QString& directory)
{
    // A run that was cut off in this folder is settled before its files are listed.
    const QByteArray folder = platform::encodePath(directory);
    m_entryOrder->setFolder(folder);
    if (hasRunToSettle(folder)) {
        m_loader->cancel();
        m_folderWatcher->hold();
        const auto release = qScopeGuard([this] { m_folderWatcher->release(); });
        recoveryoffer::offerRecovery(this, folder);
    }
    m_status->setFolder(directory);
    m_loader->start();
    m_runs->updateUndoAction();
}

void TForm1::listingEnded(int readError)
{
    Q_UNUSED(readError)
    m_folderPane->takeListing(m_folderWatcher->listing());
    m_status->setListing(false);
    m_status->setReadError(m_vxFilelistView281->readErrorText());
}

bool TForm1::listingComplete()
{
    if (!m_loader->isListing())
        return true;
    messageboxes::showWarning(
        this, wheretexts::stillListingText(m_loader->rowsSoFar(), text::languageIndex()));
    return false;
}

void TForm1::openStartFolder(const QByteArray& path)
{
    if (!QByteArrayView(path).isValidUtf8()) {
        messageboxes::showWarning(this, notUtf8FolderText(nameescape::escaped(path)));
        return;
    }
    const QString text = QString::fromUtf8(path);
    const QFileInfo folder(text);
    if (!folder.isDir()) {
        messageboxes::showWarning(this, notAFolderText(text));
        return;
    }
    // As after a pick in the tree: the reader first, then the combo. The listing starts before
    // the picker opens the folder, which reads its subfolders: a long read in a large folder. A
    // run to settle there is asked about once the picker shows the folder, as after a pick.
    m_vxFilelistView281->setDirectory(folder.absoluteFilePath());
    const QString directory = m_vxFilelistView281->Directory();
    if (!hasRunToSettle(platform::encodePath(directory))) {
        listFolder(directory);
        m_startFolderListed = true;
    }
    m_vxDirTreeCombo281->OpenPath(folder.absoluteFilePath());
    m_startFolderListed = false;
}

void TForm1::followListedFolder()
{
    if (m_commands->folder().isEmpty())
        return;
    // A list that reads the folder itself lets events through; a change seen meanwhile comes
    // after.
    m_folderWatcher->hold();
    const auto release = qScopeGuard([this] { m_folderWatcher->release(); });
    const FolderListing& listing = m_folderWatcher->listing();
    const FolderListing::Change& change = m_folderWatcher->lastChange();
    // The Size and Date headers sort the file list's rows: they must be the folder's rows now.
    filelistfollow::follow(m_vxFilelistView281, change, listing);
    m_folderPane->follow(change, listing);
    m_commands->followChange(change, listing);
}

void TForm1::followFolderPane(const QString& directory)
{
    if (directory == m_vxFilelistView281->Directory())
        return;
    if (vxfilelist::isDrivesText(directory)) {
        m_vxFilelistView281->setDirectory(directory);
        m_vxDirTreeCombo281->setSelectedPath(directory);
        VxDirTreeCombo281PathChange(m_vxDirTreeCombo281, directory);
        return;
    }
    // As after a pick in the tree: the reader first, then the combo, whose event rebuilds the list.
    m_vxFilelistView281->setDirectory(directory);
    m_vxDirTreeCombo281->OpenPath(directory);
}

void TForm1::SpinEdit1Change()
{
    m_commands->UpdatePreview();
}

void TForm1::SpinEdit2Change()
{
    m_commands->UpdatePreview();
}

void TForm1::setProgressDialog(TOKBottomDlg1* dialog)
{
    m_runs->setProgressDialog(dialog);
}

void TForm1::SpeedButton1Click()
{
    if (listingComplete() && m_runs->renameTracks() && m_entryOrder->isWanted())
        m_entryOrder->writeOrder();
}

void TForm1::UndoRename1Click()
{
    if (listingComplete())
        m_runs->undoLastRun();
}

void TForm1::SpeedButton2Click()
{
    m_commands->moveToBottom();
}

void TForm1::SpeedButton3Click()
{
    m_commands->moveToTop();
}

void TForm1::SpeedButton4Click()
{
    m_commands->moveDown();
}

void TForm1::SpeedButton5Click()
{
    m_commands->moveUp();
}

void TForm1::SpeedButton6Click()
{
    close();
}

void TForm1::ListView1ColumnClick(int column)
{
    // A sort now would leave the rows still to come unsorted.
    if (listingComplete())
        m_commands->ListView1ColumnClick(column);
}

void TForm1::Print1Click()
{
    if (listingComplete())
        m_export->print();
}

void TForm1::Export1Click()
{
    if (listingComplete())
        m_export->exportText();
}

void TForm1::ExportPlaylist(const QString& fileName)
{
    m_export->exportPlaylist(fileName);
}

void TForm1::OldNumberBoxClick(bool checked)
{
    m_commands->setOldNumber(checked ? trackrules::OldNumber::Drop : trackrules::OldNumber::Keep);
    QSettings settings = programSettings();
    // Loading the settings sets the box too: nothing to write then.
    if (settings.value(QLatin1String(DropOldNumbersKey)).toBool() == checked)
        return;
    settings.setValue(QLatin1String(DropOldNumbersKey), checked);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        messageboxes::showError(this, text::entry(text::OldNumberTexts, 1)
                                          .arg(QDir::toNativeSeparators(settings.fileName())));
}

void TForm1::TrackTagsBoxClick(bool checked)
{
    QSettings settings = programSettings();
    if (settings.value(QLatin1String(WriteTrackTagsKey)).toBool() == checked)
        return;
    settings.setValue(QLatin1String(WriteTrackTagsKey), checked);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        messageboxes::showError(this, text::entry(text::OldNumberTexts, 1)
                                          .arg(QDir::toNativeSeparators(settings.fileName())));
}

void TForm1::ExportTrackList(const QString& fileName)
{
    m_export->exportTrackList(fileName);
}

void TForm1::ExportPdf1Click()
{
    if (listingComplete())
        m_export->exportPdf();
}

void TForm1::ExportTrackListPdf(const QString& fileName)
{
    m_export->exportTrackListPdf(fileName);
}

void TForm1::FolderFiles1Click(bool checked)
{
    if (!m_folderPane->setShown(checked))
        messageboxes::showError(
            this, text::entry(text::OldNumberTexts, 1)
                      .arg(QDir::toNativeSeparators(FolderFilesPane::settingsFileName())));
}

void TForm1::English1Click()
{
    m_english1->setChecked(true);
    text::setLanguageIndex(text::English);
    ApplyLanguage();
}

void TForm1::French1Click()
{
    m_french1->setChecked(true);
    text::setLanguageIndex(text::French);
    ApplyLanguage();
}

void TForm1::about1Click()
{
    if (m_aboutDialog)
        m_aboutDialog->exec();
}
