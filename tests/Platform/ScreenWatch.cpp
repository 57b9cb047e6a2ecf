/*
 * Polls one pixel of the root window from a second thread while the calling thread sits in a local
 * event loop. The thread posts a quit to that loop once the pixel matches, time runs out or no
 * display opens; the caller then joins it and returns the flag they share.
 */
#include "ScreenWatch.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <memory>

namespace ScreenWatch {

bool runUntil(const QPoint& nativePos, const std::function<bool(QRgb)>& shows, int timeoutMs)
{
    QEventLoop loop;
    std::atomic<bool> seen { false };
    std::unique_ptr<QThread> watcher(QThread::create([&] {
        if (Display* display = XOpenDisplay(nullptr)) {
            const QDeadlineTimer deadline(timeoutMs);
            while (!seen && !deadline.hasExpired()) {
                XImage* image = XGetImage(display, DefaultRootWindow(display), nativePos.x(), nativePos.y(), 1,
                                          1, AllPlanes, ZPixmap);
                if (image) {
                    // The test servers run at depth 24, 0x00RRGGBB.
                    seen = shows(QRgb(XGetPixel(image, 0, 0) & 0xffffff) | 0xff000000u);
                    XDestroyImage(image);
                }
                if (!seen)
                    QThread::msleep(1);
            }
            XCloseDisplay(display);
        }
        // Queued, so it also ends a loop that has not started yet.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    watcher->start();
    loop.exec();
    // Joined before returning, because the thread's lambda refers to locals of this stack frame.
    watcher->wait();
    return seen;
}

} // namespace ScreenWatch
