/*
 * Runs real rename runs from RenameEngine through the progress dialog TOKBottomDlg1 and checks
 * what the dialog shows while the run holds the event loop. Each test fills a TestDir, prepares a
 * run that reverses the file numbers, and hands the dialog the step count and a callback that gets
 * a row index, calls runStep and returns whether steps remain. The callbacks record the bar's
 * value and maximum, the cursor, the paint count and the count label at every step, and the checks
 * compare these after exec returns Accepted. A single-shot watchdog rejects the dialog, so a run
 * that never ends fails the test.
 */
#include "app/ProgessBar.h"
#include "core/Text.h"
#include "core/rename/RenameEngine.h"
#include "platform/SyncedFolder.h"
#include "tests/support/TestDir.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using renaming::RenameEngine;
using renaming::RenameStatus;

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    // Raised once per Paint event the filtered widget receives; modalRun reads it from inside each
    // step.
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base filter returns false, so the event still reaches the bar and painting goes on;
        // the filter only counts.
        return QObject::eventFilter(watched, event);
    }
};

// Files 00001 to `count` in a folder, and a run that numbers them the other way round.
bool prepareReversal(TestDir& dir, int count, RenameEngine* engine)
{
    // Pads the number to five digits: name(7) is "00007 Song.mp3". Each file is written with its
    // own name as content.
    const auto name = [](int i) {
        return QByteArray::number(i).rightJustified(5, '0') + " Song.mp3";
    };
    for (int i = 1; i <= count; ++i) {
        if (!dir.createRawFile(name(i), name(i)))
            return false;
    }
    // Each request carries the size and modification time from a stat, as a folder listing would,
    // so the engine sees the files as unchanged since listing.
    const platform::SyncedFolder folder(dir.pathBytes());
    std::vector<renaming::RenameRequest> requests;
    for (int i = 1; i <= count; ++i) {
        platform::FileStat st;
        folder.stat(name(i), &st);
        // Row i targets the name of row count + 1 - i: with count 4, 00001 and 00004 swap, as do
        // 00002 and 00003, so an even count gives count / 2 swaps.
        requests.push_back({name(i), name(count + 1 - i), st.size, st.mtimeNsec});
    }
    // False if any file could not be created, otherwise whatever prepare reports.
    return engine->prepare(dir.pathBytes(), requests);
}

// Closes `dialog` should a run never end, so a fault fails the test instead of hanging it.
void startWatchdog(QTimer* watchdog, QDialog* dialog, int msec)
{
    watchdog->setSingleShot(true);
    // Rejecting makes exec return Rejected, which the caller's QCOMPARE against Accepted turns
    // into a failure.
    QObject::connect(watchdog, &QTimer::timeout, dialog, &QDialog::reject);
    watchdog->start(msec);
}

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so no user settings or data are touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void modalRun_data();
    void modalRun();
    void showingWithoutRunCloses();
    void countFollowsTheRun_data();
    void countFollowsTheRun();
};

void TestProgress::modalRun_data()
{
    QTest::addColumn<int>("swaps");
    QTest::newRow("one-swap") << 1;
    // 300 swaps make 600 rows, a run long enough for paints to be seen while it is still going.
    QTest::newRow("three-hundred-swaps") << 300;
}

