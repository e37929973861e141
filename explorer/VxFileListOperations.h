#pragma once

#include "explorer/VxFileClipboardData.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class TVxFilelistView28;

// The file operations of one file list on its rows: open, view, find, cut, copy, paste,
// delete to the trash, new folder, properties and the send-to family. The keys and the
// context menu of the list call them; files dropped on the list's window reach the paste.
//
// Cut and copy put the files on the clipboard, marked so that any file manager moves what was
// cut, and keep them as the pending files that every file list shares. Paste works through the
// files on the clipboard, whoever put them there, moving them when they were cut (and then
// clearing the clipboard, as they are gone), or through the pending files when the clipboard
// names none. Copies and moves go through the platform's engine, which asks before replacing
// and never leaves a partial file.
class VxFileListOperations : public QObject
{
    Q_OBJECT

public:
    explicit VxFileListOperations(TVxFilelistView28* list);

    void Open();
    void View();
    void Find();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void NewFolder();
    void Properties();

    void SendToFolder(const QString& folder);
    void SendToRemovableDrive(const QString& path);
    void SendThroughShortcut(const QString& shortcutFile);
    void SendToAnyFolder();
    void CopyContentsToClipboard();
    void CopyNamesToClipboard();
    void CreateDesktopShortcut();

    // Files dropped on the list's owner window (paths as the file system's bytes): copied
    // into the folder the list shows. Nothing happens in the drives view.
    void DropFiles(const QList<QByteArray>& paths);

    // True when a paste has something to work through: pending files or files on the
    // clipboard.
    bool canPaste() const;

    // The files of the last cut or copy not yet pasted, in order.
    const QList<QByteArray>& pendingFiles() const;

private:
    // The selected rows' paths in row order; a selected parent row is deselected first.
    QList<QByteArray> takeSelectedPaths();
    QString selectedPath() const;
    bool inFolderView() const;
    void putOnClipboard(bool move);
    void copyInto(const QString& folder, const QList<QByteArray>& paths);
    // Copies or moves `paths` into the folder the list shows, then reads it again. True when
    // every file arrived.
    bool transferHere(const QList<QByteArray>& paths, vxclipboard::Transfer transfer);
    void showMessage(bool error, const QString& text) const;

    TVxFilelistView28* m_list;
};
