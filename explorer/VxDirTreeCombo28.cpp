/*
 * Implements the folder picker line. It paints the chosen folder's icon in the left margin and
 * owns the drop-down button and the TVxDirTreeView. It turns commits from keys, typed paths and
 * tree clicks into setSelectedPath, a file-list update and PathChange. The tree's nodes are built
 * lazily by buildTree, and treeBuilt is simply whether the change notifier exists, so both places
 * that build pair startFollowingChanges with BuildRoot. Until then OpenPath parks the folder in
 * m_unbuiltFolder, and disk changes later reach ShellChangeHandler, which rebuilds under
 * m_refreshingAfterChange so showText leaves an unfinished edit alone.
 */
#include "explorer/VxDirTreeCombo28.h"

#include "explorer/NewWindowProc.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFileListMessages.h"
#include "explorer/VxFileListTexts.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxHintTiming.h"
#include "explorer/VxPathUtils.h"
#include "explorer/VxShellUtils.h"
#include "explorer/VxSpeedButton.h"
#include "explorer/VxTypedPath.h"
#include "platform/ChangeNotifier.h"
#include "platform/Volumes.h"
#include "platform/ui/ImageList.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>

#include <stdexcept>
#include <utility>

namespace {

// resizeEvent puts the button 2 pixels in from the right and top; on the default 21-pixel-high
// line it spans x = width-19 to width-2 and is 21-4 = 17 pixels high.
constexpr int ButtonWidth = 17;
// paintEvent draws the icon at x 5, centred vertically: on a 21-pixel line its top is 21/2 - 16/2
// = 2.
constexpr int IconSize = 16;

const QString Version = QStringLiteral("Version 2.8.8.1");

// The three ways setting up the change notifications can fail, in the words the error box
// shows.
QString registrationFailure(platform::ChangeNotifier::Status status)
{
    // Ready maps to an empty text, which startFollowingChanges reads as "no failure".
    switch (status) {
    case platform::ChangeNotifier::Status::MountTableMissing:
        return QStringLiteral("Unable to load Shell32.dll");
    case platform::ChangeNotifier::Status::MountTableUnreadable:
        return QStringLiteral("Unable to link to function SHChangeNotifyRegister");
    case platform::ChangeNotifier::Status::FolderWatchRefused:
        return QStringLiteral("Unable to register SHChangeNotify");
    case platform::ChangeNotifier::Status::Ready:
        break;
    }
    // Also reached for any status value the switch does not list, giving the same empty text.
    return QString();
}

} // namespace

// Delegates with the notifier's default mount table; the notifier itself is only made when the
// tree is built.
TVxDirTreeCombo28::TVxDirTreeCombo28(QWidget* parent)
    : TVxDirTreeCombo28(parent, platform::ChangeNotifier::defaultMountTable())
{
}

TVxDirTreeCombo28::TVxDirTreeCombo28(QWidget* parent, const QString& mountTable)
    : QLineEdit(parent), m_btn(new TVxSpeedButton(this)), m_tree(new TVxDirTreeView(this)),
      m_wheel(new TNewWindowProc(this, this)), m_mountTable(mountTable)
{
    // A starting size only; a layout may change it, and resizeEvent then moves the button and
    // margins.
    resize(216, 21);
    setContextMenuPolicy(Qt::PreventContextMenu);
    new VxHintTiming(this);

    m_btn->setObjectName(QStringLiteral("Btn"));
    m_btn->setArrowType(Qt::DownArrow);
    connect(m_btn, &QToolButton::clicked, this, &TVxDirTreeCombo28::ToggleDropDown);

    m_tree->setObjectName(QStringLiteral("Tree"));
    // Both are watched because a tree view receives its mouse and wheel events on its viewport,
    // not on the widget itself.
    m_wheel->watch(m_tree);
    m_wheel->watch(m_tree->viewport());
    // A click commit in the tree goes through commitClickedNode, which raises PathChange with the
    // tree as sender.
    connect(m_tree, &TVxDirTreeView::NodeCommitted, this, &TVxDirTreeCombo28::commitClickedNode);

    // What the computer node shows, without building it.
    m_iconIndex = platform::ImageList::instance().computerIconIndex();
    // The computer's name and icon are shown before any node exists; "Drives" is stored as the
    // selected path, which OpenPath later ignores because it is not absolute.
    showText(platform::computerName());
    m_tree->setSelectedPath(QStringLiteral("Drives"));

    m_about = Version;
    // The resolved language replaces the initial lnSysDefault unless the two are equal, in which
    // case setLanguage returns early; LoadTreeTexts is called directly next so the texts load
    // either way.
    setLanguage(lnSysDefault);
    LoadTreeTexts();
    // Sets the left margin for the computer icon just chosen and the right margin for the button.
    UpdateEditRect();
}

