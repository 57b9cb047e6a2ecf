/*
 * Takes a snapshot of the root window's direct children over a short-lived X connection and
 * filters or formats it. The other functions all build on the unfiltered viewable(), so each call
 * reads the screen afresh and two calls may see different windows. A display that cannot be opened
 * gives an empty list, just like a bare screen.
 */
#include "TopWindows.h"

#include <QStringList>

#include <X11/Xlib.h>

namespace TopWindows {

QList<TopWindow> viewable()
{
    QList<TopWindow> found;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return found;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists children bottom-most first and the loop appends in that order, so the last
    // entry is the topmost window.
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            // Tiny windows are input-only helpers, never something shown.
            if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable || a.width < 2
                || a.height < 2)
                continue;
            TopWindow w;
            w.id = children[i];
            // Relative to the parent, which is the root here, so these are screen coordinates; the
            // size leaves out the window's border.
            w.rect = QRect(a.x, a.y, a.width, a.height);
            w.overrideRedirect = a.override_redirect;
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                w.name = QString::fromLocal8Bit(name);
                XFree(name);
            }
            found.append(w);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

QList<TopWindow> viewable(const QSize& size)
{
    QList<TopWindow> at;
    for (const TopWindow& w : viewable()) {
        if (w.rect.size() == size)
            at.append(w);
    }
    return at;
}

QList<QPoint> origins(const QSize& size)
{
    QList<QPoint> at;
    for (const TopWindow& w : viewable(size))
        at.append(w.rect.topLeft());
    return at;
}

QString describe()
{
    QStringList lines;
    for (const TopWindow& w : viewable()) {
        // A popup of 200x100 at (-5, 20) reads: 0x1a00003 200x100+-5+20 popup "menu". The plus
        // signs are fixed text, so a negative coordinate shows both signs.
        lines << QStringLiteral("0x%1 %2x%3+%4+%5%6 \"%7\"")
                     .arg(w.id, 0, 16)
                     .arg(w.rect.width())
                     .arg(w.rect.height())
                     .arg(w.rect.x())
                     .arg(w.rect.y())
                     .arg(w.overrideRedirect ? QStringLiteral(" popup") : QString())
                     .arg(w.name);
    }
    return QStringLiteral("on screen, bottom to top:\n  ") + lines.join(QStringLiteral("\n  "));
}

} // namespace TopWindows
