/*
 * Builds and drives a drop-down directory tree. BuildRoot fills the top level with place entries
 * and a computer node that has one child per volume; expanding a node for the first time reads its
 * subfolders through AddSubFolders and sorts them. SelectPath walks a path down from the matching
 * place or volume node, selecting and expanding each segment it finds. CommitSelection and
 * CommitPath turn the current node into m_selectedPath, and roll back to m_lastCommitted when a
 * removable drive is not ready. DropDown shows the tree as a tool-tip window that holds the mouse
 * grab while the pointer is outside; event, enterEvent and leaveEvent hand the grab back and forth
 * as the pointer crosses the border.
 */
#include "explorer/VxDirTreeView.h"

#include "explorer/VxDirTreeFolders.h"
#include "explorer/VxFileListTexts.h"
#include "explorer/VxPathUtils.h"
#include "explorer/VxShellUtils.h"
#include "platform/DirEnum.h"
#include "platform/Volumes.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace {

// The computer node's path; NodePath returns it for nodes without one, and SelectPath and
// CommitSelection compare against it to pick the computer node.
const QString DrivesPath = QStringLiteral("Drives");

// Blocks repaints of the tree for as long as it lives.
class UpdateBracket
{
public:
    // The earlier state is recorded so that nested brackets restore it rather than turning updates
    // back on early: SelectPath's setExpanded runs TreeExpanding, which opens a bracket of its
    // own.
    explicit UpdateBracket(QWidget* widget)
        : m_widget(widget), m_wasEnabled(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdateBracket() { m_widget->setUpdatesEnabled(m_wasEnabled); }
    // Not copyable, so the restore in the destructor runs exactly once.
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

// Adds a slash only when `dir` lacks one: "/" and "usr" give "/usr", and "/home" and "docs" give
// "/home/docs".
QByteArray joinBytes(const QByteArray& dir, const QByteArray& name)
{
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

} // namespace

// The tree starts disabled and hidden; isDroppedDown reads isEnabled, so the tree counts as closed
// until DropDown.
TVxDirTreeView::TVxDirTreeView(QWidget* combo) : QTreeWidget(combo)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The combo keeps the keyboard focus and moves the selection itself.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A press already commits and closes the tree, so a double click must not also toggle the
    // node.
    setExpandsOnDoubleClick(false);
    // Tracking on the viewport delivers moves with no button held, so hovering can move the
    // selection in mouseMoveEvent.
    viewport()->setMouseTracking(true);
    // Moves without a button reach the frame only with tracking on, and while the frame holds
    // the grab they are how the pointer coming back inside is noticed.
    setMouseTracking(true);
    // Connected before scrollToChildren, and Qt calls slots in connection order, so the children
    // exist by the time the scroll counts them.
    connect(this, &QTreeWidget::itemExpanded, this, &TVxDirTreeView::TreeExpanding);
    connect(this, &QTreeWidget::itemExpanded, this, &TVxDirTreeView::scrollToChildren);
    setEnabled(false);
    hide();
}

void TVxDirTreeView::becomeWindow()
{
    // BuildRoot and DropDown both call this; the guard keeps setWindowFlags, which in Qt
    // re-creates the window and hides it, from running again on a tree that is already a window.
    if (isWindow())
        return;
    // A tool tip window floats over the form, is placed exactly where the combo asks (also by
    // compositors that place ordinary windows themselves) and never takes the focus.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    // The window is never active, yet its selection shows in the focused colours.
    QPalette colours = palette();
    // Copies the active colours into the inactive group.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

TVxDirTreeView::NodeKind TVxDirTreeView::nodeKind(const QTreeWidgetItem* node)
{
    // addNode stores the kind on every node, so the cast reads back the enum value the node was
    // given.
    return NodeKind(node->data(0, KindRole).toInt());
}

int TVxDirTreeView::imageIndexOf(const QTreeWidgetItem* node)
{
    // A null node gives -1.
    return node ? node->data(0, ImageIndexRole).toInt() : -1;
}

// Children are closed first, so when the parent is expanded again its subtrees show collapsed.
// Their children stay in place, so TreeExpanding will not read them again.
void TVxDirTreeView::collapseWithDescendants(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        collapseWithDescendants(node->child(i));
    node->setExpanded(false);
}

// Stores the path, bytes, kind and both image indices in the item's roles. A node with no parent
// becomes a top-level item.
QTreeWidgetItem* TVxDirTreeView::addNode(QTreeWidgetItem* parent, const QString& text,
                                         const QString& path, const QByteArray& pathBytes,
                                         NodeKind kind, int imageIndex, int selectedImageIndex)
{
    auto* node = new QTreeWidgetItem(QStringList(text));
    node->setData(0, PathRole, path);
    node->setData(0, PathBytesRole, pathBytes);
    node->setData(0, KindRole, int(kind));
    node->setData(0, ImageIndexRole, imageIndex);
    node->setData(0, SelectedImageIndexRole, selectedImageIndex);
    const platform::ImageList& images = platform::ImageList::instance();
    QIcon icon = images.icon(imageIndex);
    // When the open image differs, as a drive's does, its pixmaps go into the icon's Selected
    // mode, so the selected row shows it. Places pass the same index twice and skip this.
    if (selectedImageIndex != imageIndex) {
        const QIcon open = images.icon(selectedImageIndex);
        for (const QSize& size : open.availableSizes())
            icon.addPixmap(open.pixmap(size), QIcon::Selected);
    }
    node->setIcon(0, icon);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

QTreeWidgetItem* TVxDirTreeView::computerNode() const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (nodeKind(topLevelItem(i)) == ComputerNode)
            return topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem* TVxDirTreeView::lastVisibleNode() const
{
    // Follows the last child down while the node is expanded and has children. On an empty tree
    // topLevelItem(-1) is null, and so is the result.
    QTreeWidgetItem* node = topLevelItem(topLevelItemCount() - 1);
    while (node && node->isExpanded() && node->childCount() > 0)
        node = node->child(node->childCount() - 1);
    return node;
}

void TVxDirTreeView::addPlace(const QString& path, int imageIndex)
{
    // The caption is the text after the last slash: "/home/docs" shows as "docs". Callers pass
    // cleaned paths, which have no trailing slash.
    QTreeWidgetItem* place =
        addNode(nullptr, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), path,
                platform::encodePath(path), PlaceNode, imageIndex, imageIndex);
    // Shows the indicator before any child is read, so the arrow appears and expanding the node
    // reaches TreeExpanding.
    place->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TVxDirTreeView::BuildRoot()
{
    becomeWindow();
    // Home, then Music, then the computer node are added in this order, so firstNode is the home
    // entry whenever there is one.
    UpdateBracket bracket(this);
    clear();
    // The root volume is already a node of its own: a home at "/" gets no entry.
    const auto isPlace = [](const QString& path) {
        // A size above 1 rules out both an empty location and "/"; relative paths are also
        // rejected.
        return path.size() > 1 && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
    };
    const QString home =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    const bool hasHome = isPlace(home);
    if (hasHome)
        addPlace(home, ShellSmallIconIndex(home));
    const QString music =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    // Music is left out when platform::sameEntry finds it to be the same entry as home.
    if (isPlace(music) &&
        !(hasHome && platform::sameEntry(platform::encodePath(home), platform::encodePath(music))))
        addPlace(music, platform::ImageList::instance().musicFolderIconIndex());
    const int computerIcon = platform::ImageList::instance().computerIconIndex();
    QTreeWidgetItem* computer = addNode(nullptr, platform::computerName(), DrivesPath, QByteArray(),
                                        ComputerNode, computerIcon, computerIcon);
    computer->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    for (const platform::Volume& volume : platform::listVolumes()) {
        QTreeWidgetItem* drive =
            addNode(computer, vxfilelist::driveCaption(volume.mountPoint, volume.label),
                    volume.mountPoint, platform::encodePath(volume.mountPoint), DriveNode,
                    ShellSmallIconIndex(volume.mountPoint), ShellOpenIconIndex(volume.mountPoint));
        // The drive type is kept for CommitSelection's readiness check on removable and optical
        // volumes.
        drive->setData(0, DriveTypeRole, int(volume.type));
        drive->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

QString TVxDirTreeView::NodePath(const QTreeWidgetItem* node)
{
    // Both a null node and an empty stored path give DrivesPath.
    const QString path = node ? node->data(0, PathRole).toString() : QString();
    return path.isEmpty() ? DrivesPath : path;
}

void TVxDirTreeView::AddSubFolders(const QByteArray& path, QTreeWidgetItem* parent)
{
    // The two signals bracket the read, and folderRead receives only the raw names of the entries
    // kept as subfolders.
    emit folderAboutToBeRead(path);
    std::vector<platform::DirEntry> entries;
    platform::enumerateSubfolders(path, entries);
    const QString parentPath = platform::displayName(path);
    QList<QByteArray> names;
    for (const platform::DirEntry& entry : entries) {
        if (!IsSubFolderEntry(entry))
            continue;
        names.append(entry.name);
        // The bytes are joined from raw names while the display path is joined from display names,
        // so a name that is not valid UTF-8 is still read correctly through PathBytesRole.
        const QByteArray childBytes = joinBytes(path, entry.name);
        const QString childPath = JoinDirAndName(parentPath, platform::displayName(entry.name));
        QTreeWidgetItem* child =
            addNode(parent, platform::displayName(entry.name), childPath, childBytes, FolderNode,
                    ShellSmallIconIndex(childPath), ShellOpenIconIndex(childPath));
        // Each child is probed with HasSubFolders, so only a folder that has subfolders shows an
        // expand arrow.
        child->setChildIndicatorPolicy(HasSubFolders(childBytes)
                                           ? QTreeWidgetItem::ShowIndicator
                                           : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    emit folderRead(path, names);
}

void TVxDirTreeView::TreeExpanding(QTreeWidgetItem* node)
{
    // A node with children has already been read or was filled by BuildRoot, so expanding it again
    // reads nothing.
    if (!node || node->childCount() > 0)
        return;
    WaitCursor hourglass;
    UpdateBracket bracket(this);
    // If the read finds no subfolders, the arrow disappears.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    AddSubFolders(node->data(0, PathBytesRole).toByteArray(), node);
    sortChildren(node);
}

void TVxDirTreeView::sortChildren(QTreeWidgetItem* node)
{
    // Takes every child out, sorts them by caption with FolderNameOrder, and adds them back. The
    // stable sort keeps the read order among names the order ranks equal.
    QList<QTreeWidgetItem*> children = node->takeChildren();
    const dirtree::FolderNameOrder order;
    std::stable_sort(children.begin(), children.end(),
                     [&order](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return order(a->text(0), b->text(0));
                     });
    node->addChildren(children);
}

void TVxDirTreeView::selectNode(QTreeWidgetItem* node)
{
    setCurrentItem(node);
    scrollToItem(node);
}

void TVxDirTreeView::scrollToChildren(QTreeWidgetItem* node)
{
    if (!node || !node->isExpanded() || node->childCount() == 0)
        return;
    // The max(1, …) calls guard against a zero row height and a zero fit. With 20-pixel rows and a
    // 200-pixel viewport, fit is 200/20−1 = 9, so the ninth child comes into view first. Scrolling
    // to the node afterwards keeps the node in view, since the node and its nine children fill the
    // 10 rows.
    const int row = std::max(1, rowHeight(indexFromItem(node)));
    const int fit = std::max(1, viewport()->height() / row - 1);
    scrollToItem(node->child(std::min(node->childCount(), fit) - 1));
    scrollToItem(node);
}

QTreeWidgetItem* TVxDirTreeView::driveNodeOf(const QString& path) const
{
    QTreeWidgetItem* computer = computerNode();
    if (!computer)
        return nullptr;
    QStringList mountPoints;
    // Mount points are listed in child order, so the index from volumeIndexOf maps straight back
    // to a child.
    for (int i = 0; i < computer->childCount(); ++i)
        mountPoints.append(computer->child(i)->data(0, PathRole).toString());
    const int index = dirtree::volumeIndexOf(mountPoints, path);
    return index < 0 ? nullptr : computer->child(index);
}

QTreeWidgetItem* TVxDirTreeView::placeNodeOf(const QString& path) const
{
    // The node list and the path list run in parallel, so placeIndexOf's index picks the matching
    // node.
    QList<QTreeWidgetItem*> nodes;
    QStringList places;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (nodeKind(topLevelItem(i)) != PlaceNode)
            continue;
        nodes.append(topLevelItem(i));
        places.append(topLevelItem(i)->data(0, PathRole).toString());
    }
    const int index = dirtree::placeIndexOf(places, path);
    return index < 0 ? nullptr : nodes.at(index);
}

void TVxDirTreeView::SelectPath(const QString& path)
{
    UpdateBracket bracket(this);
    QTreeWidgetItem* computer = computerNode();
    if (!computer)
        return;
    // Everything is collapsed first, so only the branch of the new path stays open.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isExpanded())
            collapseWithDescendants(topLevelItem(i));
    }
    if (path == DrivesPath) {
        selectNode(computer);
        return;
    }
    // Keeps the path up to and including its last slash: "/home/docs/a.txt" becomes "/home/docs/",
    // while "/home/docs/" stays whole.
    const QString folders = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    QTreeWidgetItem* node = placeNodeOf(folders);
    if (!node) {
        node = driveNodeOf(folders);
        if (!node)
            return;
        // The computer node is expanded only when the path lies under a volume rather than a
        // place.
        computer->setExpanded(true);
    }
    selectNode(node);
    node->setExpanded(true);
    const QString top = node->data(0, PathRole).toString();
    // Only the part below the top node is walked: with top "/home" and folders "/home/docs/x/",
    // "/docs/x/" is split. Each setExpanded emits itemExpanded, whose TreeExpanding reads the
    // children that the next segment is looked up in.
    for (const QString& segment : dirtree::pathSegments(folders.mid(top.size()))) {
        QStringList names;
        for (int i = 0; i < node->childCount(); ++i)
            names.append(node->child(i)->text(0));
        const int index = dirtree::segmentIndexOf(names, segment);
        // A missing segment ends the walk, leaving the deepest node found selected.
        if (index < 0)
            break;
        node = node->child(index);
        selectNode(node);
        node->setExpanded(true);
    }
}

void TVxDirTreeView::CommitSelection()
{
    // The previous path, with a trailing slash unless it is "Drives", becomes the rollback target
    // if the drive check fails.
    m_lastCommitted =
        m_selectedPath == DrivesPath ? m_selectedPath : EnsureTrailingBackslash(m_selectedPath);
    QTreeWidgetItem* node = selectedNode();
    // With no current node, the computer node is used.
    if (!node && computerNode()) {
        node = computerNode();
        setCurrentItem(node);
    }
    if (!node)
        return;
    const QString path = NodePath(node);
    m_selectedPath = node == computerNode() ? DrivesPath : path;
    if (nodeKind(node) == DriveNode) {
        const auto type = platform::DriveType(node->data(0, DriveTypeRole).toInt());
        if (type == platform::DriveType::Removable || type == platform::DriveType::CDRom) {
            // The warning is modal; the grab must not keep its clicks from it.
            releaseMouse();
            // On refusal, both the tree selection and m_selectedPath go back to the last committed
            // path.
            if (!CheckDriveReady(path, true)) {
                SelectPath(m_lastCommitted);
                m_selectedPath = m_lastCommitted;
                return;
            }
        }
    }
    m_lastCommitted = m_selectedPath;
}

void TVxDirTreeView::CommitPath(const QString& path)
{
    // If SelectPath reached the node of this very path, the commit goes through CommitSelection
    // with its drive check. Otherwise the path is stored directly: for "/home/docs/gone" with no
    // node for "gone", m_selectedPath becomes "/home/docs/gone/".
    SelectPath(EnsureTrailingBackslash(path));
    if (selectedNode() && NodePath(selectedNode()) == path) {
        CommitSelection();
        return;
    }
    m_selectedPath = EnsureTrailingBackslash(path);
    m_lastCommitted = m_selectedPath;
}

void TVxDirTreeView::setExpandRoot(bool value)
{
    // Turning the option on expands the computer node at once; turning it off leaves the node as
    // it is.
    m_expandRoot = value;
    if (m_expandRoot && computerNode())
        computerNode()->setExpanded(true);
}

void TVxDirTreeView::DropDown(const QRect& geometry)
{
    // becomeWindow runs here too, in case BuildRoot has not.
    becomeWindow();
    setGeometry(geometry);
    setEnabled(true);
    show();
    raise();
    // The selection was scrolled to while the tree was hidden, in a viewport of another size.
    if (QTreeWidgetItem* node = selectedNode()) {
        scrollToItem(node);
        scrollToChildren(node);
    }
    // The pointer counts as outside until an enter event or a grabbed move finds it inside.
    // captureMouse comes after show because it grabs only a visible tree.
    m_mouseInside = false;
    captureMouse();
}

void TVxDirTreeView::CloseUp()
{
    // Focus goes back to the combo only when the tree was dropped down.
    if (isEnabled() && parentWidget())
        parentWidget()->setFocus();
    hideDropDown();
}

void TVxDirTreeView::hideDropDown()
{
    // The grab is let go before hiding, so no grab outlives the drop-down.
    releaseMouse();
    m_mouseInside = false;
    setEnabled(false);
    hide();
}

void TVxDirTreeView::captureMouse()
{
    if (isVisible())
        grabMouse();
}

// The hit rectangle takes the delegate's width, capped at the item's. With an item rectangle from
// x 40 to 300 and a label 90 wide, only x 40 to 129 hits, and a press at x 200 on that row commits
// nothing.
QTreeWidgetItem* TVxDirTreeView::iconOrLabelAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return nullptr;
    // The item's rectangle starts after the indentation and the expand button and runs to the
    // right edge; only the part its icon and text fill counts.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect item = visualRect(index);
    const int filled = itemDelegateForIndex(index)->sizeHint(option, index).width();
    const QRect hit(item.left(), item.top(), std::min(filled, item.width()), item.height());
    return hit.contains(pos) ? itemFromIndex(index) : nullptr;
}

bool TVxDirTreeView::handleGrabbedMouse(QMouseEvent* event)
{
    // The position is in the frame's coordinates, since the grab delivers the event to the frame
    // itself.
    const QPoint pos = event->position().toPoint();
    // Once inside, the grab is let go and the event goes on to the viewport, so the move or press
    // that brought the pointer back still selects or commits. A point on the frame's border
    // outside the viewport is swallowed.
    if (rect().contains(pos)) {
        // Back inside: the tree takes ordinary mouse events again.
        releaseMouse();
        m_mouseInside = true;
        const QPoint inViewport = viewport()->mapFrom(this, pos);
        if (!viewport()->rect().contains(inViewport))
            return true;
        QMouseEvent forwarded(event->type(), inViewport, event->globalPosition(), event->button(),
                              event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(viewport(), &forwarded);
        return true;
    }
    // Outside the tree, a press closes it, and moves and releases are swallowed. Every branch
    // returns true, so QTreeWidget never sees a grabbed event.
    if (event->type() == QEvent::MouseButtonPress)
        CloseUp();
    return true;
}

bool TVxDirTreeView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Only the grab sends mouse events to the frame itself; the viewport gets the others.
        if (QWidget::mouseGrabber() == this)
            return handleGrabbedMouse(static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return QTreeWidget::event(event);
}

// When the pointer enters, the grab is let go so the viewport receives ordinary events.
void TVxDirTreeView::enterEvent(QEnterEvent* event)
{
    QTreeWidget::enterEvent(event);
    m_mouseInside = true;
    releaseMouse();
}

// When the pointer leaves a shown tree, the mouse is grabbed again so the next press anywhere
// reaches handleGrabbedMouse.
void TVxDirTreeView::leaveEvent(QEvent* event)
{
    QTreeWidget::leaveEvent(event);
    m_mouseInside = false;
    if (isVisible())
        captureMouse();
    else
        releaseMouse();
}

void TVxDirTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    // Hovering selects only while the pointer is inside a dropped-down tree, and only over a
    // node's icon or label.
    if (!m_mouseInside || !isEnabled())
        return;
    if (QTreeWidgetItem* node = iconOrLabelAt(event->position().toPoint()))
        setCurrentItem(node);
}

void TVxDirTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, and buttons other than the left one do nothing more.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (parentWidget())
        parentWidget()->setFocus();
    QTreeWidgetItem* node = iconOrLabelAt(event->position().toPoint());
    if (!node)
        return;
    // Selecting, committing, signalling and closing happen in this order, so NodeCommitted
    // handlers read the updated SelectedPath before the tree hides.
    setCurrentItem(node);
    CommitSelection();
    emit NodeCommitted();
    CloseUp();
}