TVxDirTreeView* TVxDirTreeCombo28::Tree() const
{
    // Whoever looks at the tree sees it built, as it always was to them.
    const_cast<TVxDirTreeCombo28*>(this)->buildTree();
    return m_tree;
}

void TVxDirTreeCombo28::buildTree()
{
    // treeBuilt turns true once m_notifier exists, so every later call returns here and the build
    // happens once.
    if (treeBuilt())
        return;
    // The notifier and its connections to the tree's folderAboutToBeRead and folderRead signals
    // are in place before BuildRoot runs.
    startFollowingChanges();
    m_tree->BuildRoot();
    // Re-applies the current setting so it takes effect on the freshly built root nodes.
    m_tree->setExpandRoot(m_tree->ExpandRoot());
    // Takes the parked folder and clears the member in one step, so no later build or reset
    // selects it again.
    const QString shown = std::exchange(m_unbuiltFolder, QString());
    // A parked folder removed from disk in the meantime is dropped, leaving what the picker shows
    // as it is.
    if (shown.isEmpty() || !QFileInfo(shown).isDir())
        return;
    // The folder shown so far gets its node, named and drawn as the tree has it; nobody picked
    // it, so nothing is raised, and a path being typed meanwhile stays.
    const QString path = m_tree->SelectedPath();
    // Restored when the scope ends, so showText keeps an edit in progress during this selection.
    const QScopedValueRollback<bool> refreshing(m_refreshingAfterChange, true);
    m_tree->SelectPath(shown);
    showSelectedNode();
    // SelectPath may have changed the stored path; the one stored before the build is put back.
    m_tree->setSelectedPath(path);
}

void TVxDirTreeCombo28::startFollowingChanges()
{
    // Parented to the picker, so it is deleted with it; being non-null from here on marks the tree
    // as built.
    m_notifier = new platform::ChangeNotifier(this, m_mountTable);
    const QString failure = registrationFailure(m_notifier->status());
    if (!failure.isEmpty()) {
        // Thrown from the event loop, where the application's error handler shows it, rather
        // than from here, where it would stop whatever needed the tree. The notifier that failed
        // stays and reports nothing: the picker works, without change notifications.
        QMetaObject::invokeMethod(
            this, [failure] { throw std::runtime_error(failure.toStdString()); },
            Qt::QueuedConnection);
    }
    // The notifier is told which folder is about to be read and, after reading, which subfolders
    // it holds.
    connect(m_tree, &TVxDirTreeView::folderAboutToBeRead, m_notifier,
            &platform::ChangeNotifier::watchFolder);
    connect(m_tree, &TVxDirTreeView::folderRead, m_notifier,
            &platform::ChangeNotifier::setKnownSubfolders);
    // Both folder and volume changes rebuild the whole tree through the same handler.
    connect(m_notifier, &platform::ChangeNotifier::foldersChanged, this,
            &TVxDirTreeCombo28::ShellChangeHandler);
    connect(m_notifier, &platform::ChangeNotifier::volumesChanged, this,
            &TVxDirTreeCombo28::ShellChangeHandler);
}

void TVxDirTreeCombo28::showUnbuiltFolder(const QString& folder)
{
    m_unbuiltFolder = folder;
    // Example: "/data/music/" becomes "/data/music"; if that is not a volume's mount point, the
    // name shown is mid(lastIndexOf('/') + 1) = "music".
    const QString bare = StripTrailingBackslash(folder);
    const platform::Volume volume = platform::volumeOf(bare);
    // A folder that is itself a mount point shows the drive caption built from the volume's label
    // instead of its last segment.
    if (!bare.isEmpty() && volume.mountPoint == bare)
        showText(vxfilelist::driveCaption(volume.mountPoint, volume.label));
    else
        showText(bare.mid(bare.lastIndexOf(QLatin1Char('/')) + 1));
    // The icon comes from the shell for the path as given, with its trailing separator, before any
    // node exists.
    m_iconIndex = ShellSmallIconIndex(folder);
    UpdateEditRect();
    update();
}

