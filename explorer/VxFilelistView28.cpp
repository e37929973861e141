/*
 * Shows one folder's entries or the machine's volumes as sortable rows. The constructor sets up
 * the header, selection, rename delegate and model and starts on "Drives" without reading
 * anything. A change of folder goes through setDirectory, which either reads at once through
 * UpdateFileList or, with deferred reads, clears the rows and waits for takeListing to hand over
 * rows read elsewhere. Volume rows left waiting by a hidden list are added lazily: by rows() or
 * rowCount(), or once the list has painted. GoToParentFolder and EnterFolder move the list and
 * keep a linked tree combo in step. Key, mouse and edit overrides route input to the key handler,
 * the rename helper and the file operations.
 */
#include "explorer/VxFilelistView28.h"

#include "explorer/VxAfterPaint.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFileListKeys.h"
#include "explorer/VxFileListOperations.h"
#include "explorer/VxFileListRename.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListing.h"
#include "explorer/VxFilelistView28PopUp.h"
#include "explorer/VxParentIcon.h"
#include "explorer/VxPathUtils.h"
#include "explorer/VxShellUtils.h"
#include "explorer/VxSortHeader.h"
#include "platform/DirEnum.h"
#include "platform/SyncedFolder.h"
#include "platform/Volumes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The values dragOperation() hands out: 0 for a copy, 2 for a move.
constexpr int kDragCopy = 0;
constexpr int kDragMove = 2;

// Shared by every list in the process and rewritten on each left-button press, so it reflects the
// last press in any list; it starts as a move.
int g_dragOperation = kDragMove;

} // namespace

