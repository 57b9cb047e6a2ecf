// Placement, clamping, parking and cursor hand-back shared by the four tools,
// and where they start in a Wayland session, whose pointer Xwayland sees only
// over its own windows.

#include "OverlayTestKit.h"

#include <QApplication>
#include <QBackingStore>
#include <QtTest>

#include <optional>

// addColumn and QFETCH carry values through QVariant, which needs these types known to the
// meta-type system.
Q_DECLARE_METATYPE(QList<QRect>)
Q_DECLARE_METATYPE(std::optional<QPoint>)

class TstOverlayFrame : public QObject
{
    Q_OBJECT

private:
    static QList<QRect> oneScreen() { return { QRect(0, 0, 1920, 1080) }; }

private slots:
    // Runs once before the first test. The grab source hands out a pixmap of the requested size
    // with undefined contents, which is enough where only geometry and positions are compared.
    void initTestCase()
    {
        DesktopGrab::setTestSource([](const QRect& r) { return QPixmap(r.size()); });
    }

    void layout_data();
    void layout();
    void pixelRatio_data();
    void pixelRatio();
    void noScreen_data();
    void noScreen();
    void laserClampWhenAreaNarrowerThanDot();
    void repeatedShowTakesCursorAfresh();
    void hiddenToolKeepsBufferAWhile();
    void desktopPaintingToolsReleaseAtOnce_data();
    void desktopPaintingToolsReleaseAtOnce();
    void startPosition_data();
    void startPosition();
    void waylandToolStartsWhereItWasLeft_data();
    void waylandToolStartsWhereItWasLeft();
};

// Window is the bounding rectangle of the screens in desktop coordinates; the three points count
// from the window's own corner. The parked point lies beyond the bottom right corner by ten times
// the radius: a laser of radius 12 on 1920 x 2160 parks at (1920 + 120, 2160 + 120) = (2040,
// 2280), and a spotlight of radius 90 on 1920 x 1080 at (2820, 1980).
void TstOverlayFrame::layout_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("minPos");
    QTest::addColumn<QPoint>("maxPos");
    QTest::addColumn<QPoint>("parked");

    const QList<QRect> one = oneScreen();
    const QList<QRect> two = { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    const QList<QRect> left = { QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024) };
    const QList<QRect> above = { QRect(0, 0, 1920, 1080), QRect(0, -1080, 1920, 1080) };

    // The laser keeps the whole dot inside: radius..W-radius.
    QTest::newRow("laser one") << "laser" << one << 10 << QRect(0, 0, 1920, 1080) << QPoint(10, 10)
                               << QPoint(1910, 1070) << QPoint(2020, 1180);
    // Widths add up to 1920 + 1280 = 3200 while the height is the larger of 1080 and 1024. The
    // window, and so the clamp, also takes in the strip below the lower screen.
    QTest::newRow("laser two") << "laser" << two << 10 << QRect(0, 0, 3200, 1080) << QPoint(10, 10)
                               << QPoint(3190, 1070) << QPoint(3300, 1180);
    // The window starts at x = -1280, yet the limits equal those of the previous row because
    // positions are relative to the window.
    QTest::newRow("laser left of primary") << "laser" << left << 10 << QRect(-1280, 0, 3200, 1080)
                                           << QPoint(10, 10) << QPoint(3190, 1070) << QPoint(3300, 1180);
    QTest::newRow("laser above primary") << "laser" << above << 12 << QRect(0, -1080, 1920, 2160)
                                         << QPoint(12, 12) << QPoint(1908, 2148) << QPoint(2040, 2280);
    // Spotlight and magnifier clamp the centre to 0..W, 0..H.
    QTest::newRow("spotlight one") << "spotlight" << one << 90 << QRect(0, 0, 1920, 1080) << QPoint(0, 0)
                                   << QPoint(1920, 1080) << QPoint(2820, 1980);
    QTest::newRow("spotlight two") << "spotlight" << two << 90 << QRect(0, 0, 3200, 1080) << QPoint(0, 0)
                                   << QPoint(3200, 1080) << QPoint(4100, 1980);
    QTest::newRow("spotlight left") << "spotlight" << left << 100 << QRect(-1280, 0, 3200, 1080)
                                    << QPoint(0, 0) << QPoint(3200, 1080) << QPoint(4200, 2080);
    QTest::newRow("magnifier one") << "magnifier" << one << 30 << QRect(0, 0, 1920, 1080) << QPoint(0, 0)
                                   << QPoint(1920, 1080) << QPoint(2220, 1380);
    QTest::newRow("magnifier two") << "magnifier" << two << 90 << QRect(0, 0, 3200, 1080) << QPoint(0, 0)
                                   << QPoint(3200, 1080) << QPoint(4100, 1980);
    QTest::newRow("magnifier left") << "magnifier" << left << 90 << QRect(-1280, 0, 3200, 1080)
                                    << QPoint(0, 0) << QPoint(3200, 1080) << QPoint(4100, 1980);
    // The annotation parks its pen at (W + 100, H + 100).
    QTest::newRow("annotation one") << "annotation" << one << 0 << QRect(0, 0, 1920, 1080) << QPoint(0, 0)
                                    << QPoint(1920, 1080) << QPoint(2020, 1180);
    QTest::newRow("annotation two") << "annotation" << two << 0 << QRect(0, 0, 3200, 1080) << QPoint(0, 0)
                                    << QPoint(3200, 1080) << QPoint(3300, 1180);
    QTest::newRow("annotation left") << "annotation" << left << 0 << QRect(-1280, 0, 3200, 1080)
                                     << QPoint(0, 0) << QPoint(3200, 1080) << QPoint(3300, 1180);
}