QString TVxDirTreeCombo28::SelectedPath() const
{
    return m_tree->SelectedPath();
}

void TVxDirTreeCombo28::setSelectedPath(const QString& path)
{
    // Folder names differ by letter case on this platform, so the comparison keeps it.
    if (path != m_tree->SelectedPath())
        m_tree->setSelectedPath(path);
    // The file list follows the tree's stored path, which after the set above equals the argument.
    if (m_fileList)
        m_fileList->setDirectory(m_tree->SelectedPath());
}

void TVxDirTreeCombo28::setFileList(TVxFilelistView28* fileList)
{
    m_fileList = fileList;
    // An empty selection leaves a newly linked file list where it is; otherwise it is pointed at
    // the path and reloaded at once.
    if (m_fileList && !SelectedPath().isEmpty()) {
        m_fileList->setDirectory(SelectedPath());
        m_fileList->UpdateFileList();
    }
}

bool TVxDirTreeCombo28::ExpandRoot() const
{
    return m_tree->ExpandRoot();
}

void TVxDirTreeCombo28::setExpandRoot(bool value)
{
    m_tree->setExpandRoot(value);
}

bool TVxDirTreeCombo28::HideSelection() const
{
    return m_tree->HideSelection();
}

void TVxDirTreeCombo28::setHideSelection(bool value)
{
    m_tree->setHideSelection(value);
}

void TVxDirTreeCombo28::setLanguage(TLanguage value)
{
    // lnSysDefault is resolved against the user's default language first, so a value that resolves
    // to the current language reloads nothing.
    const TLanguage resolved = ResolveLanguage(value, UserDefaultLanguageId());
    if (resolved == m_language)
        return;
    m_language = resolved;
    TreeLanguage = resolved;
    LoadTreeTexts();
}

void TVxDirTreeCombo28::setGlyph(const QPixmap& glyph)
{
    // A null pixmap is ignored, so the button keeps its down arrow.
    if (glyph.isNull())
        return;
    m_glyph = glyph;
    m_btn->setArrowType(Qt::NoArrow);
    m_btn->setIcon(QIcon(m_glyph));
}

void TVxDirTreeCombo28::UpdateEditRect()
{
    // An index outside the image list, -1 included, means no icon and no left margin.
    const bool hasIcon = m_iconIndex >= 0 && m_iconIndex < platform::ImageList::instance().count();
    // 23 pixels clear the 16-pixel icon drawn at x 5 (5 + 16 = 21) plus a 2-pixel gap; the right
    // margin is the button's width plus 2, 19 for the default button.
    setTextMargins(hasIcon ? 23 : 0, 0, m_btn->width() + 2, 0);
}

void TVxDirTreeCombo28::showSelectedNode()
{
    QTreeWidgetItem* node = m_tree->selectedNode();
    // With no selected node the text and icon stay as they were.
    if (!node)
        return;
    m_iconIndex = TVxDirTreeView::imageIndexOf(node);
    showText(node->text(0));
    UpdateEditRect();
    update();
}

void TVxDirTreeCombo28::showText(const QString& text)
{
    m_shownText = text;
    // The same folder shown again after a change on disk leaves a path being typed alone.
    if (!m_refreshingAfterChange || !isModified())
        setText(text);
}

TLanguage TVxDirTreeCombo28::messageLanguage() const
{
    // A language set explicitly on the linked file list wins over the picker's own.
    if (m_fileList && m_fileList->Language() != lnSysDefault)
        return m_fileList->Language();
    return m_language;
}

