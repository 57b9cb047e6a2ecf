#include "OverlayWindow.h"

#include <QBitmap>
#include <QByteArray>
#include <QColor>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <QX11Info>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

#include <vector>

namespace {
int sTestState = -1;
int sLoggedState = -1;

Display* display()
{
    static Display* dpy = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (qEnvironmentVariableIsSet("DISPLAY"))
            dpy = XOpenDisplay(nullptr);
    }
    return dpy;
}

bool detect()
{
    // Other platforms (offscreen, Wayland) blend translucent windows themselves.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    Display* dpy = display();
    if (!dpy)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
    const Atom selection = XInternAtom(dpy, name.constData(), False);
    return XGetSelectionOwner(dpy, selection) != None;
}

// The toolkit's own display, so that shape requests keep their place among
// the toolkit's drawing requests.
Display* toolkitDisplay(QWidget* window, const char* what)
{
    static bool logged = false;
    Display* dpy = QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
    int event = 0, error = 0;
    if (!dpy || !XShapeQueryExtension(dpy, &event, &error)) {
        if (!logged) {
            logged = true;
            qDebug() << "OverlayWindow:" << what << "needs the X SHAPE extension, which this session lacks";
        }
        return nullptr;
    }
    // Creates the native window if there is none yet.
    return window->winId() ? dpy : nullptr;
}

void combine(Display* dpy, QWidget* window, int op, const QRegion& region)
{
    std::vector<XRectangle> rects;
    rects.reserve(size_t(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back(XRectangle { short(r.x()), short(r.y()), ushort(r.width()), ushort(r.height()) });
    XShapeCombineRectangles(dpy, Window(window->winId()), ShapeBounding, 0, 0, rects.data(),
                            int(rects.size()), op, Unsorted);
}

// Cuts its window again whenever the window shows or changes size.
class ShapeFollower : public QObject
{
public:
    static constexpr const char* Name = "OverlayWindow::ShapeFollower";

    explicit ShapeFollower(QWidget* window)
        : QObject(window)
        , mWindow(window)
    {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != mWindow)
            return false;
        if (event->type() == QEvent::Show) {
            // Sent before the window is mapped: the cut is in place when it appears.
            recut();
        } else if (event->type() == QEvent::Resize && mWindow->isVisible() && !mPending) {
            // Once the children have taken their new places too.
            mPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    mPending = false;
                    if (mWindow->isVisible())
                        recut();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    // As cutUnlessComposited(), without painting the window for nothing.
    void recut()
    {
        if (OverlayWindow::hasCompositor())
            mWindow->clearMask();
        else
            OverlayWindow::cutTo(mWindow, OverlayWindow::drawnRegion(mWindow));
    }

    QWidget* const mWindow;
    bool mPending = false;
};
} // namespace

namespace OverlayWindow {

void setUp(QWidget* window, Input input, Qt::WindowFlags extraFlags)
{
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus | extraFlags;
    if (!(flags & Qt::WindowType_Mask))
        flags |= Qt::Window;
    if (input == Input::PassThrough)
        flags |= Qt::WindowTransparentForInput;
    window->setWindowFlags(flags);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_MouseTracking);
    window->setAttribute(Qt::WA_TransparentForMouseEvents, input == Input::PassThrough);
}

bool hasCompositor()
{
    const bool running = sTestState >= 0 ? sTestState == 1 : detect();
    if (sLoggedState != int(running)) {
        sLoggedState = int(running);
        if (running)
            qDebug() << "OverlayWindow: compositing manager running, tools are translucent";
        else
            qDebug()
                << "OverlayWindow: no compositing manager, translucent parts of the tools are drawn opaque";
    }
    return running;
}

bool cutUnlessComposited(QWidget* window, const QRegion& shown)
{
    if (hasCompositor()) {
        window->clearMask();
        return false;
    }
    cutTo(window, shown);
    return true;
}

bool matchCompositor(QWidget* window, bool composited)
{
    if (isTranslucent(window) == composited)
        return false;
    // Qt reads the attribute only when it creates the native window.
    window->setAttribute(Qt::WA_TranslucentBackground, composited);
    // Kept either way: an opaque tool paints every pixel, so the toolkit's
    // own background fill would be a second full-window pass.
    window->setAttribute(Qt::WA_NoSystemBackground);
    return window->testAttribute(Qt::WA_WState_Created);
}

bool isTranslucent(const QWidget* window)
{
    return window->testAttribute(Qt::WA_TranslucentBackground);
}

void cutTo(QWidget* window, const QRegion& shown)
{
    // An empty mask would mean "no mask" and show the whole window.
    window->setMask(shown.isEmpty() ? QRegion(-2, -2, 1, 1) : shown);
}

void followDrawnShape(QWidget* window)
{
    if (!window->findChild<QObject*>(QLatin1String(ShapeFollower::Name), Qt::FindDirectChildrenOnly))
        new ShapeFollower(window);
}

QRegion drawnRegion(QWidget* window)
{
    QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return QRegion();
    picture.fill(Qt::transparent);
    // The mask in force must not narrow what is painted now.
    window->render(&picture, QPoint(), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);

    QImage bits(picture.size(), QImage::Format_MonoLSB);
    bits.setColorCount(2);
    bits.setColor(0, QColor(Qt::white).rgba()); // Qt::color0, outside
    bits.setColor(1, QColor(Qt::black).rgba()); // Qt::color1, inside
    bits.fill(0);
    const int minAlpha = 32;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* to = bits.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(from[x]) >= minAlpha)
                to[x >> 3] |= uchar(1u << (x & 7));
        }
    }
    return QRegion(QBitmap::fromImage(bits));
}

bool setNativeShape(QWidget* window, const QRegion& shown)
{
    Display* dpy = toolkitDisplay(window, "a window shape");
    if (!dpy)
        return false;
    combine(dpy, window, ShapeSet, shown);
    // Hands the request to the connection before the toolkit's next ones.
    XFlush(dpy);
    return true;
}

bool reshapeNative(QWidget* window, const QRegion& area, const QRegion& shown)
{
    Display* dpy = toolkitDisplay(window, "a window shape");
    if (!dpy)
        return false;
    // Adding first: a pixel cut away and shown again would let the windows
    // below repaint there, then show the window's background until its
    // drawing arrives.
    if (!shown.isEmpty())
        combine(dpy, window, ShapeUnion, shown);
    const QRegion hidden = area - shown;
    if (!hidden.isEmpty())
        combine(dpy, window, ShapeSubtract, hidden);
    XFlush(dpy);
    return true;
}

bool clearNativeShape(QWidget* window)
{
    Display* dpy = toolkitDisplay(window, "a window shape");
    if (!dpy)
        return false;
    XShapeCombineMask(dpy, Window(window->winId()), ShapeBounding, 0, 0, None, ShapeSet);
    XFlush(dpy);
    return true;
}

bool clearsItself(QWidget* window)
{
    // Other platforms have no window background of this kind.
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t* connection = QX11Info::connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (!connection || !id)
        return false;
    // A background pixel instead of none; 0 is transparent in the 32-bit
    // visual. Sent on the toolkit's own connection, so that the server has it
    // before the toolkit's map of the window.
    const uint32_t pixel = 0;
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &pixel);
    return true;
}

void setTestCompositor(int state)
{
    sTestState = state;
}

} // namespace OverlayWindow
