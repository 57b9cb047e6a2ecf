// Under a real X server: the tools must not steal input from the slideshow.

#include "../Platform/TestCompositor.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "OverlayFrame.h"
#include "OverlayProbe.h"
#include "OverlayWindow.h"
#include "ScreenAnnotation.h"
#include "ScreenCases.h"
#include "ScreenPixels.h"
#include "ScreenWatch.h"
#include "Slideshow.h"
#include "ZoomView.h"

#include <QBackingStore>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <QtTest>

// Xlib's macros clash with Qt's headers: last.
#include "../Platform/TestWindowManager.h"
#include "CursorPosition.h"

class TstOverlayX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputGoesOnToTheDesktop_data();
    void inputGoesOnToTheDesktop();
    void showAfterBufferGivenBackPaintsAfresh_data();
    void showAfterBufferGivenBackPaintsAfresh();
    void veilingToolIsOpaqueWithoutCompositor_data();
    void veilingToolIsOpaqueWithoutCompositor();
    void stillAnnotationShowsTheNextChange_data();
    void stillAnnotationShowsTheNextChange();
    void annotationBufferHoldsOnlyItsInk_data();
    void annotationBufferHoldsOnlyItsInk();
    void annotationLeavesNoTraceBehind_data();
    void annotationLeavesNoTraceBehind();
    void pointerOverAProgramsWindow_data();
    void pointerOverAProgramsWindow();
    void cleanupTestCase();

private:
    // Started by the first case that needs one, kept for the rest.
    std::unique_ptr<TestWindowManager> mWm;
};

void TstOverlayX11::cleanupTestCase()
{
    mWm.reset();
}

void TstOverlayX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TstOverlayX11::inputGoesOnToTheDesktop_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("clickPasses");
    QTest::addColumn<bool>("masked");
    QTest::newRow("laser") << "laser" << true << true;
    QTest::newRow("spotlight") << "spotlight" << true << false;
    QTest::newRow("magnifier") << "magnifier" << false << false;
    QTest::newRow("annotation") << "annotation" << false << true;
}

void TstOverlayX11::inputGoesOnToTheDesktop()
{
    QFETCH(QString, tool);
    QFETCH(bool, clickPasses);
    QFETCH(bool, masked);

    // Plain Xvfb has no compositing manager.
    QVERIFY(!OverlayWindow::hasCompositor());

    Slideshow below;
    below.setGeometry(0, 0, 1920, 1080);
    below.show();
    below.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&below, 20000));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), below.windowHandle(), 20000);

    QVERIFY(ScreenCases::moveCursorTo(QPoint(600, 400)));

    std::unique_ptr<QWidget> w;
    QPoint position;
    if (tool == QLatin1String("laser")) {
        auto* laser = new DigitalLaserView;
        w.reset(laser);
        laser->setRadius(20);
        laser->show();
        position = laser->position();
    } else if (tool == QLatin1String("spotlight")) {
        auto* spot = new EmphasizeView;
        w.reset(spot);
        spot->show();
        position = spot->position();
    } else if (tool == QLatin1String("magnifier")) {
        auto* zoom = new ZoomView;
        w.reset(zoom);
        zoom->show();
        QTRY_VERIFY_WITH_TIMEOUT(zoom->isVisible(), 20000);
        position = zoom->position();
    } else {
        auto* pen = new ScreenAnnotation;
        w.reset(pen);
        pen->toShow(true);
        position = pen->penPosition();
    }
    QCOMPARE(position, QPoint(600, 400));
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), 20000));
    QTest::qWait(100); // time for a grab or a focus change, which must not come

    // The X server cuts the window to what it draws.
    QCOMPARE(OverlayProbe::windowShape(w->winId(), nullptr), masked);
    // Nobody holds a grab, and the slideshow keeps the keyboard focus.
    QVERIFY(OverlayProbe::canGrabKeyboard());
    QVERIFY(OverlayProbe::canGrabPointer());
    QCOMPARE(QGuiApplication::focusWindow(), below.windowHandle());

    // A click right on the tool; the pen picture stands above and right of the
    // pen position.
    const QPoint onTool = position + (tool == QLatin1String("annotation") ? QPoint(16, -20) : QPoint());
    // A click that passes is waited for; one that does not is given time.
    const auto expectPresses = [&below](int expected) {
        if (below.presses < expected)
            QTRY_COMPARE_WITH_TIMEOUT(below.presses, expected, 10000);
        QTest::qWait(300);
        QCOMPARE(below.presses, expected);
    };
    QVERIFY(OverlayProbe::click(onTool + w->geometry().topLeft()));
    expectPresses(clickPasses ? 1 : 0);
    if (QTest::currentTestFailed())
        return;
    // Far from the tool, too.
    QVERIFY(OverlayProbe::click(QPoint(1500, 900)));
    expectPresses(clickPasses ? 2 : (masked ? 1 : 0));
}