void TVxDirTreeCombo28::openTypedPath()
{
    const QString typed = text();
    // An empty line is not resolved; it reverts to the text the picker last showed.
    if (typed.isEmpty()) {
        showText(m_shownText);
        return;
    }
    // CommitPath needs the tree's nodes, so they are built before the path is resolved.
    buildTree();
    const typedpath::Result result = typedpath::resolve(
        typed, QStandardPaths::writableLocation(QStandardPaths::HomeLocation), messageLanguage());
    // An empty folder means the typed text was refused, and result.refusal holds the message
    // shown.
    if (result.folder.isEmpty()) {
        vxfilelistmessages::warning(result.refusal);
        // The typed text stays, to be mended here.
        activateWindow();
        setFocus();
        return;
    }
    m_tree->CommitPath(result.folder);
    // Pushes the committed path to the linked file list.
    setSelectedPath(m_tree->SelectedPath());
    const QTreeWidgetItem* node = m_tree->selectedNode();
    // Example: committing "/data/music" when the walk stopped at "/data/" leaves the node at
    // "/data/" but the stored path "/data/music/", so the folder's own shell icon and the name
    // "music" are shown.
    if (node && TVxDirTreeView::NodePath(node) != result.folder &&
        m_tree->SelectedPath() == EnsureTrailingBackslash(result.folder)) {
        // The tree holds no node of the folder itself (the walk stopped above it).
        m_iconIndex = ShellSmallIconIndex(result.folder);
        showText(result.folder.mid(result.folder.lastIndexOf(QLatin1Char('/')) + 1));
        UpdateEditRect();
        update();
    } else {
        showSelectedNode();
    }
    // Raised with the combo as sender, as for any commit from the line.
    emit PathChange(this, SelectedPath());
}

void TVxDirTreeCombo28::commitClickedNode()
{
    // Pushes the tree's new path to the file list before the line shows the node.
    setSelectedPath(m_tree->SelectedPath());
    showSelectedNode();
    emit PathChange(m_tree, SelectedPath());
}

void TVxDirTreeCombo28::OpenPath(const QString& path)
{
    // "Drives" and any other relative text would otherwise be looked up in the current folder.
    if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return;
    // The trailing separator gives the path the same form as the tree's stored paths, so the
    // comparison below can match.
    const QString folder = EnsureTrailingBackslash(path);
    // Shown on screen, the picker follows changes to the folder from now on.
    if (isVisible())
        buildTree();
    // Before the build the path is stored, drawn without nodes and announced; buildTree selects
    // its node later.
    if (!treeBuilt()) {
        m_tree->setSelectedPath(folder);
        showUnbuiltFolder(folder);
        emit PathChange(this, folder);
        return;
    }
    // SelectPath may stop at an ancestor node; the stored path is then forced back to the
    // requested folder, so SelectedPath names it while the line shows the ancestor's node.
    m_tree->SelectPath(folder);
    showSelectedNode();
    if (m_tree->SelectedPath() != folder)
        m_tree->setSelectedPath(folder);
    emit PathChange(this, m_tree->SelectedPath());
}

void TVxDirTreeCombo28::followFileList()
{
    // A path that is an existing absolute folder is handled as a normal open.
    const QString path = SelectedPath();
    if (QDir::isAbsolutePath(path) && QFileInfo(path).isDir()) {
        OpenPath(path);
        return;
    }
    if (!treeBuilt()) {
        // Anything else, such as "Drives", shows the computer entry; the parked folder is cleared
        // so a later build does not select it.
        m_unbuiltFolder.clear();
        m_iconIndex = platform::ImageList::instance().computerIconIndex();
        showText(platform::computerName());
        UpdateEditRect();
    } else if (QTreeWidgetItem* computer = m_tree->computerNode()) {
        m_iconIndex = TVxDirTreeView::imageIndexOf(computer);
        showText(computer->text(0));
        UpdateEditRect();
    }
    // The path is raised as it is, even when it is not a folder.
    emit PathChange(this, path);
}

void TVxDirTreeCombo28::ResetTree()
{
    const bool built = treeBuilt();
    // The view's update state is saved and put back, so a caller that had disabled updates keeps
    // them disabled.
    const bool updates = m_tree->updatesEnabled();
    m_tree->setUpdatesEnabled(false);
    // The current item is unset before the items are deleted, so the view no longer points at any
    // of them.
    m_tree->setCurrentItem(nullptr);
    m_tree->clear();
    // A built tree keeps its notifier and only clears the folders it watches; an unbuilt one
    // becomes built here, dropping the parked folder.
    if (built) {
        m_notifier->clearFolders();
    } else {
        m_unbuiltFolder.clear();
        startFollowingChanges();
    }
    m_tree->BuildRoot();
    if (!built)
        m_tree->setExpandRoot(m_tree->ExpandRoot());
    m_tree->setUpdatesEnabled(updates);
}

