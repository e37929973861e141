/*
 * Tests for the folder tree that drops down below a combo. They cover how the root is built from
 * places and the computer node, the shared volume caption, folder name ordering, the HasSubFolders
 * probe, reading folders only when they expand, path selection and commit, and mouse handling
 * while the tree is dropped down. initTestCase populates one shared test folder from FolderTree,
 * and most tests reach it through path(). Tests that need their own home layout make a fresh
 * TestDir and an OwnHome. In each test, a tree is built with BuildRoot before any path is selected
 * or committed.
 */
#include "explorer/VxDirTreeFolders.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFileListTexts.h"
#include "platform/Volumes.h"
#include "tests/support/OwnHome.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Folders end with "/"; everything else is a file.
const QStringList FolderTree = {
    u"Data/Music/"_s,     u"Data/Music/song.mp3"_s, u"Data/a/"_s, u"Data/b/"_s,
    u"Data/B/"_s,         u"Data/.hidden/"_s,       u"data/"_s,   u"Docs/Letters/"_s,
    u"Empty/readme.txt"_s};

// The file systems whose folder link counts tell whether a folder holds subfolders.
bool countsSubfolders(const QString& path)
{
    // The check compares the file system type that QStorageInfo reports for the volume holding
    // path against this list. Any other type, or one QStorageInfo cannot name, gives false.
    static const QByteArrayList counting = {"ext2", "ext3", "ext4", "xfs", "tmpfs"};
    return counting.contains(QStorageInfo(path).fileSystemType());
}

// A trailing "/" makes a folder, with the slash chopped off; any other name makes a file holding
// "x". The loop stops at the first failure and returns false, so earlier entries stay created. An
// empty list returns true.
bool populate(TestDir& dir, const QStringList& names)
{
    for (const QString& name : names) {
        const bool ok =
            name.endsWith(u'/') ? dir.createDir(name.chopped(1)) : dir.createFile(name, "x");
        if (!ok)
            return false;
    }
    return true;
}

// Walks every node the tree has created, whether or not its parent is expanded, and returns the
// first whose NodePath matches. Children of folders not yet read have no nodes, so they give
// nullptr. The const_cast is there because the iterator takes a non-const widget.
QTreeWidgetItem* nodeOf(const TVxDirTreeView& tree, const QString& path)
{
    for (QTreeWidgetItemIterator it(const_cast<TVxDirTreeView*>(&tree)); *it; ++it) {
        if (TVxDirTreeView::NodePath(*it) == path)
            return *it;
    }
    return nullptr;
}

// A null node gives an empty list, so a failed nodeOf lookup can be compared directly with an
// expected empty list.
QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

// The first-level nodes above the computer node: their paths.
QStringList placePaths(const TVxDirTreeView& tree)
{
    QStringList paths;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        // Only PlaceNode entries are collected, so the computer node and its volumes are left out.
        if (TVxDirTreeView::nodeKind(tree.topLevelItem(i)) == TVxDirTreeView::PlaceNode)
            paths.append(TVxDirTreeView::NodePath(tree.topLevelItem(i)));
    }
    return paths;
}

// A tree dropped down beside a line edit that stands in for its combo, showing the test
// folder's nodes.
struct DroppedTree
{
    // combo is declared before tree, so it is already constructed when its address is passed as
    // the tree's parent. Selecting Data/ before dropping down opens that path, so the nodes for
    // Data/Music and Docs exist for the mouse tests.
    explicit DroppedTree(const TestDir& dir) : tree(new TVxDirTreeView(&combo))
    {
        combo.show();
        tree->BuildRoot();
        tree->SelectPath(dir.path() + u"/Data/"_s);
        tree->DropDown(QRect(0, 0, 400, 2000));
    }
    // visualItemRect gives viewport coordinates, but clicks are sent to the tree widget itself, so
    // points are mapped into the frame first.
    QPoint framePos(const QPoint& inViewport) const
    {
        return tree->viewport()->mapTo(tree, inViewport);
    }

    QLineEdit combo;
    TVxDirTreeView* tree;
};

} // namespace

