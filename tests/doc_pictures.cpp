// The documentation pictures of the dialogs and the main window, made on folders this program
// creates: SCREENSHOT_DIR=docs build/tests/doc_pictures (the main window at two scales and in a
// dark palette comes from build/tests/tst_desktop screenshots). Not a test: the suite leaves it
// out.
#include "app/Dialog1.h"
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/SpinEdit.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "core/Text.h"
#include "core/rename/RenameEngine.h"
#include "explorer/VxConsts.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFileListOperations.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxFilelistView28PopUp.h"
#include "platform/DirEnum.h"
#include "platform/SyncedFolder.h"
#include "tests/support/ListingWait.h"
#include "tests/support/Mp3Files.h"
#include "tests/support/OwnHome.h"
#include "tests/support/TestDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using renaming::RenameEngine;

// A main window on the settings files of a test folder, as the pictures show it.
struct PictureWindow
{
    // Both settings paths lie inside `dir`, so each window reads and writes only the settings
    // files of its own test folder.
    explicit PictureWindow(const TestDir& dir)
        : form(SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                            dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))))
    {
        // `progress` is declared before `form`, so it is built first and destroyed last; the
        // pointer handed over here stays valid for the form's whole life.
        form.setProgressDialog(&progress);
    }
    // Shows the window in the language asked for, at `size`; false when it never showed.
    bool show(bool french, QSize size)
    {
        // The language is chosen before the window is resized and shown, so the first exposed
        // frame already carries that language's texts.
        french ? form.French1Click() : form.English1Click();
        form.resize(size);
        form.show();
        // qWaitForWindowExposed gives false once its timeout passes without the window being
        // exposed; every caller wraps this in QVERIFY.
        return QTest::qWaitForWindowExposed(&form);
    }

    TOKBottomDlg1 progress;
    TForm1 form;
};

// QTest runs the private slots in declaration order, each writing its pictures into m_folder; a
// failing QVERIFY or QTRY ends only the slot it is in.
class DocumentationPictures : public QObject
{
    Q_OBJECT

