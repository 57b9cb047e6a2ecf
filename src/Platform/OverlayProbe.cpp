#include "OverlayProbe.h"

#include <QDebug>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return mDpy; }

private:
    Display* mDpy;
};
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

} // namespace OverlayProbe
