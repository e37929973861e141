/*
 * Carries out the file list's commands on its rows. It asks the list (TVxFilelistView28) for rows,
 * selection and directory, and calls the platform layer for file operations, shell launching and
 * volumes. Cut and copy record their paths in one process-wide PendingFiles and on the system
 * clipboard. Paste prefers the clipboard's files, falls back to the pending ones, and then empties
 * the pending files. Paste and drops go through transferHere, which runs the copy or move and
 * rereads the list; delete and new folder also reread afterwards. Paths travel as the file
 * system's bytes, built from the list's directory plus each row's name bytes.
 */
#include "explorer/VxFileListOperations.h"

#include "explorer/VxConsts.h"
#include "explorer/VxDesktopShortcut.h"
#include "explorer/VxFileClipboardData.h"
#include "explorer/VxFileDrops.h"
#include "explorer/VxFileOpRules.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxPathUtils.h"
#include "explorer/VxSendToDialog.h"
#include "explorer/VxSendToEntries.h"
#include "explorer/VxShellUtils.h"
#include "platform/DirEnum.h"
#include "platform/PathSegment.h"
#include "platform/Volumes.h"
#include "platform/ui/FileOperation.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/WaitCursor.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>

namespace {

// Show mode passed to ShellExecuteWithReport when a file is opened or viewed.
constexpr int ShowNormal = 5;
// Upper limit on bytes read when a file's contents go to the clipboard as text (16 MiB); a longer
// file is cut at this point.
constexpr qint64 MaxClipboardTextBytes = 16 * 1024 * 1024;

// The files of the last cut or copy, shared by every file list as the clipboard is: a cut in
// one list and a paste in another moves them, once.
struct PendingFiles
{
    QList<QByteArray> paths;
    vxclipboard::Transfer transfer = vxclipboard::Transfer::Copy;
};

// Function-local static, created on first use and shared by every instance.
PendingFiles& pending()
{
    static PendingFiles files;
    return files;
}

QString folderOf(const QString& path)
{
    return EnsureTrailingBackslash(QFileInfo(path).absolutePath());
}

bool isRemovable(const QString& path)
{
    return platform::volumeOf(path).type == platform::DriveType::Removable;
}

// Each target is the folder's encoded path plus the source's last segment, so targets line up
// one-for-one with sources.
QList<QByteArray> targetsIn(const QString& folder, const QList<QByteArray>& sources)
{
    const QByteArray base = platform::encodePath(EnsureTrailingBackslash(folder));
    QList<QByteArray> targets;
    for (const QByteArray& source : sources)
        targets.append(base + platform::lastSegment(source));
    return targets;
}

} // namespace

// Parented to the list, so it is destroyed with it.
VxFileListOperations::VxFileListOperations(TVxFilelistView28* list) : QObject(list), m_list(list)
{
    new VxFileDrops(list, this);
}

bool VxFileListOperations::inFolderView() const
{
    // False in the drives layout and when the shown directory is not an existing folder; paste,
    // delete, new folder, send-to and drops then do nothing.
    return !m_list->isDrivesLayout() && QFileInfo(m_list->Directory()).isDir();
}

QList<QByteArray> VxFileListOperations::takeSelectedPaths()
{
    QList<QByteArray> paths;
    const QVector<ListingRow>& rows = m_list->rows();
    const QByteArray folder = platform::encodePath(m_list->Directory());
    for (const int row : m_list->selectedRows()) {
        const ListingRow& entry = rows[row];
        // A parent row, matched by kind or by its caption, is deselected and left out, so no
        // command acts on the parent folder.
        if (entry.kind == ListingRow::Kind::Parent ||
            entry.caption() == m_list->ParentDirCaption()) {
            m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                             QItemSelectionModel::Deselect |
                                                 QItemSelectionModel::Rows);
            continue;
        }
        // The name's own bytes, so a name that is not valid UTF-8 is found again.
        paths.append(entry.kind == ListingRow::Kind::Drive
                         ? platform::encodePath(entry.subItem(ListingRow::PathItem))
                         : folder + entry.nameBytes);
    }
    return paths;
}