void TVxDirTreeCombo28::ToggleDropDown()
{
    buildTree();
    setFocus();
    // Example: on a screen ending at y 1080, with the line's bottom at y 900 and a tree height of
    // 240, 1080 < 1140, so the tree opens 240 pixels above the line's top instead.
    QPoint topLeft = mapToGlobal(QPoint(0, height()));
    if (const QScreen* display = screen()) {
        const QRect area = display->geometry();
        if (area.y() + area.height() < topLeft.y() + m_treeHeight)
            topLeft = mapToGlobal(QPoint(0, -m_treeHeight));
    }
    // An open tree is lowered and closed; the position computed above is then unused.
    if (m_tree->isDroppedDown()) {
        m_tree->lower();
        m_tree->CloseUp();
        return;
    }
    m_tree->DropDown(QRect(topLeft, QSize(width(), m_treeHeight)));
}

void TVxDirTreeCombo28::ShellChangeHandler()
{
    const QScopedValueRollback<bool> refreshing(m_refreshingAfterChange, true);
    // The path is read before the reset and opened again after it, so the same folder stays shown.
    const QString path = SelectedPath();
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    ResetTree();
    // After a rebuild the computer node is expanded so the volumes stay visible.
    if (m_tree->computerNode() && !m_tree->computerNode()->isExpanded())
        m_tree->computerNode()->setExpanded(true);
    if (!path.isEmpty())
        OpenPath(path);
    // The file list is reloaded at the same path so it reflects the change on disk too.
    if (m_fileList) {
        m_fileList->setDirectory(path);
        m_fileList->UpdateFileList();
    }
    setUpdatesEnabled(updates);
}

bool TVxDirTreeCombo28::moveSelection(int& key)
{
    // Arrow keys can reach this before any build, so the nodes are made first.
    buildTree();
    QTreeWidgetItem* computer = m_tree->computerNode();
    if (!computer)
        return false;
    QTreeWidgetItem* selected = m_tree->selectedNode();
    // With nothing selected, the computer node becomes the selection and is expanded.
    if (!selected) {
        selected = computer;
        m_tree->selectNode(selected);
        selected->setExpanded(true);
    }
    switch (key) {
    case Qt::Key_Right:
        selected->setExpanded(true);
        return true;
    case Qt::Key_Left: {
        if (selected->isExpanded())
            TVxDirTreeView::collapseWithDescendants(selected);
        // An entry of the tree's first level stays, and so does a volume: nothing above is its
        // folder.
        QTreeWidgetItem* above = m_tree->itemAbove(selected);
        if (!selected->parent() || above == computer || !above)
            return false;
        m_tree->selectNode(above);
        return true;
    }
    case Qt::Key_Down: {
        if (!m_tree->isDroppedDown()) {
            ToggleDropDown();
            // The key is rewritten to F4, so KeyDown and the line edit see F4 instead of Down.
            key = Qt::Key_F4;
            return true;
        }
        QTreeWidgetItem* below = m_tree->itemBelow(selected);
        if (!below)
            return false;
        m_tree->selectNode(below);
        return true;
    }
    case Qt::Key_Up: {
        QTreeWidgetItem* above = m_tree->itemAbove(selected);
        // The first node and the topmost visible item stop Up; false keeps the key from going
        // further.
        if (selected == m_tree->firstNode() || !above)
            return false;
        m_tree->selectNode(above);
        return true;
    }
    default:
        return true;
    }
}

bool TVxDirTreeCombo28::searchTree(QKeyEvent* event)
{
    if (!m_tree->isDroppedDown())
        return false;
    QTreeWidgetItem* target = nullptr;
    if (event->key() == Qt::Key_Home)
        target = m_tree->firstNode();
    else if (event->key() == Qt::Key_End)
        target = m_tree->lastVisibleNode();
    if (target) {
        m_tree->selectNode(target);
        return true;
    }
    const QString typed = event->text();
    // Shift is not among these, so capital letters still search.
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (typed.isEmpty() || !typed.at(0).isPrint() || (event->modifiers() & commands))
        return false;
    // The view's own search: the next shown name that starts with what was typed, letter case
    // aside; a pause longer than the keyboard input interval starts the text afresh.
    m_tree->keyboardSearch(typed);
    return true;
}

