/*
 * Acts as a second X client within the calling process: each function opens its own display
 * through Connection, asks or does one thing, and reports a plain value, with false or 0 when the
 * display cannot be opened. Functions that take a window id install countError first, so a stale
 * id raises sProbeErrors instead of ending the process. That counter and Xlib's error handler are
 * process-wide, so these functions must not run on several threads at once.
 */
#include "OverlayProbe.h"

#include <QDebug>
#include <QRect>
#include <QRegion>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <sys/socket.h>

namespace {
class Connection
{
public:
    Connection()
        : mDpy(XOpenDisplay(nullptr))
    {
        if (!mDpy)
            qDebug() << "OverlayProbe: cannot open the X display";
    }
    ~Connection()
    {
        if (mDpy)
            XCloseDisplay(mDpy);
    }
    // A copy would close the same display a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return mDpy; }

private:
    Display* mDpy;
};
int sProbeErrors = 0;
int countError(Display*, XErrorEvent*)
{
    ++sProbeErrors;
    return 0;
}
} // namespace

namespace OverlayProbe {

bool click(const QPoint& nativePos)
{
    Connection c;
    Display* dpy = c.get();
    if (!dpy)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        qDebug() << "OverlayProbe: no XTEST extension";
        return false;
    }
    // Screen -1 means the screen the pointer is on. The motion goes first so that the press lands
    // at the new place, and without the release the button would stay held.
    XTestFakeMotionEvent(dpy, -1, nativePos.x(), nativePos.y(), CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    return true;
}

bool canGrabKeyboard()
{
    Connection c;
    Display* dpy = c.get();
    if (!dpy)
        return false;
    // This connection counts as a different client, so a grab held by the calling process itself
    // also makes the attempt fail.
    const int result
        = XGrabKeyboard(dpy, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess)
        XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);
    return result == GrabSuccess;
}

bool canGrabPointer()
{
    Connection c;
    Display* dpy = c.get();
    if (!dpy)
        return false;
    const int result = XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer(dpy, CurrentTime);
    XSync(dpy, False);
    return result == GrabSuccess;
}

int windowDepth(unsigned long window)
{
    Connection c;
    Display* dpy = c.get();
    if (!dpy || window == 0)
        return 0;
    // A window that is gone must not end the test through Xlib's default handler.
    sProbeErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countError);
    XWindowAttributes attributes {};
    const Status ok = XGetWindowAttributes(dpy, Window(window), &attributes);
    // Errors arrive asynchronously, so the queue is drained while countError is still installed; a
    // late one would reach the previous handler.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return ok && sProbeErrors == 0 ? attributes.depth : 0;
}

bool exposeArea(unsigned long window, const QRect& area)
{
    Connection c;
    Display* dpy = c.get();
    // XClearArea reads a zero width or height as "up to the window's edge", so an empty area has
    // to be refused here.
    if (!dpy || window == 0 || area.isEmpty())
        return false;
    sProbeErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countError);
    XClearArea(dpy, Window(window), area.x(), area.y(), unsigned(area.width()), unsigned(area.height()),
               True);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return sProbeErrors == 0;
}

bool windowShape(unsigned long window, QRegion* shape)
{
    Connection c;
    Display* dpy = c.get();
    int event = 0, error = 0;
    if (!dpy || window == 0 || !XShapeQueryExtension(dpy, &event, &error))
        return false;
    sProbeErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countError);
    Bool bounding = False, clip = False;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned bw = 0, bh = 0, cw = 0, ch = 0;
    const Status ok = XShapeQueryExtents(dpy, Window(window), &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy,
                                         &cw, &ch);
    QRegion found;
    // A window shaped to nothing still counts as bounded: it gives true with an empty region,
    // while an unshaped window gives false.
    if (ok && bounding) {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(dpy, Window(window), ShapeBounding, &count, &ordering);
        for (int i = 0; i < count; ++i)
            found += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        if (rects)
            XFree(rects);
    }
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (!ok || !bounding || sProbeErrors)
        return false;
    // A null shape asks only for yes or no; on false the caller's region is left untouched.
    if (shape)
        *shape = found;
    return true;
}

long serverPid()
{
    Connection c;
    Display* dpy = c.get();
    if (!dpy)
        return 0;
    ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(ConnectionNumber(dpy), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return 0;
    return long(peer.pid);
}

int rootDepth()
{
    Connection c;
    Display* dpy = c.get();
    // The depth comes from what the server sent when the connection was set up, so no further
    // request is made.
    return dpy ? DefaultDepth(dpy, DefaultScreen(dpy)) : 0;
}

} // namespace OverlayProbe
