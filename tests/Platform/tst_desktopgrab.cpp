// The desktop picture under a real X server: through shared memory where the
// server has it, through the plain request when told not to use it or when
// the area leaves the screen; the same pixels either way, opaque.
#include "DesktopGrab.h"

#include <QPainter>
#include <QScreen>
#include <QScopeGuard>
#include <QWidget>
#include <QtTest>

namespace {

const QRect kPainted(100, 80, 400, 300);

// Four coloured quarters, so that a picture shifted or mirrored shows.
class Quarters : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int w = width() / 2, h = height() / 2;
        p.fillRect(0, 0, w, h, QColor(200, 30, 40));
        p.fillRect(w, 0, width() - w, h, QColor(20, 180, 60));
        p.fillRect(0, h, w, height() - h, QColor(30, 50, 210));
        p.fillRect(w, h, width() - w, height() - h, QColor(250, 240, 10));
        painted = true;
    }

public:
    bool painted = false;
};

QRgb pixelAt(const QImage& image, const QPoint& point)
{
    return image.pixel(point);
}

} // namespace

class TstDesktopGrab : public QObject
{
    Q_OBJECT

    Quarters mWindow;

private slots:
    void initTestCase()
    {
        mWindow.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        mWindow.setGeometry(kPainted);
        mWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mWindow));
        QTRY_VERIFY(mWindow.painted);
        // On screen once the server shows the quarters to a plain grab.
        QTRY_VERIFY(QGuiApplication::primaryScreen()->grabWindow(0, kPainted.x(), kPainted.y(), 4, 4).toImage().pixel(1, 1)
                    == qRgb(200, 30, 40));
    }

    void sameOpaquePixelsEitherWay_data()
    {
        QTest::addColumn<bool>("noShm");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("method");
        QTest::newRow("shared memory") << false << kPainted << int(DesktopGrab::Method::SharedMemory);
        QTest::newRow("shared memory, part") << false << kPainted.adjusted(10, 20, -30, -40)
                                            << int(DesktopGrab::Method::SharedMemory);
        QTest::newRow("shared memory refused") << true << kPainted << int(DesktopGrab::Method::Plain);
    }
    void sameOpaquePixelsEitherWay()
    {
        QFETCH(bool, noShm);
        QFETCH(QRect, area);
        QFETCH(int, method);
        if (noShm)
            qputenv("SLIDEWAND_NO_SHM", "1");
        const auto restore = qScopeGuard([] { qunsetenv("SLIDEWAND_NO_SHM"); });

        const QPixmap picture = DesktopGrab::grab(area);
        QCOMPARE(int(DesktopGrab::lastMethod()), method);
        QCOMPARE(picture.size(), area.size());
        QVERIFY(!picture.hasAlphaChannel());
        const QImage image = picture.toImage();
        const QImage reference = QGuiApplication::primaryScreen()
                                     ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                     .toImage()
                                     .convertToFormat(image.format());
        QCOMPARE(image, reference);

        // Each quarter where it is on the screen, fully opaque.
        const QPoint mid = kPainted.center() - area.topLeft();
        const QPoint inset(15, 15);
        QCOMPARE(pixelAt(image, inset), qRgb(200, 30, 40));
        QCOMPARE(pixelAt(image, QPoint(image.width() - inset.x(), inset.y())), qRgb(20, 180, 60));
        QCOMPARE(pixelAt(image, QPoint(inset.x(), image.height() - inset.y())), qRgb(30, 50, 210));
        QCOMPARE(pixelAt(image, mid + inset), qRgb(250, 240, 10));
        // The format's top byte is opaque in memory too, not only when read.
        QCOMPARE(qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(mid.y()))[mid.x()]), 255);
        // Drawn as the tools draw it, onto a translucent window's buffer.
        QImage canvas(area.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter(&canvas).drawPixmap(0, 0, picture);
        QCOMPARE(qAlpha(canvas.pixel(mid)), 255);
        QCOMPARE(qAlpha(canvas.pixel(inset)), 255);
    }

    // Beyond the screen's edge the shared segment cannot be filled; the
    // plain request still answers.
    void areaPastTheScreenEdgeTakesThePlainWay()
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QRect area(screen.width() - 50, 0, 100, 40);
        const QPixmap picture = DesktopGrab::grab(area);
        QCOMPARE(DesktopGrab::lastMethod(), DesktopGrab::Method::Plain);
        QVERIFY(!picture.isNull());
    }
};

QTEST_MAIN(TstDesktopGrab)
#include "tst_desktopgrab.moc"