QString VxFileListOperations::selectedPath() const
{
    // A negative row means nothing is selected; the result is then empty, and the callers stop.
    const int row = m_list->selectedRow();
    return row < 0 ? QString() : m_list->rows()[row].subItem(ListingRow::PathItem);
}

void VxFileListOperations::showMessage(bool error, const QString& text) const
{
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Warning, QString(), text,
                    QMessageBox::Ok, m_list);
    box.setObjectName(QStringLiteral("FileListMessage"));
    box.exec();
}

void VxFileListOperations::Open()
{
    const int selected = m_list->selectedRow();
    if (selected < 0)
        return;
    const WaitCursor wait;
    const ListingRow& row = m_list->rows()[selected];
    // Opening the parent row navigates up instead of launching anything.
    if (row.kind == ListingRow::Kind::Parent || row.caption() == m_list->ParentDirCaption()) {
        m_list->GoToParentFolder();
        return;
    }
    const QString path = row.subItem(ListingRow::PathItem);
    switch (row.kind) {
    case ListingRow::Kind::Drive:
        // A removable drive that is not ready stops here; otherwise a drive is entered like a
        // folder.
        if (isRemovable(path) && !CheckDriveReady(path, true))
            return;
        [[fallthrough]];
    case ListingRow::Kind::Folder: {
        const QString target = EnsureTrailingBackslash(path);
        m_list->setDirectory(target);
        m_list->ShowInDirTreeCombo(target, false);
        return;
    }
    case ListingRow::Kind::File:
        // The file name is launched with its own folder as the working folder.
        ShellExecuteWithReport(QStringLiteral("Open"), QFileInfo(path).fileName(), QString(),
                               folderOf(path), ShowNormal);
        return;
    case ListingRow::Kind::Parent:
        return;
    }
}

void VxFileListOperations::View()
{
    const QString path = selectedPath();
    // Only extensions accepted by isViewExtension are viewed; anything else is ignored.
    if (path.isEmpty() || !vxfileops::isViewExtension(path))
        return;
    // The desktop's default application for the type stands in for a fixed viewer program.
    ShellExecuteWithReport(QStringLiteral("Open"), QFileInfo(path).fileName(), QString(),
                           folderOf(path), ShowNormal);
}

void VxFileListOperations::Find()
{
    // Searches the shown directory, with show mode 1 instead of ShowNormal.
    ShellExecuteWithReport(QStringLiteral("Find"), m_list->Directory(), QString(), QString(), 1);
}

void VxFileListOperations::Cut()
{
    putOnClipboard(true);
}

void VxFileListOperations::Copy()
{
    putOnClipboard(false);
}

void VxFileListOperations::putOnClipboard(bool move)
{
    PendingFiles& files = pending();
    // The pending files are replaced even when nothing usable is selected, but the clipboard is
    // then left as it was.
    files.paths = takeSelectedPaths();
    files.transfer = move ? vxclipboard::Transfer::Move : vxclipboard::Transfer::Copy;
    if (!files.paths.isEmpty())
        QGuiApplication::clipboard()->setMimeData(
            vxclipboard::fileListData(files.paths, files.transfer));
}

const QList<QByteArray>& VxFileListOperations::pendingFiles() const
{
    return pending().paths;
}

bool VxFileListOperations::canPaste() const
{
    // Pending files alone are enough, so this can be true while the clipboard holds no files.
    return !pending().paths.isEmpty() ||
           !vxclipboard::localFiles(QGuiApplication::clipboard()->mimeData()).isEmpty();
}

