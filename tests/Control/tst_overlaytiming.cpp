// When the tools paint, and the magnifier's delayed show.

#include "OverlayTestKit.h"

#include <QElapsedTimer>
#include <QtTest>

class TstOverlayTiming : public QObject
{
    Q_OBJECT

private:
    static QList<QRect> oneScreen() { return { QRect(0, 0, 1280, 720) }; }

    struct GrabLog
    {
        int count = 0;
        int whileShown = 0;
    };
    // A fake desktop grab that records whether the magnifier was on screen.
    static void recordGrabs(GrabLog* log, ZoomView* zoom)
    {
        DesktopGrab::setTestSource([log, zoom](const QRect& area) {
            ++log->count;
            log->whileShown += zoom->isVisible();
            return QPixmap::fromImage(testPicture(area.size()));
        });
    }

private slots:
    void manyMovesPaintOnce_data();
    void manyMovesPaintOnce();
    void stillToolStopsItsTimer_data();
    void stillToolStopsItsTimer();
    void settersRepaintAtOnce_data();
    void settersRepaintAtOnce();

    void magnifierShowsAfterDelay();
    void magnifierHiddenWithinDelayStaysHidden();
    void magnifierSecondShowDuringDelay();
    void magnifierShowWhileShownKeepsPicture();
};

void TstOverlayTiming::manyMovesPaintOnce_data()
{
    QTest::addColumn<QString>("tool");
    for (const char* name : { "laser", "spotlight", "magnifier", "annotation" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstOverlayTiming::manyMovesPaintOnce()
{
    QFETCH(QString, tool);
    TestDesk desk(oneScreen(), 1.0, QPoint(300, 300));
    AnyTool t = AnyTool::make(tool);
    if (auto* pen = qobject_cast<ScreenAnnotation*>(t.widget.get()))
        pen->toShow(true);
    else
        t.show();
    QVERIFY(QTest::qWaitForWindowExposed(t.widget.get()));
    QTest::qWait(60);
    PaintCounter paints(t.widget.get());

    // Moves alone paint nothing: only the timer does.
    for (int i = 0; i < 400; ++i)
        t.moveBy(i % 2 ? 3 : -2, i % 3 ? 1 : -1);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(paints.count, 0);
    QTRY_COMPARE(paints.count, 1);
    // Further ticks without motion paint nothing.
    QTest::qWait(80);
    QCOMPARE(paints.count, 1);
    // The frame covers the tool, not the whole window.
    QVERIFY(paints.lastRegion.boundingRect().width() < 640);
}

void TstOverlayTiming::stillToolStopsItsTimer_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<int>("compositor");
    for (const char* name : { "laser", "spotlight", "magnifier", "annotation" })
        QTest::newRow(name) << QString::fromLatin1(name) << false << 1;
    QTest::newRow("annotation drawing") << "annotation" << true << 1;
    // Without compositing the annotation's ticks also cut the window.
    QTest::newRow("annotation drawing, cut") << "annotation" << true << 0;
}

// A shown tool that does not move stops its timer; the first move after the
// pause starts it, and is painted at its next tick, not at the move. So is
// a clear of the annotation's strokes.
void TstOverlayTiming::stillToolStopsItsTimer()
{
    QFETCH(QString, tool);
    QFETCH(bool, drawing);
    QFETCH(int, compositor);
    TestDesk desk(oneScreen(), 1.0, QPoint(300, 300), compositor);
    AnyTool t = AnyTool::make(tool);
    auto* pen = qobject_cast<ScreenAnnotation*>(t.widget.get());
    if (pen)
        pen->toShow(drawing);
    else
        t.show();
    QVERIFY(QTest::qWaitForWindowExposed(t.widget.get()));
    QTRY_VERIFY(!t.repaintTimerActive());

    // Two moves, each after a pause; a drawing annotation then clears.
    const int changes = pen && drawing ? 3 : 2;
    for (int i = 0; i < changes; ++i) {
        PaintCounter paints(t.widget.get());
        if (i < 2) {
            const QPoint before = t.position();
            t.moveBy(7, 5);
            QVERIFY(t.position() != before);
        } else {
            QVERIFY(!pen->strokes().isEmpty());
            pen->clear();
        }
        QVERIFY(t.repaintTimerActive());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(paints.count, 0);
        QTRY_COMPARE(paints.count, 1);
        QVERIFY(!paints.lastRegion.isEmpty());
        QTRY_VERIFY(!t.repaintTimerActive());
        QCOMPARE(paints.count, 1);
    }
    // A hidden tool is not woken by a move.
    t.hide();
    t.moveBy(3, 3);
    QVERIFY(!t.repaintTimerActive());
}

void TstOverlayTiming::settersRepaintAtOnce_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("setter");
    QTest::newRow("laser radius") << "laser"
                                  << "radius";
    QTest::newRow("laser colour") << "laser"
                                  << "color";
    QTest::newRow("spotlight radius") << "spotlight"
                                      << "radius";
    QTest::newRow("spotlight alpha") << "spotlight"
                                     << "alpha";
    QTest::newRow("magnifier scale") << "magnifier"
                                     << "scale";
    QTest::newRow("magnifier alpha") << "magnifier"
                                     << "alpha";
}

void TstOverlayTiming::settersRepaintAtOnce()
{
    QFETCH(QString, tool);
    QFETCH(QString, setter);
    TestDesk desk(oneScreen(), 1.0, QPoint(300, 300));
    AnyTool t = AnyTool::make(tool);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(t.widget.get()));
    QTest::qWait(60);
    PaintCounter paints(t.widget.get());

    QWidget* w = t.widget.get();
    if (setter == QLatin1String("radius"))
        t.setRadius(33);
    else if (setter == QLatin1String("color"))
        static_cast<DigitalLaserView*>(w)->setColor(Qt::green);
    else if (setter == QLatin1String("scale"))
        static_cast<ZoomView*>(w)->setScale(2.0);
    else if (auto* spot = qobject_cast<EmphasizeView*>(w))
        spot->setTransparency(40);
    else
        static_cast<ZoomView*>(w)->setTransparency(40);
    // No timer runs inside sendPostedEvents, so this paint is the setter's own.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(paints.count, 1);
}