    QString m_folder;

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths hand out separate test locations, so settings and data
        // lookups stay away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_folder = qEnvironmentVariable("SCREENSHOT_DIR");
        // An unset or empty SCREENSHOT_DIR fails initTestCase, and QTest then runs none of the
        // picture slots.
        QVERIFY2(!m_folder.isEmpty(), "SCREENSHOT_DIR names the folder the pictures go to");
        // mkpath also succeeds when the folder already exists, so a new run writes over the
        // pictures of an earlier one.
        QVERIFY(QDir().mkpath(m_folder));
    }

    // The about box in both languages.
    void aboutBox()
    {
        for (const auto& [language, file] :
             {std::pair(text::French, QStringLiteral("/about-fr.png")),
              std::pair(text::English, QStringLiteral("/about-en.png"))}) {
            // The language is set before the dialog is constructed, and each pass builds a fresh
            // dialog.
            text::setLanguageIndex(language);
            TOKBottomDlg about;
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            // No window manager draws a title bar here: a band above the dialog shows its
            // caption, the one text that tells the languages apart.
            const QPixmap body = about.grab();
            // Height of the caption band in pixels: a 400×300 dialog gives a 400×322 picture, the
            // dialog drawn from y = 22.
            constexpr int Band = 22;
            QPixmap picture(body.width(), body.height() + Band);
            picture.fill(QColor(0xd6, 0xd6, 0xd6));
            QPainter painter(&picture);
            painter.setFont(about.font());
            // The caption is inset 8 pixels on each side, hence the width minus 16.
            painter.drawText(QRect(8, 0, body.width() - 16, Band), Qt::AlignVCenter | Qt::AlignLeft,
                             about.windowTitle());
            painter.drawPixmap(0, Band, body);
            painter.end();
            QVERIFY(picture.save(m_folder + file));
        }
        // The language setting outlives this slot, so English is set again whatever order the loop
        // ran in.
        text::setLanguageIndex(text::English);
    }

    // The folder picker's drop-down open on a folder of its own.
    void folderPickerDropDown()
    {
        TestDir dir;
        // Beta holds Inner, so the folder the tree opens on has a child of its own, with Alpha
        // beside it.
        QVERIFY(dir.createDir(QStringLiteral("Data/Alpha")));
        QVERIFY(dir.createDir(QStringLiteral("Data/Beta/Inner")));
        QWidget window;
        window.setGeometry(40, 40, 320, 300);
        // Parented to `window`, so the combo is deleted with it at the end of the slot.
        auto* combo = new TVxDirTreeCombo28(&window);
        combo->setGeometry(8, 8, 300, 22);
        window.show();
        combo->OpenPath(dir.filePath(QStringLiteral("Data/Beta")));
        combo->ToggleDropDown();
        // A QImage starts with undefined pixels; filling it with the window colour keeps any area
        // render() leaves unpainted from showing noise.
        QImage image(window.size(), QImage::Format_ARGB32);
        image.fill(window.palette().color(QPalette::Window));
        QPainter painter(&image);
        window.render(&painter);
        // Tree()->pos() goes through mapFromGlobal, so it is taken as screen coordinates, as a
        // top-level popup's position is, then converted to the window's own.
        painter.drawPixmap(window.mapFromGlobal(combo->Tree()->pos()), combo->Tree()->grab());
        painter.end();
        QVERIFY(image.save(m_folder + QStringLiteral("/dirtree-open.png")));
    }

    // In both languages: the status bar naming the album listed, and a folder without tracks
    // saying so in the list's area. The title bar is the window manager's, so the window's title
    // is printed instead.
    void whereYouAre()
    {
        // grab() captures only the client area, not the window manager's title bar, so the titles
        // are gathered here and logged at the end.
        QStringList titles;
        for (const bool french : {false, true}) {
            TestDir dir;
            for (const char* name : {"01 Morning Light.mp3", "02 Harbour Lights.mp3",
                                     "03 Northern Road.mp3", "04 Paper Boats.mp3"})
                QVERIFY(dir.createFile(QStringLiteral("Ocean Songs/") + QString::fromUtf8(name),
                                       QByteArray(4200000, 'x')));
            // Scans holds no files: it is the second picture's folder without tracks.
            QVERIFY(dir.createDir(QStringLiteral("Scans")));
            PictureWindow window(dir);
            TForm1& form = window.form;
            QVERIFY(window.show(french, QSize(900, 360)));
            const QString language = french ? QStringLiteral("fr") : QStringLiteral("en");
            form.openStartFolder(dir.pathBytes() + "/Ocean Songs");
            // Waiting for the listing to finish makes sure the grab and the title show the folder
            // just opened, not the one before it.
            waitForListing(form);
            titles << form.windowTitle();
            QVERIFY(form.grab().save(m_folder + QStringLiteral("/where-%1.png").arg(language)));
            form.openStartFolder(dir.pathBytes() + "/Scans");
            waitForListing(form);
            titles << form.windowTitle();
            QVERIFY(
                form.grab().save(m_folder + QStringLiteral("/empty-folder-%1.png").arg(language)));
        }
        // Four lines in order: English album, English empty folder, French album, French empty
        // folder.
        qInfo("%s", qPrintable(titles.join(u'\n')));
    }

    // The main window on an album, then with the folder picker open over it.
    void mainWindow()
    {
        TestDir dir;
        // Unlike the other slots, this one writes the settings file itself before building the
        // form and picks no language through PictureWindow::show.
        QVERIFY(dir.createFile(QStringLiteral("exe/ORVENFR.cfg"), "\r\n\r\nEnglish\r\n"));
        TOKBottomDlg1 progress;
        TForm1 form(SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                                 dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form.setProgressDialog(&progress);
        // The names are out of their numbered order and Interlude carries no number, so the sort
        // below has something to reorder.
        const char* titles[] = {
            "00003 Morning Light", "00001 Harbour Lights",    "Interlude",
            "00002 Northern Road", "00004 The Long Way Home", "00005 Paper Boats"};
        // Each file is 731,000 bytes larger than the one before: 3,100,000, 3,831,000, 4,562,000,
        // up to 6,755,000 for the sixth.
        int size = 3100000;
        for (const char* title : titles) {
            QVERIFY(dir.createFile(QStringLiteral("Album/") + QString::fromLatin1(title) +
                                       QStringLiteral(".mp3"),
                                   QByteArray(size, 'x')));
            size += 731000;
        }
        form.resize(1000, 560);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.openStartFolder(dir.pathBytes() + "/Album");
        waitForListing(form);
        // Goes through the form's own header-click handler for column 0 before the picture is
        // taken.
        form.ListView1ColumnClick(0);
        auto* view = form.findChild<QTreeView*>(QStringLiteral("ListView1"));
        // Row 2 is made current so the picture shows a highlighted row.
        view->setCurrentIndex(view->model()->index(2, 0));
        QVERIFY(form.grab().save(m_folder + QStringLiteral("/main-window.png")));

        TVxDirTreeCombo28* combo = form.VxDirTreeCombo281();
        combo->ToggleDropDown();
        QWidget* tree = combo->Tree();
        // QTRY keeps the event loop turning until the drop-down has really been shown.
        QTRY_VERIFY(tree->isVisible());
        QPixmap picture = form.grab();
        QPainter painter(&picture);
        // The tree's screen offset from the form: a tree at (150, 100) on a form at (50, 40) is
        // drawn at (100, 60) in the picture.
        painter.drawPixmap(tree->mapToGlobal(QPoint(0, 0)) - form.mapToGlobal(QPoint(0, 0)),
                           tree->grab());
        painter.end();
        QVERIFY(picture.save(m_folder + QStringLiteral("/folder-picker-open.png")));
        // Closes the drop-down again before the form is destroyed at the end of the slot.
        combo->ToggleDropDown();
    }

    // The folder picker open over the main window with the Home and Music entries, "co" typed to
    // reach a folder, then a typed path that names no folder refused, in both languages.
    void folderPickerPlaces()
    {
        for (const bool french : {false, true}) {
            TestDir dir;
            for (const char* name :
                 {"sam/Documents", "sam/Downloads", "sam/Pictures", "sam/Music/Air – Moon Safari",
                  "sam/Music/Bach – Cello Suites", "sam/Music/Ça plane pour moi",
                  "sam/Music/Chopin – Nocturnes", "sam/Music/Coltrane – Blue Train/CD2",
                  "sam/Music/Électro Swing"})
                QVERIFY(dir.createDir(QString::fromUtf8(name)));
            // One track in the Chopin folder gives the window something to list when it opens
            // there.
            QVERIFY(dir.createFile(QStringLiteral("sam/Music/Chopin – Nocturnes/01 Nocturne.mp3"),
                                   QByteArray(2100000, 'x')));
            // Declared before the window, so it is destroyed only after the window is gone.
            OwnHome home(dir.filePath(QStringLiteral("sam")));
            PictureWindow window(dir);
            TForm1& form = window.form;
            QVERIFY(window.show(french, QSize(1000, 560)));
            // The path contains non-ASCII characters, so it is encoded with encodePath rather than
            // appended as bytes to pathBytes() as in other slots.
            form.openStartFolder(
                platform::encodePath(dir.filePath(QStringLiteral("sam/Music/Chopin – Nocturnes"))));
            waitForListing(form);
            TVxDirTreeCombo28* combo = form.VxDirTreeCombo281();
            // Focus goes to the combo before the tree opens, so the typed letters land where a
            // user's would.
            combo->setFocus();
            combo->ToggleDropDown();
            QWidget* tree = combo->Tree();
            QTRY_VERIFY(tree->isVisible());
            QTest::keyClicks(combo, QStringLiteral("co"));
            const QString language = french ? QStringLiteral("fr") : QStringLiteral("en");
            QPixmap picture = form.grab();
            QPainter painter(&picture);
            painter.drawPixmap(tree->mapToGlobal(QPoint(0, 0)) - form.mapToGlobal(QPoint(0, 0)),
                               tree->grab());
            painter.end();
            QVERIFY(picture.save(m_folder +
                                 QStringLiteral("/folder-picker-places-%1.png").arg(language)));
            // Escape closes the drop-down before the refused-path part begins.
            QTest::keyClick(combo, Qt::Key_Escape);

            bool saved = false;
            // A modal box runs its own event loop inside the Return key's handling, so the picture
            // and the answer must come from a timer firing inside that loop; it polls every 20 ms.
            QTimer watch;
            connect(&watch, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                // Stopped first, so no later tick can take a second picture while this one is
                // still saving.
                watch.stop();
                saved = composed(form, box).save(
                    m_folder + QStringLiteral("/folder-picker-refused-%1.png").arg(language));
                // Clicking Ok closes the box and lets the key press that raised it return.
                box->button(QMessageBox::Ok)->click();
            });
            watch.start(20);
            // Selecting all makes the typed path replace the text instead of extending it.
            combo->selectAll();
            // The typed name has a plain hyphen where the folder's name has an en dash, so the
            // path names no folder and is refused.
            QTest::keyClicks(combo, QStringLiteral("~/Music/Chopin - Nocturnes"));
            QTest::keyClick(combo, Qt::Key_Return);
            // QTRY keeps the event loop turning in case the box only comes up after keyClick has
            // returned.
            QTRY_VERIFY(saved);
        }
    }

    // The main window with View > Folder files shown and the pane's menu open, in both languages,
    // and the pane after going into a subfolder, the track list following.
    void folderPane()
    {
        for (const bool french : {false, true}) {
            TestDir dir;
            for (const char* name : {"01 Morning Light.mp3", "02 Harbour Lights.mp3",
                                     "03 Northern Road.mp3", "cover.jpg", "notes.txt",
                                     "Bonus/01 Paper Boats.mp3", "Bonus/02 The Long Way Home.mp3"})
                QVERIFY(dir.createFile(QStringLiteral("Album/") + QString::fromLatin1(name),
                                       QByteArray(2100000, 'x')));
            PictureWindow window(dir);
            TForm1& form = window.form;
            QVERIFY(window.show(french, QSize(1000, 700)));
            auto* item = form.findChild<QAction*>(QStringLiteral("FolderFiles1"));
            // Triggering a checkable action toggles it, so it is triggered only when unchecked;
            // otherwise it would hide the pane.
            if (!item->isChecked())
                item->trigger();
            form.openStartFolder(dir.pathBytes() + "/Album");
            waitForListing(form);
            TVxFilelistView28* pane = form.folderFilesView();
            QVERIFY(pane->isVisible());
            pane->setFocus();
            pane->selectOnly(3);
            const QString language = french ? QStringLiteral("fr") : QStringLiteral("en");
            QPixmap picture;
            // Scheduled before the menu opens: if Popup runs the menu's own loop, this timer fires
            // inside it, takes the picture, and closing the menu lets Popup return.
            QTimer::singleShot(300, this, [&] {
                picture = form.grab();
                QPainter painter(&picture);
                QWidget* menu = pane->popupMenu();
                painter.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - form.mapToGlobal(QPoint(0, 0)),
                                   menu->grab());
                painter.end();
                menu->close();
            });
            // The menu opens at the centre of the current row, converted from viewport to screen
            // coordinates.
            pane->popupMenu()->Popup(
                pane->viewport()->mapToGlobal(pane->visualRect(pane->currentIndex()).center()));
            QTRY_VERIFY(!picture.isNull());
            QVERIFY(
                picture.save(m_folder + QStringLiteral("/folder-pane-menu-%1.png").arg(language)));
            // The subfolder picture is taken once, in the English pass only.
            if (french)
                continue;
            // If no row were named Bonus, the row selected earlier would stay current and be
            // double-clicked instead.
            for (int row = 0; row < pane->rowCount(); ++row) {
                if (pane->rows().at(row).nameBytes == "Bonus")
                    pane->selectOnly(row);
            }
            QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {},
                               pane->visualRect(pane->currentIndex()).center());
            // The combo's path ends with a slash after the folder name, so the match is on
            // "/Bonus/".
            QTRY_VERIFY(
                form.VxDirTreeCombo281()->SelectedPath().endsWith(QStringLiteral("/Bonus/")));
            // Bonus holds exactly two tracks, so the track list following the pane shows 2 rows.
            QTRY_COMPARE(form.trackListModel()->rowCount(), 2);
            QVERIFY(form.grab().save(m_folder + QStringLiteral("/folder-pane-subfolder.png")));
        }
    }

    // In both languages: the first number beside the numbering boxes (start 100, increment 10),
    // and a jingle left out of the run, greyed and without a number.
    void firstNumberAndLeftOutRow()
    {
        for (const bool french : {false, true}) {
            TestDir dir;
            for (const char* name : {"01 - Intro.mp3", "02_Ça plane pour moi.mp3",
                                     "03 Naïve Mélodie.mp3", "Jingle.mp3", "04 Paper Boats.mp3"})
                QVERIFY(dir.createFile(QStringLiteral("Album/") + QString::fromUtf8(name),
                                       QByteArray(2100000, 'x')));
            PictureWindow window(dir);
            TForm1& form = window.form;
            QVERIFY(window.show(french, QSize(900, 360)));
            form.openStartFolder(dir.pathBytes() + "/Album");
            waitForListing(form);
            const QString language = french ? QStringLiteral("fr") : QStringLiteral("en");
            auto* start = form.findChild<SpinEdit*>(QStringLiteral("SpinEdit1"));
            auto* increment = form.findChild<SpinEdit*>(QStringLiteral("SpinEdit2"));
            // With start 100 and increment 10 the numbering boxes show the first number as 100.
            start->setText(QStringLiteral("100"));
            increment->setText(QStringLiteral("10"));
            QVERIFY(
                form.grab().save(m_folder + QStringLiteral("/first-number-%1.png").arg(language)));

            // Reset to 0 and 1 so the left-out picture does not carry the first picture's
            // settings.
            start->setText(QStringLiteral("0"));
            increment->setText(QStringLiteral("1"));
            auto* view = form.findChild<QTreeView*>(QStringLiteral("ListView1"));
            view->setFocus();
            view->setCurrentIndex(view->model()->index(4, 0));
            // Ctrl+E is sent while row 4 is current; that row is the one the picture shows left
            // out.
            QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
            // Another row is then made current so the left-out row is not drawn highlighted.
            view->setCurrentIndex(view->model()->index(1, 0));
            QVERIFY(form.grab().save(m_folder + QStringLiteral("/left-out-%1.png").arg(language)));
        }
    }

    // The Track column of the tags' numbers, the rows in their order, with the Actions menu open
    // on its command, in both languages.
    void trackColumn()
    {
        for (const bool french : {false, true}) {
            TestDir dir;
            // By disc then track, the expected order is Morning Light, Harbour Lights, Northern
            // Road, The Long Way Home, Paper Boats, then Interlude with no numbers; the wait below
            // checks the first of these.
            const struct
            {
                const char* name;
                int disc;
                int track;
            } files[] = {{"Harbour Lights", 1, 2}, {"Interlude", 0, 0},
                         {"Morning Light", 1, 1},  {"Northern Road", 2, 1},
                         {"Paper Boats", 2, 3},    {"The Long Way Home", 2, 2}};
            for (const auto& file : files) {
                const QString title = QString::fromLatin1(file.name);
                // Interlude gets eight frames with no tag, so it has no track number and sorts
                // last.
                QVERIFY(dir.createFile(QStringLiteral("Album/%1.mp3").arg(title),
                                       file.track > 0
                                           ? mp3files::taggedFile(file.track, file.disc, title)
                                           : mp3files::frames(8)));
            }
            PictureWindow window(dir);
            TForm1& form = window.form;
            QVERIFY(window.show(french, QSize(1100, 400)));
            auto* shown = form.findChild<QAction*>(QStringLiteral("TagTracks1"));
            // The action is checkable, so it is triggered only when unchecked, as a second trigger
            // would hide the column.
            if (!shown->isChecked())
                shown->trigger();
            form.openStartFolder(dir.pathBytes() + "/Album");
            waitForListing(form);
            form.findChild<QAction*>(QStringLiteral("OrderByTags1"))->trigger();
            // QTRY waits until the reordered rows have Morning Light (disc 1, track 1) first.
            QTRY_COMPARE(form.trackListModel()->rows().constFirst().nameBytes,
                         QByteArray("Morning Light.mp3"));
            auto* menu = form.findChild<QMenu*>(QStringLiteral("Actions1"));
            // The menu opens below its menu-bar entry, where clicking that entry would place it.
            menu->popup(form.menuBar()->mapToGlobal(
                form.menuBar()->actionGeometry(menu->menuAction()).bottomLeft()));
            QTRY_VERIFY(menu->isVisible());
            // The Order by tags command is highlighted, so the picture points at it.
            menu->setActiveAction(form.findChild<QAction*>(QStringLiteral("OrderByTags1")));
            QPixmap picture = form.grab();
            QPainter painter(&picture);
            painter.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - form.mapToGlobal(QPoint(0, 0)),
                               menu->grab());
            painter.end();
            // The picture has already been taken, so the menu is closed before the file is saved.
            menu->close();
            QVERIFY(picture.save(
                m_folder + QStringLiteral("/track-column-%1.png").arg(french ? u"fr" : u"en")));
        }
    }

    // The option that writes the track numbers into the tags, ticked, and the confirmation it
    // adds its line to, in both languages.
    void trackTagsOption()
    {
        for (const bool french : {false, true}) {
            TestDir dir;
            for (int i = 1; i <= 4; ++i)
                QVERIFY(dir.createFile(QStringLiteral("Album/Song %1.mp3").arg(i),
                                       mp3files::taggedFile(i)));
            PictureWindow window(dir);
            TForm1& form = window.form;
            QVERIFY(window.show(french, QSize(900, 360)));
            // The option is ticked before the folder opens, so the first picture shows it set on
            // the listed album.
            form.findChild<QCheckBox*>(QStringLiteral("TrackTagsBox"))->setChecked(true);
            form.openStartFolder(dir.pathBytes() + "/Album");
            waitForListing(form);
            const QString language = french ? QStringLiteral("fr") : QStringLiteral("en");
            QVERIFY(form.grab().save(m_folder +
                                     QStringLiteral("/track-tags-option-%1.png").arg(language)));
            bool saved = false;
            QTimer watch;
            connect(&watch, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                watch.stop();
                saved = composed(form, box).save(
                    m_folder + QStringLiteral("/track-tags-confirm-%1.png").arg(language));
                // Answers with the box's escape button, as pressing Escape would.
                box->escapeButton()->click();
            });
            watch.start(20);
            form.SpeedButton1Click();
            // Plain QVERIFY: the box comes up while SpeedButton1Click runs, so `saved` must be set
            // by the time that call returns.
            QVERIFY(saved);
        }
    }

    // The progress dialog in the middle of a run that reverses forty names.
    void progressDialog()
    {
        TestDir dir;
        const int files = 40;
        const auto name = [](int i) {
            // Five-digit padding: 7 gives "00007 Song.mp3".
            return QByteArray::number(i).rightJustified(5, '0') + " Song.mp3";
        };
        for (int i = 1; i <= files; ++i)
            QVERIFY(dir.createRawFile(name(i), name(i)));
        const platform::SyncedFolder folder(dir.pathBytes());
        std::vector<renaming::RenameRequest> requests;
        for (int i = 1; i <= files; ++i) {
            platform::FileStat st;
            folder.stat(name(i), &st);
            // i goes to files + 1 − i: "00001 Song.mp3" becomes "00040 Song.mp3" and the reverse,
            // so every target name is already taken by another file.
            requests.push_back({name(i), name(files + 1 - i), st.size, st.mtimeNsec});
        }
        RenameEngine engine;
        // The whole run is planned before the dialog starts; stepCount() is its length.
        QVERIFY(engine.prepare(dir.pathBytes(), requests));
        TOKBottomDlg1 dialog;
        bool saved = false;
        dialog.setRun({engine.stepCount(),
                       [&](int row) {
                           // The picture is taken when the dialog asks for row 17, before that
                           // step runs, so it shows the run partway through.
                           if (row == 17)
                               saved =
                                   dialog.grab().save(m_folder + QStringLiteral("/progress.png"));
                           return engine.runStep();
                       },
                       {}});
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // After ten seconds the dialog is rejected, so a run that stalls fails the QCOMPARE
        // instead of hanging the program.
        connect(&watchdog, &QTimer::timeout, &dialog, &QDialog::reject);
        watchdog.start(10000);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(saved);
    }

    // A paste meeting a name that exists, after the progress window has come up: the question
    // in front of the file list's window, and every progress window still shown drawn over
    // them as the screen would stack it (none, as the question hides it), in both languages.
    void replaceQuestion()
    {
        for (const auto& [language, file] :
             {std::pair(lnEnglish, QStringLiteral("/replace-question-en.png")),
              std::pair(lnFrench, QStringLiteral("/replace-question-fr.png"))}) {
            TestDir from;
            TestDir to;
            // Long enough to copy that the progress window shows before the question.
            QList<QUrl> urls;
            for (const QString& name :
                 {QStringLiteral("01 Overture.mp3"), QStringLiteral("02 Morning Light.mp3"),
                  QStringLiteral("03 Northern Road.mp3")}) {
                // 600 << 20 is 629,145,600 bytes, so the three large files come to 1,800 MiB
                // before the conflicting one.
                QVERIFY(from.createFile(name, QByteArray(600 << 20, 'x')));
                urls.append(QUrl::fromLocalFile(from.filePath(name)));
            }
            urls.append(
                QUrl::fromLocalFile(from.filePath(QStringLiteral("04 Harbour Lights.mp3"))));
            // The same name holds "new" in the source and "old" in the target, so the fourth paste
            // meets an existing name.
            QVERIFY(from.createFile(QStringLiteral("04 Harbour Lights.mp3"), "new"));
            QVERIFY(to.createFile(QStringLiteral("04 Harbour Lights.mp3"), "old"));
            QWidget window;
            window.setWindowTitle(QStringLiteral("Album"));
            window.setGeometry(40, 60, 560, 320);
            auto* list = new TVxFilelistView28(&window);
            (new QVBoxLayout(&window))->addWidget(list);
            list->setLanguage(language);
            list->setParentDirEnabled(false);
            list->setDirectory(to.path());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The clipboard takes ownership of the QMimeData, so it is not deleted here.
            auto* data = new QMimeData;
            data->setUrls(urls);
            QGuiApplication::clipboard()->setMimeData(data);
            // Watches from inside the paste: notes the progress window, and once the question
            // is up and active, pictures the screen and answers No.
            bool progressSeen = false;
            bool saved = false;
            QTimer watch;
            connect(&watch, &QTimer::timeout, [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    progressSeen |= qobject_cast<QProgressDialog*>(top) && top->isVisible();
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Only the box named ConfirmReplace counts; any other modal box is left alone.
                if (!box || box->objectName() != QStringLiteral("ConfirmReplace"))
                    return;
                watch.stop();
                saved = composed(window, box).save(m_folder + file);
                // No keeps the existing file.
                box->button(QMessageBox::No)->click();
            });
            watch.start(20);
            list->operations().Paste();
            QVERIFY(saved);
            // Shows the progress window was up at some point during the paste, which is the case
            // the picture documents.
            QVERIFY(progressSeen);
        }
    }

