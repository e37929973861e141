/*
 * Checks the shell helpers against a real temporary folder: drive readiness and sizes, special
 * folder paths, reports of names that already exist, file operations, opening a file, the
 * properties dialog and icon indexes. Each case that can show a message box first builds a
 * ModalAnswerer, which answers the boxes with the given button and keeps each box's text and icon
 * in order. The tests can then compare what was shown as well as what was returned. Each _data
 * slot feeds rows to the slot of the same name without the suffix. initTestCase must run first,
 * since the expected texts depend on the English texts it loads.
 */
#include "explorer/VxConsts.h"
#include "explorer/VxShellUtils.h"
#include "platform/ui/PropertiesDialog.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The expected box text for a key, taken from the same English table the code under test uses once
// initTestCase has loaded it.
QString englishText(VxKey key)
{
    return VxText(lnEnglish, key);
}

} // namespace

class TestShellUtils : public QObject
{
    Q_OBJECT

private:
    TestDir m_data;

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so settings and data written here
        // stay out of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Deletions go to a trash inside a temporary folder, never into the real one.
        qputenv("XDG_DATA_HOME", m_data.pathBytes());
        // The language is chosen before the texts are loaded, so the boxes come up in English and
        // match englishText.
        ListLanguage = lnEnglish;
        LoadListTexts();
    }

    // Each row gives a path, whether CheckDriveReady reports a drive that is not ready, the
    // expected result, and the texts of the boxes in the order they appear.
    void checkDriveReady_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QStringList>("boxes");

        const QString invalid = englishText(VxKey::InvalidDriveId);
        const QString notReady = englishText(VxKey::DriveNotReady);
        // A relative path such as "1" has no drive to check. It fails with the invalid-id box
        // alone, and with report off nothing follows it.
        QTest::newRow("relative/invalid-id-without-not-ready")
            << u"1"_s << false << false << QStringList{invalid};
        // The test goes on after the invalid-id box, so a report follows it.
        QTest::newRow("relative/reported-goes-on")
            << u"music"_s << true << false << QStringList{invalid, notReady};
        // An empty path is handled like a relative one: one invalid-id box, and false.
        QTest::newRow("empty/invalid-id") << QString() << false << false << QStringList{invalid};
        // The root is ready whether reporting is on or off, and a ready drive shows no box.
        QTest::newRow("root/ready") << u"/"_s << true << true << QStringList();
        QTest::newRow("root-with-separator/ready") << u"/"_s << false << true << QStringList();
        // What an unmounted volume leaves behind: a folder of the volume above it.
        QTest::newRow("folder-not-mounted/not-ready")
            << m_data.path() << true << false << QStringList{notReady};
    }

    // Boxes are answered with Ok. After the result, each recorded icon is checked against its
    // text: Critical for the invalid-id box, Warning for the not-ready one.
    void checkDriveReady()
    {
        QFETCH(QString, path);
        QFETCH(bool, report);
        QFETCH(bool, ready);
        QFETCH(QStringList, boxes);

        ModalAnswerer answerer({}, QMessageBox::Ok);
        QCOMPARE(CheckDriveReady(path, report), ready);
        QCOMPARE(answerer.texts, boxes);
        const QString invalid = englishText(VxKey::InvalidDriveId);
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QCOMPARE(answerer.icons.at(i),
                     boxes.at(i) == invalid ? QMessageBox::Critical : QMessageBox::Warning);
    }

    void driveSizes()
    {
        // Both sizes are in KB for the volume holding the temporary folder, so the free space must
        // fit within the total.
        const qint64 size = DriveSizeKB(m_data.path());
        const qint64 free = DriveFreeKB(m_data.path());
        QVERIFY(size > 0);
        QVERIFY(free > 0);
        QVERIFY(free <= size);
        // A failed query gives -1 bytes, which is 0 KB.
        QCOMPARE(DriveSizeKB(u"/no/such/volume"_s), qint64(0));
        QCOMPARE(DriveFreeKB(u"/no/such/volume"_s), qint64(0));
    }

    void specialFolderPath_data()
    {
        // The folder is stored as a plain int in the row and cast back to TSpecialFolder in the
        // test.
        QTest::addColumn<int>("folder");
        QTest::addColumn<bool>("exists");
        QTest::newRow("desktop") << int(sfDesktop) << true;
        // sfFavorites and sfNetHood give no path, so an empty string is expected for them.
        QTest::newRow("favorites-has-no-counterpart") << int(sfFavorites) << false;
        QTest::newRow("nethood-has-no-counterpart") << int(sfNetHood) << false;
        QTest::newRow("personal") << int(sfPersonal) << true;
        QTest::newRow("programs") << int(sfPrograms) << true;
        QTest::newRow("sendto") << int(sfSendTo) << true;
        QTest::newRow("start-menu") << int(sfStartMenu) << true;
        QTest::newRow("startup") << int(sfStartUp) << true;
        QTest::newRow("windows") << int(sfWindows) << true;
        QTest::newRow("system") << int(sfSystem) << true;
    }

    // A path that exists must end in exactly one separator, so a name can be appended directly.
    // The SendTo folder must also sit under ORVEN/SendTo/.
    void specialFolderPath()
    {
        QFETCH(int, folder);
        QFETCH(bool, exists);
        const QString path = SpecialFolderPath(TSpecialFolder(folder));
        QCOMPARE(!path.isEmpty(), exists);
        if (exists) {
            QVERIFY2(path.endsWith(u'/'), qPrintable(path));
            QVERIFY2(!path.endsWith(u"//"_s), qPrintable(path));
        }
        if (folder == sfSendTo)
            QVERIFY(path.endsWith(u"/ORVEN/SendTo/"_s));
    }

    // Names are looked up in a fresh folder holding "New Folder", a.mp3 and a link to nothing. A
    // trailing separator or a trailing NUL is dropped from the name shown, so "New Folder\0"
    // reports "\"New Folder\" already exists !".
    void reportIfNameExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("text");

        const QString folderText = u"\"New Folder\" already exists !"_s;
        QTest::newRow("folder") << u"New Folder"_s << true << folderText;
        QTest::newRow("folder-with-separator") << u"New Folder/"_s << true << folderText;
        // The _s literal keeps the embedded NUL as a character of the string, so the name passed
        // really ends in one.
        QTest::newRow("name-with-nul") << u"New Folder\0"_s << true << folderText;
        QTest::newRow("file") << u"a.mp3"_s << true << u"\"a.mp3\" already exists !"_s;
        // The link "dangling" points at "gone", which is never created, yet the name still counts
        // as taken: the check looks at the link, not at its target.
        QTest::newRow("dangling-link-holds-its-name")
            << u"dangling"_s << true << u"\"dangling\" already exists !"_s;
        QTest::newRow("missing-says-nothing") << u"b.mp3"_s << false << QString();
    }

    void reportIfNameExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QString, text);

        TestDir dir;
        QVERIFY(dir.createDir(u"New Folder"_s));
        QVERIFY(dir.createFile(u"a.mp3"_s));
        // QFile::link takes the target first and the link's own name second.
        QVERIFY(QFile::link(dir.filePath(u"gone"_s), dir.filePath(u"dangling"_s)));
        ModalAnswerer answerer({}, QMessageBox::Ok);
        QCOMPARE(ReportIfNameExists(dir.path() + u'/' + name), exists);
        // A free name shows no box at all, while a taken one shows exactly one, with a Critical
        // icon.
        QCOMPARE(answerer.texts, exists ? QStringList{text} : QStringList());
        if (exists)
            QCOMPARE(answerer.icons.constFirst(), QMessageBox::Critical);
    }

    // The rows use these operation codes: 1 moves, 2 copies, 3 deletes, 4 renames, and 5 is not an
    // operation. answer is the button pressed on any box; result, sourceKept and targetMade are
    // what must follow. A delete answered No returns false and keeps the source. A rename onto
    // other.mp3 answered Ignore and a copy onto it answered No also return false, leaving both
    // files as they were.
    void runShellFileOperation_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("sourceKept");
        QTest::addColumn<bool>("targetMade");

        QTest::newRow("delete/cancelled-confirmation")
            << 3 << QString() << int(QMessageBox::No) << false << true << false;
        QTest::newRow("delete/confirmed")
            << 3 << QString() << int(QMessageBox::Yes) << true << false << false;
        QTest::newRow("copy") << 2 << u"copy.mp3"_s << int(QMessageBox::Ok) << true << true << true;
        QTest::newRow("move") << 1 << u"moved.mp3"_s << int(QMessageBox::Ok) << true << false
                              << true;
        QTest::newRow("rename") << 4 << u"renamed.mp3"_s << int(QMessageBox::Ok) << true << false
                                << true;
        QTest::newRow("rename/onto-existing-refused")
            << 4 << u"other.mp3"_s << int(QMessageBox::Ignore) << false << true << true;
        QTest::newRow("copy/declined-replace")
            << 2 << u"other.mp3"_s << int(QMessageBox::No) << false << true << true;
        QTest::newRow("unknown-operation")
            << 5 << u"x.mp3"_s << int(QMessageBox::Ok) << false << true << false;
    }

    void runShellFileOperation()
    {
        QFETCH(int, operation);
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(bool, sourceKept);
        QFETCH(bool, targetMade);

        TestDir dir;
        QVERIFY(dir.createFile(u"song.mp3"_s, "song"));
        QVERIFY(dir.createFile(u"other.mp3"_s, "other"));
        ModalAnswerer answerer({}, QMessageBox::StandardButton(answer));
        // An empty target means no destination, since a delete takes none.
        const QString destination = target.isEmpty() ? QString() : dir.filePath(target);
        QCOMPARE(RunShellFileOperation(operation, dir.filePath(u"song.mp3"_s), destination),
                 result);
        QCOMPARE(dir.exists(u"song.mp3"_s), sourceKept);
        if (!target.isEmpty())
            QCOMPARE(dir.exists(target), targetMade);
        // A new target must hold the source's bytes. other.mp3 is left out of this check because
        // it existed before, and the next check shows it was never overwritten.
        if (targetMade && target != u"other.mp3"_s)
            QCOMPARE(dir.read(target), QByteArray("song"));
        // Every row ends with other.mp3 unchanged, so a refused or declined replacement wrote
        // nothing.
        QCOMPARE(dir.read(u"other.mp3"_s), QByteArray("other"));
    }

    void runShellFileOperationOnSeveralNames()
    {
        TestDir dir;
        QVERIFY(dir.createFile(u"a.mp3"_s, "a"));
        QVERIFY(dir.createFile(u"b.mp3"_s, "b"));
        QVERIFY(dir.createDir(u"into"_s));
        ModalAnswerer answerer({}, QMessageBox::Ok);
        // Several sources are passed as one string, their paths separated by a NUL character. Each
        // copy lands in "into" under its own name, and no box is shown.
        const QString sources = dir.filePath(u"a.mp3"_s) + QChar(0) + dir.filePath(u"b.mp3"_s);
        QVERIFY(RunShellFileOperation(2, sources, dir.filePath(u"into"_s)));
        QCOMPARE(dir.read(u"into/a.mp3"_s), QByteArray("a"));
        QCOMPARE(dir.read(u"into/b.mp3"_s), QByteArray("b"));
        QVERIFY(answerer.texts.isEmpty());
    }

    void shellExecuteReportsMissingFile()
    {
        TestDir dir;
        const QString missing = dir.filePath(u"none.txt"_s);
        ModalAnswerer answerer({}, QMessageBox::Ok);
        // A missing file must give a result of at most 32 and show one Critical box that names the
        // full path.
        QVERIFY(ShellExecuteWithReport(u"open"_s, missing, QString(), QString(), 1) <= 32);
        QCOMPARE(answerer.texts, QStringList{u"ERROR - Can't open file "_s + missing});
        QCOMPARE(answerer.icons.constFirst(), QMessageBox::Critical);
    }

    void showShellProperties_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // An empty message means the dialog must show. A missing file and a file in a missing
        // folder each give their own text and no dialog.
        QTest::newRow("file-shows-dialog") << u"a.mp3"_s << QString();
        QTest::newRow("folder-with-separator-shows-dialog") << u"sub/"_s << QString();
        QTest::newRow("missing-file") << u"none.mp3"_s << u"The specified file was not found."_s;
        QTest::newRow("missing-folder")
            << u"none/a.mp3"_s << u"The specified path was not found."_s;
    }

    void showShellProperties()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);

        TestDir dir;
        QVERIFY(dir.createFile(u"a.mp3"_s, "a"));
        QVERIFY(dir.createDir(u"sub"_s));
        ModalAnswerer answerer({}, QMessageBox::Ok);
        ShowShellProperties(dir.path() + u'/' + name);
        QCOMPARE(answerer.texts, message.isEmpty() ? QStringList() : QStringList{message});

        platform::PropertiesDialog* shown = nullptr;
        // Whether a dialog showed is judged by looking for a visible PropertiesDialog among the
        // top-level widgets, since the call's own outcome is not checked.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<platform::PropertiesDialog*>(widget);
                dialog && dialog->isVisible())
                shown = dialog;
        }
        QCOMPARE(shown != nullptr, message.isEmpty());
        // The dialog is closed and pending events are run, so it is not left open for the next
        // row.
        if (shown)
            shown->close();
        QTest::qWait(0);
    }

    // A folder's size is counted beside the dialog: the dialog shows at once, usable, and the
    // size arrives when the count is done.
    void propertiesCountFolderBesideTheDialog()
    {
        // Track i goes into folder i / 100, giving 20 folders of 100 files each; at 10 bytes per
        // file that makes 2000 files and 20000 bytes in all.
        TestDir dir;
        for (int i = 0; i < 2000; ++i) {
            QVERIFY(dir.createFile(u"tree/folder %1/track %2.mp3"_s.arg(i / 100).arg(i),
                                   QByteArray(10, 'x')));
        }
        // The path is passed as bytes with "/tree" appended, naming the folder that holds the 20
        // subfolders.
        platform::PropertiesDialog dialog(dir.pathBytes() + "/tree");
        dialog.show();
        auto* size = dialog.findChild<QLabel*>(u"SizeValue"_s);
        QVERIFY(size);
        // Right after show the size label still holds the counting text, so the count has not held
        // back the dialog.
        QCOMPARE(size->text(), platform::PropertiesTexts().counting);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QTRY_VERIFY keeps processing events until the count's result lands, ending in the file
        // and folder totals.
        QTRY_VERIFY(size->text().endsWith(u" bytes), 2000 files, 20 folders"_s));
        // The byte total is formatted by the current locale, so 20000 is compared in that form,
        // whatever group separator it uses.
        QVERIFY2(size->text().contains(QLocale().toString(20000)), qPrintable(size->text()));
        // While the count runs beside it, the dialog stays usable: a click on Ok must accept it.
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void iconIndexes()
    {
        TestDir dir;
        QVERIFY(dir.createDir(u"sub"_s));
        QVERIFY(dir.createFile(u"a.mp3"_s));
        QVERIFY(dir.createFile(u"b.MP3"_s));
        // The closed and open folder icon indexes must both be valid and must differ from each
        // other.
        const int closed = ShellSmallIconIndex(dir.filePath(u"sub"_s));
        const int open = ShellOpenIconIndex(dir.filePath(u"sub"_s));
        QVERIFY(closed >= 0);
        QVERIFY(open >= 0);
        QVERIFY(open != closed);
        // Icons follow the extension regardless of case, so a.mp3 and b.MP3 share one index, and
        // that index is not the folder's.
        QCOMPARE(ShellSmallIconIndex(dir.filePath(u"a.mp3"_s)),
                 ShellSmallIconIndex(dir.filePath(u"b.MP3"_s)));
        QVERIFY(ShellSmallIconIndex(dir.filePath(u"a.mp3"_s)) != closed);
    }
};

// QTEST_MAIN builds a QApplication here, since the tests show widgets and dialogs.
QTEST_MAIN(TestShellUtils)
#include "tst_shellutils.moc"
