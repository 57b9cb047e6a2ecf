#include "OverlayWindow.h"

#include <QByteArray>
#include <QDebug>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

#include <X11/Xlib.h>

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

void setTestCompositor(int state)
{
    sTestState = state;
}

} // namespace OverlayWindow