TVxFilelistView28::TVxFilelistView28(QWidget* parent)
    : QTreeView(parent), m_model(new VxFileListModel(this)),
      m_operations(new VxFileListOperations(this)), m_rename(new VxFileListRename(this)),
      m_keys(std::make_unique<VxFileListKeys>(this))
{
    setHeader(new VxSortHeader(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on the caption of the selected row renames it, as F2 does.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setItemDelegateForColumn(0, m_rename->delegate());
    setDateFormat(df_Customize);
    setTimeFormat(tfShortFormat);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Qt's own sorting stays off; the list orders its rows itself when a header section is clicked
    // (ColumnClickSort).
    setSortingEnabled(false);
    CreateImageLists();
    setModel(m_model);

    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setMinimumSectionSize(0);
    columns->setSectionsClickable(true);
    columns->setSectionsMovable(false);
    connect(columns, &QHeaderView::sectionClicked, this, &TVxFilelistView28::ColumnClickSort);
    connect(this, &QAbstractItemView::clicked, this, &TVxFilelistView28::ClickHandling);

    // setLanguage returns early when the resolved language is already the current one, so
    // LoadListTexts is called again here to be sure the texts are loaded either way.
    setLanguage(lnEnglish);
    LoadListTexts();
    // The default caption applies only when the loaded texts left none; setParentDirCaption still
    // passes it through parentCaptionFor with the current caption.
    if (m_parentDirCaption.isEmpty())
        setParentDirCaption(QStringLiteral(" Parent"));
    // Assigned directly rather than through setDirectory, so nothing is read and directoryChanged
    // is not emitted yet.
    m_directory = QStringLiteral("Drives");
    CreateFileColumns();
}

TVxFilelistView28::~TVxFilelistView28() = default;

const QVector<ListingRow>& TVxFilelistView28::rows() const
{
    // Volumes left waiting by a hidden list are listed first, so a caller never sees an empty
    // drives list only because the list has not painted.
    listWaitingDrives();
    return m_model->rows();
}

int TVxFilelistView28::rowCount() const
{
    listWaitingDrives();
    return m_model->rowCount();
}

void TVxFilelistView28::listWaitingDrives() const
{
    if (!m_drivesWaiting)
        return;
    // Cleared before the rows are appended, so a call back into rows() or rowCount() during
    // appendRows cannot list the volumes a second time.
    m_drivesWaiting = false;
    QVector<ListingRow> listed;
    vxfilelist::addDrives(listed, ListLanguage, QLocale());
    m_model->appendRows(std::move(listed));
    // NoUpdate makes row 0 current without selecting it, so the keys act at once while
    // SelectedNumber still counts every row.
    if (m_model->rowCount() > 0 && !selectionModel()->hasSelection())
        selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

void TVxFilelistView28::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    // After the frame that shows it: the window comes up first, the volumes' rows next.
    if (m_drivesWaiting && !m_drivesAfterPaint)
        m_drivesAfterPaint = new VxAfterPaint(this, [this] { listWaitingDrives(); });
}

QString TVxFilelistView28::About() const
{
    return QStringLiteral("Version 2.8.8.1");
}

void TVxFilelistView28::setAbout(const QString&) {}

// The width is stored in either layout but applied to the header only in the file layout; a
// negative width such as -5 is stored as -5 and shown as 0.
void TVxFilelistView28::setColumnWidthProperty(int column, int width)
{
    if (m_colWidths[column] == width)
        return;
    m_colWidths[column] = width;
    if (!isDrivesLayout())
        header()->resizeSection(column, qMax(0, width));
}

void TVxFilelistView28::setDateFormat(TDtFormat format)
{
    m_dateFormat = format;
    // Only the pattern changes here; rows already listed keep their modified texts until the next
    // re-read.
    m_datePattern = DatePatternText(m_dateFormat, VxFormatSettings::runtime());
}

void TVxFilelistView28::setTimeFormat(TTmFormat format)
{
    m_timeFormat = format;
    m_timePattern = TimePatternText(m_timeFormat, VxFormatSettings::runtime());
}

// Example: when "/a/Music/" is listed and "/a/music/" is asked for, the texts match; if both are
// folders and sameEntry says they differ, the new one is still listed. "Drives" in any case, or a
// non-folder, ends here when the texts match.
void TVxFilelistView28::setDirectory(const QString& value)
{
    // Letter case is ignored as where folder names ignore it, but this file system may hold
    // "Music" and "music" side by side, and the other one must then be listed.
    if (vxfilelist::sameDirectoryText(value, m_directory) &&
        (vxfilelist::isDrivesText(value) || !QFileInfo(value).isDir() ||
         platform::sameEntry(platform::encodePath(value), platform::encodePath(m_directory))))
        return;
    if (vxfilelist::isDrivesText(value)) {
        m_directory = value;
    } else {
        const QFileInfo folder(value);
        // An empty path or one that is not a folder is ignored: the listing and m_directory stay
        // as they are and no signal is sent.
        if (value.isEmpty() || !folder.isDir())
            return;
        // The process's current folder stays as it is, so a relative path is made
        // absolute once here rather than being resolved against whatever is current
        // later.
        m_directory =
            EnsureTrailingBackslash(folder.isRelative() ? folder.absoluteFilePath() : value);
    }
    // Volumes are always read here; only a folder waits for takeListing when reads are deferred.
    if (m_deferredFolderReads && !vxfilelist::isDrivesText(m_directory)) {
        // The rows of another folder must not stay under this one's name meanwhile.
        m_model->clear();
        m_drivesWaiting = false;
        m_folderNames.clear();
        m_readError = 0;
        if (isDrivesLayout())
            CreateFileColumns();
    } else {
        UpdateFileList();
    }
    // Emitted after the rows were read or cleared, so listeners see the new state.
    emit directoryChanged(m_directory);
}

void TVxFilelistView28::takeListing(QVector<ListingRow> rows, std::vector<QByteArray> names,
                                    int readError)
{
    m_model->clear();
    m_drivesWaiting = false;
    if (isDrivesLayout())
        CreateFileColumns();
    m_readError = readError;
    m_folderNames = std::move(names);
    for (ListingRow& row : rows) {
        // Rows read elsewhere carry no parent picture; the index found in CreateImageLists is put
        // on the parent row here.
        if (row.kind == ListingRow::Kind::Parent)
            row.imageIndex = m_parentImgIdx;
    }
    m_sortingEnabled = true;
    m_model->appendRows(std::move(rows));
    // false: the rows already arrive in name order, so only the sort state and arrows are reset.
    resetToNameOrder(false);
    makeFirstRowCurrentIfNone();
    reportReadError();
}

void TVxFilelistView28::setDirTreeCombo(QWidget* combo)
{
    if (m_dirTreeCombo == combo)
        return;
    // The old combo is unlinked only if it still points to this list, so a link another list has
    // made since is left alone.
    if (auto* old = qobject_cast<TVxDirTreeCombo28*>(m_dirTreeCombo.data());
        old && old->FileList() == this)
        old->setFileList(nullptr);
    m_dirTreeCombo = combo;
    if (auto* linked = qobject_cast<TVxDirTreeCombo28*>(combo))
        linked->setFileList(this);
}

int TVxFilelistView28::SelectedNumber() const
{
    const int selected = int(selectionModel()->selectedRows().size());
    // Example: with 0 of 12 rows selected the result is 12, with 3 selected it is 3.
    return selected > 0 ? selected : rowCount();
}

qint64 TVxFilelistView28::SelectedSize() const
{
    const QList<int> selected = selectedRows();
    if (selected.isEmpty() || vxfilelist::isDrivesText(m_directory))
        return 0;
    // Looked up in the listed folder by the names' own bytes, so a name that is not valid
    // UTF-8 is found too and the process's working folder plays no part.
    const platform::SyncedFolder folder(platform::encodePath(EnsureTrailingBackslash(m_directory)));
    if (!folder.isOpen())
        return 0;
    qint64 total = 0;
    // Only File rows count. An entry that has gone, has become a folder, or whose stat fails adds
    // nothing, so the total reflects the disk now, not the row texts.
    for (const int row : selected) {
        const ListingRow& listed = rows().at(row);
        if (listed.kind != ListingRow::Kind::File)
            continue;
        platform::FileStat stat;
        if (folder.stat(listed.nameBytes, &stat) == 0 && stat.exists && !stat.isDir)
            total += stat.size;
    }
    return total;
}

qint64 TVxFilelistView28::DriveFreeSpace() const
{
    if (vxfilelist::isDrivesText(m_directory) || m_directory.isEmpty())
        return 0;
    return DriveFreeKB(m_directory);
}

TVxFilelistView28PopUp* TVxFilelistView28::popupMenu()
{
    // Made on first request with the list as its parent; setLanguage deletes it so that the next
    // request builds it with the new captions.
    if (!m_popupMenu)
        m_popupMenu = new TVxFilelistView28PopUp(this);
    return m_popupMenu;
}

void TVxFilelistView28::setPopUpMenuEnabled(bool value)
{
    if (m_popUpMenuEnabled == value)
        return;
    m_popUpMenuEnabled = value;
    // Turning the menu off also closes it if it is open.
    if (!value && m_popupMenu)
        m_popupMenu->close();
}

void TVxFilelistView28::CreateImageLists()
{
    m_parentImgIdx = VxParentIcon::establishIndex();
}

int TVxFilelistView28::dragOperation()
{
    return g_dragOperation;
}

void TVxFilelistView28::setFileType(TFileType value)
{
    if (m_fileType == value)
        return;
    m_fileType = value;
    // A changed attribute filter changes which rows exist, so the folder is read again; an
    // unchanged value reads nothing.
    UpdateFileList();
}

void TVxFilelistView28::setFileSize(TFileSize value)
{
    // Stored only; the size texts change at the next re-read.
    m_fileSize = value;
}

void TVxFilelistView28::setHideFileExt(bool value)
{
    m_hideFileExt = value;
}

void TVxFilelistView28::setLanguage(TLanguage value)
{
    const TLanguage resolved = ResolveLanguage(value, SystemDefaultLanguageId());
    if (resolved == m_language)
        return;
    m_language = resolved;
    // ListLanguage is what listWaitingDrives hands to addDrives, so volumes listed later get type
    // texts in the new language.
    ListLanguage = resolved;
    LoadListTexts();
    // The menu's captions come from the new language; the column layout is made again with
    // new captions and no sort arrow, the rows stay as they are.
    // The menu is made when first asked for, so a list that never shows it never builds it.
    delete m_popupMenu;
    m_popupMenu = nullptr;
    m_popUpMenuEnabled = true;
    applyColumnLayout(m_model->layout());
}

void TVxFilelistView28::setMask(const QString& value)
{
    if (m_mask == value)
        return;
    m_mask = value;
    UpdateFileList();
}

void TVxFilelistView28::setParentDirEnabled(bool value)
{
    m_parentDirEnabled = value;
}

void TVxFilelistView28::setParentDirCaption(const QString& value)
{
    // parentCaptionFor decides between the new text and the current caption.
    m_parentDirCaption = vxfilelist::parentCaptionFor(value, m_parentDirCaption);
}

void TVxFilelistView28::setShowFolders(bool value)
{
    if (m_showFolders == value)
        return;
    m_showFolders = value;
    UpdateFileList();
}

QString TVxFilelistView28::typeText(int row) const
{
    // Drive rows keep their type in column 1; the model's data call makes the text on demand when
    // the row has not been painted.
    const int column = isDrivesLayout() ? 1 : vxcolumn::Type;
    return m_model->data(m_model->index(row, column)).toString();
}

QList<int> TVxFilelistView28::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model returns rows in the order they were selected, so they are sorted to make
    // the first entry the topmost row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TVxFilelistView28::selectedRow() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TVxFilelistView28::selectOnly(int row)
{
    // Cleared first, so an out-of-range row leaves nothing selected.
    selectionModel()->clearSelection();
    if (row < 0 || row >= m_model->rowCount())
        return;
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
}

void TVxFilelistView28::ClickHandling()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_selectedItem = rows().at(row).subItem(ListingRow::PathItem);
    emit OnItemChange(this, m_selectedItem);
}

bool TVxFilelistView28::DblClickHandling()
{
    const int row = selectedRow();
    // Rows with an empty caption are ignored. With DblClickToOpen every row, the parent row
    // included, goes to Open; otherwise only a caption equal to ParentDirCaption goes up.
    if (row < 0 || rows().at(row).caption().isEmpty())
        return false;
    if (m_shortCuts.DblClickToOpen) {
        m_operations->Open();
        return true;
    }
    if (rows().at(row).caption() == m_parentDirCaption) {
        GoToParentFolder();
        return true;
    }
    return false;
}

void TVxFilelistView28::StartRename()
{
    m_rename->StartRename();
}

void TVxFilelistView28::GoToParentFolder()
{
    if (vxfilelist::isDrivesText(m_directory) || m_directory.isEmpty())
        return;
    // Example: "/home/u/docs/" is not a volume root, so its parent "/home/u/" is listed and the
    // "/home/u/docs/" row is selected. At a root, the combo moves to its computer node and the
    // list shows the volumes with the root's row selected.
    const QString left = EnsureTrailingBackslash(m_directory);
    const QString volumeRoot = EnsureTrailingBackslash(platform::volumeOf(left).mountPoint);
    if (left == volumeRoot || left == QLatin1String("/")) {
        auto* combo = qobject_cast<TVxDirTreeCombo28*>(m_dirTreeCombo.data());
        if (combo && combo->Tree()->computerNode())
            combo->OpenPath(combo->Tree()->computerNode()->text(0));
        setDirectory(QStringLiteral("Drives"));
        selectRowWithPath(left);
        return;
    }
    const QString parent = EnsureTrailingBackslash(QFileInfo(StripTrailingBackslash(left)).path());
    setDirectory(parent);
    ShowInDirTreeCombo(parent, false);
    selectRowWithPath(left);
}

void TVxFilelistView28::selectRowWithPath(const QString& path)
{
    for (int row = 0; row < rowCount(); ++row) {
        // Row paths are compared with a trailing separator, the form `path` has here; when no row
        // matches, the selection is cleared.
        if (EnsureTrailingBackslash(rows().at(row).subItem(ListingRow::PathItem)) == path) {
            selectOnly(row);
            scrollTo(m_model->index(row, 0));
            ClickHandling();
            return;
        }
    }
    selectionModel()->clearSelection();
}

void TVxFilelistView28::keyPressEvent(QKeyEvent* event)
{
    // While a caption is being edited, keys go to the editor unchanged.
    if (isRenaming()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // The item view's own Ctrl+C would put the caption on the clipboard over the copied files,
    // and its own Ctrl+A would select all whatever the shortcut settings say.
    const bool ownKey =
        event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll);
    // The base view gets the key only when KeyDown lets it through and it is neither Copy nor
    // SelectAll; otherwise the key is consumed here.
    if (m_keys->KeyDown(event->key(), event->modifiers()) && !ownKey)
        QTreeView::keyPressEvent(event);
    else
        event->accept();
}

void TVxFilelistView28::keyReleaseEvent(QKeyEvent* event)
{
    QTreeView::keyReleaseEvent(event);
    // Moving the current row with the arrows emits no clicked signal, so SelectedItem is updated
    // on release.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        ClickHandling();
}

void TVxFilelistView28::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        g_dragOperation = event->modifiers() & Qt::ControlModifier ? kDragCopy : kDragMove;
    QTreeView::mousePressEvent(event);
}

