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
#include "ScreenPixels.h"
#include "Slideshow.h"
#include "ZoomView.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <memory>

// Xlib's macros clash with Qt's headers: last.
#include "../Platform/TestCompositor.h"
#include "ScreenEdges.h"

namespace {

const int kVeil = 155;
const int kWait = 30000;

using ScreenPixels::isRed;
using ScreenPixels::isSlide;

// The slide under the tools' black veil.
bool isVeiled(QRgb c)
{
    return ScreenPixels::near(c, ScreenPixels::veiled(ScreenPixels::kSlide, kVeil), 12);
}

void keepShot(const QString& suffix = QString())
{
    const QString shots = qEnvironmentVariable("SW_TOOL_SHOTS");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath(
            QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + suffix + ".png"));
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
    void strokesShowOnlyInk_data();
    void strokesShowOnlyInk();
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

void TstToolEdgesX11::strokesShowOnlyInk_data()
{
    // Strokes as points relative to where the pen starts, each drawn as one
    // move after another.
    QTest::addColumn<QList<QPolygon>>("strokes");
    QTest::newRow("square") << QList<QPolygon> { QPolygon(
        QVector<QPoint> { { 0, 0 }, { 200, 0 }, { 200, 200 }, { 0, 200 }, { 0, 0 } }) };
    QTest::newRow("V") << QList<QPolygon> { QPolygon(
        QVector<QPoint> { { 0, 0 }, { 100, 200 }, { 200, 0 } }) };
    QList<QPolygon> star;
    for (int k = 0; k < 16; ++k) {
        const double a = k * M_PI / 8 + 0.1;
        star << QPolygon(
            QVector<QPoint> { { 0, 0 }, { qRound(150 * std::cos(a)), qRound(150 * std::sin(a)) } });
    }
    QTest::newRow("every direction") << star;
    // The remote moves the pen a few pixels at a time.
    QPolygon circle;
    for (int k = 0; k <= 90; ++k) {
        const double a = k * 2 * M_PI / 90;
        circle << QPoint(qRound(120 * std::cos(a)), qRound(120 * std::sin(a)));
    }
    QTest::newRow("circle in small steps") << QList<QPolygon> { circle };
}

// Without a compositing manager the window's shape decides what shows: it
// lets through exactly the pixels that the pen painted, so the strokes look
// as they do with one, at any scale, with nothing of the window's
// see-through rest (black) beside them.
void TstToolEdgesX11::strokesShowOnlyInk()
{
    QFETCH(QList<QPolygon>, strokes);
    ScreenEdges edges;
    QVERIFY(edges.ok());
    const QRect root = edges.root();
    const qreal ratio = qApp->devicePixelRatio();

    Slideshow slides;
    slides.setGeometry(root);
    slides.show();
    QString where;
    QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isSlide, &where) == 0, qPrintable(where), kWait);

    for (bool composited : { false, true }) {
        TestCompositor compositor;
        if (composited)
            QVERIFY(compositor.start());
        else
            QVERIFY(!OverlayWindow::hasCompositor());
        const char* how = composited ? "xcompmgr" : "plain";
        QVERIFY(ScreenCases::moveCursorTo(QPoint(root.width() / 3, root.height() / 3)));
        ScreenAnnotation pen;
        pen.toShow(false);
        QVERIFY(QTest::qWaitForWindowExposed(&pen, kWait));
        const QPoint start = pen.penPosition();
        QRect figure(start, QSize(1, 1));
        for (const QPolygon& stroke : strokes) {
            pen.setMode(0);
            QPoint at = start + stroke.first();
            pen.moveBy(at.x() - pen.penPosition().x(), at.y() - pen.penPosition().y());
            pen.setMode(1);
            pen.moveBy(0, 0);
            for (const QPoint& p : stroke) {
                pen.moveBy(start.x() + p.x() - at.x(), start.y() + p.y() - at.y());
                at = start + p;
                figure |= QRect(at, QSize(1, 1));
            }
        }
        // The pen picture goes off the figure, out of the window.
        pen.setMode(0);
        pen.moveBy(4 * root.width(), 4 * root.height());
        QVERIFY(!pen.strokes().isEmpty());

        // What the pen paints there, in native pixels of the screen.
        const QPoint origin = pen.mapToGlobal(QPoint(0, 0)) * ratio;
        const QRectF around(figure.adjusted(-6, -6, 6, 6));
        const QRect area = QRectF(around.topLeft() * ratio, around.size() * ratio)
                               .toAlignedRect()
                               .translated(origin)
                               .intersected(root);
        QImage ink(area.size(), QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        {
            QPainter p(&ink);
            p.translate(origin - area.topLeft());
            p.scale(ratio, ratio);
            p.setPen(QPen(QBrush(Qt::red), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.drawPath(pen.strokes());
        }
        // Kept also when the check fails, as the screen showed it then.
        auto shot = qScopeGuard([how] { keepShot(QLatin1Char('_') + QLatin1String(how)); });
        int foreign = 0, black = 0, missing = 0, inked = 0;
        const auto showsInk = [&] {
            const QImage shot = edges.area(area);
            if (shot.size() != area.size())
                return false;
            foreign = black = missing = inked = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    const QRgb c = shot.pixel(x, y);
                    const bool painted = qAlpha(ink.pixel(x, y)) == 255;
                    inked += painted;
                    if (isRed(c) ? !painted : (painted || !isSlide(c)))
                        ++missing;
                    if (!isRed(c) && !isSlide(c)) {
                        ++foreign;
                        black += qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
                    }
                }
            }
            return foreign == 0 && missing == 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(showsInk(),
                                  qPrintable(QStringLiteral("%1: of %2 pixels of ink, %3 pixels differ, %4 "
                                                            "show neither slide nor ink, %5 of them black")
                                                 .arg(QLatin1String(how))
                                                 .arg(inked)
                                                 .arg(missing)
                                                 .arg(foreign)
                                                 .arg(black)),
                                  kWait);
        QVERIFY(inked > 200 * ratio * ratio);
        shot.dismiss();
        keepShot(QLatin1Char('_') + QLatin1String(how));
        pen.toHide();
        const auto bare = [&] {
            const QImage shot = edges.area(area);
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (!isSlide(shot.pixel(x, y)))
                        return false;
            return !shot.isNull();
        };
        QTRY_VERIFY_WITH_TIMEOUT(bare(), kWait);
    }
}

QTEST_MAIN(TstToolEdgesX11)
#include "tst_tooledges_x11.moc"