class TestDirTree : public QObject
{
    Q_OBJECT

private:
    // Made and filled once in initTestCase and kept for all tests. hasSubFolders adds and removes
    // its own probe folder inside it.
    std::unique_ptr<TestDir> m_dir;
    QString path(const QString& relative) const
    {
        // "Drives" is the computer node's path and passes through unchanged; anything else is
        // joined to the test folder. For example, "Data/" becomes "<dir>/Data/", so a trailing
        // separator survives.
        return relative == u"Drives"_s ? relative : m_dir->path() + u'/' + relative;
    }

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths return test locations instead of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<TestDir>();
        // If populate fails here, initTestCase fails and QTest runs none of the other tests.
        QVERIFY(populate(*m_dir, FolderTree));
    }

    void rootNodes()
    {
        // Test programs running beside this one mount and unmount images: the tree is built
        // again until the volumes stay the same around the build.
        const auto mountPoints = [](const std::vector<platform::Volume>& volumes) {
            QStringList points;
            for (const platform::Volume& volume : volumes)
                points << volume.mountPoint;
            return points;
        };
        TVxDirTreeView tree(nullptr);
        std::vector<platform::Volume> volumes = platform::listVolumes();
        // Retries at most 50 times. If the mount points never settle, the checks below run against
        // the last list read.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const QStringList before = mountPoints(volumes);
            tree.BuildRoot();
            volumes = platform::listVolumes();
            if (before == mountPoints(volumes))
                break;
        }
        // The Home entry comes first (the test's home has no Music folder), the computer last.
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(TVxDirTreeView::nodeKind(tree.topLevelItem(0)), TVxDirTreeView::PlaceNode);
        const QTreeWidgetItem* computer = tree.computerNode();
        QCOMPARE(computer, tree.topLevelItem(1));
        QCOMPARE(computer->text(0), platform::computerName());
        QCOMPARE(TVxDirTreeView::NodePath(computer), u"Drives"_s);
        // One child per volume, in the order platform::listVolumes returned them.
        QCOMPARE(computer->childCount(), int(volumes.size()));
        for (int i = 0; i < computer->childCount(); ++i) {
            QCOMPARE(TVxDirTreeView::NodePath(computer->child(i)), volumes.at(i).mountPoint);
            QCOMPARE(computer->child(i)->text(0),
                     vxfilelist::driveCaption(volumes.at(i).mountPoint, volumes.at(i).label));
            // Volumes are not read yet: they have no children but still show the expand indicator,
            // so expanding one triggers the read.
            QCOMPARE(computer->child(i)->childCount(), 0);
            QCOMPARE(computer->child(i)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        }
    }

    // The tree's volume nodes and the list's volume rows share this caption.
    void driveCaptions_data()
    {
        // The expected captions are a space, the mount point in parentheses, two spaces, then the
        // label and a space. The label is dropped when it is empty or equal to the mount point;
        // for "Backup (old)" only "Backup" is kept.
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::newRow("root without label") << u"/"_s << QString() << u" (/)  "_s;
        QTest::newRow("labelled stick")
            << u"/media/u/MUSIC"_s << u"MUSIC"_s << u" (/media/u/MUSIC)  MUSIC "_s;
        QTest::newRow("label is the mount point") << u"/data"_s << u"/data"_s << u" (/data)  "_s;
        QTest::newRow("label with a parenthesis")
            << u"/mnt/b"_s << u"Backup (old)"_s << u" (/mnt/b)  Backup "_s;
    }

    void driveCaptions()
    {
        QFETCH(QString, mountPoint);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        // rootNodes compares volume node texts against this same helper, so a change here changes
        // both the tree and the list.
        QCOMPARE(vxfilelist::driveCaption(mountPoint, label), caption);
    }

    void folderOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // Rows pin the ordering: letters are compared before case, lower case comes before upper
        // case for the same letters, and "été" sorts with e, ahead of "fa".
        QTest::newRow("lower case first among equal letters")
            << QStringList{u"B"_s, u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s, u"B"_s};
        QTest::newRow("letters before case")
            << QStringList{u"Beta"_s, u"alpha"_s, u"Alpha"_s, u"beta"_s}
            << QStringList{u"alpha"_s, u"Alpha"_s, u"beta"_s, u"Beta"_s};
        QTest::newRow("accented letter with its base letter")
            << QStringList{u"Zebra"_s, u"\u00e9t\u00e9"_s, u"fa"_s}
            << QStringList{u"\u00e9t\u00e9"_s, u"fa"_s, u"Zebra"_s};
    }

    void folderOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        // FolderNameOrder is used as the strict weak ordering comparator for std::sort.
        std::sort(names.begin(), names.end(), dirtree::FolderNameOrder());
        QCOMPARE(names, expected);
    }

    void hasSubFolders_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("expected");
        // A hidden folder counts as a subfolder just like a visible one; files alone or an empty
        // folder do not.
        QTest::newRow("folder") << QStringList{u"f.mp3"_s, u"Sub/"_s} << true;
        QTest::newRow("hidden folder") << QStringList{u".sub/"_s} << true;
        QTest::newRow("files only") << QStringList{u"a.mp3"_s, u"b.txt"_s} << false;
        QTest::newRow("nothing") << QStringList() << false;
        // Where the link count answers, a link to a folder is no subfolder.
        QTest::newRow("link to a folder")
            << QStringList{u"@../Docs"_s} << !countsSubfolders(m_dir->path());
        QTest::newRow("link to a file") << QStringList{u"@../Empty/readme.txt"_s} << false;
        QTest::newRow("dangling link") << QStringList{u"@../Gone"_s} << false;
        QTest::newRow("missing folder") << QStringList{u"-"_s} << false;
    }

    // "@target" is a symbolic link to target, "-" removes the folder itself.
    void hasSubFolders()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, expected);
        // The probe folder is removed and made fresh for each row, so entries from one row cannot
        // leak into the next.
        const QString folder = m_dir->filePath(u"probe"_s);
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        TestDir& dir = *m_dir;
        for (const QString& entry : entries) {
            // "-" removes the probe itself, so HasSubFolders is asked about a path that no longer
            // exists.
            if (entry == u"-"_s)
                QVERIFY(QDir(folder).removeRecursively());
            else if (entry.startsWith(u'@'))
                QVERIFY(QFile::link(entry.mid(1), folder + u"/link"_s));
            else
                QVERIFY(populate(dir, {u"probe/"_s + entry}));
        }
        // HasSubFolders takes the path as bytes in the local file name encoding.
        QCOMPARE(HasSubFolders(QFile::encodeName(folder)), expected);
        // Leaves the shared folder as populate made it, so later tests do not see a probe folder.
        QDir(folder).removeRecursively();
    }

    // Many files and one subfolder made last, so a reader that stops early cannot have seen
    // it first; then the subfolder removed again.
    void hasSubFoldersByFileSystem_data()
    {
        QTest::addColumn<QString>("root");
        QTest::newRow("temporary folder") << QDir::tempPath();
        // /dev/shm is tried directly because the system temporary folder may sit on another file
        // system; if it cannot be written, the row is skipped.
        QTest::newRow("tmpfs") << u"/dev/shm"_s;
    }

    void hasSubFoldersByFileSystem()
    {
        QFETCH(QString, root);
        if (!QFileInfo(root).isWritable())
            QSKIP("the file system cannot be written here");
        // The XXXXXX template gives a unique name, and QTemporaryDir removes the folder with
        // everything in it when dir goes out of scope.
        QTemporaryDir dir(root + u"/dirtree-XXXXXX"_s);
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path());
        for (int i = 0; i < 300; ++i)
            QVERIFY(QFile(dir.filePath(u"track %1.mp3"_s.arg(i))).open(QIODevice::WriteOnly));
        // Asking before, during and after the subfolder exists means an answer reused from an
        // earlier call fails one of the three checks.
        QVERIFY(!HasSubFolders(folder));
        QVERIFY(QDir(dir.path()).mkdir(u"zz last"_s));
        QVERIFY(HasSubFolders(folder));
        QVERIFY(QDir(dir.path()).rmdir(u"zz last"_s));
        QVERIFY(!HasSubFolders(folder));
    }

    void expansionReadsFoldersOnce()
    {
        TVxDirTreeView tree(nullptr);
        tree.BuildRoot();
        // The spy starts after BuildRoot, so only reads caused by SelectPath and by later
        // expansion are counted.
        QSignalSpy reads(&tree, &TVxDirTreeView::folderRead);
        tree.SelectPath(path(u"Data/"_s));
        QTreeWidgetItem* data = nodeOf(tree, path(u"Data"_s));
        QVERIFY(data);
        // Hidden folders are listed; siblings come in the locale's order.
        QStringList names = childTexts(data);
        // .hidden is removed first because the test does not fix its place in the order; the rest
        // must follow FolderNameOrder.
        QVERIFY(names.removeOne(u".hidden"_s));
        QCOMPARE(names, (QStringList{u"a"_s, u"b"_s, u"B"_s, u"Music"_s}));
        // Siblings of the path are listed but not read until they expand.
        QCOMPARE(childTexts(nodeOf(tree, path(u"Docs"_s))), QStringList());
        // Collapsing and expanding Data again must not read the folder a second time or add
        // duplicate nodes: the count stays at the four names plus .hidden.
        const int readsSoFar = reads.count();
        data->setExpanded(false);
        data->setExpanded(true);
        QCOMPARE(reads.count(), readsSoFar);
        QCOMPARE(data->childCount(), 5);
    }

    void expandMark_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("markBefore");
        QTest::addColumn<QStringList>("childrenAfter");
        // Only Docs holds a subfolder. Data/Music holds only song.mp3, Empty only readme.txt, and
        // "data" nothing, so only Docs shows the mark before being read.
        QTest::newRow("with a subfolder") << u"Docs"_s << true << QStringList{u"Letters"_s};
        QTest::newRow("with files only") << u"Empty"_s << false << QStringList();
        QTest::newRow("empty") << u"data"_s << false << QStringList();
        QTest::newRow("with a file beside its subfolder")
            << u"Data/Music"_s << false << QStringList();
    }

    void expandMark()
    {
        QFETCH(QString, folder);
        QFETCH(bool, markBefore);
        QFETCH(QStringList, childrenAfter);
        TVxDirTreeView tree(nullptr);
        tree.BuildRoot();
        // Selects the parent so the folder's node exists but is not yet read. For example,
        // "<dir>/Data/Music" loses its last segment and becomes "<dir>/Data/"; "Docs" becomes
        // "<dir>/".
        tree.SelectPath(path(folder).section(u'/', 0, -2) + u'/');
        QTreeWidgetItem* node = nodeOf(tree, path(folder));
        QVERIFY(node);
        QCOMPARE(node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, markBefore);
        node->setExpanded(true);
        QCOMPARE(childTexts(node), childrenAfter);
        // Once expansion finds no subfolder, the expand mark must go away.
        if (childrenAfter.isEmpty())
            QVERIFY(node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator);
    }

    void selectPath_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("selected");
        // Rows cover these rules: a missing last segment falls back to the deepest folder that
        // exists, another letter case matches when no exact match exists, an exact match wins over
        // a case-insensitive one ("data" rather than "Data"), and text after the last separator is
        // not a folder name.
        QTest::newRow("whole path") << u"Data/Music/"_s << u"Data/Music"_s;
        QTest::newRow("missing last segment") << u"Data/Missing/"_s << u"Data"_s;
        QTest::newRow("other letter case") << u"docs/LETTERS/"_s << u"Docs/Letters"_s;
        QTest::newRow("exact case preferred") << u"data/"_s << u"data"_s;
        QTest::newRow("text after the last separator ignored") << u"Data/Music"_s << u"Data"_s;
        QTest::newRow("drives") << u"Drives"_s << u"Drives"_s;
    }

    void selectPath()
    {
        QFETCH(QString, requested);
        QFETCH(QString, selected);
        TVxDirTreeView tree(nullptr);
        tree.BuildRoot();
        // Opening Docs/Letters first lets the test check that moving to another path collapses the
        // earlier one.
        tree.SelectPath(path(u"Docs/Letters/"_s));
        tree.SelectPath(path(requested));
        QVERIFY(tree.selectedNode());
        QCOMPARE(TVxDirTreeView::NodePath(tree.selectedNode()), path(selected));
        // The computer node is not required to be expanded; every folder that gets selected must
        // be. The "ocs" check that follows matches both "Docs" and "docs", so rows that select
        // inside Docs skip the collapse check.
        if (selected != u"Drives"_s)
            QVERIFY(tree.selectedNode()->isExpanded());
        // Nothing stays open from the path selected before.
        if (!path(requested).contains(u"ocs"_s))
            QVERIFY(!nodeOf(tree, path(u"Docs"_s))->isExpanded());
    }

    // "home" is the test's home; "$HOME" in the setting is written as is, for the desktop's
    // own reading; "<dir>" stands for the test folder.
    void placesAboveTheVolumes_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("musicSetting");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("home and its Music folder")
            << QStringList{u"home/Music"_s} << QString() << QStringList{u"home"_s, u"home/Music"_s};
        QTest::newRow("no Music folder")
            << QStringList{u"home/Documents"_s} << QString() << QStringList{u"home"_s};
        QTest::newRow("Music named elsewhere")
            << QStringList{u"home"_s, u"Tunes"_s} << u"<dir>/Tunes"_s
            << QStringList{u"home"_s, u"Tunes"_s};
        QTest::newRow("Music named inside home")
            << QStringList{u"home/Musique"_s, u"home/Music"_s} << u"$HOME/Musique"_s
            << QStringList{u"home"_s, u"home/Musique"_s};
        QTest::newRow("Music is the home folder")
            << QStringList{u"home/Music"_s} << u"$HOME/"_s << QStringList{u"home"_s};
        QTest::newRow("Music named but missing")
            << QStringList{u"home"_s} << u"$HOME/Gone"_s << QStringList{u"home"_s};
        QTest::newRow("Music a link to home")
            << QStringList{u"home"_s, u"home/Music->."_s} << QString() << QStringList{u"home"_s};
        QTest::newRow("home missing") << QStringList{u"Data"_s} << QString() << QStringList();
    }

    void placesAboveTheVolumes()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, musicSetting);
        QFETCH(QStringList, places);
        TestDir dir;
        for (const QString& folder : folders) {
            // "->" marks a symbolic link, with the target taken relative to the link. For example,
            // "home/Music->." makes home/Music point at home itself.
            const qsizetype arrow = folder.indexOf(u"->"_s);
            if (arrow < 0)
                QVERIFY(dir.createDir(folder));
            else
                QVERIFY(QFile::link(folder.mid(arrow + 2), dir.filePath(folder.left(arrow))));
        }
        // A null setting stays null so OwnHome gets none; otherwise "<dir>" is replaced with the
        // test folder path, and "$HOME" is left for the desktop to expand.
        const QString setting = musicSetting.isNull()
                                    ? musicSetting
                                    : QString(musicSetting).replace(u"<dir>"_s, dir.path());
        // OwnHome must report ready before the tree is built, since BuildRoot reads the places
        // when it runs.
        OwnHome own(dir.filePath(u"home"_s), setting);
        QVERIFY(own.isReady());
        TVxDirTreeView tree(nullptr);
        tree.BuildRoot();
        QStringList expected;
        for (const QString& place : places)
            expected.append(dir.filePath(place));
        QCOMPARE(placePaths(tree), expected);
        for (int i = 0; i < places.size(); ++i) {
            // Each place shows the last segment of its path, so "home/Music" is captioned "Music"
            // and "Tunes" stays "Tunes".
            QCOMPARE(tree.topLevelItem(i)->text(0), places.at(i).section(u'/', -1));
            QCOMPARE(tree.topLevelItem(i)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        }
        // Exactly one node follows the places, and it is the computer node; with home missing it
        // is the only top-level node.
        QCOMPARE(tree.topLevelItemCount(), places.size() + 1);
        QCOMPARE(tree.computerNode(), tree.topLevelItem(places.size()));
    }

    // A folder inside Home or Music is found under that entry, the deeper one first; any other
    // folder under its volume.
    void selectPathFromAPlace_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("place");
        // "Musical" checks that a folder is only placed under Music if it lies inside that folder,
        // not merely if its name starts with the same letters.
        QTest::newRow("inside Music") << u"home/Music/Album/CD2/"_s << u"home/Music"_s;
        QTest::newRow("Music itself") << u"home/Music/"_s << u"home/Music"_s;
        QTest::newRow("inside home") << u"home/Documents/"_s << u"home"_s;
        QTest::newRow("a name that only starts like Music") << u"home/Musical/"_s << u"home"_s;
        QTest::newRow("outside home") << u"Data/b/"_s << u"Drives"_s;
    }

    void selectPathFromAPlace()
    {
        QFETCH(QString, requested);
        QFETCH(QString, place);
        TestDir dir;
        for (const QString& folder :
             {u"home/Music/Album/CD2"_s, u"home/Documents"_s, u"home/Musical"_s, u"Data/b"_s})
            QVERIFY(dir.createDir(folder));
        OwnHome own(dir.filePath(u"home"_s));
        TVxDirTreeView tree(nullptr);
        tree.BuildRoot();
        tree.SelectPath(dir.filePath(requested));
        const QTreeWidgetItem* node = tree.selectedNode();
        QVERIFY(node);
        // NodePath has no trailing separator, so the expected path is the requested one with its
        // final "/" chopped.
        QCOMPARE(TVxDirTreeView::NodePath(node), dir.filePath(requested.chopped(1)));
        // Climbs to the top-level node to find which place, or the computer node, the folder was
        // found under.
        while (node->parent())
            node = node->parent();
        QCOMPARE(TVxDirTreeView::NodePath(node),
                 place == u"Drives"_s ? place : dir.filePath(place));
    }

    void commitSelection_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("committed");
        QTest::newRow("folder without a trailing separator") << u"Data/a/"_s << u"Data/a"_s;
        QTest::newRow("computer node") << u"Drives"_s << u"Drives"_s;
        // An empty select skips SelectPath, so the commit works from whatever BuildRoot left
        // selected.
        QTest::newRow("nothing selected counts as the computer node") << QString() << u"Drives"_s;
    }

    void commitSelection()
    {
        QFETCH(QString, select);
        QFETCH(QString, committed);
        TVxDirTreeView tree(nullptr);
        tree.BuildRoot();
        if (!select.isEmpty())
            tree.SelectPath(path(select));
        tree.CommitSelection();
        // path() leaves "Drives" as is, so the computer row expects exactly "Drives".
        QCOMPARE(tree.SelectedPath(), path(committed));
    }

    void mouse_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("spot");
        QTest::addColumn<bool>("commits");
        QTest::addColumn<bool>("staysOpen");
        // Label and icon clicks commit and close the tree; the expand button and the empty space
        // right of the label keep it open; a click outside closes it without committing.
        QTest::newRow("label commits") << u"Data/Music"_s << u"label"_s << true << false;
        QTest::newRow("icon commits") << u"Docs"_s << u"icon"_s << true << false;
        QTest::newRow("expand button expands") << u"Docs"_s << u"button"_s << false << true;
        QTest::newRow("right of the label") << u"Docs"_s << u"beyond"_s << false << true;
        QTest::newRow("outside closes") << u"Docs"_s << u"outside"_s << false << false;
    }

    // The tree holds the mouse grab while dropped down, so clicks reach its frame first.
    void mouse()
    {
        QFETCH(QString, node);
        QFETCH(QString, spot);
        QFETCH(bool, commits);
        QFETCH(bool, staysOpen);
        DroppedTree dropped(*m_dir);
        TVxDirTreeView* tree = dropped.tree;
        QSignalSpy committed(tree, &TVxDirTreeView::NodeCommitted);
        QTreeWidgetItem* item = nodeOf(*tree, path(node));
        const QRect rect = tree->visualItemRect(item);
        const int y = rect.center().y();
        QPoint at;
        // The label point is past the icon by its width plus 8, the icon point 4 pixels into the
        // row, the button point half an indentation left of the row, and the beyond point 4 pixels
        // inside the row's right edge.
        if (spot == u"label"_s)
            at = QPoint(rect.left() + tree->iconSize().width() + 8, y);
        else if (spot == u"icon"_s)
            at = QPoint(rect.left() + 4, y);
        else if (spot == u"button"_s)
            at = QPoint(rect.left() - tree->indentation() / 2, y);
        else if (spot == u"beyond"_s)
            at = QPoint(rect.right() - 4, y);
        // (-30, -30) in frame coordinates lies outside the tree, which still receives the click
        // because it holds the grab.
        const QPoint framePos = spot == u"outside"_s ? QPoint(-30, -30) : dropped.framePos(at);
        QTest::mouseClick(tree, Qt::LeftButton, {}, framePos);
        QCOMPARE(committed.count(), commits ? 1 : 0);
        // SelectedPath is only set by a commit, so it stays empty when the click does not commit.
        QCOMPARE(tree->SelectedPath(), commits ? path(node) : QString());
        QCOMPARE(tree->isVisible(), staysOpen);
        QCOMPARE(tree->isDroppedDown(), staysOpen);
        // Clicking the button must expand Docs as well as keep the tree open.
        if (spot == u"button"_s)
            QVERIFY(nodeOf(*tree, path(node))->isExpanded());
    }

    void hotTracking()
    {
        DroppedTree dropped(*m_dir);
        TVxDirTreeView* tree = dropped.tree;
        QSignalSpy committed(tree, &TVxDirTreeView::NodeCommitted);
        const QRect rect = tree->visualItemRect(nodeOf(*tree, path(u"Docs"_s)));
        // 24 pixels into the row lands on the label, past the icon.
        const QPoint label = dropped.framePos(QPoint(rect.left() + 24, rect.center().y()));
        // A move with no button pressed must select the node under it without committing or
        // closing the tree; sendEvent delivers it before the checks run.
        QMouseEvent move(QEvent::MouseMove, label, tree->mapToGlobal(label), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree, &move);
        QCOMPARE(TVxDirTreeView::NodePath(tree->selectedNode()), path(u"Docs"_s));
        QCOMPARE(committed.count(), 0);
        QVERIFY(tree->isVisible());
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, initTestCase
// first; the moc include is needed because the Q_OBJECT class lives in this file.
QTEST_MAIN(TestDirTree)
#include "tst_dirtree.moc"
