#pragma once

// The screen's pixels along the four edges of the X screen, and the window
// rectangle the X server gives a window, read as another program would, on
// a connection of its own. Include after the Qt headers: Xlib's macros clash
// with them.

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

class ScreenEdges
{
public:
    ScreenEdges()
        : mDisplay(XOpenDisplay(nullptr))
    { }
    ~ScreenEdges()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    ScreenEdges(const ScreenEdges&) = delete;
    ScreenEdges& operator=(const ScreenEdges&) = delete;

    bool ok() const { return mDisplay != nullptr; }

    // The X screen (the root window) as it is now.
    QRect root() const
    {
        XWindowAttributes a;
        XGetWindowAttributes(mDisplay, DefaultRootWindow(mDisplay), &a);
        return QRect(0, 0, a.width, a.height);
    }

    // Where the X server has the window, in root coordinates, frame excluded.
    QRect windowRect(unsigned long window) const
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(mDisplay, Window(window), &a))
            return QRect();
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, Window(window), DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
        return QRect(x, y, a.width, a.height);
    }

    // The pixel at a point of the root window.
    QRgb pixel(int x, int y) const
    {
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const QRgb c = QRgb(XGetPixel(image, 0, 0) & 0xffffff) | 0xff000000u;
        XDestroyImage(image);
        return c;
    }

    // A part of the root window in its native pixels; null when it cannot
    // be read.
    QImage area(const QRect& r) const
    {
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), r.x(), r.y(), unsigned(r.width()),
                                  unsigned(r.height()), AllPlanes, ZPixmap);
        if (!image)
            return QImage();
        QImage shot(r.size(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
            for (int x = 0; x < r.width(); ++x)
                line[x] = QRgb(XGetPixel(image, x, y) & 0xffffff) | 0xff000000u;
        }
        XDestroyImage(image);
        return shot;
    }

    // How many pixels of the first and last column and row `shows` refuses;
    // the first few in `where`.
    int wrong(const std::function<bool(QRgb)>& shows, QString* where) const
    {
        const QRect r0 = root();
        const int w = r0.width();
        const int h = r0.height();
        const QRect lines[] = {
            { w - 1, 0, 1, h }, // last column
            { 0, h - 1, w, 1 }, // last row
            { 0, 0, 1, h }, // first column
            { 0, 0, w, 1 }, // first row
        };
        const char* names[] = { "last column", "last row", "first column", "first row" };
        int count = 0;
        QStringList examples;
        for (int i = 0; i < 4; ++i) {
            const QRect& r = lines[i];
            XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), r.x(), r.y(),
                                      unsigned(r.width()), unsigned(r.height()), AllPlanes, ZPixmap);
            if (!image) {
                *where = QStringLiteral("the screen could not be read");
                return -1;
            }
            int wrongHere = 0;
            for (int y = 0; y < r.height(); ++y) {
                for (int x = 0; x < r.width(); ++x) {
                    // The test servers run at depth 24, 0x00RRGGBB.
                    const QRgb c = QRgb(XGetPixel(image, x, y) & 0xffffff) | 0xff000000u;
                    if (shows(c))
                        continue;
                    ++wrongHere;
                    if (examples.size() < 4)
                        examples << QStringLiteral("%1,%2 #%3")
                                        .arg(r.x() + x)
                                        .arg(r.y() + y)
                                        .arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
                }
            }
            XDestroyImage(image);
            if (wrongHere)
                examples.prepend(QStringLiteral("%1: %2 pixels").arg(QLatin1String(names[i])).arg(wrongHere));
            count += wrongHere;
        }
        *where = examples.join(QStringLiteral("; "));
        return count;
    }

private:
    Display* mDisplay;
};