void VxFileListOperations::Paste()
{
    const WaitCursor wait;
    if (!inFolderView())
        return;
    // What is on the clipboard now, whoever put it there and however it marks a cut; the
    // pending files where the clipboard names none.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard's own files and its cut-or-copy mark are read first.
    PendingFiles files{vxclipboard::localFiles(clipboard->mimeData()),
                       vxclipboard::transferOf(clipboard->mimeData())};
    if (files.paths.isEmpty())
        files = pending();
    if (files.paths.isEmpty()) {
        showMessage(false, VxText(m_list->Language(), VxKey::NoFileSelected));
        return;
    }
    // A cut is pasted once: the clipboard would name files that are gone.
    if (transferHere(files.paths, files.transfer) && files.transfer == vxclipboard::Transfer::Move)
        clipboard->clear();
    // Pending files are dropped whatever the outcome, so a later paste relies on the clipboard
    // only.
    pending() = PendingFiles();
}

bool VxFileListOperations::transferHere(const QList<QByteArray>& paths,
                                        vxclipboard::Transfer transfer)
{
    const QString folder = m_list->Directory();
    // A move removes each source only once its copy is whole and synced.
    const bool done = RunShellFileOperation(int(transfer == vxclipboard::Transfer::Move
                                                    ? platform::FileOperationKind::Move
                                                    : platform::FileOperationKind::Copy),
                                            paths, targetsIn(folder, paths));
    // The list is reread and the tree refreshed even when the operation did not complete.
    m_list->UpdateFileList();
    m_list->ShowInDirTreeCombo(folder, true);
    return done;
}

void VxFileListOperations::Delete()
{
    const WaitCursor wait;
    if (!inFolderView())
        return;
    // A delete empties the pending files first.
    pending() = PendingFiles();
    const QList<QByteArray> sources = takeSelectedPaths();
    if (sources.isEmpty())
        return;
    // The outcome is not checked; the list is reread either way.
    RunShellFileOperation(int(platform::FileOperationKind::Delete), sources, {});
    m_list->UpdateFileList();
    m_list->ShowInDirTreeCombo(m_list->Directory(), true);
}

void VxFileListOperations::NewFolder()
{
    if (!inFolderView())
        return;
    const QString path = vxfileops::nextNewFolderPath(
        m_list->Directory(), VxText(m_list->Language(), VxKey::NewFolderName));
    // Failure reports the path in a message built from the localized prefix and word.
    if (!QDir().mkdir(path)) {
        showMessage(true, VxText(m_list->Language(), VxKey::CannotPrefix) +
                              QStringLiteral("mkdir") +
                              VxText(m_list->Language(), VxKey::FileWord) + path);
        return;
    }
    // After the reread, the row whose path matches the new folder is selected alone and its rename
    // starts. If no row matches, no rename starts, but the folder is still handed to
    // EnterFolderAfterRename.
    m_list->UpdateFileList();
    m_list->clearSelection();
    const QVector<ListingRow>& rows = m_list->rows();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].subItem(ListingRow::PathItem) == path) {
            m_list->selectOnly(row);
            m_list->StartRename();
            break;
        }
    }
    // The list goes into the new folder, but only once its name is settled.
    m_list->EnterFolderAfterRename(path);
}

void VxFileListOperations::Properties()
{
    const QString path = selectedPath();
    if (!path.isEmpty())
        ShowShellProperties(path);
}

void VxFileListOperations::copyInto(const QString& folder, const QList<QByteArray>& paths)
{
    // An empty selection starts no operation.
    if (!paths.isEmpty())
        RunShellFileOperation(int(platform::FileOperationKind::Copy), paths,
                              targetsIn(folder, paths));
}

void VxFileListOperations::SendToFolder(const QString& folder)
{
    if (!inFolderView() || folder.isEmpty())
        return;
    const WaitCursor wait;
    copyInto(folder, takeSelectedPaths());
}

void VxFileListOperations::SendToRemovableDrive(const QString& path)
{
    {
        const WaitCursor wait;
        const QString mountPoint = platform::volumeOf(path).mountPoint;
        // When the path has no known mount point, the path itself is checked.
        if (!CheckDriveReady(mountPoint.isEmpty() ? path : mountPoint, true))
            return;
    }
    SendToFolder(path);
}

