// The application style's extension arrows, read when first painted, are the base style's; an
// icon list's icons, made when first painted, are the icons they stand for.
#include "app/DeferredIconStyle.h"
#include "app/DeferredPictureLabel.h"
#include "app/Pictures.h"
#include "platform/ui/DeferredIcon.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

class TestDeferredIcon : public QObject
{
    Q_OBJECT

private slots:
    void samePixelsAsTheBaseStyle_data();
    void samePixelsAsTheBaseStyle();
    void deferredIconIsTheMadeIcon_data();
    void deferredIconIsTheMadeIcon();
    void bannerPaintedAsItsPicture();
};

// Rows cover both layout directions for the horizontal arrow, a larger vertical arrow, and
// SP_DirIcon, which the style passes on unchanged.
void TestDeferredIcon::samePixelsAsTheBaseStyle_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("side");
    QTest::newRow("toolbar arrow, left to right")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::LeftToRight << 16;
    QTest::newRow("toolbar arrow, right to left")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::RightToLeft << 16;
    QTest::newRow("vertical arrow, large")
        << int(QStyle::SP_ToolBarVerticalExtensionButton) << Qt::LeftToRight << 32;
    QTest::newRow("another icon is passed through")
        << int(QStyle::SP_DirIcon) << Qt::LeftToRight << 16;
}

void TestDeferredIcon::samePixelsAsTheBaseStyle()
{
    QFETCH(int, which);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, side);
    const auto pixmap = QStyle::StandardPixmap(which);
    DeferredIconStyle style;
    // A separate instance of the base style is created by name, with ownership taken by the
    // unique_ptr. Its icons are the reference that the style's icons must match pixel for pixel.
    const std::unique_ptr<QStyle> base(QStyleFactory::create(style.baseStyle()->name()));
    QVERIFY(base);
    QStyleOption option;
    option.direction = direction;

    const QIcon deferred = style.standardIcon(pixmap, &option);
    const QIcon expected = base->standardIcon(pixmap, &option);
    QVERIFY(!expected.isNull());
    QVERIFY(!deferred.isNull());
    const QImage image = deferred.pixmap(side, side).toImage();
    QVERIFY(!image.isNull());
    QCOMPARE(image, expected.pixmap(side, side).toImage());
}

void TestDeferredIcon::deferredIconIsTheMadeIcon_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("side");
    QTest::newRow("computer, small") << int(QStyle::SP_ComputerIcon) << 16;
    QTest::newRow("drive, smaller") << int(QStyle::SP_DriveHDIcon) << 12;
    QTest::newRow("drive, large, its picture smaller") << int(QStyle::SP_DriveHDIcon) << 32;
    QTest::newRow("folder, larger than any size taken unmade") << int(QStyle::SP_DirIcon) << 64;
}

// Made once, when first used; painted, measured and added to as the icon it stands for.
void TestDeferredIcon::deferredIconIsTheMadeIcon()
{
    // make builds the icon from the application style. The deferred icon wraps make in a counter,
    // so the test can check how many times it builds.
    QFETCH(int, which);
    QFETCH(int, side);
    const auto make = [which] {
        return qApp->style()->standardIcon(QStyle::StandardPixmap(which));
    };
    const QIcon expected = make();
    int made = 0;
    const QIcon deferred = platform::deferredIcon([&made, make] {
        ++made;
        return make();
    });
    QVERIFY(!deferred.isNull());
    const QSize size(side, side);
    // Size queries, pixmaps at scale 1 and 2, available sizes and painting all run before the
    // count is checked. One build must serve every one of them.
    QCOMPARE(deferred.actualSize(size), expected.actualSize(size));
    QCOMPARE(deferred.pixmap(size).toImage(), expected.pixmap(size).toImage());
    QCOMPARE(deferred.pixmap(size, 2.0).toImage(), expected.pixmap(size, 2.0).toImage());
    QCOMPARE(deferred.availableSizes(), expected.availableSizes());
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QImage paintedExpected = painted;
    {
        QPainter painter(&painted);
        deferred.paint(&painter, painted.rect());
        QPainter expectedPainter(&paintedExpected);
        expected.paint(&expectedPainter, paintedExpected.rect());
    }
    QCOMPARE(painted, paintedExpected);
    QCOMPARE(made, 1);

    // A picture added for the selected state, as the folder tree adds its open folder's.
    QIcon withSelected = platform::deferredIcon(make);
    QPixmap selected(size);
    selected.fill(Qt::red);
    withSelected.addPixmap(selected, QIcon::Selected);
    QCOMPARE(withSelected.pixmap(size, QIcon::Selected).toImage(), selected.toImage());
    QCOMPARE(withSelected.pixmap(size).toImage(), expected.pixmap(size).toImage());
}

// The label shows the banner in its first frame, made once, as a label given the picture does.
void TestDeferredIcon::bannerPaintedAsItsPicture()
{
    // The label builds its picture only when painted: the count stays 0 until the first grab, is 1
    // after it, and a second grab reuses the picture. Both labels get the same fixed size so their
    // grabs can be compared.
    int made = 0;
    DeferredPictureLabel deferred([&made] {
        ++made;
        return pictures::banner();
    });
    QLabel expected;
    expected.setPixmap(pictures::banner());
    for (QLabel* label : {static_cast<QLabel*>(&deferred), &expected})
        label->setFixedSize(200, 37);
    QCOMPARE(made, 0);
    const QImage first = deferred.grab().toImage();
    QCOMPARE(made, 1);
    QCOMPARE(first, expected.grab().toImage());
    QCOMPARE(deferred.grab().toImage(), first);
    QCOMPARE(made, 1);
}

QTEST_MAIN(TestDeferredIcon)
#include "tst_deferredicon.moc"