void TestProgress::modalRun()
{
    QFETCH(int, swaps);
    TestDir dir;
    // Two rows per swap.
    const int count = 2 * swaps;
    RenameEngine engine;
    QVERIFY(prepareReversal(dir, count, &engine));

    TOKBottomDlg1 dialog;
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    QVERIFY(bar);
    PaintCounter paints;
    bar->installEventFilter(&paints);
    int waitCursorSteps = 0;
    int paintsWhileRunning = 0;
    int lastValue = -1;
    bool barInStep = true;
    dialog.setRun({engine.stepCount(),
                   [&](int row) {
                       // The bar shows the rows done before this one.
                       barInStep = barInStep && bar->value() == row && bar->maximum() == count;
                       lastValue = bar->value();
                       const QCursor* cursor = QApplication::overrideCursor();
                       if (cursor && cursor->shape() == Qt::WaitCursor)
                           ++waitCursorSteps;
                       // runStep returns false on the last step, which ends the run.
                       const bool more = engine.runStep();
                       // Overwritten each step, so it holds the paint count as of the last step
                       // and excludes paints after the run.
                       paintsWhileRunning = paints.count;
                       return more;
                   },
                   {}});
    QTimer watchdog;
    startWatchdog(&watchdog, &dialog, 10000);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));

    QVERIFY(engine.isFinished());
    for (const renaming::RenameRowResult& result : engine.results())
        QCOMPARE(result.status, RenameStatus::Renamed);
    QVERIFY(barInStep);
    // Rows count from zero, so the last step sees count - 1: with one swap, rows 0 and 1, last
    // value 1.
    QCOMPARE(lastValue, count - 1);
    QCOMPARE(bar->value(), count);
    // The wait cursor must be set during every step, and is cleared once the run is over.
    QCOMPARE(waitCursorSteps, count);
    QVERIFY(!QApplication::overrideCursor());
    // Painted while the run held the event loop, not only once it was over.
    QVERIFY2(paintsWhileRunning >= qMin(count - 1, 50),
             qPrintable(QString::number(paintsWhileRunning)));
}

void TestProgress::showingWithoutRunCloses()
{
    TOKBottomDlg1 dialog;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &dialog, &QDialog::reject);
    watchdog.start(5000);
    // With no run set, exec still returns Accepted; the 5-second watchdog would turn a dialog that
    // stays open into Rejected.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

void TestProgress::countFollowsTheRun_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("pattern");
    // pattern.arg(row).arg(files) fills the two markers: row 3 of 100 reads "3 of 100".
    QTest::newRow("english/two") << int(text::English) << 2 << u"%1 of %2"_qs;
    QTest::newRow("english/hundred") << int(text::English) << 100 << u"%1 of %2"_qs;
    QTest::newRow("french/hundred") << int(text::French) << 100 << u"%1 sur %2"_qs;
}

// Under the bar the dialog counts the rows done: each step sees the rows done before it, and
// the dialog closes on the whole count.
void TestProgress::countFollowsTheRun()
{
    QFETCH(int, language);
    QFETCH(int, files);
    QFETCH(QString, pattern);
    // Set before the dialog is built so its label uses the chosen language; restored right after
    // exec so later checks and rows run in English.
    text::setLanguageIndex(text::LanguageIndex(language));
    TestDir dir;
    RenameEngine engine;
    QVERIFY(prepareReversal(dir, files, &engine));
    TOKBottomDlg1 dialog;
    // The dialog has a fixed size of 315 by 84.
    QCOMPARE(dialog.size(), QSize(315, 84));
    auto* count = dialog.findChild<QLabel*>(QStringLiteral("CountText"));
    QVERIFY(count);
    QStringList wrong;
    dialog.setRun({engine.stepCount(),
                   [&](int row) {
                       const QString expected = pattern.arg(row).arg(files);
                       // A label that is hidden or shows another count is collected rather than
                       // failing at once, so all bad steps appear in one message.
                       if (count->text() != expected || !count->isVisible())
                           wrong.append(count->text() + u" != "_qs + expected);
                       return engine.runStep();
                   },
                   {}});
    QTimer watchdog;
    startWatchdog(&watchdog, &dialog, 10000);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    text::setLanguageIndex(text::English);
    // One step per file.
    QCOMPARE(engine.stepCount(), files);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_qs)));
    // After the run the label shows the full count, e.g. "100 of 100".
    QCOMPARE(count->text(), pattern.arg(files).arg(files));
    // The line stays clear of the bevel above it and inside the dialog.
    const QRect bevel = dialog.findChild<QWidget*>(QStringLiteral("Bevel1"))->geometry();
    QVERIFY(count->geometry().top() > bevel.bottom());
    QVERIFY(dialog.rect().contains(count->geometry()));
}

QTEST_MAIN(TestProgress)

#include "tst_progress.moc"
