// The previews and their check after another program changes the listed folder: only the rows
// a change touches are numbered and checked again, and they must end as a check of every row
// would leave them.
#include "app/FolderStatus.h"
#include "app/ListedFolderWatcher.h"
#include "app/Main.h"
#include "app/SpinEdit.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "core/Text.h"
#include "core/WhereTexts.h"
#include "core/rename/RenameRequests.h"
#include "core/rename/RenameStatus.h"
#include "tests/support/ListingWait.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>

using renaming::RenameStatus;

namespace {

// What a row shows: its file, its new name and why that rename would fail.
struct Shown
{
    QByteArray name;
    QByteArray newName;
    QString problem;
    bool operator==(const Shown& other) const
    {
        return name == other.name && newName == other.newName && problem == other.problem;
    }
};

// The folder's entries with their sizes (none for a folder), sorted.
QByteArrayList sortedEntries(const QString& folder)
{
    QByteArrayList names;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(
             QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.append(QFile::encodeName(entry.fileName()) + ':' +
                     QByteArray::number(entry.isDir() ? 0 : entry.size()));
    std::sort(names.begin(), names.end());
    return names;
}

// A shown main window on dir/music holding `files` (names of file system bytes), numbered from
// `start` by `increment` as typed (an increment of 0 too, which the box keeps until it loses the
// focus).
struct Window
{
    Window(const QByteArrayList& files, int increment, int start = 0)
    {
        QVERIFY(dir.createDir(QStringLiteral("music")));
        for (const QByteArray& name : files)
            QVERIFY(dir.createRawFile("music/" + name, QByteArray(name.size() * 100, 'x')));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form->findChild<SpinEdit*>(QStringLiteral("SpinEdit1"))->setText(QString::number(start));
        form->findChild<SpinEdit*>(QStringLiteral("SpinEdit2"))
            ->setText(QString::number(increment));
        form->resize(900, 420);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->openStartFolder(dir.pathBytes() + "/music");
        waitForListing(form);
    }
    TrackListModel* model() const { return form->trackListModel(); }
    QByteArray music(const QByteArray& name) const { return dir.pathBytes() + "/music/" + name; }
    QVector<Shown> shown() const
    {
        QVector<Shown> rows;
        for (const TrackRow& row : model()->rows())
            rows.append({row.nameBytes, row.newName, row.previewProblem});
        return rows;
    }
    // The watcher has taken everything the folder holds now into the lists.
    bool settled() const
    {
        const auto* watcher = form->findChild<ListedFolderWatcher*>();
        if (watcher->hasPendingChange())
            return false;
        QByteArrayList listed;
        for (const ListingRow& row : watcher->listing().rows())
            listed.append(row.nameBytes + ':' + QByteArray::number(row.size));
        std::sort(listed.begin(), listed.end());
        return listed == sortedEntries(dir.filePath(QStringLiteral("music")));
    }
    // Names "{n}" stand for row n's new name.
    QByteArray named(const QString& word) const
    {
        if (word.startsWith(u'{'))
            return model()->row(word.mid(1).chopped(1).toInt()).newName;
        return word.toUtf8();
    }
    void change(const QString& operation)
    {
        const qsizetype blank = operation.indexOf(u' ');
        const QStringList words{operation.left(blank), operation.mid(blank + 1)};
        const QByteArray path = music(named(words.at(1)));
        const QString file = QFile::decodeName(path);
        if (words.at(0) == u"add")
            QVERIFY(dir.createRawFile("music/" + named(words.at(1)), "added"));
        else if (words.at(0) == u"remove")
            QVERIFY(QFile::remove(file));
        else if (words.at(0) == u"mkdir")
            QVERIFY(QDir().mkdir(file));
        else if (words.at(0) == u"rmdir")
            QVERIFY(QDir().rmdir(file));
        else if (words.at(0) == u"write")
            QVERIFY(dir.createRawFile("music/" + named(words.at(1)), QByteArray(9000, 'w')));
        else
            QFAIL("unknown change");
    }

    TestDir dir;
    std::unique_ptr<TForm1> form;
};

RenameStatus statusNamed(const QString& name)
{
    static const QHash<QString, RenameStatus> statuses{
        {QStringLiteral("TargetExists"), RenameStatus::TargetExists},
        {QStringLiteral("DuplicateTarget"), RenameStatus::DuplicateTarget},
        {QStringLiteral("BlockedBySkippedRow"), RenameStatus::BlockedBySkippedRow}};
    return statuses.value(name, RenameStatus::Pending);
}

} // namespace

class TestPreviewFollow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void changedRowsAloneAreShownAgain_data()
    {
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<int>("increment");
        // Rows left out of the run before the change, and changes made before the window
        // opens ("before: ...") or while it shows the folder.
        QTest::addColumn<QList<int>>("leftOut");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QByteArrayList>("rowsAfter");
        // Each row's reason, by its status's name; empty for none.
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QList<int>>("shownAgain");
        const QByteArrayList abc{"A.mp3", "B.mp3", "C.mp3"};
        const QByteArrayList abcd{"A.mp3", "B.mp3", "C.mp3", "D.mp3"};
        QTest::newRow("arrival/at-the-end")
            << abc << 1 << QList<int>{} << QStringList{QStringLiteral("add D.mp3")} << abcd
            << QStringList(4) << QList<int>{3};
        QTest::newRow("arrival/a-folder-holds-a-row's-new-name")
            << abc << 1 << QList<int>{} << QStringList{QStringLiteral("mkdir {1}")} << abc
            << QStringList{QString(), QStringLiteral("TargetExists"), QString()} << QList<int>{1};
        // With no increment every row gets one number: rows of one title ask for one name.
        QTest::newRow("arrival/the-same-new-name-as-a-row")
            << QByteArrayList{"A.mp3", "B.mp3"} << 0 << QList<int>{}
            << QStringList{QStringLiteral("add 00007 A.mp3")}
            << QByteArrayList{"A.mp3", "B.mp3", "00007 A.mp3"}
            << QStringList{QString(), QString(), QStringLiteral("DuplicateTarget")}
            << QList<int>{2};
        // The second row wants the first row's file name; the first row's new name becomes
        // taken, so its file stays and the second row waits on it: linked through a name no
        // change named.
        const QByteArray wanted =
            renamerequests::newNameBytes(trackrules::previewNumber(0, 1, 2), "y.mp3", 0);
        QTest::newRow("arrival/blocks-the-row-waiting-for-a-name")
            << QByteArrayList{wanted, "y.mp3"} << 1 << QList<int>{}
            << QStringList{QStringLiteral("mkdir {0}")} << QByteArrayList{wanted, "y.mp3"}
            << QStringList{QStringLiteral("TargetExists"), QStringLiteral("BlockedBySkippedRow")}
            << QList<int>{0, 1};
        QTest::newRow("departure/renumbers-the-rows-after-it")
            << abcd << 1 << QList<int>{} << QStringList{QStringLiteral("remove B.mp3")}
            << QByteArrayList{"A.mp3", "C.mp3", "D.mp3"} << QStringList(3) << QList<int>{1, 2};
        QTest::newRow("departure/frees-a-name-asked-for-twice")
            << QByteArrayList{"00007 A.mp3", "A.mp3"} << 0 << QList<int>{}
            << QStringList{QStringLiteral("remove 00007 A.mp3")} << QByteArrayList{"A.mp3"}
            << QStringList(1) << QList<int>{0};
        QTest::newRow("departure/passes-a-row-left-out")
            << abcd << 1 << QList<int>{2} << QStringList{QStringLiteral("remove A.mp3")}
            << QByteArrayList{"B.mp3", "C.mp3", "D.mp3"} << QStringList(3) << QList<int>{0, 2};
        QTest::newRow("departure/a-folder-gives-a-row's-new-name-back")
            << abc << 1 << QList<int>{}
            << QStringList{QStringLiteral("mkdir {2}"), QStringLiteral("rmdir {2}")} << abc
            << QStringList(3) << QList<int>{2};
        QTest::newRow("change/a-file-rewritten-keeps-its-preview")
            << abc << 1 << QList<int>{} << QStringList{QStringLiteral("write B.mp3")} << abc
            << QStringList(3) << QList<int>{};
        // The file holding the name both rows ask for keeps it; once it leaves, the other row
        // may take it.
        const QByteArray held =
            renamerequests::newNameBytes(trackrules::previewNumber(0, 0, 1), "x.mp3", 0);
        QTest::newRow("departure/frees-the-name-a-staying-file-held")
            << QByteArrayList{held, "x.mp3"} << 0 << QList<int>{}
            << QStringList{QStringLiteral("remove ") + QString::fromUtf8(held)}
            << QByteArrayList{"x.mp3"} << QStringList(1) << QList<int>{0};
    }
    void changedRowsAloneAreShownAgain()
    {
        QFETCH(QByteArrayList, files);
        QFETCH(int, increment);
        QFETCH(QList<int>, leftOut);
        QFETCH(QStringList, changes);
        QFETCH(QByteArrayList, rowsAfter);
        QFETCH(QStringList, problems);
        QFETCH(QList<int>, shownAgain);
        Window w(files, increment);
        TrackListModel* model = w.model();
        for (int row : leftOut)
            model->setLeftOut(row, true);
        w.form->trackListCommands()->UpdatePreview();
        // The changes before the last one set the scene.
        for (qsizetype i = 0; i + 1 < changes.size(); ++i) {
            w.change(changes.at(i));
            QTRY_VERIFY(w.settled());
        }

        std::set<int> repainted;
        int relaidOut = 0;
        connect(model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to) {
                    if (from.column() != TrackListModel::PreviewColumn ||
                        to.column() != TrackListModel::PreviewColumn)
                        return;
                    for (int row = from.row(); row <= to.row(); ++row)
                        repainted.insert(row);
                });
        const auto relayout = [&relaidOut] { ++relaidOut; };
        connect(model, &QAbstractItemModel::layoutChanged, this, relayout);
        connect(model, &QAbstractItemModel::modelReset, this, relayout);
        w.change(changes.constLast());
        QTRY_VERIFY(w.settled());

