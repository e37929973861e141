/*
 * Adds the folder files pane under the track list in a splitter and keeps its visibility and split
 * in the program's settings. showFolder moves the pane to the window's folder without reporting
 * that as a folder the user entered. takeListing and follow then bring its rows up to date from
 * the window's listing. A change that arrives while a row is being renamed is put off, and the
 * next change replaces every row while keeping the selection and current row by name.
 */
#include "app/FolderFilesPane.h"

#include "app/FileListFollow.h"
#include "explorer/VxFilelistView28.h"

#include <QByteArray>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSplitter>

#include <algorithm>
#include <vector>

namespace {

constexpr char ShownKey[] = "FolderFiles/Shown";
constexpr char SplitKey[] = "FolderFiles/Split";
// Below this the track list or the pane would show barely a row.
constexpr int MinimumHeight = 90;

QSettings programSettings()
{
    return QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR"));
}

bool write(const char* key, const QVariant& value)
{
    QSettings settings = programSettings();
    // An unchanged value is not written and counts as success.
    if (settings.value(QLatin1String(key)) == value)
        return true;
    settings.setValue(QLatin1String(key), value);
    settings.sync();
    // sync makes a failure to write show in status() now.
    return settings.status() == QSettings::NoError;
}

} // namespace

FolderFilesPane::FolderFilesPane(QSplitter* splitter)
    : QObject(splitter), m_splitter(splitter), m_view(new TVxFilelistView28(splitter))
{
    m_view->setObjectName(QStringLiteral("FolderFilesView"));
    m_view->setTimeFormat(tfShortFormat);
    m_view->setParentDirCaption(QStringLiteral(" .."));
    m_view->setMinimumHeight(MinimumHeight);
    // The track list's reader of the same folder says when it cannot be read.
    m_view->setUnreadableBoxShown(false);
    // The pane starts on the drives layout and hidden, until restore() or showFolder sets it.
    m_view->setDirectory(QStringLiteral("Drives"));
    m_view->setVisible(false);
    splitter->addWidget(m_view);
    // The minimum height goes to every widget in the splitter, the track list included.
    for (int index = 0; index < splitter->count(); ++index)
        splitter->widget(index)->setMinimumHeight(MinimumHeight);
    // With collapsing off, dragging the splitter stops at each widget's minimum height.
    splitter->setChildrenCollapsible(false);
    // Extra height is shared 3 to 2: 100 more pixels give 60 to the first widget and 40 to the
    // pane.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(splitter->indexOf(m_view), 2);
    connect(m_view, &TVxFilelistView28::directoryChanged, this, [this](const QString& directory) {
        // During showFolder m_following is true, so only folders the user opens in the pane emit
        // folderEntered.
        if (!m_following)
            emit folderEntered(directory);
    });
}

QString FolderFilesPane::settingsFileName()
{
    return programSettings().fileName();
}

bool FolderFilesPane::restore()
{
    const QSettings settings = programSettings();
    const bool shown = settings.value(QLatin1String(ShownKey)).toBool();
    m_view->setVisible(shown);
    const QByteArray split = settings.value(QLatin1String(SplitKey)).toByteArray();
    // Without a saved split the splitter keeps its current sizes.
    if (!split.isEmpty())
        m_splitter->restoreState(split);
    return shown;
}

bool FolderFilesPane::setShown(bool shown)
{
    m_view->setVisible(shown);
    if (shown)
        m_view->setFocus();
    // The pane shows or hides even when the setting cannot be written; the result reports only the
    // write.
    return write(ShownKey, shown);
}

bool FolderFilesPane::saveSplit()
{
    return write(SplitKey, m_splitter->saveState());
}

void FolderFilesPane::setLanguage(TLanguage language)
{
    m_view->setLanguage(language);
}

void FolderFilesPane::showFolder(const QString& directory)
{
    // The rollback restores m_following on return, so later navigation reports again.
    const QScopedValueRollback<bool> following(m_following, true);
    // A folder's rows come with the window's listing of it (takeListing), read once for all.
    m_view->setDeferredFolderReads(true);
    m_view->setDirectory(directory);
    m_view->setDeferredFolderReads(false);
}

void FolderFilesPane::takeListing(const FolderListing& listing)
{
    // For a folder the listing could not read, the view reads it itself so it can show why; the
    // drives layout has no folder to read.
    if (!listing.isRead()) {
        if (!m_view->isDrivesLayout())
            m_view->UpdateFileList();
        return;
    }
    // A listing that could be read replaces every row at once.
    FolderListing::Change whole;
    whole.whole = true;
    filelistfollow::follow(m_view, whole, listing);
}

void FolderFilesPane::follow(const FolderListing::Change& change, const FolderListing& listing)
{
    // While a row is being renamed the rows are left alone, and m_missedChange makes the next
    // change a whole replacement.
    if (m_view->isRenaming()) {
        m_missedChange = true;
        return;
    }
    // A partial change after no missed one updates only the rows it names.
    if (!change.whole && !m_missedChange) {
        // Rows that stay keep their selection as they are.
        filelistfollow::follow(m_view, change, listing);
        return;
    }
    m_missedChange = false;
    std::vector<QByteArray> selected;
    // The selection and the current row are remembered by name, because a whole replacement can
    // move rows to other positions.
    for (int row : m_view->selectedRows())
        selected.push_back(m_view->rows().at(row).nameBytes);
    const QByteArray current = m_view->currentIndex().isValid()
                                   ? m_view->rows().value(m_view->currentIndex().row()).nameBytes
                                   : QByteArray();
    FolderListing::Change whole;
    whole.whole = true;
    filelistfollow::follow(m_view, whole, listing);
    QItemSelection keep;
    QModelIndex currentAgain;
    const QVector<ListingRow>& rows = m_view->rows();
    for (int row = 0; row < rows.size(); ++row) {
        const QByteArray& name = rows.at(row).nameBytes;
        // Rows without name bytes are never matched.
        if (name.isEmpty())
            continue;
        if (std::find(selected.begin(), selected.end(), name) != selected.end())
            keep.select(m_view->model()->index(row, 0), m_view->model()->index(row, 0));
        if (name == current)
            currentAgain = m_view->model()->index(row, 0);
    }
    // NoUpdate moves the current index without touching the selection, which the next call sets.
    if (currentAgain.isValid())
        m_view->selectionModel()->setCurrentIndex(currentAgain, QItemSelectionModel::NoUpdate);
    // ClearAndSelect with Rows selects the kept rows whole; if none of the names is left, the
    // selection is cleared.
    m_view->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
}
