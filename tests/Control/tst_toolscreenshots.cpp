// Runs scripts/screenshots.sh twice, on Xvfb with a compositing manager and
// without one, and checks that each tool looks the same over the test
// picture either way.

#include "OverlayTestKit.h"
#include "ToolScreenshotSetup.h"
#include "../support/ScreenPixels.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace ToolShot;
using ScreenPixels::near;
using ScreenPixels::veiled;

// Takes all its pictures up front, then only reads them. initTestCase runs the script once for
// each desk and loads the PNG files into mShots, indexed by desk and by tool. Every test has the
// same two data rows, and shot() picks the picture of the current row, so one set of checks judges
// both desks. Expected colours are computed from the test picture and the ToolShot constants, not
// read from stored reference images.
class TstToolScreenshots : public QObject
{
    Q_OBJECT

private:
    // Indexes the second dimension of mShots. The order must match names[] in initTestCase, or a
    // test would judge another tool's picture.
    enum { Desktop, Laser, Spot, Lens, Pen, ShotCount };
    enum Desk { Composited, Plain, DeskCount };
    QTemporaryDir mDir;
    QImage mShots[DeskCount][ShotCount];

    // The column is an int because shot() fetches it as one: QFETCH needs exactly the type that
    // the column was added with, hence the casts from Desk.
    static void addDesks()
    {
        QTest::addColumn<int>("desk");
        QTest::newRow("xcompmgr") << int(Composited);
        QTest::newRow("no compositor") << int(Plain);
    }
    // Works only inside a test function that has addDesks() as its data, since QFETCH reads the
    // row now running.
    const QImage& shot(int which) const
    {
        QFETCH(int, desk);
        return mShots[desk][which];
    }

    // The tools draw at window coordinates; their windows stand at the
    // desktop's origin.
    static QPoint onScreen(const QPoint& windowPoint) { return windowPoint; }

    // Drops the alpha byte and pads to six digits, so that a failed comparison prints readable
    // colours: 0xff00ff00 becomes #00ff00.
    static QString hex(QRgb c) { return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0')); }

private slots:
    void initTestCase();
    void desktopIsThePicture_data() { addDesks(); }
    void desktopIsThePicture();
    void laserDotAtCursor_data() { addDesks(); }
    void laserDotAtCursor();
    void spotlightRingAndClearDisc_data() { addDesks(); }
    void spotlightRingAndClearDisc();
    void lensMagnifiesPicture_data() { addDesks(); }
    void lensMagnifiesPicture();
    void annotationPenAndStroke_data() { addDesks(); }
    void annotationPenAndStroke();
};

// A failure here makes Qt Test skip the tests below, so they can count on ten loaded pictures of
// size kScreen.
void TstToolScreenshots::initTestCase()
{
    QVERIFY(mDir.isValid());
    const char* names[] = { "desktop", "laser", "spotlight", "magnifier", "annotation" };
    for (int desk = 0; desk < DeskCount; ++desk) {
        // A folder for each run, "0" and "1", keeps the second run from overwriting the first
        // one's files.
        const QString out = mDir.filePath(QString::number(desk));
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set in both runs, so that a value inherited from the caller's environment can't decide
        // which desk is pictured.
        env.insert(QStringLiteral("SW_NO_COMPOSITOR"),
                   desk == Plain ? QStringLiteral("1") : QStringLiteral("0"));
        script.setProcessEnvironment(env);
        // With stderr merged in, readAll() below gives the script's error messages too when it
        // fails.
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("sh"),
                     { QStringLiteral(SW_SCREENSHOT_SCRIPT), out, QStringLiteral(SW_SCREENSHOT_HELPER) });
        // At most five minutes a run; false also when sh could not be started.
        QVERIFY(script.waitForFinished(300000));
        QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
                 script.readAll().constData());
        for (int i = 0; i < ShotCount; ++i) {
            // RGB32 makes every pixel opaque, which the exact comparison with qRgb() in the
            // annotation test needs. A missing or unreadable file gives a null image, and the size
            // check catches it.
            mShots[desk][i]
                = QImage(out + QLatin1Char('/') + QString::fromLatin1(names[i]) + QStringLiteral(".png"))
                      .convertToFormat(QImage::Format_RGB32);
            QCOMPARE(mShots[desk][i].size(), kScreen);
        }
    }
}