namespace {
using ScreenPixels::near;
using ScreenPixels::screenPixel;
using ScreenPixels::veiled;

// A window over the whole screen in one colour, as a desktop to veil.
class PlainDesktop : public QWidget
{
public:
    explicit PlainDesktop(QRgb colour)
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 1080);
        setAutoFillBackground(true);
        paintIn(colour);
    }
    void paintIn(QRgb colour)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(colour));
        setPalette(p);
    }
};

// A mapping of a process's memory as /proc/<pid>/smaps tells it, in kB.
struct Mapping
{
    qint64 resident = -1;
    qint64 size = -1;
    QByteArray inode; // of the file or segment mapped, the same in every process
};

// The mapping that holds the address or, given an inode, the one of that inode.
bool findMapping(const QString& smapsFile, quintptr at, const QByteArray& inode, Mapping* found)
{
    QFile smaps(smapsFile);
    if (!smaps.open(QIODevice::ReadOnly))
        return false;
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f[0].isEmpty())
            continue;
        if (!f[0].endsWith(':')) { // "start-end perms offset device inode path" opens a mapping
            const QList<QByteArray> range = f[0].split('-');
            if (!inode.isEmpty())
                inside = f.value(4) == inode;
            else
                inside = range.size() == 2 && range[0].toULongLong(nullptr, 16) <= at
                    && at < range[1].toULongLong(nullptr, 16);
            if (inside)
                found->inode = f.value(4);
        } else if (inside && f[0] == "Size:") {
            found->size = f.value(1).toLongLong();
        } else if (inside && f[0] == "Rss:") {
            found->resident = f.value(1).toLongLong();
            return found->size > 0;
        }
    }
    return false;
}

// Empty when the window's buffer is at most an eighth resident, in this
// process and in the X server that shares it; else what is.
QString bufferMostlyUntouched(QWidget* w)
{
    QBackingStore* store = w->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return QStringLiteral("the window has no buffer");
    Mapping own;
    const quintptr at = quintptr(static_cast<QImage*>(device)->constBits());
    if (!findMapping(QStringLiteral("/proc/self/smaps"), at, QByteArray(), &own) || own.inode == "0")
        return QStringLiteral("the window buffer is not shared memory of this process");
    if (own.resident * 8 > own.size)
        return QStringLiteral("%1 of %2 kB resident here").arg(own.resident).arg(own.size);
    // The server reads what it is sent; pages only it has read count too.
    Mapping server;
    const long pid = OverlayProbe::serverPid();
    if (pid > 0 && findMapping(QStringLiteral("/proc/%1/smaps").arg(pid), 0, own.inode, &server)
        && server.resident * 8 > server.size)
        return QStringLiteral("%1 of %2 kB resident in the X server").arg(server.resident).arg(server.size);
    return QString();
}

} // namespace

void TstOverlayX11::showAfterBufferGivenBackPaintsAfresh_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("laser") << "laser";
    QTest::newRow("spotlight") << "spotlight";
}

