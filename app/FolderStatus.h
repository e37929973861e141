#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QMainWindow;
class QTreeView;
class TrackListModel;

// Where one is: the window's title names the listed folder, the status bar shows its path, the
// number of tracks and their total size as the list changes, and an empty track list says why
// it is empty (no MP3 file, or the folder cannot be read) in its own area.
class FolderStatus : public QObject
{
    Q_OBJECT

public:
    FolderStatus(QMainWindow* window, QTreeView* trackView, TrackListModel* model);

    // The listed folder's path as text; empty for none (the drives).
    void setFolder(const QString& path);
    // While true the count is the rows so far and an empty list says nothing yet.
    void setListing(bool listing);
    // Why the listed folder cannot be read (the system's reason); empty when it can.
    void setReadError(const QString& reason);
    // The texts again, in the current language.
    void applyLanguage();

    QString pathText() const;
    QString countText() const;
    // Empty while the list has rows or nothing is to be said.
    QString emptyText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QMainWindow* m_window;
    QTreeView* m_view;
    TrackListModel* m_model;
    QLabel* m_pathLabel;
    QLabel* m_countLabel;
    QLabel* m_emptyLabel;
    QString m_folder;
    QString m_readError;
    bool m_listing = false;
};
