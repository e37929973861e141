// The lists' column headers are as high as Qt's own measure of their captions makes them, in
// every language and font, without that measure's bold face.
#include "app/Main.h"
#include "core/SettingsFile.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/TestDir.h"

#include <QAction>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// Qt's height for the header: every caption measured in bold.
int qtHeight(const QHeaderView& header)
{
    return header.QHeaderView::sizeHint().height();
}

} // namespace

class TestHeaderHeight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fileListHeader_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("drives");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("English files") << int(lnEnglish) << false << 13;
        QTest::newRow("French files") << int(lnFrench) << false << 13;
        QTest::newRow("French volumes") << int(lnFrench) << true << 13;
        // Captions drawn from a fallback face, whose lines may be higher.
        QTest::newRow("Chinese files") << int(lnChinese_Sim) << false << 13;
        QTest::newRow("Japanese volumes") << int(lnJapanese) << true << 13;
        QTest::newRow("large font") << int(lnEnglish) << false << 31;
    }

    // Each change that moves Qt's measure moves the header's: the language (its captions), the
    // layout (its columns) and the font, after a first measure in English.
    void fileListHeader()
    {
        QFETCH(int, language);
        QFETCH(bool, drives);
        QFETCH(int, pixelSize);
        TestDir dir;
        QWidget window;
        auto* list = new TVxFilelistView28(&window);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        window.setFont(font);
        list->setDirectory(dir.path());
        QHeaderView* header = list->header();
        QVERIFY(header->sizeHint().height() > 0);
        QCOMPARE(header->sizeHint().height(), qtHeight(*header));

        list->setLanguage(TLanguage(language));
        if (drives)
            list->setDirectory(QStringLiteral("Drives"));
        font.setPixelSize(pixelSize);
        window.setFont(font);
        QCOMPARE(list->isDrivesLayout(), drives);
        QCOMPARE(header->sizeHint().height(), qtHeight(*header));
    }

    void trackListHeader_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("English1");
        QTest::newRow("French") << QStringLiteral("French1");
    }

    // The track list's header keeps the look of the view's own: its height, its captions to the
    // left, its last column stretched.
    void trackListHeader()
    {
        QFETCH(QString, language);
        TestDir dir;
        TForm1 form(SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                                 dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        auto* action = form.findChild<QAction*>(language);
        QVERIFY(action);
        action->trigger();
        auto* view = form.findChild<QTreeView*>(QStringLiteral("ListView1"));
        QVERIFY(view);
        QHeaderView* header = view->header();
        QVERIFY(header->count() > 0);
        QCOMPARE(header->sizeHint().height(), qtHeight(*header));
        QCOMPARE(header->defaultAlignment(), QTreeView().header()->defaultAlignment());
        QVERIFY(header->stretchLastSection());

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(header->height(), qtHeight(*header));
    }
};

QTEST_MAIN(TestHeaderHeight)
#include "tst_headerheight.moc"
