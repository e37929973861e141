// Reaching a folder with the keyboard in the folder picker: typing in its open tree, Home and
// End, a folder's children scrolled into view, and a path typed or pasted into its line.
#include "app/ErrorReportingApplication.h"
#include "explorer/VxConsts.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/DirTreeNodes.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/OwnHome.h"
#include "tests/support/TestDir.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Lets TLanguage serve as a column type in typedPath_data and be read back with QFETCH.
Q_DECLARE_METATYPE(TLanguage)

namespace {

// A window holding the combo at the top of the screen.
struct ComboWindow
{
    // Same layout as in the combo tests: the window owns the combo, and the combo gets focus once
    // the window is shown.
    ComboWindow() : combo(new TVxDirTreeCombo28(&window))
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window sits 20 pixels from the top of the screen, 40 pixels tall, so the tree drops
        // down below the combo.
        window.setGeometry(screen.left(), 20, screen.width(), 40);
        combo->setGeometry(10, 10, screen.width() - 20, combo->height());
        window.show();
        combo->setFocus();
    }

    QWidget window;
    TVxDirTreeCombo28* combo;
};

// A home of the test's own holding an album shelf in Music and a library of forty albums, two of
// them with subfolders.
struct MusicHome
{
    // dir is declared before own, so the test folder exists when own is built from its home path;
    // ready gets its initial true before the body starts creating folders.
    MusicHome() : own(dir.filePath(u"home"_s))
    {
        QStringList folders = {u"home/Documents"_s};
        // Two names begin with an accented capital (Ç, É), so the type-ahead rows can tell plain
        // letters from accented ones.
        for (const QString& name : {u"Air"_s, u"Apollo"_s, u"Bach"_s, u"Ça plane"_s, u"Chopin"_s,
                                    u"Électro"_s, u"Zappa"_s})
            folders.append(u"home/Music/"_s + name);
        // Names are zero-padded to two digits, so i = 7 gives "Album 07" and the forty albums sort
        // in number order.
        for (int i = 1; i <= 40; ++i)
            folders.append(u"home/Library/Album %1"_s.arg(i, 2, 10, QLatin1Char('0')));
        // Album 40 gets two subfolders and Album 39 gets thirty, for the two rows of
        // scrollOnExpand.
        folders << u"home/Library/Album 40/CD1"_s << u"home/Library/Album 40/CD2"_s;
        for (int i = 1; i <= 30; ++i)
            folders.append(u"home/Library/Album 39/Disc %1"_s.arg(i, 2, 10, QLatin1Char('0')));
        for (const QString& folder : folders)
            ready = ready && dir.createDir(folder);
    }
    // Example: path(u"Music"_s) is the test folder followed by "/home/Music".
    QString path(const QString& relative) const { return dir.filePath(u"home/"_s + relative); }

    TestDir dir;
    OwnHome own;
    bool ready = true;
};

// Types text as a keyboard would, letters beyond ASCII included (keyClicks takes ASCII only).
void typeText(QWidget* widget, const QString& text)
{
    // The key code comes from the upper-case letter and the text from the letter as typed: 'ç' is
    // sent as the key code of 'Ç' with text "ç", so the widget sees the real character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

bool shownWhole(const TVxDirTreeView* tree, const QTreeWidgetItem* node)
{
    // A null node counts as not shown; otherwise the node's whole row must lie inside the
    // viewport, and a row only partly visible fails.
    return node && tree->viewport()->rect().contains(tree->visualItemRect(node));
}

} // namespace

