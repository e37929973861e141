#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "tests/support/BatchRun.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TestDir.h"

#include <QAction>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

using Snapshot = QMap<QByteArray, QByteArray>;

// The folder "music": two tracks and a jingle between them, each file holding its name.
struct Window
{
    Window()
    {
        QVERIFY(dir.createDir(QStringLiteral("exe")));
        for (const char* name : {"a.mp3", "b.mp3", "jingle.mp3"})
            QVERIFY(dir.createFile(u"music/"_qs + QLatin1String(name),
                                   QByteArray("content of ") + name));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form->setProgressDialog(&progress);
        form->resize(720, 400);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->openStartFolder(music());
        list()->setFocus();
    }
    QByteArray music() const { return dir.pathBytes() + "/music"; }
    QTreeView* list() const { return form->findChild<QTreeView*>(QStringLiteral("ListView1")); }
    QAction* leaveOut() const { return form->findChild<QAction*>(QStringLiteral("LeaveOut1")); }
    int rowOf(const char* name) const
    {
        const QVector<TrackRow>& rows = form->trackListModel()->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).nameBytes == name)
                return i;
        }
        return -1;
    }
    // Selects the row with a click and presses Ctrl+E in the list, as a user does.
    void toggle(const char* name)
    {
        const int row = rowOf(name);
        QVERIFY(row >= 0);
        const QRect cell = list()->visualRect(form->trackListModel()->index(row, 1));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(list(), Qt::Key_E, Qt::ControlModifier);
    }
    QStringList previews() const
    {
        QStringList texts;
        for (const TrackRow& row : form->trackListModel()->rows())
            texts.append(TrackListModel::columnText(row, TrackListModel::PreviewColumn));
        return texts;
    }
    bool greyed(int row) const
    {
        return form->trackListModel()->index(row, 1).data(Qt::ForegroundRole).isValid();
    }
    void rename()
    {
        ModalAnswerer boxes;
        boxes.answer(QStringLiteral("&Oui"));
        boxes.answer(QStringLiteral("OK"));
        form->SpeedButton1Click();
        QVERIFY(!boxes.unexpected);
    }

    TestDir dir;
    TOKBottomDlg1 progress;
    std::unique_ptr<TForm1> form;
};

Snapshot files(std::initializer_list<std::pair<const char*, const char*>> namesAndContents)
{
    Snapshot snapshot;
    for (const auto& [name, content] : namesAndContents)
        snapshot.insert(name, QByteArray("content of ") + content);
    return snapshot;
}

const Snapshot JingleLeftOut =
    files({{"00001 a.mp3", "a.mp3"}, {"00002 b.mp3", "b.mp3"}, {"jingle.mp3", "jingle.mp3"}});

} // namespace

