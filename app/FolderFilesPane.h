#pragma once

#include "core/FolderListing.h"
#include "explorer/VxConsts.h"

#include <QObject>
#include <QString>

class QSplitter;
class TVxFilelistView28;

// The file list the user sees under the track list: every file and subfolder of the listed
// folder, with the list's own keys, menu, in-place rename and file operations. It shows the
// folder the track list shows; when the user takes it into another folder it says so, and the
// window moves the picker and the track list there. Whether it is shown and where the split lies
// are kept in the program's own settings.
class FolderFilesPane : public QObject
{
    Q_OBJECT

public:
    // The pane goes into `splitter` after the widgets already there; it starts hidden.
    explicit FolderFilesPane(QSplitter* splitter);

    TVxFilelistView28* view() const { return m_view; }

    // Shows the pane and places the split as they were left; true when it is shown.
    bool restore();
    // Shows or hides the pane and remembers it; false when the choice could not be written.
    bool setShown(bool shown);
    // Remembers where the split lies; false when it could not be written.
    bool saveSplit();
    // The settings file the choices are written to.
    static QString settingsFileName();

    void setLanguage(TLanguage language);
    // Lists `directory`, the listed folder (or "Drives"); nothing when the pane lists it already.
    // A folder's rows come from takeListing() once the window has read it.
    void showFolder(const QString& directory);
    // The rows of the listed folder as the window's listing read it (read by the pane itself
    // when that listing could not read it).
    void takeListing(const FolderListing& listing);
    // Follows a change of the listed folder as `listing` found it, keeping the selected
    // entries. While an entry is renamed in place the list is left alone (the rename re-reads
    // the folder itself) and takes the whole listing at the next change.
    void follow(const FolderListing::Change& change, const FolderListing& listing);

signals:
    // The user took the pane into another folder (or to the volumes).
    void folderEntered(const QString& directory);

private:
    QSplitter* m_splitter;
    TVxFilelistView28* m_view;
    // Set while the window points the pane at the listed folder: no folderEntered then.
    bool m_following = false;
    // A change went by while an entry was being renamed.
    bool m_missedChange = false;
};