void TVxDirTreeCombo28::keyPressEvent(QKeyEvent* event)
{
    if (searchTree(event)) {
        event->accept();
        return;
    }
    // Once a path is being typed, the keys that move in the closed tree move in the text.
    const bool editing = isModified() && !m_tree->isDroppedDown();
    int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on text that differs from the shown folder opens what was typed; unchanged text
        // commits the tree's selection.
        if (editing && text() != m_shownText) {
            openTypedPath();
            break;
        }
        buildTree();
        m_tree->CommitSelection();
        setSelectedPath(m_tree->SelectedPath());
        emit PathChange(this, SelectedPath());
        // Focus returns to the line before the tree is hidden, when the tree was shown.
        if (m_tree->isVisible())
            setFocus();
        m_tree->lower();
        m_tree->hideDropDown();
        showSelectedNode();
        break;
    case Qt::Key_Escape:
        if (m_tree->isDroppedDown()) {
            setFocus();
            m_tree->hideDropDown();
        } else if (editing) {
            showText(m_shownText);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // While editing, Left and Right move the caret in the text instead of the tree.
        if (editing)
            break;
        [[fallthrough]];
    case Qt::Key_Up:
    case Qt::Key_Down:
        // False means the move reached an edge or level that stops it: the key is swallowed, with
        // no KeyDown and no line-edit handling.
        if (!moveSelection(key)) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_F4:
        ToggleDropDown();
        break;
    case Qt::Key_F5:
        ResetTree();
        // The rebuild is followed by reopening the stored path and, for a linked list, a reload
        // that reports the next unreadable folder.
        OpenPath(m_tree->SelectedPath());
        if (m_fileList) {
            m_fileList->reportNextUnreadable();
            m_fileList->UpdateFileList();
        }
        break;
    default:
        break;
    }
    emit KeyDown(this, key, event->modifiers());
    // An unchanged key goes to the line edit as the original event.
    if (key == event->key()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A rewritten key goes to the line edit as a new event with the same modifiers but no text,
    // and its acceptance is copied back.
    QKeyEvent replaced(QEvent::KeyPress, key, event->modifiers());
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void TVxDirTreeCombo28::mouseReleaseEvent(QMouseEvent* event)
{
    // Right-button releases are swallowed, matching the blocked context menu.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TVxDirTreeCombo28::focusOutEvent(QFocusEvent* event)
{
    if (m_tree->isDroppedDown())
        m_tree->hideDropDown();
    // An edit left for another control is dropped, so the line names the folder shown again; a
    // message box or another window coming up meanwhile keeps it.
    const Qt::FocusReason reason = event->reason();
    if (isModified() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        showText(m_shownText);
    QLineEdit::focusOutEvent(event);
}

// A tool tip shows the selected path or "Selected = nil", and it is cleared while the tree is
// visible.
void TVxDirTreeCombo28::enterEvent(QEnterEvent* event)
{
    QLineEdit::enterEvent(event);
    // The pointer on the picker is a sign it is about to be used.
    buildTree();
    if (m_tree->isVisible()) {
        setToolTip(QString());
        return;
    }
    // A tool tip breaks lines at "\n"; a carriage return alone would show on one line.
    setToolTip(m_tree->selectedNode()
                   ? QStringLiteral("SelectedPath =") + QLatin1Char('\n') + SelectedPath()
                   : QStringLiteral("Selected = nil"));
}

void TVxDirTreeCombo28::leaveEvent(QEvent* event)
{
    QLineEdit::leaveEvent(event);
    setToolTip(QString());
}

void TVxDirTreeCombo28::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // The flag keeps every later paint before the build from queuing it again.
    if (!treeBuilt() && !m_buildQueued) {
        // Right after the frame this paint belongs to is shown.
        m_buildQueued = true;
        QMetaObject::invokeMethod(this, &TVxDirTreeCombo28::buildTree, Qt::QueuedConnection);
    }
    const platform::ImageList& images = platform::ImageList::instance();
    // An index outside the list, -1 included, paints nothing beyond the line edit.
    if (m_iconIndex < 0 || m_iconIndex >= images.count())
        return;
    QPainter painter(this);
    images.icon(m_iconIndex)
        .paint(&painter, QRect(5, height() / 2 - IconSize / 2, IconSize, IconSize));
}

void TVxDirTreeCombo28::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    m_btn->setGeometry(width() - ButtonWidth - 2, 2, ButtonWidth, height() - 4);
    // The right margin depends on the button's width, so it is recomputed after the button moves.
    UpdateEditRect();
}
