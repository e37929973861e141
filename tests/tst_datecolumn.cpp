// The Date column's widest text, kept in the cache folder between starts.
#include "app/DateColumnWidth.h"
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "tests/support/TestDir.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <memory>

#include <sys/stat.h>

namespace {

// A main window in English whose settings file lives in a temporary folder.
struct Window
{
    Window()
    {
        QVERIFY(dir.createFile(QStringLiteral("exe/ORVENFR.cfg"),
                               QByteArrayLiteral("\r\n\r\nEnglish\r\n")));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form->setProgressDialog(&progress);
    }
    template <typename T> T* find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }

    TestDir dir;
    TOKBottomDlg1 progress;
    std::unique_ptr<TForm1> form;
};

} // namespace

class TestDateColumn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The widest date text kept from an earlier start gives the same width as the search; one
    // kept for another font or pattern (another key) is not taken.
    void dateColumnFromTheKeptText()
    {
        const QString cache = dateColumnCacheFileName();
        QFile::remove(cache);
        const auto dateWidth = [] {
            Window w;
            const int width =
                w.find<QTreeView>("ListView1")->columnWidth(TrackListModel::DateColumn);
            // The text is written once the event loop runs.
            QCoreApplication::sendPostedEvents();
            return width;
        };
        const int searched = dateWidth();
        QFile kept(cache);
        if (!kept.exists())
            QSKIP("this locale's dates fit the layout's width without a search");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray content = kept.readAll();
        kept.close();
        QVERIFY(content.contains('\n'));
        QCOMPARE(dateWidth(), searched);

        // Another key with a text far wider than any date: the search runs again.
        QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(kept.write("0123\n" + QByteArray(200, 'W')) > 0);
        kept.close();
        QCOMPARE(dateWidth(), searched);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        kept.close();

        // A pipe in its place is not opened (which would wait for a writer), and is replaced.
        QVERIFY(kept.remove());
        QCOMPARE(::mkfifo(QFile::encodeName(cache).constData(), 0600), 0);
        QCOMPARE(dateWidth(), searched);
        QVERIFY(QFileInfo(cache).isFile());
    }
};

QTEST_MAIN(TestDateColumn)
#include "tst_datecolumn.moc"
