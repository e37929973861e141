#pragma once

#include <QByteArray>
#include <QObject>

class ListedFolderWatcher;
class QAction;
class QCheckBox;
class QWidget;
class TrackListCommands;
class TrackListModel;

// The main window's controls the entry-order commands work with; the window owns them all.
struct EntryOrderControls
{
    QCheckBox* option; // write the order after the renames
    QAction* action;   // Actions > Write the entry order
    TrackListModel* model;
    TrackListCommands* commands;
    ListedFolderWatcher* folderWatcher;
    QWidget* window;
};

// Writes the listed folder's entries in the track list's order, for players that play a FAT
// volume's files in the order of the folder's entries: on request (Actions), or after each
// rename run while the option is on. The option and the command are enabled only on a volume
// that keeps the entry order; the option's tooltip says why otherwise. The option is
// remembered in the program's settings.
class EntryOrderCommands : public QObject
{
    Q_OBJECT

public:
    explicit EntryOrderCommands(const EntryOrderControls& controls);

    void restore();
    void applyLanguage();
    // The folder listed now (empty for none): the controls follow its volume.
    void setFolder(const QByteArray& folder);
    // True when the option is on and the folder's volume keeps the entry order.
    bool isWanted() const;
    // Writes the order of the rows as they are listed now and reports how it went.
    void writeOrder();

private:
    void optionToggled(bool checked);
    void applyTooltip();

    EntryOrderControls m_controls;
    QByteArray m_folder;
    QByteArray m_volumeType;
    bool m_keepsOrder = false;
};

// The offer to finish or roll back an entry-order run that was interrupted in the folder, and
// the report of what came of it. True when no such run is left there.
namespace entryorderoffer {
bool offerRecovery(QWidget* parent, const QByteArray& folderPath);
}
