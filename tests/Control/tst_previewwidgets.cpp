/*
 * Paints or clicks three small widgets and compares the outcome with fixed values. A test function
 * ending in _data fills a table, and the function of the same name runs once per row with widgets
 * of its own, so rows share no state. Clicks go in as hand-built mouse events and come out as
 * slider value, signal and notice to the parent. Drawing is judged from a grabbed image:
 * coordinatePicture() writes a pixel's position into its colour, and sourceOf() reads it back to
 * tell which part of the picture was drawn there.
 */
#include "ArrowWidget.h"
#include "ColorSlider.h"
#include "ModeRegionWidget.h"

#include <QtTest>

namespace {

// Counts the events of one type that reach a widget.
class EventCounter : public QObject
{
public:
    EventCounter(QObject* target, QEvent::Type type)
        : mType(type)
    {
        target->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == mType)
            ++count;
        // False passes the event on, so counting does not change how the target behaves.
        return false;
    }

private:
    QEvent::Type mType;
};

// Every pixel tells where it came from: red and blue the column, green the row.
QPixmap coordinatePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // A column can pass 255, so it takes two bytes: x = 300 gives red 44 and blue 1. The row
        // has only green, which keeps it exact for heights up to 256; the tests use 246.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, x >> 8));
    }
    return QPixmap::fromImage(image);
}

// Undoes coordinatePicture(): red 44 and blue 1 give 44 + 256 = 300. This holds only for pixels
// drawn opaque and unblended, so the callers check alpha too.
QPoint sourceOf(QRgb pixel)
{
    return QPoint(qRed(pixel) | (qBlue(pixel) << 8), qGreen(pixel));
}

} // namespace

class TestPreviewWidgets : public QObject
{
    Q_OBJECT
private slots:
    void colorSliderPress_data();
    void colorSliderPress();
    void lensArea_data();
    void lensArea();
    void veilCoversOutsideTheLens();
    void arrowShape_data();
    void arrowShape();
};

void TestPreviewWidgets::colorSliderPress_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<int>("value");

    // The 1920 form: 313 px wide, 0..284.
    QTest::newRow("1920 left end") << 313 << 284 << 0.0 << int(Qt::LeftButton) << 0;
    // Expected values are x, rounded to a pixel, times maximum over width, with the fraction cut:
    // 156 * 284 / 313 = 141.5 gives 141.
    QTest::newRow("1920 middle") << 313 << 284 << 156.0 << int(Qt::LeftButton) << 141;
    QTest::newRow("1920 right end") << 313 << 284 << 312.0 << int(Qt::LeftButton) << 283;
    // The 2k form: 480 px wide, 0..455.
    QTest::newRow("2k middle") << 480 << 455 << 240.0 << int(Qt::LeftButton) << 227;
    QTest::newRow("2k left end") << 480 << 455 << 0.0 << int(Qt::LeftButton) << 0;
    QTest::newRow("2k right end") << 480 << 455 << 479.0 << int(Qt::LeftButton) << 454;
    // 239.5 becomes pixel 240, and 240 * 455 / 480 = 227.5 is cut to 227; 239.4 becomes 239 and
    // ends at 226.
    QTest::newRow("2k half pixel rounds up") << 480 << 455 << 239.5 << int(Qt::LeftButton) << 227;
    QTest::newRow("2k below half rounds down") << 480 << 455 << 239.4 << int(Qt::LeftButton) << 226;
    QTest::newRow("2k right button") << 480 << 455 << 120.0 << int(Qt::RightButton) << 113;
    QTest::newRow("2k middle button") << 480 << 455 << 360.0 << int(Qt::MiddleButton) << 341;
}

void TestPreviewWidgets::colorSliderPress()
{
    QFETCH(int, width);
    QFETCH(int, maximum);
    QFETCH(qreal, x);
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(int, value);

    QWidget page;
    page.resize(600, 100);
    // Declared after its parent, so it is destroyed first; the other way round the page would
    // delete an object on the stack.
    ColorSlider slider(&page);
    slider.setOrientation(Qt::Horizontal);
    slider.setMaximum(maximum);
    slider.setPageStep(1);
    slider.setGeometry(0, 0, width, 30);
    page.show();
    // The notice is looked for on the parent page, not on the slider. 1001 lies in Qt's range for
    // user events.
    EventCounter pressedNotices(&page, QEvent::Type(1001));
    QSignalSpy changes(&slider, &QSlider::valueChanged);

    const QPointF pos(x, 15);
    // Built by hand because QTest::mouseClick() takes whole pixels and would lose the .5 and .4 of
    // the rounding rows.
    QMouseEvent pressEvent(QEvent::MouseButtonPress, pos, slider.mapToGlobal(pos.toPoint()), button, button,
                           Qt::NoModifier);
    QApplication::sendEvent(&slider, &pressEvent);
    QMouseEvent releaseEvent(QEvent::MouseButtonRelease, pos, slider.mapToGlobal(pos.toPoint()), button,
                             Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &releaseEvent);

    QCOMPARE(slider.value(), value);
    // A fresh slider stands at 0, so a row that ends at 0 changes nothing and last() would meet an
    // empty list.
    if (value != 0) {
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.last().at(0).toInt(), value);
    }
    QCOMPARE(pressedNotices.count, 1);
}

