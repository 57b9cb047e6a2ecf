// Shows one on-screen tool over the test picture and holds it there while a
// screenshot is taken: tools_screenshot <laser|spotlight|magnifier|annotation|none> <ready-file>
// SW_SHOT_COMPOSITOR=1 (the default) waits for a compositing manager, 0
// insists that none runs. The ready file is written once the screen shows the
// tool as asked: its window is mapped, has painted the requested state, and
// the screen's pixels are that drawing over the picture (blended by the
// compositing manager, or as they are without one). The helper quits when the
// ready file is removed (or after 30 s). It starts as the program does,
// without GL integration, and fails if the GL libraries got loaded anyway.

#include "GlIntegration.h"
#include "OverlayProbe.h"
#include "OverlayTestKit.h"
#include "ToolScreenshotSetup.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {
const int kDeadlineMs = 30000;

class Picture : public QWidget
{
public:
    Picture()
        : mImage(testPicture(ToolShot::kScreen))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(QRect(QPoint(0, 0), ToolShot::kScreen));
    }
    const QImage& image() const { return mImage; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, mImage);
    }

private:
    QImage mImage;
};

void say(const char* text)
{
    std::fprintf(stderr, "tools_screenshot: %s\n", text);
}

bool exposed(QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// What the screen must show: the tool's own drawing over the picture. A compositing manager
// blends the premultiplied pixels; without one the X server shows them as
// they are, except where a window mask cuts the window away.
QImage expectedScreen(const QImage& picture, QWidget* tool, bool compositor)
{
    QImage screen = picture.convertToFormat(QImage::Format_RGB32);
    if (!tool)
        return screen;
    // The mask is applied below; rendering within it would also move the
    // drawing to the mask's corner.
    QImage drawn(tool->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    tool->render(&drawn, QPoint(), QRegion(), QWidget::IgnoreMask);
    QImage cut(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::white);
    // The shape as the X server has it, in native pixels: the pictures are
    // taken at a scale factor of 1.
    QRegion shape;
    if (OverlayProbe::windowShape(tool->winId(), &shape)) {
        cut.fill(Qt::transparent);
        QPainter p(&cut);
        p.setClipRegion(shape);
        p.fillRect(cut.rect(), Qt::white);
    }
    const QPoint offset = tool->geometry().topLeft();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QPoint s(x + offset.x(), y + offset.y());
            if (!screen.rect().contains(s) || qAlpha(cut.pixel(x, y)) == 0)
                continue;
            const QRgb t = drawn.pixel(x, y);
            const QRgb p = screen.pixel(s);
            const int keep = compositor ? 255 - qAlpha(t) : 0;
            const auto mix = [keep](int top, int below) {
                return qMin(255, top + (below * keep + 127) / 255);
            };
            screen.setPixel(s,
                            qRgb(mix(qRed(t), qRed(p)), mix(qGreen(t), qGreen(p)), mix(qBlue(t), qBlue(p))));
        }
    }
    return screen;
}

// Compares the screen with what it should show, on a sparse grid and on
// every third pixel that the tool changes; tells the first difference.
bool screenShows(const QImage& want, const QImage& changed, QPoint* differs, QRgb* got)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shown = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    *differs = QPoint(-1, -1);
    if (shown.size() != want.size())
        return false;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const bool onGrid = x % 7 == 0 && y % 5 == 0;
            const bool onTool = x % 3 == 0 && y % 3 == 0 && changed.pixelIndex(x, y) != 0;
            if (!onGrid && !onTool)
                continue;
            const QRgb a = shown.pixel(x, y), b = want.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3
                || std::abs(qBlue(a) - qBlue(b)) > 3) {
                *differs = QPoint(x, y);
                *got = a;
                return false;
            }
        }
    }
    return true;
}

// Screen pixels that the tool changes from the picture.
QImage changedPixels(const QImage& want, const QImage& picture)
{
    QImage changed(want.size(), QImage::Format_Indexed8);
    changed.setColorCount(2);
    changed.fill(0);
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (want.pixel(x, y) != picture.pixel(x, y))
                changed.setPixel(x, y, 1);
    return changed;
}

// Waits until the screen shows the tool's drawing (or the bare picture).
bool waitForScreen(const QImage& picture, QWidget* tool, bool compositor)
{
    const QImage want = expectedScreen(picture, tool, compositor);
    const QImage changed = changedPixels(want, picture.convertToFormat(QImage::Format_RGB32));
    QPoint differs;
    QRgb got = 0;
    if (QTest::qWaitFor([&] { return screenShows(want, changed, &differs, &got); }, kDeadlineMs))
        return true;
    std::fprintf(stderr, "tools_screenshot: the screen still shows #%06x at %d,%d instead of #%06x\n",
                 got & 0xffffff, differs.x(), differs.y(),
                 want.rect().contains(differs) ? want.pixel(differs) & 0xffffff : 0);
    return false;
}

