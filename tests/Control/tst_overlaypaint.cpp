// What the tools draw, pixel by pixel.

#include "OverlayTestKit.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <cmath>

// Keeps what a translucent window's backing store would hold: every paint
// clears its region and draws only there, the rest stays from before. The
// region is drawn again right after the real paint, before anything moves.
class BackingStoreReplica : public QObject
{
public:
    // The image starts as a full rendering, taken before the filter is installed, so that this
    // rendering is not counted as a paint.
    explicit BackingStoreReplica(QWidget* w)
        : image(renderTool(w))
        , mWidget(w)
    {
        w->installEventFilter(this);
    }
    // The accumulated window contents, to be compared with a fresh full rendering.
    QImage image;
    int paints = 0;
    // How many of the counted paints covered less than the whole window.
    int partial = 0;

protected:
    // Returns false throughout, so the widget still paints normally. The mRendering test keeps the
    // paint events caused by replay from being counted and scheduling further replays without end.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != mWidget || e->type() != QEvent::Paint || mRendering)
            return false;
        // Copied out of the event, which no longer exists when the timer runs.
        const QRegion region = static_cast<QPaintEvent*>(e)->region();
        ++paints;
        partial += region != QRegion(mWidget->rect());
        // The filter is called before the widget handles the event, so the replay is queued to
        // follow it. Using this as context drops a queued replay if the replica is destroyed
        // first.
        QTimer::singleShot(0, this, [this, region] { replay(region); });
        return false;
    }

private:
    void replay(const QRegion& region)
    {
        QPainter p(&image);
        // With the default mode, filling with a transparent colour would change nothing; Source
        // replaces the old pixels.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : region)
            p.fillRect(r, Qt::transparent);
        // The painter must be finished first, because render opens its own on the same image and a
        // paint device takes one at a time.
        p.end();
        mRendering = true;
        // Render puts the top left of the region at the given offset, so passing that same corner
        // keeps the pixels in place. Empty flags leave out the default window background, which
        // would otherwise be filled in beneath the drawing.
        mWidget->render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
        mRendering = false;
    }

    QWidget* mWidget;
    bool mRendering = false;
};

class TstOverlayPaint : public QObject
{
    Q_OBJECT

private:
    static QList<QRect> oneScreen() { return { QRect(0, 0, 1920, 1080) }; }
    // Counts pixels with any alpha above 0, so faint edge pixels are included. The loops take in
    // bottom() and right(), which for QRect are the last row and column inside; the area must lie
    // within the image.
    static int opaqueCount(const QImage& img, const QRect& area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    }
private slots:
    void laserDot_data();
    void laserDot();
    void spotlight_data();
    void spotlight();
    void lensMapsToDesktop_data();
    void lensMapsToDesktop();
    void annotationPenAndStrokes();
    void desktopUnderVeilWithoutCompositor_data();
    void desktopUnderVeilWithoutCompositor();
    void spotlightGrabsOnlyWhileHidden();
    void partialRepaintsMatchFullPaint_data();
    void partialRepaintsMatchFullPaint();
};

void TstOverlayPaint::laserDot_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<QColor>("color");
    QTest::newRow("default red") << 10 << QColor(255, 0, 0);
    QTest::newRow("green 24") << 24 << QColor(20, 200, 60);
    QTest::newRow("blue 4") << 4 << QColor(0, 0, 255);
}

void TstOverlayPaint::laserDot()
{
    QFETCH(int, radius);
    QFETCH(QColor, color);
    TestDesk desk(oneScreen(), 1.0, QPoint(200, 150));
    DigitalLaserView laser;
    laser.setColor(color);
    laser.setRadius(radius);
    laser.show();
    const QImage img = renderTool(&laser);

    // Solid colour inside, nothing outside the dot's bounds.
    for (const QPoint& p : { QPoint(200, 150), QPoint(200 + radius / 2, 150), QPoint(200, 150 - radius / 2) })
        QCOMPARE(QColor::fromRgba(img.pixel(p)), color);
    // One pixel of margin on both sides for the smoothed edge: radius 10 gives a square of 23
    // pixels from x = 189 to 211.
    const QRect bounds(200 - radius - 1, 150 - radius - 1, 2 * radius + 3, 2 * radius + 3);
    // Equal counts mean that nothing was drawn anywhere outside the square.
    QCOMPARE(opaqueCount(img, img.rect()), opaqueCount(img, bounds));
    QCOMPARE(qAlpha(img.pixel(200 + radius + 2, 150)), 0);
    // The pixel count may differ from the circle's area by about one pixel along the rim. For
    // radius 10 that is 314 with a tolerance of roughly 67.
    const double area = M_PI * radius * radius;
    QVERIFY2(std::abs(opaqueCount(img, bounds) - area) < 2 * M_PI * radius + 4,
             qPrintable(QString::number(opaqueCount(img, bounds))));
}