void VxFileListOperations::SendThroughShortcut(const QString& shortcutFile)
{
    const QString file = selectedPath();
    if (file.isEmpty())
        return;
    const VxSendToTarget target = vxsendto::resolve(shortcutFile, file);
    switch (target.kind) {
    case VxSendToTarget::Kind::Folder:
        // Folders on removable drives go through the readiness check first.
        if (isRemovable(target.folder))
            SendToRemovableDrive(target.folder);
        else
            SendToFolder(target.folder);
        return;
    case VxSendToTarget::Kind::Program:
        // Only the selected row goes to a program, however many rows are selected.
        if (!platform::startProgram(target.program, target.arguments,
                                    target.workingDirectory.isEmpty() ? folderOf(file)
                                                                      : target.workingDirectory))
            showMessage(true, VxText(m_list->Language(), VxKey::CannotPrefix) +
                                  QStringLiteral("Open") +
                                  VxText(m_list->Language(), VxKey::FileWord) + target.program);
        return;
    case VxSendToTarget::Kind::None:
        showMessage(true, VxText(m_list->Language(), VxKey::CannotPrefix) + QStringLiteral("Open") +
                              VxText(m_list->Language(), VxKey::FileWord) + shortcutFile);
        return;
    }
}

void VxFileListOperations::SendToAnyFolder()
{
    // An empty answer means the dialog was cancelled.
    const QString folder = VxSendToDialog::ask(m_list, m_list->Language(), QString());
    if (!folder.isEmpty())
        SendToFolder(folder);
}

void VxFileListOperations::CopyContentsToClipboard()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    const WaitCursor wait;
    const QString failure = VxText(m_list->Language(), VxKey::CannotPrefix) +
                            QStringLiteral("Open") + VxText(m_list->Language(), VxKey::FileWord) +
                            path;
    // Image files go to the clipboard as images; a file that does not load as an image gives the
    // failure message.
    if (vxfileops::isImageExtension(path)) {
        const QImage image(path);
        if (image.isNull()) {
            showMessage(true, failure);
            return;
        }
        QGuiApplication::clipboard()->setImage(image);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(true, failure + QStringLiteral(": ") + file.errorString());
        return;
    }
    // Reads at most MaxClipboardTextBytes and decodes them as UTF-8.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.read(MaxClipboardTextBytes)));
}

void VxFileListOperations::CopyNamesToClipboard()
{
    QStringList lines;
    const QVector<ListingRow>& rows = m_list->rows();
    for (const int row : m_list->selectedRows()) {
        // Rows of kind Parent are skipped; each remaining row contributes its full path sub-item
        // as one line.
        if (rows[row].kind != ListingRow::Kind::Parent)
            lines.append(rows[row].subItem(ListingRow::PathItem));
    }
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void VxFileListOperations::CreateDesktopShortcut()
{
    const QString path = selectedPath();
    if (path.isEmpty()) {
        showMessage(true, VxText(m_list->Language(), VxKey::NoFileSelected));
        return;
    }
    const QString desktop = SpecialFolderPath(sfDesktop);
    QString error;
    // The checks short-circuit: no desktop path, a desktop folder that cannot be made, or an empty
    // result from writeShortcut all give the same message.
    if (desktop.isEmpty() || !QDir().mkpath(desktop) ||
        vxshortcut::writeShortcut(desktop, path, FileNameWithoutExt(StripTrailingBackslash(path)),
                                  &error)
            .isEmpty())
        showMessage(true, VxText(m_list->Language(), VxKey::ShortcutSaveFailed) +
                              (error.isEmpty() ? QString() : u'\n' + error));
}

void VxFileListOperations::DropFiles(const QList<QByteArray>& paths)
{
    if (!inFolderView() || paths.isEmpty())
        return;
    const WaitCursor wait;
    // Dropped files are always copied, never moved.
    transferHere(paths, vxclipboard::Transfer::Copy);
}