// Tells whether a paint covered all of the window that is shown: the whole
// window, or what its mask leaves of it.
class FullPaint : public QObject
{
public:
    explicit FullPaint(QWidget* w)
        : mWidget(w)
    {
        w->installEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == mWidget && e->type() == QEvent::Paint) {
            QRegion shown;
            if (!OverlayProbe::windowShape(mWidget->winId(), &shown))
                shown = mWidget->rect();
            seen = seen || (shown - static_cast<QPaintEvent*>(e)->region()).isEmpty();
        }
        return false;
    }

private:
    QWidget* mWidget;
};

// A paint of the whole window after the last change of state.
bool waitForFreshPaint(QWidget* tool)
{
    if (!QTest::qWaitFor([tool] { return exposed(tool); }, kDeadlineMs))
        return false;
    FullPaint paint(tool);
    tool->update();
    return QTest::qWaitFor([&] { return paint.seen; }, kDeadlineMs);
}

// Qt links the GL dispatch stubs in any case; the integration plugin and
// the GL driver behind it are what the setting keeps out.
bool glLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = maps.readAll();
    for (const char* name : { "gl-integration", "libGLX_", "libEGL_", "_dri.so", "libLLVM" }) {
        if (all.contains(name)) {
            std::fprintf(stderr, "tools_screenshot: %s is mapped\n", name);
            return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    GlIntegration::skipUnlessChosen();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tools_screenshot <tool> <ready-file>\n");
        return 2;
    }
    const QString tool = QString::fromLocal8Bit(argv[1]);
    const QString ready = QString::fromLocal8Bit(argv[2]);
    const bool compositor = qgetenv("SW_SHOT_COMPOSITOR") != "0";

    // The compositing manager may still be starting.
    if (!QTest::qWaitFor([compositor] { return OverlayWindow::hasCompositor() == compositor; },
                         kDeadlineMs)) {
        say(compositor ? "no compositing manager came up" : "a compositing manager runs");
        return 1;
    }

    Picture picture;
    picture.show();
    if (!QTest::qWaitFor([&] { return exposed(&picture); }, kDeadlineMs)
        || !waitForScreen(picture.image(), nullptr, compositor)) {
        say("the test picture did not show");
        return 1;
    }
    CursorPosition::set(ToolShot::kCursor);
    QPoint cursor;
    if (!QTest::qWaitFor([&] { return CursorPosition::get(&cursor) && cursor == ToolShot::kCursor; },
                         kDeadlineMs)) {
        say("the cursor did not move");
        return 1;
    }

    DigitalLaserView laser;
    EmphasizeView spot;
    ZoomView zoom;
    ScreenAnnotation pen;
    QWidget* shown = nullptr;
    if (tool == QLatin1String("laser")) {
        laser.setColor(ToolShot::kLaserColor);
        laser.setRadius(ToolShot::kLaserRadius);
        laser.show();
        shown = &laser;
    } else if (tool == QLatin1String("spotlight")) {
        spot.setRadius(ToolShot::kSpotRadius);
        spot.setTransparency(ToolShot::kSpotAlpha);
        spot.show();
        shown = &spot;
    } else if (tool == QLatin1String("magnifier")) {
        zoom.setRadius(ToolShot::kLensRadius);
        zoom.setScale(ToolShot::kLensScale);
        zoom.setTransparency(ToolShot::kLensAlpha);
        zoom.show();
        if (!QTest::qWaitFor([&] { return !zoom.isShowPending() && zoom.isVisible(); }, kDeadlineMs)) {
            say("the magnifier did not show");
            return 1;
        }
        shown = &zoom;
    } else if (tool == QLatin1String("annotation")) {
        pen.toShow(true);
        pen.moveBy(0, 0);
        pen.moveBy(ToolShot::kStroke.x(), 0);
        pen.moveBy(0, ToolShot::kStroke.y());
        shown = &pen;
    } else if (tool != QLatin1String("none")) {
        std::fprintf(stderr, "tools_screenshot: unknown tool %s\n", argv[1]);
        return 2;
    }
    if (shown && !waitForFreshPaint(shown)) {
        say("the tool did not paint");
        return 1;
    }
    // A mismatch is left for the screenshot's own checks to describe.
    waitForScreen(picture.image(), shown, compositor);
    if (glLoaded()) {
        say("the GL libraries are loaded");
        return 3;
    }

    QFile file(ready);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "tools_screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    file.close();
    (void)QTest::qWaitFor([&] { return !QFile::exists(ready); }, kDeadlineMs);
    return 0;
}
