// The application style's extension arrows, read when first painted, are the base style's.
#include "app/DeferredIconStyle.h"

#include <QApplication>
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
};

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

QTEST_MAIN(TestDeferredIcon)
#include "tst_deferredicon.moc"