// The baseline for the other tests: if this fails, their mismatches may come from the background
// and not from a tool.
void TstToolScreenshots::desktopIsThePicture()
{
    const QImage& img = shot(Desktop);
    for (int y = 0; y < img.height(); y += 37)
        for (int x = 0; x < img.width(); x += 41)
            QCOMPARE(hex(img.pixel(x, y)), hex(testPictureColor(x, y)));
}

void TstToolScreenshots::laserDotAtCursor()
{
    const QImage& img = shot(Laser);
    const QPoint c = onScreen(kCursor);
    const QRgb dot = kLaserColor.rgb();
    // Inside the radius: the dot's colour.
    for (int dy = -kLaserRadius + 2; dy <= kLaserRadius - 2; dy += 3)
        for (int dx = -kLaserRadius + 2; dx <= kLaserRadius - 2; dx += 3)
            if (dx * dx + dy * dy <= (kLaserRadius - 2) * (kLaserRadius - 2))
                QCOMPARE(hex(img.pixel(c + QPoint(dx, dy))), hex(dot));
    // Its extent along both axes is the radius.
    int right = 0, down = 0;
    // Counts outwards from the centre and stops at the first pixel unlike the dot, so right ends
    // as the offset of the last pixel that still matches.
    while (near(img.pixel(c + QPoint(right + 1, 0)), dot, 40))
        ++right;
    while (near(img.pixel(c + QPoint(0, down + 1)), dot, 40))
        ++down;
    QVERIFY2(std::abs(right - kLaserRadius) <= 1 && std::abs(down - kLaserRadius) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(right).arg(down)));
    // Everywhere else the picture shows through unchanged.
    for (int y = 0; y < img.height(); y += 13)
        for (int x = 0; x < img.width(); x += 17)
            if (QLineF(QPointF(x, y), QPointF(c)).length() > kLaserRadius + 2)
                QCOMPARE(hex(img.pixel(x, y)), hex(testPictureColor(x, y)));
}

void TstToolScreenshots::spotlightRingAndClearDisc()
{
    const QImage& img = shot(Spot);
    const QPoint c = onScreen(kCursor);
    for (int a = 0; a < 360; a += 15) {
        const qreal t = qDegreesToRadians(qreal(a));
        // Inside the disc: the picture, untouched.
        for (int r : { 0, 40, kSpotRadius - 4 }) {
            const QPoint p = c + QPoint(qRound(r * std::cos(t)), qRound(r * std::sin(t)));
            QCOMPARE(hex(img.pixel(p)), hex(testPictureColor(p.x(), p.y())));
        }
        // On the ring of radius r + 2 (its centre is the corner between pixels):
        // white, antialiased at its edges.
        const QPointF ring
            = QPointF(c) + QPointF((kSpotRadius + 2) * std::cos(t), (kSpotRadius + 2) * std::sin(t));
        // floor() finds the pixel that contains the point: x = 100.7 lies in pixel 100, while
        // rounding would pick 101.
        const QPoint rp(int(std::floor(ring.x())), int(std::floor(ring.y())));
        // The ring's edges blend with what lies beside them, so the brightest of the 3 by 3 pixels
        // around the point is judged, not one exact pixel.
        int brightest = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                brightest = qMax(brightest, qGray(img.pixel(rp + QPoint(dx, dy))));
        QVERIFY2(brightest >= 235,
                 qPrintable(QStringLiteral("ring at %1,%2: %3").arg(rp.x()).arg(rp.y()).arg(brightest)));
        // Beyond it: the veil.
        const QPoint v
            = c + QPoint(qRound((kSpotRadius + 8) * std::cos(t)), qRound((kSpotRadius + 8) * std::sin(t)));
        QVERIFY(near(img.pixel(v), veiled(testPictureColor(v.x(), v.y()), kSpotAlpha), 2));
    }
    // Far from the disc too, the veil must cover the desktop.
    for (const QPoint& p : { QPoint(5, 5), QPoint(1900, 1000), QPoint(1200, 300) })
        QVERIFY2(near(img.pixel(p), veiled(testPictureColor(p.x(), p.y()), kSpotAlpha), 2),
                 qPrintable(hex(img.pixel(p))));
}

