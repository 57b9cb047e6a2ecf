/*
 * Reads and moves the pointer through the first backend that applies: the in-memory test cursor,
 * then a private X connection, then Qt's cursor scaled by the device pixel ratio. Both get()
 * overloads share read(), and set() picks its backend in the same order, so a position set on the
 * test cursor is the one read back. The test state and the connection are unlocked statics, so
 * calls must not overlap between threads.
 */
#include "CursorPosition.h"

#include "ScreenLayout.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <cmath>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
bool sTestActive = false;
QPoint sTestPos;
bool sTestOverWindow = true;

// A connection of our own, so that the cursor can be read and moved without
// reaching into the toolkit's connection.
Display* display()
{
    static Display* dpy = nullptr;
    static bool tried = false;
    // Tried once per process, and a failure is remembered too. A first call before the application
    // object exists finds no platform name and settles on null for good.
    if (!tried) {
        tried = true;
        if (qEnvironmentVariableIsSet("DISPLAY") && QGuiApplication::platformName() == QLatin1String("xcb"))
            dpy = XOpenDisplay(nullptr);
        if (!dpy)
            qDebug() << "CursorPosition: no X display, using the toolkit's cursor";
    }
    return dpy;
}

// Whether a window of some X program is under the pointer, down from that
// child of the root: a program's window carries its class (a frame holds the
// program's window). The compositor's own helpers carry none; mutter keeps
// one over the whole screen under every window.
bool programWindowUnderPointer(Display* dpy, Window window)
{
    // Window 0, the bare root, gives false at once; the depth limit bounds the server round trips.
    for (int depth = 0; window && depth < 8; ++depth) {
        XClassHint hint { nullptr, nullptr };
        if (XGetClassHint(dpy, window, &hint)) {
            XFree(hint.res_name);
            XFree(hint.res_class);
            return true;
        }
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(dpy, window, &root, &child, &rootX, &rootY, &winX, &winY, &mask))
            return false;
        window = child;
    }
    return false;
}

bool read(QPoint* nativePos, bool* overXWindow)
{
    if (!nativePos)
        return false;
    // Preset, so the Qt path and every failure after this report false.
    if (overXWindow)
        *overXWindow = false;
    if (sTestActive) {
        *nativePos = sTestPos;
        if (overXWindow)
            *overXWindow = sTestOverWindow;
        return true;
    }
    if (Display* dpy = display()) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        // False here means the pointer is on another X screen; Qt's cursor is not tried then.
        if (XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
            *nativePos = QPoint(rootX, rootY);
            if (overXWindow)
                *overXWindow = programWindowUnderPointer(dpy, child);
            return true;
        }
        qDebug() << "CursorPosition::get: the pointer is on another screen";
        return false;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPoint logical = QCursor::pos();
    // Fractions are dropped: logical 101 at ratio 1.5 is 151.5, stored as 151.
    const qreal ratio = ScreenLayout::devicePixelRatio();
    *nativePos = QPoint(int(std::trunc(logical.x() * ratio)), int(std::trunc(logical.y() * ratio)));
    return true;
}

} // namespace

namespace CursorPosition {

bool get(QPoint* nativePos)
{
    return read(nativePos, nullptr);
}

bool get(QPoint* nativePos, bool* overXWindow)
{
    // A null flag pointer fails here, though read() itself accepts one.
    return overXWindow && read(nativePos, overXWindow);
}

bool set(const QPoint& nativePos)
{
    if (sTestActive) {
        sTestPos = nativePos;
        return true;
    }
    if (Display* dpy = display()) {
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, nativePos.x(), nativePos.y());
        // Xlib buffers the warp; unflushed, it could wait for a later request. No reply is read,
        // so true means sent.
        XFlush(dpy);
        return true;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const qreal ratio = ScreenLayout::devicePixelRatio();
    QCursor::setPos(int(nativePos.x() / ratio), int(nativePos.y() / ratio));
    return true;
}

void setTestCursor(const QPoint& nativePos, bool overXWindow)
{
    sTestActive = true;
    sTestPos = nativePos;
    sTestOverWindow = overXWindow;
}

QPoint testCursor()
{
    // Follows set() while the test cursor is active; (0, 0) once cleared.
    return sTestPos;
}

void clearTestCursor()
{
    sTestActive = false;
    sTestPos = QPoint();
    sTestOverWindow = true;
}

} // namespace CursorPosition