void TstOverlayFrame::layout()
{
    QFETCH(QString, tool);
    QFETCH(QList<QRect>, screens);
    QFETCH(int, radius);
    QFETCH(QRect, window);
    QFETCH(QPoint, minPos);
    QFETCH(QPoint, maxPos);
    QFETCH(QPoint, parked);

    TestDesk desk(screens, 1.0, QPoint(300, 200));
    AnyTool t = AnyTool::make(tool);
    // The annotation rows carry 0, which leaves the tool without a radius call.
    if (radius > 0)
        t.setRadius(radius);
    t.show();
    QVERIFY(t.widget->isVisible());
    QCOMPARE(t.widget->geometry(), window);
    // The cursor is taken as window coordinates, whatever the window's origin.
    QCOMPARE(t.position(), QPoint(300, 200));

    // The step is far larger than any area in the table, so both axes run into their limits.
    t.moveBy(-100000, -100000);
    QCOMPARE(t.position(), minPos);
    t.moveBy(100000, 100000);
    QCOMPARE(t.position(), maxPos);
    // A small step back shows that the clamped value is what gets stored. If the overshoot were
    // kept, moving by (-7, -3) would still end at the limit.
    t.moveBy(-7, -3);
    QCOMPARE(t.position(), maxPos - QPoint(7, 3));

    t.hide();
    QVERIFY(!t.widget->isVisible());
    // The cursor receives the last position in use, not the parked one, so hide has to hand it
    // back before parking or keep a copy.
    QCOMPARE(CursorPosition::testCursor(), maxPos - QPoint(7, 3));
    QCOMPARE(t.position(), parked);
}

void TstOverlayFrame::pixelRatio_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("cursorAfterHide");

    QTest::newRow("laser show 1.25") << "laser" << 1.25 << QPoint(800, 600) << QPoint(0, 0)
                                     << QPoint(640, 480) << QPoint(800, 600);
    // The result also needs show to leave the start at (0, 0), although a move would clamp the dot
    // away from the edge. A clamp at show would add the radius to the expected position.
    QTest::newRow("laser hide 1.5") << "laser" << 1.5 << QPoint(0, 0) << QPoint(101, 33) << QPoint(101, 33)
                                    << QPoint(151, 49);
    QTest::newRow("spotlight show 1.25")
        << "spotlight" << 1.25 << QPoint(800, 600) << QPoint(0, 0) << QPoint(640, 480) << QPoint(800, 600);
    QTest::newRow("spotlight hide 1.5")
        << "spotlight" << 1.5 << QPoint(0, 0) << QPoint(101, 33) << QPoint(101, 33) << QPoint(151, 49);
    // A round trip can lose a pixel: 1001 / 2 gives 500, and 500 * 2 gives 1000, so the cursor
    // comes back one to the left even without a move.
    QTest::newRow("magnifier truncates 2")
        << "magnifier" << 2.0 << QPoint(1001, 333) << QPoint(0, 0) << QPoint(500, 166) << QPoint(1000, 332);
    QTest::newRow("annotation hide 1.25")
        << "annotation" << 1.25 << QPoint(0, 0) << QPoint(400, 300) << QPoint(400, 300) << QPoint(500, 375);
    QTest::newRow("annotation show 1.5")
        << "annotation" << 1.5 << QPoint(301, 151) << QPoint(0, 0) << QPoint(200, 100) << QPoint(300, 150);
}