void TstOverlayTiming::magnifierShowsAfterDelay()
{
    TestDesk desk(oneScreen(), 1.0, QPoint(400, 300));
    ZoomView zoom;
    GrabLog grabs;
    recordGrabs(&grabs, &zoom);
    QCOMPARE(zoom.showDelay(), 50);
    // Held long: the events in between run well inside it on any machine.
    zoom.setShowDelay(3000);
    QElapsedTimer clock;
    clock.start();
    zoom.show();
    QVERIFY(!zoom.isVisible());
    QVERIFY(zoom.isShowPending());
    QCoreApplication::processEvents();
    QVERIFY(!zoom.isVisible());
    QCOMPARE(grabs.count, 0);
    QTRY_VERIFY_WITH_TIMEOUT(zoom.isVisible(), 20000);
    QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(grabs.count, 1);
    QCOMPARE(grabs.whileShown, 0);
    QCOMPARE(zoom.desktopPicture().size(), QSize(1280, 720));
    QCOMPARE(zoom.position(), QPoint(400, 300));

    // The next show after a hide takes a new picture.
    zoom.setShowDelay(50);
    zoom.hide();
    QVERIFY(!zoom.isVisible());
    zoom.show();
    QTRY_VERIFY(zoom.isVisible());
    QCOMPARE(grabs.count, 2);
    QCOMPARE(grabs.whileShown, 0);
}

void TstOverlayTiming::magnifierHiddenWithinDelayStaysHidden()
{
    TestDesk desk(oneScreen(), 1.0, QPoint(400, 300));
    ZoomView zoom;
    GrabLog grabs;
    recordGrabs(&grabs, &zoom);
    zoom.show();
    QCoreApplication::sendPostedEvents(); // well inside the delay: no timer runs here
    zoom.hide();
    QVERIFY(!zoom.isShowPending());
    QTest::qWait(150);
    QVERIFY(!zoom.isVisible());
    QCOMPARE(grabs.count, 0);
    // The hide of a window that never appeared leaves the cursor alone.
    QCOMPARE(CursorPosition::testCursor(), QPoint(400, 300));
}

void TstOverlayTiming::magnifierSecondShowDuringDelay()
{
    TestDesk desk(oneScreen(), 1.0, QPoint(400, 300));
    ZoomView zoom;
    GrabLog grabs;
    recordGrabs(&grabs, &zoom);
    zoom.show();
    QCoreApplication::sendPostedEvents(); // well inside the delay: no timer runs here
    QVERIFY(!zoom.isVisible()); // still counts as hidden, so an owner may show again
    zoom.show();
    QTRY_VERIFY(zoom.isVisible());
    QTest::qWait(150);
    QCOMPARE(grabs.count, 1);
    QCOMPARE(grabs.whileShown, 0);
}

void TstOverlayTiming::magnifierShowWhileShownKeepsPicture()
{
    TestDesk desk(oneScreen(), 1.0, QPoint(400, 300));
    ZoomView zoom;
    GrabLog grabs;
    recordGrabs(&grabs, &zoom);
    zoom.show();
    QTRY_VERIFY(zoom.isVisible());
    zoom.moveBy(50, 50);
    CursorPosition::setTestCursor(QPoint(10, 20));
    zoom.show();
    QTRY_VERIFY(!zoom.isShowPending());
    QVERIFY(zoom.isVisible());
    QCOMPARE(grabs.count, 1);
    QCOMPARE(grabs.whileShown, 0);
    QCOMPARE(zoom.position(), QPoint(10, 20));
}

QTEST_MAIN(TstOverlayTiming)
#include "tst_overlaytiming.moc"