void TstOverlayPaint::spotlight_data()
{
    QTest::addColumn<int>("alphaSet");
    QTest::addColumn<int>("veil");
    QTest::newRow("settings default") << 155 << 155;
    QTest::newRow("none, only the ring") << 0 << 0;
    QTest::newRow("opaque") << 255 << 255;
    // The setter limits the value to 0..255, and the getter returns the limited one: 300 becomes
    // 255 and -5 becomes 0.
    QTest::newRow("above range") << 300 << 255;
    QTest::newRow("below range") << -5 << 0;
}

void TstOverlayPaint::spotlight()
{
    QFETCH(int, alphaSet);
    QFETCH(int, veil);
    TestDesk desk(oneScreen(), 1.0, QPoint(500, 400));
    EmphasizeView spot;
    spot.setRadius(90);
    spot.setTransparency(alphaSet);
    QCOMPARE(spot.transparency(), veil);
    spot.show();
    const QImage img = renderTool(&spot);

    // The veil: black at the set alpha, far from the circle and just outside the ring.
    for (const QPoint& p :
         { QPoint(10, 10), QPoint(1500, 900), QPoint(500 + 97, 400), QPoint(500, 400 - 97) }) {
        const QRgb c = img.pixel(p);
        QCOMPARE(qAlpha(c), veil);
        // The combined bits are 0 only if all three channels are 0.
        QCOMPARE(qRed(c) | qGreen(c) | qBlue(c), 0);
    }
    // The disc is fully clear, right up to its edge.
    for (const QPoint& p :
         { QPoint(500, 400), QPoint(500 + 60, 400 + 60), QPoint(500 - 88, 400), QPoint(500, 400 + 87) })
        QCOMPARE(qAlpha(img.pixel(p)), 0);
    // The white ring of radius r + 2 around it.
    for (const QPoint& p :
         { QPoint(500 + 91, 400), QPoint(500 - 92, 400), QPoint(500, 400 + 91), QPoint(500, 400 - 92) }) {
        // A pixel spans from its coordinate to the next. Column 591 covers 91 to 92 units right of
        // the centre at 500, and column 408 covers the same distance on the left, hence offsets of
        // 91 on one side and 92 on the other.
        const QColor c = QColor::fromRgba(img.pixel(p));
        QVERIFY2(
            c.alpha() >= 250 && c.red() >= 250 && c.green() >= 250 && c.blue() >= 250,
            qPrintable(
                QStringLiteral("ring pixel %1,%2 is %3").arg(p.x()).arg(p.y()).arg(c.name(QColor::HexArgb))));
    }
}

// The source square has a side of 2 * radius / scale around the position, and the origin is the
// position minus the radius. For radius 90 and scale 2 at (500, 400) the side is 90, the source
// starts at (455, 355) and the lens at (410, 310).
void TstOverlayPaint::lensMapsToDesktop_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QPoint>("origin");

    QTest::newRow("normal") << 90 << 2.0 << QPoint(500, 400) << 1.0 << QRect(455, 355, 90, 90)
                            << QPoint(410, 310);
    QTest::newRow("defaults") << 30 << 3.0 << QPoint(700, 300) << 1.0 << QRect(690, 290, 20, 20)
                              << QPoint(670, 270);
    // The source would start at (30 - 60, 20 - 60) and the lens at (30 - 90, 20 - 90); both are
    // held at 0. The lens centre then shows the desktop near (20, 13) instead of (30, 20).
    QTest::newRow("top-left edge") << 90 << 1.5 << QPoint(30, 20) << 1.0 << QRect(0, 0, 120, 120)
                                   << QPoint(0, 0);
    // An odd side of 180 / 4 = 45 puts the start at 977.5 and 477.5, and the fraction is dropped.
    QTest::newRow("factor 4") << 90 << 4.0 << QPoint(1000, 500) << 1.0 << QRect(977, 477, 45, 45)
                              << QPoint(910, 410);
    // A picture in native pixels at twice the density shows the same area.
    QTest::newRow("pixel ratio 2") << 90 << 2.0 << QPoint(500, 400) << 2.0 << QRect(455, 355, 90, 90)
                                   << QPoint(410, 310);
}