        QByteArrayList names;
        QStringList reasons;
        for (const TrackRow& row : model->rows()) {
            names.append(row.nameBytes);
            reasons.append(row.previewProblem);
        }
        QCOMPARE(names, rowsAfter);
        QStringList expected;
        for (const QString& name : problems)
            expected.append(name.isEmpty() ? QString() : renaming::statusText(statusNamed(name)));
        QCOMPARE(reasons, expected);
        QCOMPARE(std::vector<int>(repainted.begin(), repainted.end()),
                 std::vector<int>(shownAgain.begin(), shownAgain.end()));
        QCOMPARE(relaidOut, 0);

        // As a recompute of every row leaves them.
        const QVector<Shown> followed = w.shown();
        const int failing = w.form->trackListCommands()->failingRowCount();
        w.form->trackListCommands()->UpdatePreview();
        QVERIFY(w.shown() == followed);
        QCOMPARE(w.form->trackListCommands()->failingRowCount(), failing);

        // The status bar counts the rows there are now and their size on disk.
        qint64 bytes = 0;
        for (const QByteArray& name : rowsAfter)
            bytes += QFileInfo(QFile::decodeName(w.music(name))).size();
        QCOMPARE(w.form->findChild<FolderStatus*>()->countText(),
                 wheretexts::countText(int(rowsAfter.size()), bytes, false, text::languageIndex()));
    }

    // Random arrivals and departures of files and folders named as the rows' new names, between
    // changes of the numbering and of the rows left out: after each, the rows show what a
    // recompute of every row shows.
    void randomChangesEndAsAWholeCheck()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        Window w({"00001 a.mp3", "b.mp3", "00003 c.mp3", "A.MP3"}, 1);
        const QByteArrayList titles{"a", "b", "c", "A"};
        const auto randomName = [&] {
            const QByteArray title = titles.at(random.bounded(int(titles.size())));
            const int number = random.bounded(6);
            const QByteArray extension = random.bounded(4) == 0 ? ".MP3" : ".mp3";
            return (number == 0 ? title
                                : QByteArray::number(number).rightJustified(5, '0') + ' ' + title) +
                   extension;
        };
        TrackListCommands* commands = w.form->trackListCommands();
        for (int round = 0; round < 40; ++round) {
            const int what = random.bounded(10);
            if (what == 0 && w.model()->rowCount() > 0) {
                w.model()->setLeftOut(random.bounded(w.model()->rowCount()), random.bounded(2));
                commands->UpdatePreview();
            } else if (what == 1) {
                w.form->findChild<SpinEdit*>(QStringLiteral("SpinEdit2"))
                    ->setText(QString::number(random.bounded(3)));
                commands->UpdatePreview();
            } else {
                for (int step = random.bounded(1, 4); step > 0; --step) {
                    const QByteArray name = randomName();
                    const QString path = QFile::decodeName(w.music(name));
                    const QFileInfo entry(path);
                    if (entry.isDir())
                        QVERIFY(QDir().rmdir(path));
                    else if (entry.exists())
                        QVERIFY(QFile::remove(path));
                    else if (random.bounded(4) == 0)
                        QVERIFY(QDir().mkdir(path));
                    else
                        QVERIFY(w.dir.createRawFile("music/" + name, "n"));
                }
                QTRY_VERIFY(w.settled());
            }
            const QVector<Shown> followed = w.shown();
            const int failing = commands->failingRowCount();
            commands->UpdatePreview();
            if (!(w.shown() == followed)) {
                for (const Shown& row : followed)
                    qInfo("%s -> %s: %s", row.name.constData(), row.newName.constData(),
                          qPrintable(row.problem));
                QFAIL(qPrintable(QStringLiteral("round %1 differs from a whole check").arg(round)));
            }
            QCOMPARE(commands->failingRowCount(), failing);
        }
    }
};

QTEST_MAIN(TestPreviewFollow)
#include "tst_previewfollow.moc"