// Rows left out of the run: Actions > Leave out of the run (Ctrl+E) in the window, --exclude in
// the batch mode.
class TestLeftOut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void leftOutRowKeepsItsName_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("english") << false << u"Leave out of the run"_qs
                                 << u"Left out of the run: the file keeps its name."_qs;
        QTest::newRow("french") << true << u"Exclure du renommage"_qs
                                << u"Exclu du renommage : le fichier garde son nom."_qs;
    }
    void leftOutRowKeepsItsName()
    {
        QFETCH(bool, french);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        Window w;
        if (french)
            w.form->French1Click();
        else
            w.form->English1Click();
        QCOMPARE(w.leaveOut()->text(), caption);
        QCOMPARE(w.leaveOut()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QCOMPARE(w.previews(), (QStringList{u"00001 a"_qs, u"00002 b"_qs, u"00003 jingle"_qs}));

        // The jingle goes to the middle first: the row after it moves up in the numbering.
        w.toggle("jingle.mp3");
        w.form->SpeedButton5Click();
        QCOMPARE(w.rowOf("jingle.mp3"), 1);
        QCOMPARE(w.previews(), (QStringList{u"00001 a"_qs, QString(), u"00002 b"_qs}));
        QVERIFY(w.greyed(1));
        QVERIFY(!w.greyed(0));
        QVERIFY(w.leaveOut()->isChecked());
        QCOMPARE(w.form->trackListModel()
                     ->index(1, TrackListModel::PreviewColumn)
                     .data(Qt::ToolTipRole)
                     .toString(),
                 tooltip);

        // Ctrl+E again brings it back; a third time leaves it out for the run.
        QTest::keyClick(w.list(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(w.previews(), (QStringList{u"00001 a"_qs, u"00002 jingle"_qs, u"00003 b"_qs}));
        QVERIFY(!w.leaveOut()->isChecked());
        QTest::keyClick(w.list(), Qt::Key_E, Qt::ControlModifier);

        w.rename();
        QCOMPARE(renametest::snapshot(w.music()), JingleLeftOut);
        // The folder is read again after the run: every row takes part once more.
        for (const TrackRow& row : w.form->trackListModel()->rows())
            QVERIFY(!row.leftOut);
    }

    // The Delete key never leaves a row out, nor removes a file.
    void deleteKeyDoesNothing()
    {
        Window w;
        const Snapshot before = renametest::snapshot(w.music());
        w.list()->setCurrentIndex(w.form->trackListModel()->index(2, 0));
        QTest::keyClick(w.list(), Qt::Key_Delete);
        QVERIFY(!w.form->trackListModel()->row(2).leftOut);
        QCOMPARE(renametest::snapshot(w.music()), before);
    }

    // A header sort or a fresh read of the folder brings every row back; a file that arrives
    // meanwhile does not, and the Preview header sorts nothing.
    void rowsComeBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("number-header") << u"header-0"_qs;
        QTest::newRow("title-header") << u"header-1"_qs;
        QTest::newRow("size-header") << u"header-2"_qs;
        QTest::newRow("folder-read-again") << u"reread"_qs;
    }
    void rowsComeBack()
    {
        QFETCH(QString, how);
        Window w;
        w.toggle("b.mp3");
        QVERIFY(w.form->trackListModel()->row(w.rowOf("b.mp3")).leftOut);
        w.form->ListView1ColumnClick(TrackListModel::PreviewColumn);
        QVERIFY(w.form->trackListModel()->row(w.rowOf("b.mp3")).leftOut);
        QVERIFY(w.dir.createFile(QStringLiteral("music/c.mp3"), "content of c.mp3"));
        QTRY_COMPARE_WITH_TIMEOUT(w.form->trackListModel()->rowCount(), 4, 10000);
        QVERIFY(w.form->trackListModel()->row(w.rowOf("b.mp3")).leftOut);

        if (how.startsWith(u"header-"_qs)) {
            const int column = how.back().digitValue();
            QHeaderView* header = w.list()->header();
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        } else {
            w.form->openStartFolder(w.music());
        }
        for (const TrackRow& row : w.form->trackListModel()->rows())
            QVERIFY2(!row.leftOut, row.nameBytes.constData());
        QVERIFY(!w.leaveOut()->isChecked());
    }

    // With every row left out there is nothing to rename: the command says so and stops.
    void everyRowLeftOut()
    {
        Window w;
        for (const char* name : {"a.mp3", "b.mp3", "jingle.mp3"})
            w.toggle(name);
        const Snapshot before = renametest::snapshot(w.music());
        ModalAnswerer boxes({QMessageBox::Ok});
        w.form->SpeedButton1Click();
        QCOMPARE(boxes.texts,
                 QStringList{u"Every row is left out of the run: no file is renamed."_qs});
        QCOMPARE(renametest::snapshot(w.music()), before);
    }

    // --exclude in the built program: the file keeps its name, the others move up, the
    // playlist lists it in its place; a name the folder lacks is refused before anything.
    void batchExclude_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("rename") << QStringList{u"--rename"_qs, u"--exclude"_qs, u"jingle.mp3"_qs}
                                << 0 << QString() << true;
        QTest::newRow("preview") << QStringList{u"--preview"_qs, u"--exclude"_qs, u"jingle.mp3"_qs}
                                 << 0 << u"\ta\t\t\t00001 a\n\tb\t\t\t00002 b\n\tjingle\t\t\t\n"_qs
                                 << false;
        QTest::newRow("twice") << QStringList{u"--preview"_qs, u"--exclude"_qs, u"a.mp3"_qs,
                                              u"--exclude"_qs, u"jingle.mp3"_qs}
                               << 0 << u"\ta\t\t\t\n\tb\t\t\t00001 b\n\tjingle\t\t\t\n"_qs << false;
        QTest::newRow("name-not-in-the-folder")
            << QStringList{u"--rename"_qs, u"--exclude"_qs, u"Jingle.mp3"_qs} << 2 << QString()
            << false;
        QTest::newRow("no-name") << QStringList{u"--rename"_qs, u"--exclude"_qs} << 2 << QString()
                                 << false;
    }
    void batchExclude()
    {
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(bool, renamed);
        TestDir dir;
        for (const char* name : {"a.mp3", "b.mp3", "jingle.mp3"})
            QVERIFY(dir.createFile(u"music/"_qs + QLatin1String(name),
                                   QByteArray("content of ") + name));
        const QByteArray music = dir.pathBytes() + "/music";
        const Snapshot before = renametest::snapshot(music);
        QStringList arguments{options.takeFirst(), QString::fromUtf8(music)};
        arguments << options;
        const Outcome outcome = runProgram(programPath(), arguments);
        QCOMPARE(outcome.code, code);
        QCOMPARE(renametest::snapshot(music), renamed ? JingleLeftOut : before);
        if (code == 2)
            QVERIFY2(outcome.err.contains(u"--exclude"_qs), qPrintable(outcome.err));
        // Size and date columns are left out of the comparison: they follow the machine.
        QStringList lines = outcome.out.split(u'\n');
        for (QString& line : lines) {
            QStringList fields = line.split(u'\t');
            if (fields.size() == 5)
                line =
                    QStringList{QString(), fields.at(1), QString(), QString(), fields.at(4)}.join(
                        u'\t');
        }
        QCOMPARE(lines.join(u'\n'), out);
    }

    void batchExcludePlaylist()
    {
        TestDir dir;
        for (const char* name : {"a.mp3", "b.mp3", "jingle.mp3"})
            QVERIFY(dir.createFile(u"music/"_qs + QLatin1String(name),
                                   QByteArray("content of ") + name));
        const QByteArray music = dir.pathBytes() + "/music";
        const Outcome outcome = runProgram(
            programPath(), {u"--rename"_qs, QString::fromUtf8(music), u"--exclude"_qs, u"b.mp3"_qs,
                            u"--playlist"_qs, QString::fromUtf8(music) + u"/l.m3u8"_qs});
        QCOMPARE(outcome.code, 0);
        QCOMPARE(dir.read(QStringLiteral("music/l.m3u8")),
                 QByteArray("#EXTM3U\n00001 a.mp3\nb.mp3\n00002 jingle.mp3\n"));
    }

    // A left-out file is a file like any other outside the run: its name is never taken, even
    // by the file whose new name it holds; a name that is not UTF-8 is matched byte for byte.
    void batchExcludeAttacks()
    {
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("music/00001 x.mp3"), "kept"));
        QVERIFY(dir.createFile(QStringLiteral("music/x.mp3"), "other"));
        QVERIFY(dir.createRawFile("music/\xFEjingle.mp3", "jingle"));
        const QByteArray music = dir.pathBytes() + "/music";
        const Snapshot before = renametest::snapshot(music);
        const Outcome held = runBatch(
            {"--rename", music, "--exclude", "00001 x.mp3", "--exclude", "\xFEjingle.mp3"});
        QCOMPARE(held.code, 1);
        QVERIFY2(held.out.startsWith(u"x.mp3\t"_qs), qPrintable(held.out));
        QCOMPARE(renametest::snapshot(music), before);
        // The same name in another letter case, or as text that is not its bytes, is no match.
        for (const QByteArray& name : {QByteArray("X.mp3"), QByteArray("\xC3\xBEjingle.mp3")}) {
            const Outcome refused = runBatch({"--rename", music, "--exclude", name});
            QCOMPARE(refused.code, 2);
            QCOMPARE(renametest::snapshot(music), before);
        }
    }

    void helpNamesExclude()
    {
        const Outcome outcome = runProgram(programPath(), {u"--help"_qs});
        QCOMPARE(outcome.code, 0);
        QVERIFY(outcome.out.contains(u"[--exclude NAME]..."_qs));
        QVERIFY(outcome.out.contains(u"  --exclude    leave the file NAME"_qs));
    }
};

QTEST_MAIN(TestLeftOut)
#include "tst_leftout.moc"