// A tool shown again after it gave its window buffer (and the spotlight its
// desktop picture) back draws itself over the desktop as it is now.
void TstOverlayX11::showAfterBufferGivenBackPaintsAfresh()
{
    QFETCH(QString, tool);
    QVERIFY(!OverlayWindow::hasCompositor());
    const int keepMs = OverlayFrame::bufferKeepMs();
    OverlayFrame::setBufferKeepMs(0);
    const auto restore = qScopeGuard([keepMs] { OverlayFrame::setBufferKeepMs(keepMs); });

    const QRgb before = qRgb(200, 40, 40), now = qRgb(40, 200, 40);
    PlainDesktop desktop(before);
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop, 20000));
    const QPoint far(1500, 900);
    QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(far), before), 20000);

    QVERIFY(ScreenCases::moveCursorTo(QPoint(600, 400)));

    std::unique_ptr<QWidget> w;
    std::function<void()> show, hide;
    if (tool == QLatin1String("laser")) {
        auto* laser = new DigitalLaserView;
        w.reset(laser);
        laser->setColor(QColor(0, 0, 255));
        laser->setRadius(20);
        show = [laser] {
            laser->show();
        };
        hide = [laser] {
            laser->hide();
        };
    } else {
        auto* spot = new EmphasizeView;
        w.reset(spot);
        spot->setTransparency(155);
        show = [spot] { spot->show(); };
        hide = [spot] { spot->hide(); };
    }
    // The tool draws at window coordinates, which are the desktop's.
    const QPoint centre(600, 400);
    const auto shows = [&](QRgb desk) {
        if (tool == QLatin1String("laser"))
            return near(screenPixel(centre), qRgb(0, 0, 255)) && near(screenPixel(far), desk);
        return near(screenPixel(centre), desk) && near(screenPixel(far), veiled(desk, 155));
    };

    show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), 20000));
    QTRY_VERIFY_WITH_TIMEOUT(shows(before), 20000);
    hide();
    QTRY_VERIFY_WITH_TIMEOUT(!w->backingStore() || w->backingStore()->size().isEmpty(), 20000);
    desktop.paintIn(now);
    QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(centre), now) && near(screenPixel(far), now), 20000);

    show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), 20000));
    QTRY_VERIFY_WITH_TIMEOUT(shows(now), 20000);
}

void TstOverlayX11::veilingToolIsOpaqueWithoutCompositor_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("spotlight") << "spotlight";
    QTest::newRow("magnifier") << "magnifier";
}

// The spotlight and the magnifier paint the desktop themselves without a
// compositing manager, so their window is made opaque then, at the screen's
// own depth; with one it has an alpha channel. The kind follows a
// compositing manager that starts or stops between two shows, and the tool
// looks the same either way.
void TstOverlayX11::veilingToolIsOpaqueWithoutCompositor()
{
    QFETCH(QString, tool);
    QVERIFY(!OverlayWindow::hasCompositor());
    const int rootDepth = OverlayProbe::rootDepth();
    QVERIFY(rootDepth > 0 && rootDepth != 32);

    const QRgb desk = qRgb(40, 120, 200);
    PlainDesktop desktop(desk);
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop, 20000));
    const QPoint far(1500, 900);
    QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(far), desk), 20000);
    QVERIFY(ScreenCases::moveCursorTo(QPoint(600, 400)));

    std::unique_ptr<QWidget> w;
    std::function<void()> show, hide;
    int alpha = 0;
    if (tool == QLatin1String("spotlight")) {
        auto* spot = new EmphasizeView;
        w.reset(spot);
        alpha = spot->transparency();
        show = [spot] { spot->show(); };
        hide = [spot] { spot->hide(); };
    } else {
        auto* zoom = new ZoomView;
        w.reset(zoom);
        zoom->setTransparency(100);
        alpha = 100;
        show = [zoom] { zoom->show(); };
        hide = [zoom] { zoom->hide(); };
    }
    QVERIFY(alpha > 0);
    // On a plain-coloured desktop the disc (or the enlarged disc) shows the
    // desktop's colour and the rest is veiled.
    const QPoint centre(600, 400);
    const auto looksRight = [&] {
        return near(screenPixel(centre), desk) && near(screenPixel(far), veiled(desk, alpha));
    };
    const auto showAndCheck = [&](bool composited) {
        QVERIFY(w->isHidden());
        show();
        QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), 20000);
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), 20000));
        QCOMPARE(OverlayWindow::isTranslucent(w.get()), composited);
        QCOMPARE(OverlayProbe::windowDepth(w->winId()), composited ? 32 : rootDepth);
        QTRY_VERIFY2_WITH_TIMEOUT(looksRight(),
                                  qPrintable(QStringLiteral("%1: the disc shows #%2, the veil #%3")
                                                 .arg(composited ? "composited" : "plain")
                                                 .arg(screenPixel(centre) & 0xffffff, 6, 16, QChar('0'))
                                                 .arg(screenPixel(far) & 0xffffff, 6, 16, QChar('0'))),
                                  10000);
        hide();
        QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(far), desk), 20000);
    };

    showAndCheck(false);
    if (QTest::currentTestFailed())
        return;

    TestCompositor compositor;
    QVERIFY(compositor.start());
    showAndCheck(true);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(compositor.stop());
    showAndCheck(false);
}

