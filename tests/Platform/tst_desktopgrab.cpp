// The desktop picture under a real X server: streamed into large pages where
// the kernel has them, through shared memory, or through the plain request
// when told so or when the area leaves the screen; the same pixels every way,
// opaque, and the memory given back with the picture.
#include "DesktopGrab.h"

#include <QFile>
#include <QPainter>
#include <QScreen>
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

// The process's mapped size in KiB, from /proc/self/status.
qint64 mappedKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Methods as the rows name them, with the SLIDEWAND_GRAB value that picks each.
void addMethodColumns()
{
    QTest::addColumn<QByteArray>("choice");
    QTest::addColumn<int>("method");
}

void chooseMethod(const QByteArray& choice, int method)
{
    if (method == int(DesktopGrab::Method::Streamed) && !DesktopGrab::largePagesOnRequest())
        QSKIP("this kernel gives no large pages on request");
    if (choice.isEmpty())
        qunsetenv("SLIDEWAND_GRAB");
    else
        qputenv("SLIDEWAND_GRAB", choice);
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
        QVERIFY(QTest::qWaitForWindowExposed(&mWindow, 20000));
        QTRY_VERIFY_WITH_TIMEOUT(mWindow.painted, 20000);
        // On screen once the server shows the quarters to a plain grab.
        QTRY_VERIFY(QGuiApplication::primaryScreen()
                        ->grabWindow(0, kPainted.x(), kPainted.y(), 4, 4)
                        .toImage()
                        .pixel(1, 1)
                    == qRgb(200, 30, 40));
    }

    void cleanup() { qunsetenv("SLIDEWAND_GRAB"); }

    void sameOpaquePixelsEveryWay_data()
    {
        addMethodColumns();
        QTest::addColumn<QRect>("area");
        const int streamed = int(DesktopGrab::Method::Streamed);
        const int shared = int(DesktopGrab::Method::SharedMemory);
        // The part is odd in width and its lines fall in other strips.
        // Both reach past the window onto the bare root.
        const QRect whole = kPainted.adjusted(-20, -16, 20, 16);
        const QRect part = kPainted.adjusted(-41, -30, -30, -40);
        QTest::newRow("streamed") << QByteArray() << streamed << whole;
        QTest::newRow("streamed, part") << QByteArray() << streamed << part;
        QTest::newRow("streamed, whole screen")
            << QByteArray() << streamed << QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("shared memory") << QByteArray("shm") << shared << whole;
        QTest::newRow("shared memory, part") << QByteArray("shm") << shared << part;
        QTest::newRow("plain") << QByteArray("plain") << int(DesktopGrab::Method::Plain) << whole;
    }
    void sameOpaquePixelsEveryWay()
    {
        QFETCH(QByteArray, choice);
        QFETCH(int, method);
        QFETCH(QRect, area);
        chooseMethod(choice, method);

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

        // Each quarter where it is on the screen.
        const auto at = [&](int x, int y) {
            return pixelAt(image, kPainted.topLeft() + QPoint(x, y) - area.topLeft());
        };
        QCOMPARE(at(45, 45), qRgb(200, 30, 40));
        QCOMPARE(at(kPainted.width() - 45, 45), qRgb(20, 180, 60));
        QCOMPARE(at(45, kPainted.height() - 45), qRgb(30, 50, 210));
        QCOMPARE(at(kPainted.width() - 45, kPainted.height() - 45), qRgb(250, 240, 10));
        // The format's top byte is opaque in memory too, not only when read:
        // the server keeps it as it was drawn, and the bare root has it clear.
        int clearTopBytes = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                clearTopBytes += qAlpha(line[x]) != 255;
        }
        QCOMPARE(clearTopBytes, 0);
        const QPoint mid = kPainted.center() - area.topLeft();
        const QPoint inset(5, 5); // on the bare root
        // Drawn as the tools draw it, onto a translucent window's buffer.
        QImage canvas(area.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter(&canvas).drawPixmap(0, 0, picture);
        QCOMPARE(qAlpha(canvas.pixel(mid)), 255);
        QCOMPARE(qAlpha(canvas.pixel(inset)), 255);
    }

    // A picture as large as the screen is mapped while it lives and gone
    // with its last copy: a lost one would cost that much at every show.
    void memoryGoesWithThePicture_data()
    {
        addMethodColumns();
        QTest::newRow("streamed") << QByteArray() << int(DesktopGrab::Method::Streamed);
        QTest::newRow("shared memory") << QByteArray("shm") << int(DesktopGrab::Method::SharedMemory);
    }
    void memoryGoesWithThePicture()
    {
        QFETCH(QByteArray, choice);
        QFETCH(int, method);
        chooseMethod(choice, method);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const qint64 pictureKib = qint64(screen.width()) * screen.height() * 4 / 1024;
        const qint64 before = mappedKib();
        QVERIFY(before > 0);
        {
            QPixmap picture = DesktopGrab::grab(screen);
            QCOMPARE(int(DesktopGrab::lastMethod()), method);
            QCOMPARE(picture.size(), screen.size());
            QBrush brush(picture); // as the tools hold it
            picture = QPixmap();
            QVERIFY(mappedKib() >= before + pictureKib);
        }
        QVERIFY2(mappedKib() < before + pictureKib / 2,
                 qPrintable(QStringLiteral("%1 KiB mapped before, %2 after").arg(before).arg(mappedKib())));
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
