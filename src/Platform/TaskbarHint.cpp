#include "TaskbarHint.h"

#include "X11Connection.h"

#include <QDebug>
#include <QGuiApplication>
#include <QVector>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
bool sTestMode = false;
int sTestRequests = 0;

void logOnce(const char* why)
{
    static bool logged = false;
    if (!logged) {
        logged = true;
        qDebug().noquote()
            << QStringLiteral("TaskbarHint: %1, windows keep their task bar entries").arg(QLatin1String(why));
    }
}
} // namespace

namespace TaskbarHint {

bool skipTaskbarAndPager(QWidget* window)
{
    if (!window)
        return false;
    if (sTestMode) {
        ++sTestRequests;
        return true;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        logOnce("not an X11 session");
        return false;
    }
    X11Connection* connection = X11Connection::instance();
    Display* dpy = connection->display();
    if (!dpy) {
        logOnce("no X display");
        return false;
    }
    // The toolkit creates the window on its own connection and waits for
    // the server there, so it exists by now; were it not so, the X error
    // below says so and nothing else goes wrong.
    const Window id = window->winId();

    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom skips[] = { XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False),
                           XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False) };
    // The toolkit merges its own states (full screen, above) into what is
    // there when it maps the window, so whatever is there is kept too.
    QVector<Atom> atoms;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (type == XA_ATOM && format == 32) {
            const Atom* existing = reinterpret_cast<const Atom*>(data);
            atoms.reserve(int(count) + 2);
            for (unsigned long i = 0; i < count; ++i)
                atoms.append(existing[i]);
        }
        XFree(data);
    }
    for (Atom skip : skips) {
        if (!atoms.contains(skip))
            atoms.append(skip);
    }
    XChangeProperty(dpy, id, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.constData()), atoms.size());
    // Done before the toolkit reads the property back and maps the window.
    if (const int error = connection->syncErrors()) {
        qDebug().noquote() << QStringLiteral(
                                  "TaskbarHint: X error %1 on window 0x%2, it keeps its task bar entry")
                                  .arg(error)
                                  .arg(quint64(id), 0, 16);
        return false;
    }
    return true;
}

void setTestMode(bool on)
{
    sTestMode = on;
    sTestRequests = 0;
}

int testRequests()
{
    return sTestRequests;
}

} // namespace TaskbarHint
