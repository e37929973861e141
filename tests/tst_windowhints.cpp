#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/SpinEdit.h"
#include "app/TrackListModel.h"
#include "app/TrackPrint.h"
#include "core/SettingsFile.h"
#include "core/rename/RunHistory.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/RenameRun.h"
#include "tests/support/SpinEditKeys.h"
#include "tests/support/TestDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// A main window on "music", whose names are given, in English or French.
struct Window
{
    explicit Window(const QStringList& names, bool french = false)
    {
        QVERIFY(dir.createDir(QStringLiteral("exe")));
        for (const QString& name : names)
            QVERIFY(dir.createFile(u"music/"_qs + name, "content of " + name.toUtf8()));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form->setProgressDialog(&progress);
        if (french)
            form->French1Click();
        else
            form->English1Click();
        form->resize(720, 400);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->openStartFolder(music());
    }
    QByteArray music() const { return dir.pathBytes() + "/music"; }
    QTreeView* list() const { return form->findChild<QTreeView*>(QStringLiteral("ListView1")); }
    template <typename T> T* child(const char* name) const
    {
        return form->findChild<T*>(QLatin1String(name));
    }
    QString preview(int row) const
    {
        return TrackListModel::columnText(form->trackListModel()->row(row),
                                          TrackListModel::PreviewColumn);
    }
    void answerRun()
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

} // namespace