void TstOverlayPaint::lensMapsToDesktop()
{
    QFETCH(int, radius);
    QFETCH(qreal, scale);
    QFETCH(QPoint, position);
    QFETCH(qreal, ratio);
    QFETCH(QRect, source);
    QFETCH(QPoint, origin);

    TestDesk desk(oneScreen(), 1.0, position);
    // The picture has ratio times as many pixels per axis, and the device pixel ratio brings its
    // logical size back to the area asked for.
    DesktopGrab::setTestSource([ratio](const QRect& area) {
        QPixmap p = QPixmap::fromImage(testPicture(area.size() * ratio));
        p.setDevicePixelRatio(ratio);
        return p;
    });
    ZoomView zoom;
    zoom.setRadius(radius);
    zoom.setScale(scale);
    zoom.setTransparency(100);
    zoom.show();
    // The magnifier shows itself with a delay, so its geometry is read only once it is visible.
    QTRY_VERIFY(zoom.isVisible());
    QCOMPARE(zoom.sourceRect(), source);
    QCOMPARE(zoom.lensOrigin(), origin);
    const QImage img = renderTool(&zoom);

    // Window point p shows desktop point source.topLeft + (p - origin) / scale.
    int checked = 0;
    // Samples on a 7 pixel grid, staying 4 pixels inside the rim so that the lens border does not
    // disturb the comparison.
    for (int dy = -radius + 4; dy <= radius - 4; dy += 7) {
        for (int dx = -radius + 4; dx <= radius - 4; dx += 7) {
            if (dx * dx + dy * dy > (radius - 4) * (radius - 4))
                continue;
            const QPoint p = position + QPoint(dx, dy);
            if (!img.rect().contains(p))
                continue;
            const QRgb c = img.pixel(p);
            QCOMPARE(qAlpha(c), 255);
            const QPointF want
                = (QPointF(source.topLeft()) + (QPointF(p) + QPointF(0.5, 0.5) - origin) / scale) * ratio;
            // The centre of the pixel is mapped, not its corner. In the normal row p = (500, 400)
            // gives x = 455 + (500.5 - 410) / 2 = 500.25, which is then multiplied by the ratio to
            // reach picture pixels.
            const QString mismatch = testPictureMismatch(img, p, want);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            ++checked;
        }
    }
    // Points outside the window are skipped, so this makes sure that enough were compared near an
    // edge.
    QVERIFY(checked > 20);
    // Around the lens: the veil only.
    const QRgb veil = img.pixel(position.x() + radius + 20 < img.width() ? position + QPoint(radius + 20, 0)
                                                                         : position - QPoint(radius + 20, 0));
    QCOMPARE(qAlpha(veil), 100);
    QCOMPARE(qRed(veil) | qGreen(veil) | qBlue(veil), 0);
}

void TstOverlayPaint::annotationPenAndStrokes()
{
    TestDesk desk(oneScreen(), 1.0, QPoint(300, 300));
    ScreenAnnotation pen;
    pen.toShow(true);
    // The moves lead from (300, 300) to (400, 300) and on to (400, 400), giving one horizontal and
    // one vertical segment.
    pen.moveBy(0, 0);
    pen.moveBy(100, 0);
    pen.moveBy(0, 100);
    const QImage img = renderTool(&pen);

    // Red line along both segments, two pixels wide, nothing beside it.
    const QColor red(255, 0, 0);
    // A line two pixels wide centred on y = 300 fills rows 299 and 300; rows 296 and 303 must stay
    // empty. The samples keep 5 pixels away from both ends.
    for (int x = 305; x < 395; x += 9) {
        const QColor a = QColor::fromRgba(img.pixel(x, 299)), b = QColor::fromRgba(img.pixel(x, 300));
        QVERIFY2(a == red && b == red, qPrintable(QString::number(x)));
        QCOMPARE(qAlpha(img.pixel(x, 303)), 0);
        QCOMPARE(qAlpha(img.pixel(x, 296)), 0);
    }
    // Stops before y = 360 because the pen picture starts at 400 - 34 = 366 and also covers column
    // 400.
    for (int y = 305; y < 360; y += 9)
        QCOMPARE(QColor::fromRgba(img.pixel(400, y)), red);

    // The orange pen stands above and right of the pen position (400, 400).
    const QRect penRect(400, 400 - 34, 32, 32);
    // Counts exact matches only, so blended edge pixels are left out; the limit of 150 is loose
    // against the 1024 pixels of the rectangle.
    int orange = 0;
    for (int y = penRect.top(); y <= penRect.bottom(); ++y)
        for (int x = penRect.left(); x <= penRect.right(); ++x)
            orange += img.pixel(x, y) == qRgb(0xF4, 0x6D, 0x22);
    QVERIFY2(orange > 150, qPrintable(QString::number(orange)));
    QCOMPARE(qAlpha(img.pixel(penRect.right() + 3, penRect.top() + 5)), 0);
    QCOMPARE(qAlpha(img.pixel(800, 800)), 0);
}

