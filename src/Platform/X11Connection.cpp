/*
 * Opens a private X connection, passes its events to one handler and remembers its first error.
 * Socket activity runs dispatchPending(), which empties the event queue. Errors go through
 * onXError() instead and wait for syncErrors(), so a caller syncs once before a request to discard
 * older errors and once after it to read its own.
 */
#include "X11Connection.h"

#include <QDebug>
#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/Xlib.h>

#include <atomic>

namespace {

Display* gOwnDisplay = nullptr;
std::atomic<int> gFirstError { 0 };

// Replaces Xlib's default handler, which exits the process on any error.
int onXError(Display* display, XErrorEvent* event)
{
    if (display != gOwnDisplay)
        return 0;
    // Kept for the caller's syncErrors(), which knows whether it expected it.
    int expected = 0;
    // Swaps only while the value is still 0: errors 3 then 8 leave 3 stored.
    gFirstError.compare_exchange_strong(expected, int(event->error_code));
    return 0;
}

} // namespace

X11Connection* X11Connection::instance()
{
    // Never deleted here, so the pointer stays valid during static destruction at exit.
    static X11Connection* connection = new X11Connection;
    return connection;
}

X11Connection::X11Connection()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qDebug() << "X11Connection: no X display, hooks and key injection are off";
        return;
    }
    XSetErrorHandler(onXError);
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay) {
        qDebug() << "X11Connection: cannot open display" << qgetenv("DISPLAY")
                 << ", hooks and key injection are off";
        return;
    }
    gOwnDisplay = mDisplay;
    mNotifier = new QSocketNotifier(ConnectionNumber(mDisplay), QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &X11Connection::dispatchPending);
}

X11Connection::~X11Connection()
{
    if (mDisplay) {
        gOwnDisplay = nullptr;
        XCloseDisplay(mDisplay);
    }
}

int X11Connection::syncErrors()
{
    if (!mDisplay)
        return 0;
    XSync(mDisplay, False);
    // XSync may have queued events without the socket becoming readable again.
    if (XPending(mDisplay) > 0)
        QMetaObject::invokeMethod(this, &X11Connection::dispatchPending, Qt::QueuedConnection);
    return gFirstError.exchange(0);
}

void X11Connection::dispatchPending()
{
    if (!mDisplay)
        return;
    // Events already in Xlib's queue don't make the socket readable, so one left behind would wait
    // for later traffic.
    while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        // Without a handler the event is dropped, not kept for one set later.
        if (mHandler)
            mHandler(&event);
    }
}