// What a new user meets in the main window: rows that show every glyph, the first number in
// sight, hidden files that stay hidden, save dialogs in the music folder, and a way to a PDF
// when there is no printer.
class TestWindowHints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QDir(renaming::RunHistory::historyDir()).removeRecursively(); }

    // Descenders, underscores and the cedilla keep clear of the row's borders: the text is
    // centred on its line, and the bottom border is the row's last pixel row.
    void rowsAreTallEnough_data()
    {
        QTest::addColumn<bool>("french");
        QTest::newRow("english") << false;
        QTest::newRow("french") << true;
    }
    void rowsAreTallEnough()
    {
        QFETCH(bool, french);
        Window w({u"06_\u00C7a plane pour moi.mp3"_qs, u"gp.mp3"_qs}, french);
        const QFontMetrics metrics(w.list()->font());
        const QRect row = w.list()->visualRect(w.form->trackListModel()->index(0, 1));
        QCOMPARE(w.list()->visualRect(w.form->trackListModel()->index(1, 1)).height(),
                 row.height());
        const int baseline = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
        for (const QString& glyph : {u"g"_qs, u"p"_qs, u"_"_qs, u"\u00C7"_qs}) {
            const QRect ink = metrics.tightBoundingRect(glyph);
            QVERIFY2(baseline + ink.top() >= row.top(), qPrintable(glyph));
            QVERIFY2(baseline + ink.bottom() < row.bottom(), qPrintable(glyph));
        }
    }

    // The first number follows the boxes as typed, in the previews' own writing; the previews
    // are numbered as before.
    void firstNumberInSight_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("increment");
        QTest::addColumn<QString>("hint");
        QTest::newRow("defaults") << false << u"0"_qs << u"1"_qs << u"First: 00001"_qs;
        QTest::newRow("hundred-by-ten") << false << u"100"_qs << u"10"_qs << u"First: 00110"_qs;
        QTest::newRow("french") << true << u"100"_qs << u"10"_qs << u"Premier : 00110"_qs;
        QTest::newRow("six-digits") << false << u"99999"_qs << u"99999"_qs << u"First: 199998"_qs;
        QTest::newRow("negative-while-typed")
            << false << u"-3"_qs << u"1"_qs << u"First: -00002"_qs;
    }
    void firstNumberInSight()
    {
        QFETCH(bool, french);
        QFETCH(QString, start);
        QFETCH(QString, increment);
        QFETCH(QString, hint);
        Window w({u"a.mp3"_qs}, french);
        auto* label = w.child<QLabel>("FirstNumberLabel");
        QVERIFY(label);
        // The start last: a value out of range is read as typed while the box has the focus.
        typeInto(w.child<SpinEdit>("SpinEdit2"), increment);
        typeInto(w.child<SpinEdit>("SpinEdit1"), start);
        QCOMPARE(label->text(), hint);
        QCOMPARE(w.preview(0), hint.mid(hint.indexOf(u':') + 2) + u" a"_qs);
        // Beside the boxes, whole, and over none of the group's controls.
        QVERIFY(label->isVisible());
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(w.child<QWidget>("GroupBox1")->rect().contains(label->geometry()));
        for (const char* name : {"SpinEdit1", "SpinEdit2", "OldNumberBox", "Label1", "Label2"})
            QVERIFY2(!w.child<QWidget>(name)->geometry().intersects(label->geometry()), name);
    }

    // A hidden file keeps its dot through the preview, the run and the undo; the Preview cell
    // says why.
    void hiddenStaysHidden_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("english") << false
                                 << u"The name starts with a dot, which hides the file: the new "
                                    u"name keeps it at the start, so the file stays hidden."_qs;
        QTest::newRow("french") << true
                                << u"Le nom commence par un point, qui cache le fichier : le "
                                   u"nouveau nom le garde au d\u00E9but, et le fichier reste "
                                   u"cach\u00E9."_qs;
    }
    void hiddenStaysHidden()
    {
        QFETCH(bool, french);
        QFETCH(QString, tooltip);
        Window w({u".hidden bonus.mp3"_qs, u"a.mp3"_qs}, french);
        QCOMPARE(w.preview(0), u".00001 hidden bonus"_qs);
        QCOMPARE(w.preview(1), u"00002 a"_qs);
        const QAbstractItemModel* model = w.form->trackListModel();
        QCOMPARE(model->index(0, TrackListModel::PreviewColumn).data(Qt::ToolTipRole).toString(),
                 tooltip);
        QVERIFY(!model->index(1, TrackListModel::PreviewColumn).data(Qt::ToolTipRole).isValid());

        const QByteArrayList run{".hidden bonus.mp3>.00001 hidden bonus.mp3", "a.mp3>00002 a.mp3"};
        w.answerRun();
        QCOMPARE(renametest::snapshot(w.music()), renametest::placed(run, true));
        // Read back, the hidden file keeps its number: a second run changes nothing.
        QCOMPARE(w.preview(0), u".00001 hidden bonus"_qs);
        QCOMPARE(w.form->trackListModel()->row(0).caption(), u"00001"_qs);

        ModalAnswerer boxes;
        boxes.answer(QStringLiteral("&Oui"));
        boxes.answer(QStringLiteral("OK"));
        w.child<QAction>("UndoRename1")->trigger();
        QVERIFY(!boxes.unexpected);
        QCOMPARE(renametest::snapshot(w.music()), renametest::placed(run, false));
    }

    // The save dialogs open in the listed folder, not the program's working folder.
    void dialogsStartInTheListedFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export-and-playlist") << u"Export1"_qs;
        QTest::newRow("pdf") << u"ExportPdf1"_qs;
    }
    void dialogsStartInTheListedFolder()
    {
        QFETCH(QString, command);
        Window w({u"a.mp3"_qs});
        QVERIFY(w.dir.createDir(QStringLiteral("elsewhere")));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(w.dir.filePath(QStringLiteral("elsewhere"))));
        QString opened;
        ModalAnswerer boxes;
        boxes.handle([&opened](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            opened = dialog->directory().absolutePath();
            dialog->reject();
        });
        w.form->findChild<QAction*>(command)->trigger();
        QDir::setCurrent(previous);
        QCOMPARE(opened, QDir(w.dir.filePath(QStringLiteral("music"))).absolutePath());
    }

    // Without a printer the message offers the PDF export, which opens its dialog in the music
    // folder and writes the file.
    void printWithoutPrinterOffersPdf_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("button");
        QTest::newRow("english") << false << u"Export as PDF..."_qs;
        QTest::newRow("french") << true << u"Exporter en PDF..."_qs;
    }
    void printWithoutPrinterOffersPdf()
    {
        if (trackprint::hasDefaultPrinter())
            QSKIP("This machine has a default printer.");
        QFETCH(bool, french);
        QFETCH(QString, button);
        Window w({u"a.mp3"_qs}, french);
        QStringList buttons;
        QString opened;
        ModalAnswerer boxes;
        boxes.handle([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QAbstractButton* pdf = nullptr;
            for (QAbstractButton* each : box->buttons()) {
                buttons << each->text();
                if (each->text() == button)
                    pdf = each;
            }
            QVERIFY(pdf);
            pdf->click();
        });
        boxes.handle([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            opened = dialog->directory().absolutePath();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("list"));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        w.form->Print1Click();
        QVERIFY(!boxes.unexpected);
        QCOMPARE(buttons, (QStringList{u"OK"_qs, button}));
        QCOMPARE(opened, QDir(w.dir.filePath(QStringLiteral("music"))).absolutePath());
        QVERIFY(w.dir.read(QStringLiteral("music/list.pdf")).startsWith("%PDF"));
    }

    // OK, Escape or the close box end the message and nothing is written.
    void printMessageClosedWritesNothing()
    {
        if (trackprint::hasDefaultPrinter())
            QSKIP("This machine has a default printer.");
        Window w({u"a.mp3"_qs});
        ModalAnswerer boxes;
        boxes.handle([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        w.form->Print1Click();
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(!boxes.unexpected);
        QCOMPARE(QDir(w.dir.filePath(QStringLiteral("music"))).entryList(QDir::Files),
                 QStringList{u"a.mp3"_qs});
    }
};

QTEST_MAIN(TestWindowHints)
#include "tst_windowhints.moc"