void TstOverlayPaint::desktopUnderVeilWithoutCompositor_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("spotlight") << "spotlight" << 1.0;
    QTest::newRow("spotlight, pixel ratio 2") << "spotlight" << 2.0;
    QTest::newRow("magnifier") << "magnifier" << 1.0;
    QTest::newRow("magnifier, pixel ratio 2") << "magnifier" << 2.0;
}

void TstOverlayPaint::desktopUnderVeilWithoutCompositor()
{
    QFETCH(QString, tool);
    QFETCH(qreal, ratio);
    const int radius = 90, alpha = 155;
    const QPoint centre(500, 400);
    // The last argument turns the compositing manager off, which makes both tools paint the
    // desktop themselves.
    TestDesk desk(oneScreen(), 1.0, centre, 0);
    DesktopGrab::setTestSource([ratio](const QRect& area) {
        QPixmap p = QPixmap::fromImage(testPicture(area.size() * ratio));
        p.setDevicePixelRatio(ratio);
        return p;
    });
    AnyTool t = AnyTool::make(tool);
    t.setRadius(radius);
    auto* spot = qobject_cast<EmphasizeView*>(t.widget.get());
    auto* zoom = qobject_cast<ZoomView*>(t.widget.get());
    if (spot)
        spot->setTransparency(alpha);
    else
        zoom->setTransparency(alpha);
    t.show();
    QVERIFY(spot ? spot->paintsDesktop() : zoom->paintsDesktop());
    const QImage img = renderTool(t.widget.get());

    // Window point p covers desktop point p, which the picture holds at that
    // point times the ratio.
    const auto desktopAt = [ratio](const QPoint& p) {
        // Takes the picture pixel under the centre of the window pixel: x = 10 gives int(10.5) =
        // 10 at ratio 1 and int(10.5 * 2) = 21 at ratio 2.
        return testPictureColor(int((p.x() + 0.5) * ratio), int((p.y() + 0.5) * ratio));
    };
    const auto veiled = [alpha](QRgb c) {
        const auto f = [alpha](int v) {
            // Black at this alpha leaves (255 - 155) / 255 of a channel, so 200 becomes 78.
            return v * (255 - alpha) / 255;
        };
        return qRgb(f(qRed(c)), f(qGreen(c)), f(qBlue(c)));
    };
    // Allows 2 steps per channel, because blending may round differently from the integer division
    // above.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
            && std::abs(qBlue(a) - qBlue(b)) <= 2;
    };
    // Nothing is left see-through: the X server would show it black.
    for (int y = 0; y < img.height(); y += 9)
        for (int x = 0; x < img.width(); x += 11)
            QCOMPARE(qAlpha(img.pixel(x, y)), 255);
    // Beyond the ring, the picture under the veil.
    for (const QPoint& p : { QPoint(0, 0), QPoint(10, 10), QPoint(1500, 900), QPoint(1919, 1079),
                             centre + QPoint(radius + 8, 0), centre - QPoint(0, radius + 8) })
        QVERIFY2(near(img.pixel(p), veiled(desktopAt(p))),
                 qPrintable(QStringLiteral("%1,%2: %3 instead of %4")
                                .arg(p.x())
                                .arg(p.y())
                                .arg(img.pixel(p) & 0xffffff, 6, 16)
                                .arg(veiled(desktopAt(p)) & 0xffffff, 6, 16)));
    // The spotlight's disc shows the desktop as it is, up to its edge (at a
    // ratio of 2 a window pixel's centre falls between two picture pixels).
    if (tool == QLatin1String("spotlight")) {
        for (const QPoint& d :
             { QPoint(0, 0), QPoint(60, 60), QPoint(-radius + 2, 0), QPoint(0, radius - 3) }) {
            const QPoint p = centre + d;
            const QPointF want = (QPointF(p) + QPointF(0.5, 0.5)) * ratio;
            const QString mismatch = testPictureMismatch(img, p, want);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            // At ratio 1 window and picture pixels coincide, so the colour has to match exactly
            // and not just within the helper's tolerance.
            if (ratio == 1.0)
                QCOMPARE(img.pixel(p), desktopAt(p));
        }
    }
}

