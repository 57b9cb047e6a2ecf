// Under a real X server: each on-screen tool covers every pixel of every
// screen, up to the first and last column and row, with one screen and with
// two, with and without a compositing manager, at any scale factor.
// SW_TOOL_SHOTS=DIR keeps a picture of the screen with each tool shown.

#include "CursorPosition.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "OverlayWindow.h"
#include "ScreenAnnotation.h"
#include "ScreenCases.h"
#include "ScreenLayout.h"
#include "Slideshow.h"
#include "ZoomView.h"

#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>

#include <memory>

// Xlib's macros clash with Qt's headers: last.
#include "../Platform/TestCompositor.h"
#include "ScreenEdges.h"

namespace {

const QRgb kSlide = qRgb(0x30, 0x60, 0xc0);
const int kVeil = 155;
const int kWait = 30000;

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

bool isSlide(QRgb c)
{
    return near(c, kSlide, 12);
}

// The slide under the tools' black veil.
bool isVeiled(QRgb c)
{
    const auto f = [](int v) {
        return v * (255 - kVeil) / 255;
    };
    return near(c, qRgb(f(qRed(kSlide)), f(qGreen(kSlide)), f(qBlue(kSlide))), 12);
}

bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

void keepShot()
{
    const QString shots = qEnvironmentVariable("SW_TOOL_SHOTS");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(shots).filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".png"));
}

} // namespace

class TstToolEdgesX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyEdgePixel_data();
    void everyEdgePixel();
};

void TstToolEdgesX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TstToolEdgesX11::cleanup()
{
    ScreenLayout::clearTestLayout();
}

void TstToolEdgesX11::everyEdgePixel_data()
{
    // The screens as parts of the X screen, none: the X screen itself. A
    // virtual X server shows Qt one screen only, so two monitors that share
    // it come from the layout table.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<bool>("composited");
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    const QList<QRect> sideBySide = ScreenCases::sideBySide(whole);
    const QList<QRect> stacked = ScreenCases::stacked(whole);
    for (const char* tool : { "spotlight", "magnifier", "annotation", "laser" }) {
        for (bool composited : { false, true }) {
            const char* how = composited ? " xcompmgr" : "";
            QTest::addRow("%s one screen%s", tool, how) << tool << QList<QRect>() << composited;
            QTest::addRow("%s two side by side%s", tool, how) << tool << sideBySide << composited;
            QTest::addRow("%s two stacked%s", tool, how) << tool << stacked << composited;
        }
    }
}

void TstToolEdgesX11::everyEdgePixel()
{
    QFETCH(QString, tool);
    QFETCH(QList<QRect>, screens);
    QFETCH(bool, composited);
    TestCompositor compositor;
    if (composited)
        QVERIFY(compositor.start());
    else
        QVERIFY(!OverlayWindow::hasCompositor());
    if (!screens.isEmpty())
        ScreenLayout::setTestLayout(screens, qApp->devicePixelRatio());
    ScreenEdges edges;
    QVERIFY(edges.ok());
    const QRect root = edges.root();

    Slideshow slides;
    slides.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    slides.setStyleSheet(QStringLiteral("background-color:#3060c0;"));
    slides.setAttribute(Qt::WA_StyledBackground);
    slides.setGeometry(root);
    slides.show();
    QString where;
    // Not blind: before the tool the edges show the slide.
    QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isSlide, &where) == 0, qPrintable(where), kWait);
    QVERIFY(ScreenCases::moveCursorTo(root.center()));

    std::unique_ptr<QWidget> window;
    std::function<void()> hide;
    if (tool == QLatin1String("spotlight")) {
        auto* spot = new EmphasizeView;
        window.reset(spot);
        spot->setTransparency(kVeil);
        spot->show();
        hide = [spot] {
            spot->hide();
        };
    } else if (tool == QLatin1String("magnifier")) {
        auto* zoom = new ZoomView;
        window.reset(zoom);
        zoom->setTransparency(kVeil);
        zoom->show();
        QTRY_VERIFY_WITH_TIMEOUT(zoom->isVisible(), kWait);
        hide = [zoom] {
            zoom->hide();
        };
    } else if (tool == QLatin1String("annotation")) {
        auto* pen = new ScreenAnnotation;
        window.reset(pen);
        pen->toShow(true);
        hide = [pen] {
            pen->toHide();
        };
    } else {
        auto* laser = new DigitalLaserView;
        window.reset(laser);
        laser->setRadius(20);
        laser->setColor(Qt::red);
        laser->show();
        hide = [laser] {
            laser->hide();
        };
    }
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kWait));

    // The tools work in device-independent pixels, the X server in native ones.
    const qreal ratio = qApp->devicePixelRatio();
    const int w = qRound(root.width() / ratio);
    const int h = qRound(root.height() / ratio);
    if (tool == QLatin1String("spotlight") || tool == QLatin1String("magnifier")) {
        // The disc stands in the middle: every edge pixel is veiled.
        QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isVeiled, &where) == 0, qPrintable(where), kWait);
    } else if (tool == QLatin1String("annotation")) {
        // A line along each edge, each a stroke of its own (the square caps
        // reach into the corners), then the pen off into the middle.
        auto* pen = static_cast<ScreenAnnotation*>(window.get());
        pen->moveBy(-2 * w, -2 * h);
        for (const QPoint& d :
             { QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(-(w - 1), 0), QPoint(0, -(h - 1)) }) {
            pen->moveBy(d.x(), d.y());
            pen->setMode(1);
            pen->moveBy(0, 0);
        }
        pen->setMode(0);
        pen->moveBy(w / 2, h / 2);
        QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isRed, &where) == 0, qPrintable(where), kWait);
    } else {
        // The dot, pushed against each edge in turn, reaches its last pixel.
        auto* laser = static_cast<DigitalLaserView*>(window.get());
        struct Push
        {
            QPoint delta;
            const char* edge;
        };
        const Push pushes[] = { { { -2 * w, 0 }, "first column" },
                                { { 4 * w, 0 }, "last column" },
                                { { -2 * w, -2 * h }, "first row" },
                                { { 0, 4 * h }, "last row" } };
        for (const Push& push : pushes) {
            laser->moveBy(push.delta.x(), push.delta.y());
            const QPoint at = laser->position() * ratio;
            const QPoint onEdge(qBound(0, at.x(), root.width() - 1), qBound(0, at.y(), root.height() - 1));
            const QPoint probe = QString::fromLatin1(push.edge).endsWith(QLatin1String("column"))
                ? QPoint(onEdge.x(), at.y())
                : QPoint(at.x(), onEdge.y());
            QTRY_VERIFY2_WITH_TIMEOUT(
                isRed(edges.pixel(probe.x(), probe.y())),
                qPrintable(QStringLiteral("%1 at %2,%3: #%4")
                               .arg(QLatin1String(push.edge))
                               .arg(probe.x())
                               .arg(probe.y())
                               .arg(edges.pixel(probe.x(), probe.y()) & 0xffffff, 6, 16, QLatin1Char('0'))),
                kWait);
        }
    }
    keepShot();
    // The X server has the window over exactly the X screen.
    QCOMPARE(edges.windowRect(window->winId()), root);

    hide();
    QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isSlide, &where) == 0, qPrintable(where), kWait);
}

QTEST_MAIN(TstToolEdgesX11)
#include "tst_tooledges_x11.moc"