void TstToolScreenshots::lensMagnifiesPicture()
{
    const QImage& img = shot(Lens);
    const QPoint c = onScreen(kCursor);
    // Half the width of the desktop area that the lens shows.
    const qreal g = kLensRadius / kLensScale;
    // int() drops the fraction, so the area starts on a whole pixel: cursor x 500 and g 67.5 give
    // 432.
    const QPointF source(int(kCursor.x() - g), int(kCursor.y() - g));
    const QPointF origin(kCursor.x() - kLensRadius, kCursor.y() - kLensRadius);
    int checked = 0;
    for (int dy = -kLensRadius + 5; dy <= kLensRadius - 5; dy += 6) {
        for (int dx = -kLensRadius + 5; dx <= kLensRadius - 5; dx += 6) {
            if (dx * dx + dy * dy > (kLensRadius - 5) * (kLensRadius - 5))
                continue;
            const QPoint screen = c + QPoint(dx, dy);
            const QPointF window = QPointF(screen) + QPointF(0.5, 0.5);
            // Maps the centre of a screen pixel back to the desktop. With cursor x 500, radius 90
            // and scale 2, source is 455 and origin 410, so pixel 500 should show (500.5 - 410) /
            // 2 + 455 = 500.25.
            const QPointF want = source + (window - origin) / kLensScale;
            const QPoint got = testPicturePoint(img.pixel(screen));
            // got is a whole pixel and want has a fraction, so they may differ by up to one pixel
            // even when the lens is right.
            QVERIFY2(std::abs(got.x() - want.x()) <= 1.01 && std::abs(got.y() - want.y()) <= 1.01,
                     qPrintable(QStringLiteral("%1,%2 shows %3,%4 instead of %5,%6")
                                    .arg(screen.x())
                                    .arg(screen.y())
                                    .arg(got.x())
                                    .arg(got.y())
                                    .arg(want.x())
                                    .arg(want.y())));
            ++checked;
        }
    }
    // Keeps the test from passing on a handful of points, should the lens constants shrink.
    QVERIFY(checked > 500);
    // Two picture pixels apart in the lens are one apart on the desktop: magnified.
    const QPoint a = testPicturePoint(img.pixel(c)), b = testPicturePoint(img.pixel(c + QPoint(40, 0)));
    // Compares a distance, so a shift of the whole picture doesn't matter here. The 20 holds for a
    // scale of 2 and has to follow kLensScale.
    QVERIFY(std::abs((b.x() - a.x()) - 20) <= 1);
    for (const QPoint& p : { QPoint(5, 5), QPoint(1900, 1000), c + QPoint(kLensRadius + 10, 0) })
        QVERIFY2(near(img.pixel(p), veiled(testPictureColor(p.x(), p.y()), kLensAlpha), 2),
                 qPrintable(hex(img.pixel(p))));
}

void TstToolScreenshots::annotationPenAndStroke()
{
    const QImage& img = shot(Pen);
    const QPoint start = onScreen(kCursor);
    const QRgb red = qRgb(255, 0, 0);
    // The stroke is 2 pixels wide around its line.
    for (int x = start.x() + 3; x < start.x() + kStroke.x() - 3; x += 7)
        QVERIFY2(img.pixel(x, start.y() - 1) == red && img.pixel(x, start.y()) == red,
                 qPrintable(QString::number(x)));
    const int downX = start.x() + kStroke.x();
    // Stops 36 pixels short of the end, because the pen picture starts at this column and may
    // cover the stroke there.
    for (int y = start.y() + 3; y < start.y() + kStroke.y() - 36; y += 5)
        QVERIFY2(img.pixel(downX - 1, y) == red && img.pixel(downX, y) == red,
                 qPrintable(QString::number(y)));
    // The orange pen stands above and right of where the stroke ends.
    const QPoint end = start + kStroke;
    int orange = 0;
    for (int y = end.y() - 34; y < end.y() - 2; ++y)
        for (int x = end.x(); x < end.x() + 32; ++x)
            orange += near(img.pixel(x, y), qRgb(0xF4, 0x6D, 0x22), 6);
    // The square searched holds 32 * 32 = 1024 pixels. The pen fills only part of it, so a minimum
    // count is asked for, not an exact shape.
    QVERIFY2(orange > 150, qPrintable(QString::number(orange)));
    // Nothing else on the desktop changes.
    for (const QPoint& p :
         { QPoint(5, 5), QPoint(1900, 1000), start + QPoint(60, 20), start + QPoint(60, -20) })
        QCOMPARE(hex(img.pixel(p)), hex(testPictureColor(p.x(), p.y())));
}

QTEST_MAIN(TstToolScreenshots)
#include "tst_toolscreenshots.moc"