void TstOverlayFrame::pixelRatio()
{
    QFETCH(QString, tool);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, move);
    QFETCH(QPoint, position);
    QFETCH(QPoint, cursorAfterHide);

    TestDesk desk(oneScreen(), ratio, cursor);
    AnyTool t = AnyTool::make(tool);
    t.show();
    t.moveBy(move.x(), move.y());
    QCOMPARE(t.position(), position);
    t.hide();
    QCOMPARE(CursorPosition::testCursor(), cursorAfterHide);
}

void TstOverlayFrame::noScreen_data()
{
    QTest::addColumn<QString>("tool");
    for (const char* name : { "laser", "spotlight", "magnifier", "annotation" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A show that finds no screen must leave the tool as the last hide left it: invisible, parked, and
// with its former area.
void TstOverlayFrame::noScreen()
{
    QFETCH(QString, tool);
    AnyTool t = AnyTool::make(tool);
    {
        // The tool outlives this desk. One show and hide on a working screen give it an area and a
        // parked position that the failed show can then be checked against.
        TestDesk desk(oneScreen(), 1.0, QPoint(50, 60));
        t.show();
        t.hide();
    }
    const QPoint parked = t.position();
    TestDesk desk({}, 1.0, QPoint(500, 500));
    // Has to be registered before the show that logs it. Qt Test also fails the case if the
    // message never comes, so this line checks the report as well.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(t.logName + QStringLiteral(" error: No screen")));
    t.show();
    // The magnifier reports it when its delayed show runs.
    if (auto* zoom = qobject_cast<ZoomView*>(t.widget.get()))
        QTRY_VERIFY_WITH_TIMEOUT(!zoom->isShowPending(), 10000);
    QVERIFY(!t.widget->isVisible());
    // Had the failed show taken the cursor, the position would now be (500, 500).
    QCOMPARE(t.position(), parked);
    QCOMPARE(t.coveredArea(), QRect(0, 0, 1920, 1080));
}

void TstOverlayFrame::laserClampWhenAreaNarrowerThanDot()
{
    // radius 600 on an area 1000 wide: the low test wins below 600, the high
    // one everywhere else.
    TestDesk desk({ QRect(0, 0, 1000, 800) }, 1.0, QPoint(500, 500));
    DigitalLaserView laser;
    laser.setRadius(600);
    laser.show();
    // Show took x = 500 as it was; this empty move runs the clamp. The low limit is 600 and the
    // high one 1000 - 600 = 400, and 500 is below 600, so x becomes 600.
    laser.moveBy(0, 0);
    QCOMPARE(laser.position().x(), 600);
    laser.moveBy(-1, 0);
    QCOMPARE(laser.position().x(), 600);
    // 600 + 1 = 601 is not below the low limit but above the high one, so x jumps to 400.
    laser.moveBy(1, 0);
    QCOMPARE(laser.position().x(), 400);
    // 400 - 100 = 300 is below 600 and goes back to the low limit; the next move reaches 5600 and
    // lands on 400.
    laser.moveBy(-100, 0);
    QCOMPARE(laser.position().x(), 600);
    laser.moveBy(5000, 0);
    QCOMPARE(laser.position().x(), 400);
}

// Show is called twice with no hide between. The second call must read the screens and the cursor
// again, as x = 2500 exists only in the wider layout.
void TstOverlayFrame::repeatedShowTakesCursorAfresh()
{
    TestDesk desk(oneScreen(), 1.0, QPoint(100, 100));
    DigitalLaserView laser;
    laser.show();
    laser.moveBy(50, 50);
    ScreenLayout::setTestLayout({ QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080) });
    CursorPosition::setTestCursor(QPoint(2500, 300));
    laser.show();
    QCOMPARE(laser.position(), QPoint(2500, 300));
    QCOMPARE(laser.coveredArea(), QRect(0, 0, 3840, 1080));
    QCOMPARE(laser.geometry(), QRect(0, 0, 3840, 1080));
}

namespace {
// The window-sized buffer the tool paints into; empty once given back.
QSize bufferSize(QWidget* w)
{
    // A default QSize counts as empty, so a missing backing store and a released one look the same
    // to the callers.
    return w->backingStore() ? w->backingStore()->size() : QSize();
}

// Sets the keep time, which the tools share, for one scope. The destructor restores it even when a
// failed check returns early from the test, so later tests see the former value.
struct ShortKeep
{
    explicit ShortKeep(int ms)
        : saved(OverlayFrame::bufferKeepMs())
    {
        OverlayFrame::setBufferKeepMs(ms);
    }
    ~ShortKeep() { OverlayFrame::setBufferKeepMs(saved); }
    int saved;
};
} // namespace

// Follows the paint buffer through its three fates: kept right after hiding, released when another
// tool is shown, and released by time when nothing else is shown.
void TstOverlayFrame::hiddenToolKeepsBufferAWhile()
{
    TestDesk desk({ QRect(0, 0, 800, 600) });
    ShortKeep keep(300);
    AnyTool laser = AnyTool::make(QStringLiteral("laser"));
    AnyTool pen = AnyTool::make(QStringLiteral("annotation"));
    laser.show();
    QVERIFY(QTest::qWaitForWindowExposed(laser.widget.get(), 20000));
    // The buffer comes with the first paint, which can lag behind the exposure, so its size is
    // polled.
    QTRY_COMPARE_WITH_TIMEOUT(bufferSize(laser.widget.get()), laser.widget->size(), 20000);

    // Shown again right away, the laser still has its buffer.
    laser.hide();
    // No events are processed between the hide and this check, so the keep time cannot run out in
    // between, however slow the machine.
    QCOMPARE(bufferSize(laser.widget.get()), laser.widget->size());
    // Another tool shown: the hidden one gives its buffer back.
    pen.show();
    // Checked before events are processed again, so the release has to happen inside the other
    // tool's show and not through the timer.
    QVERIFY(bufferSize(laser.widget.get()).isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(pen.widget.get(), 20000));
    QTRY_COMPARE_WITH_TIMEOUT(bufferSize(pen.widget.get()), pen.widget->size(), 20000);

    // Left hidden, the last tool gives it back once its time is over.
    pen.hide();
    QCOMPARE(bufferSize(pen.widget.get()), pen.widget->size());
    // Here the event loop does run, which lets the 300 ms pass; the long limit only allows for a
    // slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(bufferSize(pen.widget.get()).isEmpty(), 20000);

    // The next show paints all of the window into a new buffer.
    PaintCounter paints(laser.widget.get());
    laser.show();
    QVERIFY(QTest::qWaitForWindowExposed(laser.widget.get(), 20000));
    QTRY_COMPARE_WITH_TIMEOUT(bufferSize(laser.widget.get()), laser.widget->size(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 20000);
    // A new buffer holds nothing from earlier frames. A smaller paint region would leave the rest
    // of the window without valid contents.
    QCOMPARE(paints.lastRegion, QRegion(laser.widget->rect()));
}

void TstOverlayFrame::desktopPaintingToolsReleaseAtOnce_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("spotlight") << "spotlight";
    QTest::newRow("magnifier") << "magnifier";
}

void TstOverlayFrame::desktopPaintingToolsReleaseAtOnce()
{
    QFETCH(QString, tool);
    // Without a compositing manager these paint a desktop picture.
    TestDesk desk({ QRect(0, 0, 800, 600) }, 1.0, QPoint(100, 100), 0);
    // Replaces the source from initTestCase with one that has defined contents, since these tools
    // now paint the picture.
    DesktopGrab::setTestSource(
        [](const QRect& area) { return QPixmap::fromImage(testPicture(area.size())); });
    AnyTool t = AnyTool::make(tool);
    // One of the two casts gives null. The checks below pick their tool by testing spot first.
    auto* spot = qobject_cast<EmphasizeView*>(t.widget.get());
    auto* zoom = qobject_cast<ZoomView*>(t.widget.get());
    t.show();
    QVERIFY(spot ? spot->paintsDesktop() : zoom->paintsDesktop());
    QVERIFY(QTest::qWaitForWindowExposed(t.widget.get(), 20000));
    QTRY_COMPARE_WITH_TIMEOUT(bufferSize(t.widget.get()), t.widget->size(), 20000);

    t.hide();
    QVERIFY(spot ? !spot->paintsDesktop() : !zoom->paintsDesktop());
    if (zoom)
        QVERIFY(zoom->desktopPicture().isNull());
    // Nothing waits between the hide and this check, so the release must be part of hide and not
    // depend on the keep time.
    QVERIFY(bufferSize(t.widget.get()).isEmpty());
}

// The rows fix an order of choice. The pointer wins on X11, over an X window, or when there is no
// screen. Otherwise comes the tool's own last place if a screen still holds it, then the middle of
// the screen holding the place last used, and finally the middle of the first screen in the list.
void TstOverlayFrame::startPosition_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("overXWindow");
    QTest::addColumn<std::optional<QPoint>>("leftAt");
    QTest::addColumn<std::optional<QPoint>>("lastUsed");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("start");

    const QList<QRect> two { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    const QList<QRect> one { two.first() };
    const QPoint pointer(480, 540);
    const std::optional<QPoint> none;
    const std::optional<QPoint> left(QPoint(300, 200));
    const std::optional<QPoint> onSecond(QPoint(2500, 300));

    QTest::newRow("X11: the pointer") << false << pointer << false << left << onSecond << two << pointer;
    QTest::newRow("X11, nothing left yet") << false << pointer << true << none << none << two << pointer;
    QTest::newRow("Wayland, pointer over an X window")
        << true << pointer << true << left << onSecond << two << pointer;
    QTest::newRow("Wayland, pointer elsewhere: where left")
        << true << pointer << false << left << onSecond << two << *left;
    QTest::newRow("left on the second screen")
        << true << pointer << false << onSecond << left << two << *onSecond;
    // (2500, 300) lies on the second screen, whose middle is (1920 + 1280 / 2, 1024 / 2) = (2560,
    // 512). QRect::center() would give (2559, 511), because it averages the first and last pixel.
    QTest::newRow("first time: middle of the screen last used")
        << true << pointer << false << none << onSecond << two << QPoint(2560, 512);
    QTest::newRow("first time, nothing used: middle of the primary")
        << true << pointer << false << none << none << two << QPoint(960, 540);
    QTest::newRow("left on a screen gone, last used too: primary")
        << true << pointer << false << onSecond << onSecond << one << QPoint(960, 540);
    // The tool's own place at x = 2500 is off the only screen left, but (300, 200) is on it, so
    // that screen's middle is used and not the point itself.
    QTest::newRow("left on a screen gone, last used here")
        << true << pointer << false << onSecond << left << one << QPoint(960, 540);
    // (1919, 1079) is the last pixel of a 1920 x 1080 screen; x = 1920 would already be outside.
    QTest::newRow("screen edge counts as on it")
        << true << pointer << false << std::optional<QPoint>(QPoint(1919, 1079)) << none << one
        << QPoint(1919, 1079);
    // With an empty list there is no primary to fall back on, so the answer must come before the
    // list is read.
    QTest::newRow("no screen: the pointer as it is")
        << true << pointer << false << left << none << QList<QRect>() << pointer;
}

void TstOverlayFrame::startPosition()
{
    QFETCH(bool, wayland);
    QFETCH(QPoint, pointer);
    QFETCH(bool, overXWindow);
    QFETCH(std::optional<QPoint>, leftAt);
    QFETCH(std::optional<QPoint>, lastUsed);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, start);
    // The function is static and gets its inputs as arguments, so the case needs neither a widget
    // nor a session.
    QCOMPARE(OverlayFrame::startPosition(wayland, pointer, overXWindow, leftAt, lastUsed, screens), start);
}

namespace {
// This process as one in a Wayland session, for one case.
struct WaylandSession
{
    // Whether the variable existed is stored apart from its value, because qgetenv gives an empty
    // array both for an unset variable and for an empty one.
    WaylandSession()
        : saved(qgetenv("XDG_SESSION_TYPE"))
        , wasSet(qEnvironmentVariableIsSet("XDG_SESSION_TYPE"))
    {
        qputenv("XDG_SESSION_TYPE", "wayland");
        // Remembered places outlast a single tool. Without clearing them, a place from an earlier
        // case would replace the first-time start that the test expects.
        OverlayFrame::forgetPlaces();
    }
    ~WaylandSession()
    {
        // Putting back an empty value where none was set would leave the environment changed for
        // the cases that follow.
        if (wasSet)
            qputenv("XDG_SESSION_TYPE", saved);
        else
            qunsetenv("XDG_SESSION_TYPE");
        OverlayFrame::forgetPlaces();
    }
    QByteArray saved;
    bool wasSet;
};
} // namespace

void TstOverlayFrame::waylandToolStartsWhereItWasLeft_data()
{
    QTest::addColumn<QString>("tool");
    for (const char* name : { "laser", "spotlight", "magnifier", "annotation" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstOverlayFrame::waylandToolStartsWhereItWasLeft()
{
    QFETCH(QString, tool);
    const QList<QRect> screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    // The pointer Xwayland last saw, over a native window now.
    const QPoint stale(100, 100);
    TestDesk desk(screens, 1.0, stale);
    // The second argument says whether the pointer is over an X window. With false, the
    // coordinates count as out of date and must not be used as a start.
    CursorPosition::setTestCursor(stale, false);
    WaylandSession session;
    AnyTool t = AnyTool::make(tool);

    // First time: the middle of the primary screen.
    t.show();
    QCOMPARE(t.position(), QPoint(960, 540));
    t.moveBy(40, -20);
    // Shown again while it shows: it stays.
    t.show();
    // 960 + 40 = 1000 and 540 - 20 = 520. On X11 a repeated show takes the cursor afresh; here
    // that would drop the tool at the stale point.
    QCOMPARE(t.position(), QPoint(1000, 520));
    t.hide();
    // No warp: the pointer Xwayland has stays where it was.
    QCOMPARE(CursorPosition::testCursor(), stale);
    t.show();
    // Hiding parked the tool, so this point has to come from the place remembered at hide and not
    // from its current position.
    QCOMPARE(t.position(), QPoint(1000, 520));
    t.hide();

    // Over one of Xwayland's windows the pointer is known.
    CursorPosition::setTestCursor(QPoint(2500, 300), true);
    t.show();
    QCOMPARE(t.position(), QPoint(2500, 300));
    t.hide();
    QCOMPARE(CursorPosition::testCursor(), QPoint(2500, 300));

    // Another tool's first show: the middle of the screen used last.
    CursorPosition::setTestCursor(stale, false);
    AnyTool other = AnyTool::make(tool == QLatin1String("laser") ? QStringLiteral("spotlight")
                                                                 : QStringLiteral("laser"));
    other.show();
    // The first tool was last used at (2500, 300), on the second screen: 1920 + 640 = 2560 and
    // 1024 / 2 = 512.
    QCOMPARE(other.position(), QPoint(2560, 512));
    other.hide();
    // And this one where it was left, on the second screen.
    t.show();
    // The place used last is now the other tool's (2560, 512). Getting (2500, 300) shows that
    // places are kept per tool.
    QCOMPARE(t.position(), QPoint(2500, 300));
    t.hide();
}

QTEST_MAIN(TstOverlayFrame)
#include "tst_overlayframe.moc"
