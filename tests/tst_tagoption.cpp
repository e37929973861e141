/*
 * Builds a fresh main window per check through the Window fixture, clearing the stored settings
 * before each test so the box starts off. One test ticks and unticks the box across windows that
 * overlap in lifetime. The data-driven test fills Album with three files of different tag kinds,
 * picks the language and the box state, runs the rename, and compares the two dialog texts and the
 * files' bytes afterwards.
 */
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "core/SettingsFile.h"
#include "core/TagWriteTexts.h"
#include "core/Text.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TagFiles.h"
#include "tests/support/TestDir.h"

#include <QCheckBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// The Operation group's option that writes the track numbers into the tags: off at first,
// remembered, named in the confirmation with how many files, and the run it confirms writes the
// tags; the report names a file whose tags could not be written.
namespace {

// Members are declared dir, progress, form, so the form is destroyed first, before the dialog it
// points at and the folder its settings sit in.
struct Window
{
    Window()
    {
        QVERIFY(dir.createDir(QStringLiteral("exe")));
        QVERIFY(dir.createDir(QStringLiteral("Album")));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form->setProgressDialog(&progress);
    }
    // Looked up by object name on each call; findChild gives null when no such box exists, which
    // the first test checks before using it.
    QCheckBox* box() const { return form->findChild<QCheckBox*>(QStringLiteral("TrackTagsBox")); }
    QString album(const QString& name) const
    {
        return dir.filePath(QStringLiteral("Album/") + name);
    }

    TestDir dir;
    TOKBottomDlg1 progress;
    std::unique_ptr<TForm1> form;
};

} // namespace

class TestTagOption : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void offAtFirstThenRemembered();
    void confirmationAndRun_data();
    void confirmationAndRun();
};

void TestTagOption::initTestCase()
{
    // Test mode moves the standard locations into test folders, so the settings cleared in init
    // are never the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestTagOption::init()
{
    QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR")).clear();
}

void TestTagOption::offAtFirstThenRemembered()
{
    {
        // The inner scope destroys this window before the next is built, so the ticked state has
        // to outlive the form.
        Window window;
        QVERIFY(window.box());
        QVERIFY(!window.box()->isChecked());
        window.box()->click();
        QVERIFY(window.box()->isChecked());
    }
    Window again;
    QVERIFY(again.box()->isChecked());
    again.box()->click();
    // Built while again is still alive, so the untick must already be stored when the box is
    // clicked.
    Window third;
    QVERIFY(!third.box()->isChecked());
}

void TestTagOption::confirmationAndRun_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("english-ticked") << false << true;
    QTest::newRow("french-ticked") << true << true;
    QTest::newRow("english-not-ticked") << false << false;
}

void TestTagOption::confirmationAndRun()
{
    QFETCH(bool, french);
    QFETCH(bool, ticked);
    Window window;
    // Created in the order b, a, c, yet the files come out as 00001 a, 00002 b and 00003 c.
    QVERIFY(
        window.dir.createFile(QStringLiteral("Album/b.mp3"), tagfiles::fileOfKind("v23-padded")));
    QVERIFY(window.dir.createFile(QStringLiteral("Album/a.mp3"), tagfiles::fileOfKind("untagged")));
    QVERIFY(window.dir.createFile(QStringLiteral("Album/c.mp3"), tagfiles::fileOfKind("v22")));
    french ? window.form->French1Click() : window.form->English1Click();
    window.box()->setChecked(ticked);
    window.form->show();
    window.form->openStartFolder(window.dir.pathBytes() + "/Album");
    waitForListing(window.form);

    ModalAnswerer answerer({QMessageBox::Yes}, QMessageBox::Ok);
    window.form->SpeedButton1Click();
    QCOMPARE(answerer.texts.size(), 2);
    const QStringList question = answerer.texts.at(0).split(u'\n');
    const text::LanguageIndex language = french ? text::French : text::English;
    // Only when the box is ticked does the question carry the tag-writing line with the count 3,
    // one per listed file.
    QCOMPARE(question.contains(tagwritetexts::entry(tagwritetexts::ConfirmMany, language).arg(3)),
             ticked);
    const QString report = answerer.texts.at(1);
    // c.mp3 holds a v2.2 tag, which the writer leaves alone, so a ticked run reports one file not
    // written.
    QCOMPARE(report.contains(tagwritetexts::entry(tagwritetexts::NotWrittenOne, language)), ticked);

    const QByteArray first = window.dir.read(QStringLiteral("Album/00001 a.mp3"));
    QCOMPARE(tagfiles::audio(first), tagfiles::audio(tagfiles::fileOfKind("untagged")));
    QCOMPARE(tagfiles::trackText(first), ticked ? QByteArray("1/3") : QByteArray());
    // b's tag starts as track 7; unticked, that text is left as it is.
    QCOMPARE(tagfiles::trackText(window.dir.read(QStringLiteral("Album/00002 b.mp3"))),
             ticked ? QByteArray("2/3") : QByteArray("7"));
    QCOMPARE(window.dir.read(QStringLiteral("Album/00003 c.mp3")), tagfiles::fileOfKind("v22"));
}

QTEST_MAIN(TestTagOption)
#include "tst_tagoption.moc"
