// The "replace?" question of a paste or a drop of files onto names that exist: it comes up in
// front, no progress window comes over it while the user reads it, and each of its buttons
// does what it says.
#include "explorer/VxFileListOperations.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/TestDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Longer than the progress window waits before it shows for work that takes long.
constexpr int readingMs = 1000;

struct ListWindow
{
    explicit ListWindow(const QString& folder)
    {
        window.resize(480, 320);
        auto* layout = new QVBoxLayout(&window);
        list = new TVxFilelistView28(&window);
        layout->addWidget(list);
        list->setParentDirEnabled(false);
        list->setDirectory(folder);
        window.show();
    }

    QWidget window;
    TVxFilelistView28* list;
};

QProgressDialog* shownProgress()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(top); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// Answers the questions of an operation from inside it, the way a user who reads each one
// first does: a question must be the active modal window, stay unhidden while it is read, and
// close when its button is clicked. What went wrong is written to `problems`; a question that
// does not take its click is closed with Cancel, so the operation always ends.
class Reader
{
public:
    Reader(QList<QMessageBox::StandardButton> answers, QStringList* problems)
        : m_answers(std::move(answers)), m_problems(problems)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    int asked = 0;

private:
    void poll()
    {
        QMessageBox* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == u"ConfirmReplace"_s && top->isVisible() &&
                !m_answered.contains(top))
                box = qobject_cast<QMessageBox*>(top);
        }
        if (!box || m_answers.isEmpty())
            return;
        m_timer.stop();
        m_answered.append(box);
        ++asked;
        if (!QTest::qWaitFor([box] { return QApplication::activeModalWidget() == box; }))
            m_problems->append(u"question %1 is not the active window"_s.arg(asked));
        if (QTest::qWaitFor([] { return shownProgress() != nullptr; }, readingMs))
            m_problems->append(u"a progress window came over question %1"_s.arg(asked));
        QTest::mouseClick(box->button(m_answers.takeFirst()), Qt::LeftButton);
        if (!QTest::qWaitFor([box] { return !box->isVisible(); })) {
            m_problems->append(u"question %1 did not take the click"_s.arg(asked));
            box->done(QMessageBox::Cancel);
            return;
        }
        m_timer.start();
    }

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_answers;
    QList<QPointer<QWidget>> m_answered;
    QStringList* m_problems;
};

} // namespace

class TestReplaceQuestion : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // Five files go to a folder holding two of their names (2 and 4). The row's answer goes
    // to the first question, Yes to the second.
    void everyAnswerDoesWhatItSays_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<int>("questions");
        const QStringList allNew{u"1=new1"_s, u"2=new2"_s, u"3=new3"_s, u"4=new4"_s, u"5=new5"_s};
        for (const bool drop : {false, true}) {
            const char* way = drop ? "drop" : "paste";
            QTest::addRow("%s/yes-replaces-that-one", way)
                << drop << QMessageBox::Yes << allNew << 2;
            QTest::addRow("%s/yes-to-all-asks-once", way)
                << drop << QMessageBox::YesToAll << allNew << 1;
            QTest::addRow("%s/no-skips-that-one", way)
                << drop << QMessageBox::No
                << QStringList{u"1=new1"_s, u"2=old2"_s, u"3=new3"_s, u"4=new4"_s, u"5=new5"_s}
                << 2;
            QTest::addRow("%s/cancel-stops", way)
                << drop << QMessageBox::Cancel << QStringList{u"1=new1"_s, u"2=old2"_s, u"4=old4"_s}
                << 1;
        }
    }

    void everyAnswerDoesWhatItSays()
    {
        QFETCH(bool, drop);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, target);
        QFETCH(int, questions);
        TestDir from;
        TestDir to;
        QList<QUrl> urls;
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(from.createFile(QString::number(i), "new" + QByteArray::number(i)));
            urls.append(QUrl::fromLocalFile(from.filePath(QString::number(i))));
        }
        QVERIFY(to.createFile(u"2"_s, "old2"));
        QVERIFY(to.createFile(u"4"_s, "old4"));
        ListWindow w(to.path());
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QStringList problems;
        Reader reader(QList{answer, QMessageBox::Yes}.first(questions), &problems);
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        if (drop) {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(&w.window, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&w.window, &event);
            QVERIFY(event.isAccepted());
            QTRY_COMPARE(reader.asked, questions);
        } else {
            QGuiApplication::clipboard()->setMimeData(data.release());
            w.list->operations().Paste();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
        QCOMPARE(reader.asked, questions);
        // Once the operation is over, the folder holds whole files only.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const auto listing = [&to] {
            QStringList found;
            for (const QString& name : QDir(to.path()).entryList(QDir::Files | QDir::Hidden))
                found.append(name + u'=' + QString::fromUtf8(to.read(name)));
            return found;
        };
        QTRY_COMPARE(listing(), target);
        QCOMPARE(QDir(from.path()).entryList(QDir::Files).size(), 5);
    }
};

QTEST_MAIN(TestReplaceQuestion)
#include "tst_replacequestion.moc"