void TVxFilelistView28::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handling first: it cancels the rename that the first click on a selected row
    // has scheduled.
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        DblClickHandling();
}

void TVxFilelistView28::contextMenuEvent(QContextMenuEvent* event)
{
    // The volumes have no context menu.
    if (!m_popUpMenuEnabled || vxfilelist::isDrivesText(m_directory))
        return;
    popupMenu()->Popup(event->globalPos());
}

bool TVxFilelistView28::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // AllEditTriggers counts as wanted; rename is permitted only in the caption column and when
    // the rename helper allows that row.
    const bool wanted = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    const bool permitted =
        wanted && index.isValid() && index.column() == 0 && m_rename->EditPermission(index.row());
    // The row is editable in the model only for the base call, so the model never reports a row as
    // editable outside a permitted rename.
    m_model->setEditableRow(permitted ? index.row() : -1);
    const bool started = QTreeView::edit(index, trigger, event);
    m_model->setEditableRow(-1);
    return started;
}

void TVxFilelistView28::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    // Queued so it runs after the view has finished closing the editor; the helper as context
    // drops the call if the helper is destroyed first.
    QMetaObject::invokeMethod(
        m_rename, [rename = m_rename] { rename->editorClosed(); }, Qt::QueuedConnection);
}

void TVxFilelistView28::ShowInDirTreeCombo(const QString& path, bool rebuildTree)
{
    auto* combo = qobject_cast<TVxDirTreeCombo28*>(m_dirTreeCombo.data());
    if (!combo)
        return;
    const QString before = combo->SelectedPath();
    if (rebuildTree)
        combo->ResetTree();
    combo->setSelectedPath(path);
    // The list moved itself: whoever follows the combo must see the folder the list is in.
    if (combo->SelectedPath() != before)
        combo->followFileList();
}

void TVxFilelistView28::EnterFolder(const QString& path)
{
    const QString folder = EnsureTrailingBackslash(path);
    setDirectory(folder);
    // Entering a folder rebuilds the tree, unlike going up.
    ShowInDirTreeCombo(folder, true);
}

void TVxFilelistView28::EnterFolderAfterRename(const QString& path)
{
    if (isRenaming())
        m_rename->enterWhenDone();
    else
        EnterFolder(path);
}