void TstOverlayX11::stillAnnotationShowsTheNextChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("composited");
    QTest::newRow("move") << "move" << false;
    QTest::newRow("clear") << "clear" << false;
    QTest::newRow("move, composited") << "move" << true;
    QTest::newRow("clear, composited") << "clear" << true;
}

// A still annotation stops its repaint timer; the next move or clear starts
// it and must reach the screen by itself. The event loop is left alone
// meanwhile and the screen is read on a connection of its own, so nothing
// but the annotation's own timer wakes the program.
void TstOverlayX11::stillAnnotationShowsTheNextChange()
{
    QFETCH(QString, change);
    QFETCH(bool, composited);
    QVERIFY(!OverlayWindow::hasCompositor());

    const QRgb desk = qRgb(40, 120, 200), red = qRgb(255, 0, 0);
    PlainDesktop desktop(desk);
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop, 20000));
    TestCompositor compositor;
    if (composited)
        QVERIFY(compositor.start());
    QVERIFY(ScreenCases::moveCursorTo(QPoint(600, 400)));

    ScreenAnnotation pen;
    pen.toShow(true);
    QVERIFY(QTest::qWaitForWindowExposed(&pen, 20000));
    QCOMPARE(OverlayProbe::windowShape(pen.winId(), nullptr), !composited);
    // A line to the right.
    pen.moveBy(0, 0);
    pen.moveBy(60, 0);
    const QPoint onLine(630, 400);
    QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(onLine), red), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!pen.isRepaintTimerActive(), 20000);

    QPoint probe;
    QRgb wanted = 0;
    if (change == QLatin1String("move")) {
        pen.moveBy(0, 80);
        probe = QPoint(660, 440);
        wanted = red;
    } else {
        pen.clear();
        probe = onLine;
        wanted = desk;
    }
    QVERIFY(pen.isRepaintTimerActive());
    QVERIFY2(ScreenWatch::runUntil(probe, [wanted](QRgb c) { return near(c, wanted); }),
             qPrintable(QStringLiteral("the screen shows %1").arg(screenPixel(probe), 6, 16)));
    QTRY_VERIFY_WITH_TIMEOUT(!pen.isRepaintTimerActive(), 20000);
}

void TstOverlayX11::annotationBufferHoldsOnlyItsInk_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("plain") << false;
    QTest::newRow("composited") << true;
}

