#pragma once

#include <QRect>
#include <QStringList>
#include <QVector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Reads window properties the way a task bar or pager does, on a connection
// of its own.
class WindowProps
{
public:
    WindowProps()
        : mDisplay(XOpenDisplay(nullptr))
    { }
    ~WindowProps()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    WindowProps(const WindowProps&) = delete;
    WindowProps& operator=(const WindowProps&) = delete;

    bool ok() const { return mDisplay != nullptr; }

    QVector<unsigned long> values(unsigned long window, const char* property, Atom type)
    {
        QVector<unsigned long> out;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom prop = XInternAtom(mDisplay, property, False);
        if (XGetWindowProperty(mDisplay, window, prop, 0, 4096, False, type, &actual, &format, &count, &after,
                               &data)
                == Success
            && data) {
            if (format == 32) {
                for (unsigned long i = 0; i < count; ++i)
                    out.append(reinterpret_cast<unsigned long*>(data)[i]);
            }
            XFree(data);
        }
        return out;
    }
    QStringList atomNames(unsigned long window, const char* property)
    {
        QStringList names;
        for (unsigned long a : values(window, property, XA_ATOM)) {
            char* name = XGetAtomName(mDisplay, a);
            if (name) {
                names << QString::fromLatin1(name);
                XFree(name);
            }
        }
        names.sort();
        return names;
    }
    QStringList states(unsigned long window) { return atomNames(window, "_NET_WM_STATE"); }
    // What the window manager and task bars take the window for.
    QStringList types(unsigned long window) { return atomNames(window, "_NET_WM_WINDOW_TYPE"); }
    // The managed windows, in the order they were mapped or bottom to top.
    QVector<unsigned long> clients() { return values(root(), "_NET_CLIENT_LIST", XA_WINDOW); }
    QVector<unsigned long> stacking() { return values(root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW); }
    unsigned long active()
    {
        const QVector<unsigned long> v = values(root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return v.isEmpty() ? 0 : v.first();
    }
    // The window a dialog belongs to (ICCCM WM_TRANSIENT_FOR), 0 for none.
    unsigned long transientFor(unsigned long window)
    {
        const QVector<unsigned long> v = values(window, "WM_TRANSIENT_FOR", XA_WINDOW);
        return v.isEmpty() ? 0 : v.first();
    }
    // Mapped where nothing but its own ancestors can hide it.
    bool isViewable(unsigned long window)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(mDisplay, window, &a) && a.map_state == IsViewable;
    }
    // Placed by the program itself, past any window manager.
    bool isOverrideRedirect(unsigned long window)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(mDisplay, window, &a) && a.override_redirect;
    }
    // Where the window's contents lie on the screen, frame or not.
    QRect onScreen(unsigned long window)
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(mDisplay, window, &a))
            return QRect();
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, window, root(), 0, 0, &x, &y, &child);
        return QRect(x, y, a.width, a.height);
    }

private:
    Window root() const { return DefaultRootWindow(mDisplay); }
    Display* mDisplay;
};