void TstOverlayPaint::spotlightGrabsOnlyWhileHidden()
{
    TestDesk desk(oneScreen(), 1.0, QPoint(300, 300), 0);
    int grabs = 0;
    // Counting inside the source shows how often the tool asks for a picture, whatever it then
    // does with it.
    DesktopGrab::setTestSource([&grabs](const QRect& area) {
        ++grabs;
        return QPixmap::fromImage(testPicture(area.size()));
    });
    EmphasizeView spot;
    spot.show();
    QCOMPARE(grabs, 1);
    QVERIFY(spot.paintsDesktop());
    // Shown, a new grab would hold the spotlight itself.
    spot.show();
    QCOMPARE(grabs, 1);
    QVERIFY(spot.paintsDesktop());
    spot.hide();
    spot.show();
    // After a hide the old picture is not reused, so the second show asks for a new one.
    QCOMPARE(grabs, 2);
    spot.hide();

    // A compositing manager blends the window with the live desktop.
    OverlayWindow::setTestCompositor(1);
    spot.show();
    QCOMPARE(grabs, 2);
    QVERIFY(!spot.paintsDesktop());
    // The centre of the disc must be see-through here, as the desktop behind the window shows it.
    QCOMPARE(qAlpha(renderTool(&spot).pixel(300, 300)), 0);
}

// The compositor column matters for the spotlight and the magnifier, which paint a desktop picture
// without one; their partial repaints have to restore that picture too.
void TstOverlayPaint::partialRepaintsMatchFullPaint_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("compositor");
    for (const char* name : { "laser", "spotlight", "magnifier", "annotation" })
        QTest::newRow(name) << QString::fromLatin1(name) << 1;
    QTest::newRow("spotlight without compositor") << "spotlight" << 0;
    QTest::newRow("magnifier without compositor") << "magnifier" << 0;
}

void TstOverlayPaint::partialRepaintsMatchFullPaint()
{
    QFETCH(QString, tool);
    QFETCH(int, compositor);
    TestDesk desk({ QRect(0, 0, 800, 600) }, 1.0, QPoint(200, 200), compositor);
    DesktopGrab::setTestSource(
        [](const QRect& area) { return QPixmap::fromImage(testPicture(area.size())); });
    AnyTool t = AnyTool::make(tool);
    if (auto* pen = qobject_cast<ScreenAnnotation*>(t.widget.get())) {
        pen->toShow(true);
    } else {
        t.setRadius(40);
        t.show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(t.widget.get()));
    // Lets the first paints finish, so that the replica starts from a settled window.
    QTest::qWait(50);
    BackingStoreReplica shown(t.widget.get());
    // Mixes long, short, diagonal and backward moves, including a single pixel, where old and new
    // shapes overlap differently. From (200, 200) the path ends at (53, 227); with radius 40 the
    // shape stays clear of the window edges.
    const QPoint steps[] = { { 37, 11 }, { -5, 60 }, { 120, -90 }, { 1, 1 }, { -300, 0 }, { 0, 45 } };
    for (const QPoint& d : steps) {
        t.moveBy(d.x(), d.y());
        // Gives a step time to be painted by itself. Without the wait, moves could merge into one
        // repaint.
        QTest::qWait(40);
    }
    // Until the last move is painted and replayed: a while without a paint.
    QElapsedTimer settling;
    settling.start();
    // Ends when 100 ms pass without a new paint, or after about 10 seconds. Starting at -1
    // guarantees at least one round, since the count is never negative.
    for (int before = -1; before != shown.paints && settling.elapsed() < 10000;) {
        before = shown.paints;
        QTest::qWait(100);
    }
    // The full rendering below also sends a paint event, which must not reach the replica. Replays
    // already queued still run in the next line.
    t.widget->removeEventFilter(&shown);
    QCoreApplication::processEvents();
    QVERIFY(shown.paints > 0);
    // If only whole-window paints had happened, the comparison would pass without testing partial
    // ones.
    QVERIFY2(shown.partial > 0, "every frame repainted the whole window");
    const QImage full = renderTool(t.widget.get());
    QCOMPARE(shown.image.size(), full.size());
    int differ = 0;
    QPoint first(-1, -1);
    // The counter is raised only for differing pixels, and its old value is 0 just once, so first
    // keeps the first mismatch in row order.
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (shown.image.pixel(x, y) != full.pixel(x, y) && differ++ == 0)
                first = QPoint(x, y);
    if (differ)
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ, first at %2,%3: %4 kept, %5 painted")
                             .arg(differ)
                             .arg(first.x())
                             .arg(first.y())
                             .arg(shown.image.pixel(first), 8, 16)
                             .arg(full.pixel(first), 8, 16)));
}

QTEST_MAIN(TstOverlayPaint)
#include "tst_overlaypaint.moc"