class TestDirTreeTyping : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDir> m_dir;
    // Unlike the combo tests, this helper does no special mapping: every name is taken relative to
    // the shared folder, which holds only Data/Alpha.
    QString path(const QString& relative) const { return m_dir->filePath(relative); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<TestDir>();
        QVERIFY(m_dir->createDir(u"Data/Alpha"_s));
    }

    // Keys typed in the open tree: "|" stands for a pause longer than the keyboard interval.
    void typeAhead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        // The Music folder holds Air, Apollo, Bach, Ça plane, Chopin, Électro and Zappa.
        QTest::newRow("first letter") << u"b"_s << u"Music/Bach"_s;
        QTest::newRow("two letters") << u"ch"_s << u"Music/Chopin"_s;
        QTest::newRow("letter case aside") << u"CH"_s << u"Music/Chopin"_s;
        QTest::newRow("accent as typed") << u"ç"_s << u"Music/Ça plane"_s;
        // A plain 'c' skips "Ça plane" and lands on Chopin, because accents count in the match.
        QTest::newRow("no accent, no accented name") << u"c"_s << u"Music/Chopin"_s;
        QTest::newRow("accented capital") << u"é"_s << u"Music/Électro"_s;
        QTest::newRow("a blank in the name") << u"ça p"_s << u"Music/Ça plane"_s;
        // The first 'a' reaches Air; the same letter typed again moves on to the next name with
        // that initial, Apollo.
        QTest::newRow("the same letter again goes on") << u"aa"_s << u"Music/Apollo"_s;
        QTest::newRow("no name matches") << u"q"_s << u"Music"_s;
        // "ch" reaches Chopin and the added 'z' matches nothing, so Chopin stays selected.
        QTest::newRow("a longer text that matches nothing stays") << u"chz"_s << u"Music/Chopin"_s;
        // The pause clears what was typed, so 'z' is matched alone and reaches Zappa.
        QTest::newRow("a pause starts afresh") << u"ch|z"_s << u"Music/Zappa"_s;
    }

    void typeAhead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        MusicHome home;
        QVERIFY(home.ready);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(home.path(u"Music"_s));
        combo.ToggleDropDown();
        const QString before = combo.text();
        QSignalSpy changes(&combo, &TVxDirTreeCombo28::PathChange);
        QList<int> passedOn;
        connect(&combo, &TVxDirTreeCombo28::KeyDown, this,
                [&passedOn](QObject*, int key, Qt::KeyboardModifiers) { passedOn.append(key); });
        // Bursts are split at '|', and every burst after the first waits past the keyboard
        // interval before it is typed.
        for (const QString& burst : typed.split(u'|')) {
            if (burst != typed.section(u'|', 0, 0)) {
                QElapsedTimer pause;
                pause.start();
                // Polls while events run until the interval has passed, so the tree's typed-text
                // buffer has timed out.
                QTRY_VERIFY(pause.hasExpired(QApplication::keyboardInputInterval()));
            }
            typeText(&combo, burst);
        }
        QCOMPARE(selectedNodePath(combo), home.path(selected));
        // The match is scrolled fully into view, not just partly.
        QVERIFY(shownWhole(combo.Tree(), combo.Tree()->selectedNode()));
        // The keys move the tree's selection only: the line, the path and the list stay.
        QCOMPARE(combo.text(), before);
        QCOMPARE(combo.SelectedPath(), home.path(u"Music/"_s));
        QCOMPARE(changes.count(), 0);
        // Typed letters are handled by the tree and never forwarded through KeyDown.
        QVERIFY(passedOn.isEmpty());
        QVERIFY(combo.Tree()->isDroppedDown());
    }

    void homeAndEnd_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        QTest::newRow("home in the open tree") << true << int(Qt::Key_Home) << u"~"_s << -1;
        QTest::newRow("end in the open tree") << true << int(Qt::Key_End) << u"Drives"_s << -1;
        QTest::newRow("end inside an expanded last node")
            << true << int(Qt::Key_End) << u"/"_s << -1;
        // With the tree closed, Home and End move the text cursor instead: "Library" has 7
        // characters, so End puts the cursor at 7 and Home at 0.
        QTest::newRow("home in the closed line") << false << int(Qt::Key_Home) << u"Library"_s << 0;
        QTest::newRow("end in the closed line") << false << int(Qt::Key_End) << u"Library"_s << 7;
    }

    void homeAndEnd()
    {
        QFETCH(bool, open);
        QFETCH(int, key);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        MusicHome home;
        QVERIFY(home.ready);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(home.path(u"Library"_s));
        TVxDirTreeView* tree = combo.Tree();
        // Only the row expecting "/" expands the computer node before the key is sent.
        if (selected == u"/"_s) {
            // The computer node expanded and its last volume too: End goes to that volume's
            // last folder shown.
            tree->computerNode()->setExpanded(true);
        }
        // The cursor starts mid-text at 3, so a move by Home or End shows up in the closed rows.
        combo.setCursorPosition(3);
        if (open)
            combo.ToggleDropDown();
        QTest::keyClick(&combo, Qt::Key(key));
        const QTreeWidgetItem* node = tree->selectedNode();
        if (selected == u"~"_s)
            QCOMPARE(node, tree->firstNode());
        else if (selected == u"Drives"_s)
            QCOMPARE(node, tree->computerNode());
        else if (selected == u"/"_s)
            QCOMPARE(node, tree->computerNode()->child(tree->computerNode()->childCount() - 1));
        else
            QCOMPARE(selectedNodePath(combo), home.path(selected));
        // End must leave no node below the selection, and Home no node above it.
        if (key == Qt::Key_End && open)
            QVERIFY(!tree->itemBelow(node));
        if (key == Qt::Key_Home && open)
            QVERIFY(!tree->itemAbove(node));
        if (open)
            QVERIFY(shownWhole(tree, node));
        else
            QCOMPARE(combo.cursorPosition(), cursor);
    }

    // A node expanded near the bottom of the open tree scrolls its first children into view and
    // stays in view itself.
    void scrollOnExpand_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<int>("children");
        QTest::newRow("two children") << u"Album 40"_s << 2;
        QTest::newRow("more children than fit") << u"Album 39"_s << 30;
    }

    void scrollOnExpand()
    {
        QFETCH(QString, album);
        QFETCH(int, children);
        MusicHome home;
        QVERIFY(home.ready);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(home.path(u"Library"_s));
        combo.ToggleDropDown();
        TVxDirTreeView* tree = combo.Tree();
        // The lower-case album name reaches the album by type-ahead, which starts from the tree's
        // top, so the view scrolls down to it.
        QTest::keyClicks(&combo, album.toLower());
        QTreeWidgetItem* node = tree->selectedNode();
        QCOMPARE(TVxDirTreeView::NodePath(node), home.path(u"Library/"_s + album));
        // Scrolled to from above: the node sits on the last rows, its children below the view.
        const QRect nodeRect = tree->visualItemRect(node);
        // The node's bottom plus one row height passes the viewport, so no full row fits under the
        // node before it is expanded.
        QVERIFY(nodeRect.bottom() + nodeRect.height() > tree->viewport()->height());
        // Right expands the node; the first two children must then be fully visible, along with
        // the node itself, even when thirty children cannot all fit.
        QTest::keyClick(&combo, Qt::Key_Right);
        QCOMPARE(node->childCount(), children);
        QVERIFY(shownWhole(tree, node));
        QVERIFY(shownWhole(tree, node->child(0)));
        QVERIFY(shownWhole(tree, node->child(1)));
        // Expanded while the selection is elsewhere (as its expand button does), the same.
        QTest::keyClick(&combo, Qt::Key_Left);
        QTest::keyClick(&combo, Qt::Key_End);
        node->setExpanded(true);
        QVERIFY(shownWhole(tree, node->child(0)));
    }

    // Typed or pasted into the line, then Enter. "<dir>" is the test folder, "~" the home given.
    void typedPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        // Language of the file list, which sets the wording of the refusal.
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a whole path") << u"<dir>/home/Music/Chopin"_s << false << lnEnglish
                                      << u"home/Music/Chopin"_s << QString();
        QTest::newRow("pasted") << u"<dir>/home/Music/Bach"_s << true << lnEnglish
                                << u"home/Music/Bach"_s << QString();
        QTest::newRow("home by a tilde")
            << u"~/Music/Ça plane"_s << false << lnEnglish << u"home/Music/Ça plane"_s << QString();
        QTest::newRow("the tilde alone") << u"~"_s << false << lnEnglish << u"home"_s << QString();
        QTest::newRow("dots and a trailing separator")
            << u"<dir>/home/Music/Bach/../Air/"_s << false << lnEnglish << u"home/Music/Air"_s
            << QString();
        QTest::newRow("a folder outside home")
            << u"<dir>/Data/Beta"_s << false << lnEnglish << u"Data/Beta"_s << QString();
        QTest::newRow("a link to a folder")
            << u"<dir>/Shortcut"_s << false << lnEnglish << u"Shortcut"_s << QString();
        QTest::newRow("missing") << u"<dir>/home/Music/Gone"_s << false << lnEnglish << QString()
                                 << u"There is no folder \"<dir>/home/Music/Gone\"."_s;
        QTest::newRow("missing, in French")
            << u"<dir>/home/Music/Gone"_s << false << lnFrench << QString()
            << u"Le dossier \"<dir>/home/Music/Gone\" n'existe pas."_s;
        QTest::newRow("a link to nowhere") << u"<dir>/Dangling"_s << false << lnEnglish << QString()
                                           << u"There is no folder \"<dir>/Dangling\"."_s;
        QTest::newRow("a file") << u"<dir>/song.mp3"_s << false << lnEnglish << QString()
                                << u"\"<dir>/song.mp3\" is not a folder."_s;
        QTest::newRow("a FIFO, in French") << u"<dir>/pipe"_s << false << lnFrench << QString()
                                           << u"\"<dir>/pipe\" n'est pas un dossier."_s;
        QTest::newRow("a device") << u"/dev/null"_s << false << lnEnglish << QString()
                                  << u"\"/dev/null\" is not a folder."_s;
        QTest::newRow("a path through a file")
            << u"<dir>/song.mp3/inner"_s << false << lnEnglish << QString()
            << u"There is no folder \"<dir>/song.mp3/inner\"."_s;
        // A refusal ending in "…" ends in the system's own reason, so only the text before it is
        // compared.
        QTest::newRow("a link to itself") << u"<dir>/Loop"_s << false << lnEnglish << QString()
                                          << u"The folder \"<dir>/Loop\" cannot be read: …"_s;
        QTest::newRow("a NUL in a pasted path")
            << u"<dir>/home"_s + QChar::Null + u"/x"_s << true << lnEnglish << QString()
            << u"There is no folder \"<dir>/home"_s + QChar::Null + u"/x\"."_s;
        // Each 'é' takes two bytes in UTF-8, so 127 of them plus 'x' give a 255-byte name.
        QTest::newRow("a 255-byte name")
            << u"~/Music/"_s + QString(127, u'é') + u'x' << false << lnEnglish
            << u"home/Music/"_s + QString(127, u'é') + u'x' << QString();
        // A path must begin with / or ~, so a relative path is refused.
        QTest::newRow("a relative path")
            << u"Music/Bach"_s << false << lnEnglish << QString()
            << u"\"Music/Bach\" is not a whole path: begin it with / or ~."_s;
        // A tilde followed by a user name is refused as well.
        QTest::newRow("another user's home")
            << u"~nobody/Music"_s << false << lnEnglish << QString()
            << u"\"~nobody/Music\" is not a whole path: begin it with / or ~."_s;
    }

    void typedPath()
    {
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(TLanguage, language);
        QFETCH(QString, opened);
        QFETCH(QString, refusal);
        MusicHome home;
        QVERIFY(home.ready);
        TestDir& dir = home.dir;
        QVERIFY(dir.createDir(u"Data/Beta"_s) && dir.createFile(u"song.mp3"_s, "x"));
        // Shortcut links to the existing Data/Beta, while Dangling links to Nowhere, which is
        // never created.
        QVERIFY(QFile::link(dir.filePath(u"Data/Beta"_s), dir.filePath(u"Shortcut"_s)));
        QVERIFY(QFile::link(dir.filePath(u"Nowhere"_s), dir.filePath(u"Dangling"_s)));
        // Loop points at itself, so following the link never reaches a folder.
        QVERIFY(QFile::link(dir.filePath(u"Loop"_s), dir.filePath(u"Loop"_s)));
        QVERIFY(dir.createDir(u"home/Music/"_s + QString(127, u'é') + u'x'));
        // The FIFO is made by the mkfifo command, which must exit with 0.
        QCOMPARE(QProcess::execute(u"mkfifo"_s, {dir.filePath(u"pipe"_s)}), 0);
        // The placeholder is replaced in both the typed text and the expected refusal, so they
        // name the same absolute path.
        typed.replace(u"<dir>"_s, dir.path());
        refusal.replace(u"<dir>"_s, dir.path());

        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        TVxFilelistView28 list(&shown.window);
        list.setLanguage(language);
        combo.setFileList(&list);
        // Starting on Documents gives the refused rows a known state to check against.
        combo.OpenPath(home.path(u"Documents"_s));
        const QString listedBefore = list.Directory();
        QSignalSpy changes(&combo, &TVxDirTreeCombo28::PathChange);
        ModalAnswerer boxes;
        boxes.answer(u"OK"_s);

        // Ctrl+A selects the line's text, so what is typed or pasted replaces it.
        QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);
        if (paste) {
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(&combo, typed);
        }
        // The line must hold exactly what was entered, NUL and accents included, before Enter.
        QCOMPARE(combo.text(), typed);
        QTest::keyClick(&combo, Qt::Key_Return);
        // Enter hides the tree whether the path is opened or refused.
        QVERIFY(!combo.Tree()->isVisible());
        if (opened.isEmpty()) {
            // "…" ends a refusal whose reason is the system's.
            QTRY_COMPARE(boxes.texts.size(), 1);
            if (refusal.endsWith(u'…'))
                QVERIFY2(boxes.texts.front().startsWith(refusal.chopped(1)),
                         qPrintable(boxes.texts.front()));
            else
                QCOMPARE(boxes.texts.front(), refusal);
            // Exactly one box, with the warning icon.
            QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
            // Nothing changed; the text stays to be mended, the keys back in the line.
            QTRY_VERIFY(combo.hasFocus());
            QCOMPARE(changes.count(), 0);
            QCOMPARE(combo.SelectedPath(), home.path(u"Documents/"_s));
            QCOMPARE(selectedNodePath(combo), home.path(u"Documents"_s));
            QCOMPARE(list.Directory(), listedBefore);
            QCOMPARE(combo.text(), typed);
            return;
        }
        // opened is relative to the test folder, e.g. "home/Music/Chopin".
        const QString folder = dir.filePath(opened);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<QObject*>(), &combo);
        QCOMPARE(QDir::cleanPath(changes.at(0).at(1).toString()), folder);
        QCOMPARE(QDir::cleanPath(combo.SelectedPath()), folder);
        QCOMPARE(QDir::cleanPath(list.Directory()), folder);
        // The line shows the last section of the path, e.g. "Chopin".
        QCOMPARE(combo.text(), folder.section(u'/', -1));
        // After the commit the line no longer counts as edited.
        QVERIFY(!combo.isModified());
        // The tree shows the folder the next time it drops down.
        QCOMPARE(selectedNodePath(combo), folder);
    }

    // The folder whose listing block is damaged: even root cannot read it.
    void typedPathUnreadable()
    {
        FuseVolume volume(FuseVolume::Kind::DamagedExt2);
        // Mounting needs a FUSE setup, so without one the test is skipped with the volume's
        // reason.
        if (!volume.isMounted())
            QSKIP(volume.skipReason());
        const QString damaged = volume.filePath(FuseVolume::damagedFolder());
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        // Here the language is set on the combo itself, with no file list attached.
        combo.setLanguage(lnFrench);
        combo.OpenPath(path(u"Data"_s));
        QSignalSpy changes(&combo, &TVxDirTreeCombo28::PathChange);
        ModalAnswerer boxes;
        boxes.answer(u"OK"_s);
        QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&combo, damaged);
        QTest::keyClick(&combo, Qt::Key_Enter);
        QTRY_COMPARE(boxes.texts.size(), 1);
        // Only the French prefix is fixed; the rest of the message is the system's reason.
        QVERIFY2(boxes.texts.at(0).startsWith(u"Impossible de lire le dossier \""_s + damaged +
                                              u"\" : "_s),
                 qPrintable(boxes.texts.at(0)));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(combo.SelectedPath(), path(u"Data/"_s));
    }

    // An edit given up leaves the picker as it was and shows its folder's name again.
    void typingGivenUp_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("focus to another control") << u"focus"_s;
        QTest::newRow("emptied") << u"empty"_s;
        QTest::newRow("the same text again") << u"same"_s;
    }

    void typingGivenUp()
    {
        QFETCH(QString, how);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        // A second control in the same window, to take focus in the "focus" row.
        auto* other = new QLineEdit(&shown.window);
        other->show();
        // Focus moves inside an active window only.
        QApplication::setActiveWindow(&shown.window);
        // The window must really be active before focus can move between its controls.
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        combo.setFocus();
        combo.OpenPath(path(u"Data/Alpha"_s));
        QSignalSpy changes(&combo, &TVxDirTreeCombo28::PathChange);
        ModalAnswerer boxes;
        // Appended to the folder's name in the line, which starts an edit.
        QTest::keyClicks(&combo, u"/x"_s);
        // Left and Right move in the text being typed, not in the tree.
        QTest::keyClick(&combo, Qt::Key_Left);
        // Left moves the cursor back one place in the text rather than moving the tree's
        // selection.
        QCOMPARE(combo.cursorPosition(), combo.text().size() - 1);
        QTest::keyClick(&combo, Qt::Key_Right);
        // Right also stayed in the text: the highlighted node is still Alpha.
        QCOMPARE(selectedNodePath(combo), path(u"Data/Alpha"_s));
        if (how == u"escape"_s) {
            QTest::keyClick(&combo, Qt::Key_Escape);
        } else if (how == u"focus"_s) {
            other->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(other->hasFocus());
        } else {
            // The first two Backspaces take off the two typed characters.
            QTest::keyClick(&combo, Qt::Key_Backspace);
            QTest::keyClick(&combo, Qt::Key_Backspace);
            if (how == u"empty"_s)
                combo.selectAll();
            QTest::keyClick(&combo, Qt::Key_Backspace);
            // The third Backspace drops the last letter and "a" puts it back, so Enter sees the
            // folder's name unchanged.
            if (how == u"same"_s)
                QTest::keyClicks(&combo, u"a"_s);
            QTest::keyClick(&combo, Qt::Key_Return);
        }
        QCOMPARE(combo.text(), u"Alpha"_s);
        QCOMPARE(QDir::cleanPath(combo.SelectedPath()), path(u"Data/Alpha"_s));
        QVERIFY(boxes.texts.isEmpty());
        // Enter on the name as shown commits the tree's selection, as it always did.
        QCOMPARE(changes.count(), how == u"same"_s ? 1 : 0);
    }

    // The tree rebuilt after a folder change on disk shows the same folder again, and leaves a
    // path being typed in the line alone.
    void folderChangeKeepsTyping()
    {
        TestDir dir;
        QVERIFY(dir.createDir(u"Data/Alpha"_s));
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(dir.filePath(u"Data"_s));
        // Appended to the name shown, so the line reads "Data/Al" while the folder change is
        // handled.
        QTest::keyClicks(&combo, u"/Al"_s);
        QVERIFY(QDir(dir.filePath(u"Data"_s)).mkdir(u"Gamma"_s));
        // Polls until the change on disk has been reported and the tree rebuilt with Gamma.
        QTRY_COMPARE(childTexts(combo.Tree(), dir.filePath(u"Data"_s)),
                     (QStringList{u"Alpha"_s, u"Gamma"_s}));
        // The rebuild leaves the partly typed text in the line as it was.
        QCOMPARE(combo.text(), u"Data/Al"_s);
        QTest::keyClick(&combo, Qt::Key_Escape);
        // Escape then gives the edit up and shows the folder's name again.
        QCOMPARE(combo.text(), u"Data"_s);
    }
};

int main(int argc, char* argv[])
{
    // The program's own application object, whose error handler reports what the picker raises.
    ErrorReportingApplication app(argc, argv);
    // As in the combo tests, a fixed 96 DPI keeps row heights, and so scrolling and visibility
    // checks, independent of the display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDirTreeTyping test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dirtreetyping.moc"