void TestPreviewWidgets::lensArea_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QPoint>("source");

    // Radius 70 around (180, 100), magnified twice: the source square
    // (145, 65) 70 x 70 is drawn from (110, 30) at 140 x 140.
    QTest::newRow("x2 centre") << 2.0 << QPoint(180, 100) << QPoint(180, 100);
    // A probe maps to centre + (probe - centre) / scale: 180 - 40 / 2 = 160 and 100 - 40 / 2 = 80.
    QTest::newRow("x2 upper left part") << 2.0 << QPoint(140, 60) << QPoint(160, 80);
    QTest::newRow("x2 right of centre") << 2.0 << QPoint(240, 100) << QPoint(210, 100);
    QTest::newRow("x2 below centre") << 2.0 << QPoint(180, 161) << QPoint(180, 130);
    // Scale 1 shows the picture unchanged at its own place.
    QTest::newRow("x1 centre") << 1.0 << QPoint(180, 100) << QPoint(180, 100);
    QTest::newRow("x1 left part") << 1.0 << QPoint(120, 100) << QPoint(120, 100);
    QTest::newRow("x1 lower part") << 1.0 << QPoint(200, 160) << QPoint(200, 160);
}

void TestPreviewWidgets::lensArea()
{
    QFETCH(qreal, scale);
    QFETCH(QPoint, probe);
    QFETCH(QPoint, source);

    ModeRegionWidget preview;
    preview.resize(400, 246);
    preview.setPixmap(coordinatePicture(400, 246));
    preview.setScale(scale);
    preview.setRingColor(QColor(1, 214, 192));
    preview.setCenter(180, 100);
    const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    const QRgb pixel = shot.pixel(probe);
    QCOMPARE(qAlpha(pixel), 255);
    QCOMPARE(sourceOf(pixel), source);
    // Outside the circle nothing of the picture shows.
    QCOMPARE(qAlpha(shot.pixel(20, 20)), 0);
    QCOMPARE(qAlpha(shot.pixel(180, 200)), 0);
}

void TestPreviewWidgets::veilCoversOutsideTheLens()
{
    ModeRegionWidget preview;
    preview.resize(400, 246);
    preview.setPixmap(coordinatePicture(400, 246));
    preview.setTransparency(128);
    preview.setCenter(180, 100);
    const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    const QRgb outside = shot.pixel(20, 20);
    QCOMPARE(qAlpha(outside), 128);
    QCOMPARE(qRed(outside), 0);
    QCOMPARE(qGreen(outside), 0);
    QCOMPARE(qAlpha(shot.pixel(180, 100)), 255);
    // No scale is set here, which does not matter: the centre maps to itself at any scale.
    QCOMPARE(sourceOf(shot.pixel(180, 100)), QPoint(180, 100));
}

void TestPreviewWidgets::arrowShape_data()
{
    QTest::addColumn<int>("arrowX");
    QTest::addColumn<int>("arrowWidth");
    QTest::addColumn<int>("arrowHeight");

    QTest::newRow("defaults") << 40 << 10 << 5;
    QTest::newRow("2k language menu") << 64 << 16 << 8;
}

void TestPreviewWidgets::arrowShape()
{
    QFETCH(int, arrowX);
    QFETCH(int, arrowWidth);
    QFETCH(int, arrowHeight);

    QWidget host;
    host.resize(200, 200);
    ArrowWidget bubble(&host);
    QCOMPARE(bubble.size(), QSize(92, 82));
    // The defaults row calls no setter, so it tests what the constructor sets.
    if (arrowX != 40) {
        bubble.setArrowPosition(arrowX);
        bubble.setArrowSize(arrowWidth, arrowHeight);
    }
    bubble.setGraphicsEffect(nullptr); // look at the bubble itself, not its shadow
    const QImage shot = bubble.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb fill = qRgb(24, 37, 51);

    // 40 + 10 / 2 = 45 for the defaults, 64 + 16 / 2 = 72 for the 2k row.
    const int apexX = arrowX + arrowWidth / 2;
    // Just under the apex and just above the base: inside the arrow.
    QCOMPARE(shot.pixel(apexX, 3) | 0xff000000, fill);
    QCOMPARE(qAlpha(shot.pixel(apexX, arrowHeight)), 255);
    // Beside the arrow, above the body: empty.
    QCOMPARE(qAlpha(shot.pixel(arrowX - 10, arrowHeight - 1)), 0);
    QCOMPARE(qAlpha(shot.pixel(arrowX + arrowWidth + 10, arrowHeight - 1)), 0);
    // The body starts below the arrow.
    QCOMPARE(shot.pixel(20, arrowHeight + 5), fill);
    QCOMPARE(shot.pixel(46, 60), fill);
}

// Makes the QApplication that pixmaps and widgets need.
QTEST_MAIN(TestPreviewWidgets)
#include "tst_previewwidgets.moc"
