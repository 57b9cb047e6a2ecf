// Where a window goes when the screens under it change.

#include "WindowKeeper.h"

#include <QtTest>

// Checks the rule for placing a window, a static function of its frame and the screens that needs
// no real window or display. A frame whose middle is on a screen stays; otherwise it moves just
// far enough to fit on the screen nearest to it, or to that screen's top left corner when it is
// too large. Each row gives a frame, the screens and the corner expected.
class TstScreenLayout : public QObject
{
    Q_OBJECT
private slots:
    void placeOnScreens_data();
    void placeOnScreens();
};

void TstScreenLayout::placeOnScreens_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("expected");
    const QRect full(0, 0, 1920, 1080);
    const QList<QRect> two { full, QRect(1920, 0, 1280, 1024) };
    QTest::newRow("on its screen") << QRect(100, 100, 800, 600) << QList<QRect> { full } << QPoint(100, 100);
    // The middle is at x = 1500 + 400 = 1900, just inside 1920.
    QTest::newRow("partly off, its middle on")
        << QRect(1500, 100, 800, 600) << QList<QRect> { full } << QPoint(1500, 100);
    // The right edge is brought to the screen's: 1920 - 800 = 1120; y already fits.
    QTest::newRow("its screen to the right went away")
        << QRect(2220, 200, 800, 600) << QList<QRect> { full } << QPoint(1120, 200);
    QTest::newRow("its screen shrank")
        << QRect(100, 900, 800, 600) << QList<QRect> { QRect(0, 0, 1280, 1024) } << QPoint(100, 424);
    QTest::newRow("larger than the screen left")
        << QRect(3000, 0, 2000, 1200) << QList<QRect> { full } << QPoint(0, 0);
    QTest::newRow("nearest is the first") << QRect(-900, 1500, 800, 600) << two << QPoint(0, 480);
    QTest::newRow("nearest is the second") << QRect(3300, 1200, 400, 300) << two << QPoint(2800, 724);
    QTest::newRow("screen left of the origin")
        << QRect(100, 100, 800, 600) << QList<QRect> { QRect(-1280, 0, 1280, 1024) } << QPoint(-800, 100);
    // A projector above the laptop.
    const QList<QRect> stacked { QRect(0, -1080, 1920, 1080), full };
    QTest::newRow("stacked: left below both") << QRect(300, 1500, 800, 600) << stacked << QPoint(300, 480);
    // The middle is at y = 800 + 300 = 1100, past 1080, so the frame moves up to 1080 - 600 = 480.
    QTest::newRow("stacked: middle just below the lower")
        << QRect(100, 800, 800, 600) << stacked << QPoint(100, 480);
    QTest::newRow("stacked: left above both") << QRect(300, -2500, 800, 600) << stacked << QPoint(300, -1080);
    QTest::newRow("stacked: off to the right of the upper")
        << QRect(1700, -400, 800, 600) << stacked << QPoint(1120, -600);
    // A narrower projector in the middle above the laptop.
    const QList<QRect> narrowAbove { QRect(320, -1024, 1280, 1024), full };
    // The middle (-500, -1200) is 820 across and 176 up from the projector, but 500 and 1200 from
    // the laptop, so the projector is nearer.
    QTest::newRow("narrow above: off to the upper left")
        << QRect(-900, -1500, 800, 600) << narrowAbove << QPoint(320, -1024);
    QTest::newRow("narrow above: off to the lower left")
        << QRect(-900, 300, 800, 600) << narrowAbove << QPoint(0, 300);
    // With nothing to fit into, the frame keeps its place.
    QTest::newRow("no screen at all") << QRect(5000, 100, 800, 600) << QList<QRect>() << QPoint(5000, 100);
}

void TstScreenLayout::placeOnScreens()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, expected);
    QCOMPARE(WindowKeeper::placeOnScreens(frame, screens), expected);
}

QTEST_GUILESS_MAIN(TstScreenLayout)
#include "tst_screenlayout.moc"