private:
    // `window` with `box` over it where it stands, each under a band with its title (no window
    // manager draws one here), and over both any progress window still shown.
    static QPixmap composed(QWidget& window, QWidget* box)
    {
        constexpr int Band = 22;
        QList<QWidget*> stack{&window, box};
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(top) && top->isVisible())
                stack.append(top);
        }
        QRect area;
        for (QWidget* w : stack)
            area |= w->geometry().adjusted(0, -Band, 0, 0);
        QPixmap picture(area.size());
        // Grey fills whatever part of the union no widget covers.
        picture.fill(QColor(0x90, 0x90, 0x90));
        QPainter painter(&picture);
        for (QWidget* w : stack) {
            // Widget positions become offsets into the picture: with the union starting at (40,
            // 38), the window above is drawn at (0, 22), its band at (0, 0).
            const QPoint at = w->geometry().topLeft() - area.topLeft();
            painter.fillRect(QRect(at - QPoint(0, Band), QSize(w->width(), Band)),
                             QColor(0xd6, 0xd6, 0xd6));
            painter.setFont(w->font());
            painter.drawText(QRect(at.x() + 8, at.y() - Band, w->width() - 16, Band),
                             Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
            painter.drawPixmap(at, w->grab());
        }
        return picture;
    }
};

// QTEST_MAIN creates the application object and runs every slot in the class.
QTEST_MAIN(DocumentationPictures)
#include "doc_pictures.moc"