// The annotation covers the whole desktop but draws only its pen and
// strokes: the rest of its window buffer is never written, so the memory
// under it is never taken, through a show, an expose of all of the window
// and a hide and show with the buffer kept. The screen shows the ink and the
// desktop around it all along, as the desktop is now.
void TstOverlayX11::annotationBufferHoldsOnlyItsInk()
{
    QFETCH(bool, composited);
    QVERIFY(!OverlayWindow::hasCompositor());

    QRgb desk = qRgb(40, 120, 200);
    const QRgb red = qRgb(255, 0, 0);
    PlainDesktop desktop(desk);
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop, 20000));
    TestCompositor compositor;
    if (composited)
        QVERIFY(compositor.start());
    QVERIFY(ScreenCases::moveCursorTo(QPoint(600, 400)));

    ScreenAnnotation pen;
    pen.toShow(true);
    QVERIFY(QTest::qWaitForWindowExposed(&pen, 20000));
    pen.moveBy(0, 0);
    pen.moveBy(60, 0);
    // The pen picture stands above and right of (660, 400).
    const QPoint onLine(630, 400);
    const QPoint around[] = { { 20, 20 }, { 1500, 900 }, { 630, 430 }, { 700, 380 }, { 1910, 1070 } };
    const auto showsOnly = [&](bool line) {
        if (!near(screenPixel(onLine), line ? red : desk))
            return false;
        for (const QPoint& p : around)
            if (!near(screenPixel(p), desk))
                return false;
        return true;
    };
    // The pen picture and the line cover some 40 of the 1080 rows.
    const auto buffer = [&pen](const char* when) {
        const QString fault = bufferMostlyUntouched(&pen);
        return fault.isEmpty() ? fault : QLatin1String(when) + QStringLiteral(": ") + fault;
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsOnly(true), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!pen.isRepaintTimerActive(), 20000);
    // The next slide, under the annotation.
    desk = qRgb(200, 200, 40);
    desktop.paintIn(desk);
    QTRY_VERIFY_WITH_TIMEOUT(showsOnly(true), 20000);
    QString fault = buffer("shown");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // The server wipes all of the window and asks for it again.
    QVERIFY(OverlayProbe::exposeArea(pen.winId(), pen.rect()));
    QTRY_VERIFY_WITH_TIMEOUT(showsOnly(true), 20000);
    fault = buffer("exposed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // A line down, and an expose of the first line before its repaint.
    pen.moveBy(0, 80);
    QVERIFY(OverlayProbe::exposeArea(pen.winId(), QRect(600, 380, 100, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(QPoint(660, 440)), red), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(showsOnly(true), 20000);

    // Shown again at once, the window keeps its buffer and starts clean.
    pen.toHide();
    QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(onLine), desk) && near(screenPixel(QPoint(660, 440)), desk),
                             20000);
    QVERIFY(ScreenCases::moveCursorTo(QPoint(300, 700)));
    pen.toShow(true);
    QVERIFY(QTest::qWaitForWindowExposed(&pen, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(showsOnly(false) && near(screenPixel(QPoint(660, 440)), desk), 20000);
    // The pen picture at its new place.
    QTRY_VERIFY_WITH_TIMEOUT(!near(screenPixel(QPoint(317, 680)), desk), 20000);
    fault = buffer("shown again");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TstOverlayX11::annotationLeavesNoTraceBehind_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("openbox") << false;
    QTest::newRow("openbox and xcompmgr") << true;
}

// Where the pen was and where cleared strokes were, the screen shows the
// desktop again, every pixel of it: after the pen moves while drawing, after
// it moves with drawing off, and after a clear, which leaves the pen where
// it is.
void TstOverlayX11::annotationLeavesNoTraceBehind()
{
    QFETCH(bool, composited);
    QVERIFY(!OverlayWindow::hasCompositor());

    if (!mWm) {
        mWm = std::make_unique<TestWindowManager>();
        QVERIFY(mWm->start());
        // openbox names itself on the root before it takes the first map
        // requests; one that comes in between is lost. Each try waits
        // longer: a busy machine maps late.
        QWidget probe;
        probe.setGeometry(0, 0, 40, 40);
        int wait = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                wait += 1000;
                probe.show();
                if (QTest::qWaitForWindowExposed(&probe, wait))
                    return true;
                probe.hide();
                return false;
            },
            60000));
    }
    const QRgb desk = qRgb(40, 120, 200), red = qRgb(255, 0, 0);
    PlainDesktop desktop(desk);
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop, 20000));

    TestCompositor compositor;
    if (composited)
        QVERIFY(compositor.start());
    QVERIFY(ScreenCases::moveCursorTo(QPoint(600, 400)));

    ScreenAnnotation pen;
    pen.toShow(true);
    QVERIFY(QTest::qWaitForWindowExposed(&pen, 20000));
    QCOMPARE(OverlayProbe::windowShape(pen.winId(), nullptr), !composited);

    // The pen draws at window coordinates; its picture, 32 pixels square,
    // stands above and right of its place.
    const auto onScreen = [&pen](const QRect& r) {
        return r.translated(pen.mapToGlobal(QPoint(0, 0)));
    };
    const auto penPicture = [&](const QPoint& at) {
        return onScreen(QRect(at.x(), at.y() - 34, 32, 32));
    };
    // Pixels of the area that do not show the desktop.
    const auto marked = [&](const QRect& area) {
        const QImage shot = ScreenPixels::grab(area);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += near(shot.pixel(x, y), desk) ? 0 : 1;
        return n;
    };
    const auto allRed = [&](const QRect& area) {
        const QImage shot = ScreenPixels::grab(area);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!near(shot.pixel(x, y), red))
                    return false;
        return true;
    };
    const auto traces = [&](const QRect& area, const char* what) {
        const int n = marked(area);
        return n == 0 ? QString()
                      : QStringLiteral("%1: %2 pixels of (%3, %4) %5x%6 show no desktop")
                            .arg(QLatin1String(what))
                            .arg(n)
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height());
    };
    const QPoint start = pen.penPosition();
    QTRY_VERIFY_WITH_TIMEOUT(marked(penPicture(start)) > 50, 20000);

    // A corner: right 200, down 150. The first place of the pen is clear of
    // the lines.
    pen.moveBy(0, 0);
    pen.moveBy(200, 0);
    pen.moveBy(0, 150);
    const QPoint corner = start + QPoint(200, 0);
    const QPoint end = corner + QPoint(0, 150);
    QCOMPARE(pen.penPosition(), end);
    // The middle row and column of the 2 pixel wide lines.
    const QRect across = onScreen(QRect(start.x() + 4, start.y(), corner.x() - start.x() - 8, 1));
    const QRect down = onScreen(QRect(corner.x(), corner.y() + 4, 1, end.y() - corner.y() - 8));
    QTRY_VERIFY_WITH_TIMEOUT(allRed(across) && allRed(down) && marked(penPicture(end)) > 50, 20000);
    QString fault;
    QTRY_VERIFY2_WITH_TIMEOUT((fault = traces(penPicture(start), "the first place of the pen")).isEmpty(),
                              qPrintable(fault), 20000);

    // Drawing off: the pen goes on, the lines stay.
    pen.setMode(0);
    pen.moveBy(200, 200);
    const QPoint away = end + QPoint(200, 200);
    QTRY_VERIFY_WITH_TIMEOUT(marked(penPicture(away)) > 50, 20000);
    pen.moveBy(300, 0);
    QTRY_VERIFY_WITH_TIMEOUT(marked(penPicture(away + QPoint(300, 0))) > 50, 20000);
    QTRY_VERIFY2_WITH_TIMEOUT((fault = traces(penPicture(away), "the pen's place before")).isEmpty(),
                              qPrintable(fault), 20000);
    QVERIFY(allRed(across) && allRed(down));

    // The lines and the pen's place at their end, wiped.
    pen.clear();
    const QRect drawn = onScreen(QRect(start, end).adjusted(-4, -4, 4, 4)) | penPicture(end);
    QTRY_VERIFY2_WITH_TIMEOUT((fault = traces(drawn, "the cleared lines")).isEmpty(), qPrintable(fault),
                              20000);
    QVERIFY(marked(penPicture(away + QPoint(300, 0))) > 50);
    QVERIFY(traces(penPicture(away), "").isEmpty());
}

