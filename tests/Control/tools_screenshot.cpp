// Shows one on-screen tool over the test picture and holds it there while a
// screenshot is taken: tools_screenshot <laser|spotlight|magnifier|annotation|none> <ready-file>
// The ready file is written once the tool is on screen; the helper quits when
// it is removed (or after 30 s).

#include "OverlayTestKit.h"
#include "ToolScreenshotSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace {
class Picture : public QWidget
{
public:
    Picture()
        : mImage(testPicture(ToolShot::kScreen))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(QRect(QPoint(0, 0), ToolShot::kScreen));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, mImage);
    }

private:
    QImage mImage;
};

void waitFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tools_screenshot <tool> <ready-file>\n");
        return 2;
    }
    const QString tool = QString::fromLocal8Bit(argv[1]);
    const QString ready = QString::fromLocal8Bit(argv[2]);

    // The compositing manager may still be starting.
    QElapsedTimer clock;
    clock.start();
    while (!OverlayWindow::hasCompositor() && clock.elapsed() < 5000)
        waitFor(100);

    Picture picture;
    picture.show();
    waitFor(300);
    CursorPosition::set(ToolShot::kCursor);
    waitFor(100);

    DigitalLaserView laser;
    EmphasizeView spot;
    ZoomView zoom;
    ScreenAnnotation pen;
    if (tool == QLatin1String("laser")) {
        laser.setColor(ToolShot::kLaserColor);
        laser.setRadius(ToolShot::kLaserRadius);
        laser.show();
    } else if (tool == QLatin1String("spotlight")) {
        spot.setRadius(ToolShot::kSpotRadius);
        spot.setTransparency(ToolShot::kSpotAlpha);
        spot.show();
    } else if (tool == QLatin1String("magnifier")) {
        zoom.setRadius(ToolShot::kLensRadius);
        zoom.setScale(ToolShot::kLensScale);
        zoom.setTransparency(ToolShot::kLensAlpha);
        zoom.show();
    } else if (tool == QLatin1String("annotation")) {
        pen.toShow(true);
        pen.moveBy(0, 0);
        pen.moveBy(ToolShot::kStroke.x(), 0);
        pen.moveBy(0, ToolShot::kStroke.y());
    } else if (tool != QLatin1String("none")) {
        std::fprintf(stderr, "tools_screenshot: unknown tool %s\n", argv[1]);
        return 2;
    }
    // Let the tool paint and the compositing manager redraw.
    waitFor(600);

    QFile file(ready);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "tools_screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    file.close();
    clock.restart();
    while (QFile::exists(ready) && clock.elapsed() < 30000)
        waitFor(50);
    return 0;
}
