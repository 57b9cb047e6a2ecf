// CPU cost of one frame of each on-screen tool while it moves, and of the
// tools sitting hidden. Prints "name: value unit" lines.

#include "BenchQuiet.h"
#include "CursorPosition.h"
#include "DesktopGrab.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "ScreenAnnotation.h"
#include "ScreenLayout.h"
#include "ZoomView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {
const int kFrames = 240;
const int kWarmUp = 20;

double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Moves the tool once per frame and measures the CPU time from the move to
// the end of the paint the tool's timer brings; returns the median in ms.
double measure(QWidget* w, const std::function<void(int, int)>& moveBy)
{
    PaintCounter paints(w);
    std::vector<double> frames;
    for (int i = 0; i < kFrames + kWarmUp; ++i) {
        const double a = i * 0.15;
        const int dx = int(std::lround(6 * std::cos(a)));
        const int dy = int(std::lround(6 * std::sin(a))) + (i % 2 ? 1 : -1);
        const int before = paints.count;
        const double t0 = cpuMs();
        moveBy(dx, dy);
        QElapsedTimer guard;
        guard.start();
        // A move that changes nothing on screen brings no paint, and a still
        // tool's timer no longer wakes the loop: this one ends the wait.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(1000);
        while (paints.count == before && guard.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The paint and the flush to the screen finish inside the event that
        // delivered the paint.
        const double t1 = cpuMs();
        if (i >= kWarmUp)
            frames.push_back(t1 - t0);
    }
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    return frames[frames.size() / 2];
}

void useScreen(const QSize& size)
{
    ScreenLayout::setTestLayout({ QRect(QPoint(0, 0), size) });
    CursorPosition::setTestCursor(QPoint(size.width() / 3, size.height() / 3));
}

QPixmap picture(const QRect& area)
{
    QImage img(area.size(), QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, area.width(), area.height());
    g.setColorAt(0, Qt::darkBlue);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(img.rect(), g);
    p.end();
    return QPixmap::fromImage(img);
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    quietBenchLog();
    QApplication app(argc, argv);
    DesktopGrab::setTestSource(picture);

    DigitalLaserView laser;
    EmphasizeView spot;
    ZoomView zoom;
    ScreenAnnotation pen;
    laser.setRadius(12);
    spot.setRadius(90);
    spot.setTransparency(155);
    zoom.setRadius(90);
    zoom.setScale(2.0);
    zoom.setTransparency(100);

    const struct
    {
        const char* suffix;
        QSize size;
    } screens[] = { { "1080p", QSize(1920, 1080) }, { "2160p", QSize(3840, 2160) } };

    for (const auto& s : screens) {
        useScreen(s.size);
        char name[64];

        laser.show();
        settle(200);
        std::snprintf(name, sizeof name, "laser_frame_ms_%s", s.suffix);
        print(name, measure(&laser, [&](int dx, int dy) { laser.moveBy(dx, dy); }), "ms");
        laser.hide();

        spot.show();
        settle(200);
        std::snprintf(name, sizeof name, "spotlight_frame_ms_%s", s.suffix);
        print(name, measure(&spot, [&](int dx, int dy) { spot.moveBy(dx, dy); }), "ms");
        spot.hide();

        zoom.show();
        settle(250);
        std::snprintf(name, sizeof name, "magnifier_frame_ms_%s", s.suffix);
        print(name, measure(&zoom, [&](int dx, int dy) { zoom.moveBy(dx, dy); }), "ms");
        zoom.hide();

        if (s.size.height() == 1080) {
            pen.toShow(true);
            // A thousand segments zigzagging across the screen.
            for (int i = 0; i < 1000; ++i)
                pen.moveBy(i % 2 ? 37 : -31, i % 40 < 20 ? 9 : -9);
            settle(200);
            print("annotation_frame_ms_1080p_1k_segments",
                  measure(&pen, [&](int dx, int dy) { pen.moveBy(dx, dy); }), "ms");
            pen.toHide();
        }
    }

    useScreen(QSize(1920, 1080));
    settle(300);
    QElapsedTimer wall;
    wall.start();
    const double c0 = cpuMs();
    QEventLoop idle;
    QTimer::singleShot(10000, &idle, &QEventLoop::quit);
    idle.exec();
    const double c1 = cpuMs();
    print("idle_cpu_pct", 100.0 * (c1 - c0) / double(wall.elapsed()), "%");
    return 0;
}