// What a tool's start in a Wayland session goes by: whether the X server has
// the pointer over a window of some program (it carries a class, or a frame
// holds one that does), not over the bare root or a compositor's classless
// helper such as mutter's screen-sized guard window.
void TstOverlayX11::pointerOverAProgramsWindow_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("over");
    QTest::newRow("a program's window") << QPoint(150, 150) << true;
    QTest::newRow("a helper without a class") << QPoint(650, 150) << false;
    QTest::newRow("the bare root") << QPoint(1500, 900) << false;
}

void TstOverlayX11::pointerOverAProgramsWindow()
{
    QFETCH(QPoint, at);
    QFETCH(bool, over);
    QWidget program;
    program.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    program.setGeometry(100, 100, 300, 200);
    program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program));

    Display* dpy = XOpenDisplay(nullptr);
    QVERIFY(dpy);
    auto closeDisplay = qScopeGuard([dpy] { XCloseDisplay(dpy); });
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    const Window helper = XCreateWindow(dpy, DefaultRootWindow(dpy), 600, 100, 300, 200, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(dpy, helper);
    XSync(dpy, False);

    QVERIFY(CursorPosition::set(at));
    QPoint pos;
    bool overWindow = !over;
    QTRY_VERIFY_WITH_TIMEOUT(CursorPosition::get(&pos, &overWindow) && pos == at, 5000);
    QCOMPARE(overWindow, over);
    XDestroyWindow(dpy, helper);
    XSync(dpy, False);
}

QTEST_MAIN(TstOverlayX11)
#include "tst_overlayx11.moc"
