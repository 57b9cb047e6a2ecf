#include "CursorPosition.h"

#include "ScreenLayout.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <cmath>

#include <X11/Xlib.h>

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
    if (!tried) {
        tried = true;
        if (qEnvironmentVariableIsSet("DISPLAY") && QGuiApplication::platformName() == QLatin1String("xcb"))
            dpy = XOpenDisplay(nullptr);
        if (!dpy)
            qDebug() << "CursorPosition: no X display, using the toolkit's cursor";
    }
    return dpy;
}
} // namespace

namespace CursorPosition {

bool get(QPoint* nativePos)
{
    bool overXWindow = false;
    return get(nativePos, &overXWindow);
}

bool get(QPoint* nativePos, bool* overXWindow)
{
    if (!nativePos || !overXWindow)
        return false;
    *overXWindow = false;
    if (sTestActive) {
        *nativePos = sTestPos;
        *overXWindow = sTestOverWindow;
        return true;
    }
    if (Display* dpy = display()) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        if (XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
            *nativePos = QPoint(rootX, rootY);
            *overXWindow = child != 0;
            return true;
        }
        qDebug() << "CursorPosition::get: the pointer is on another screen";
        return false;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPoint logical = QCursor::pos();
    const qreal ratio = ScreenLayout::devicePixelRatio();
    *nativePos = QPoint(int(std::trunc(logical.x() * ratio)), int(std::trunc(logical.y() * ratio)));
    return true;
}

bool set(const QPoint& nativePos)
{
    if (sTestActive) {
        sTestPos = nativePos;
        return true;
    }
    if (Display* dpy = display()) {
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, nativePos.x(), nativePos.y());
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
    return sTestPos;
}

void clearTestCursor()
{
    sTestActive = false;
    sTestPos = QPoint();
    sTestOverWindow = true;
}

} // namespace CursorPosition
