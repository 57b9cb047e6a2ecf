#include "WindowActivation.h"

#include <QDebug>
#include <QGuiApplication>
#include <QList>
#include <QSet>
#include <QWindow>
#include <QX11Info>

#include <X11/Xlib.h>

#include <cstring>

namespace {

// The toolkit takes the startup id out of the environment as it connects to
// the display, so it is read before any application object exists.
const QByteArray sStartupId = qgetenv("DESKTOP_STARTUP_ID");

// The startup id a launch token names, empty for none.
QByteArray startupIdOf(const QByteArray& token)
{
    const QList<QByteArray> words = token.split(' ');
    return words.size() >= 4 && words[0] == "time" && words[2] == "id" ? words[3] : QByteArray();
}

// A value of a startup-notification message: quoted, with backslashes
// before quotes and backslashes, whenever it holds anything but plain words.
QByteArray quotedValue(const QByteArray& value)
{
    bool plain = !value.isEmpty();
    for (const char c : value)
        plain = plain && c != ' ' && c != '"' && c != '\\';
    if (plain)
        return value;
    QByteArray quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Broadcasts one startup-notification message on the root window: 20 bytes
// per client message, the first of type _NET_STARTUP_INFO_BEGIN, the rest
// _NET_STARTUP_INFO, up to and with the closing NUL. The messages name a
// window of their own, which is dropped right after.
bool broadcastStartupMessage(const QByteArray& message)
{
    Display* display = QX11Info::display();
    if (!display)
        return false;
    const Window root = QX11Info::appRootWindow();
    const Window sender = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const QByteArray text = message + '\0';
    for (int at = 0; at < text.size(); at += 20) {
        XEvent event;
        std::memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = sender;
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, text.constData() + at, size_t(qMin(20, int(text.size()) - at)));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(display, sender);
    XFlush(display);
    return true;
}

// Startup ids end in "_TIME<launcher's event time>" by convention.
unsigned long timeOfStartupId(const QByteArray& id)
{
    const int at = id.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const unsigned long time = id.mid(at + 5).toULong(&ok);
    return ok ? time : 0;
}

class X11WindowActivation : public WindowActivation
{
public:
    QByteArray launchToken() override
    {
        if (!QX11Info::isPlatformX11())
            return QByteArray();
        // A startup id may hold spaces only by mistake; the token keeps one line.
        const QByteArray id = sStartupId.simplified().replace(' ', '_');
        unsigned long time = timeOfStartupId(id);
        if (time == 0)
            time = QX11Info::getTimestamp();
        if (time == 0)
            return QByteArray();
        QByteArray token = "time " + QByteArray::number(qulonglong(time));
        if (!id.isEmpty())
            token += " id " + id;
        return token;
    }

    bool adoptLaunch(const QByteArray& token, bool windowShowsNext) override
    {
        const QList<QByteArray> words = token.split(' ');
        bool ok = false;
        const unsigned long time = words.size() >= 2 && words[0] == "time" ? words[1].toULong(&ok) : 0;
        if (!ok || time == 0) {
            qDebug() << "window activation: no launch time in" << token.left(80);
            return false;
        }
        if (!QX11Info::isPlatformX11()) {
            qDebug() << "window activation: no X display";
            return false;
        }
        // Only moves the toolkit's times forward, never back.
        QX11Info::setAppTime(time);
        QX11Info::setAppUserTime(time);
        mGivenToToolkit.clear();
        if (windowShowsNext && words.size() >= 4 && words[2] == "id") {
            // The window shows with it and the toolkit then says the launch is over.
            mGivenToToolkit = words[3];
            QX11Info::setNextStartupId(mGivenToToolkit);
        }
        return true;
    }

    bool finishLaunch(const QByteArray& token) override
    {
        const QByteArray id = startupIdOf(token);
        if (id.isEmpty())
            return false;
        if (!QX11Info::isPlatformX11()) {
            qDebug() << "window activation: no X display to end the launch" << id.left(80);
            return false;
        }
        const bool toolkitHasIt = QX11Info::nextStartupId() == id;
        if (id == mGivenToToolkit && !toolkitHasIt)
            return true; // a window showed with it, and the toolkit has said so
        // No window showed to use it up: the next one to show must not.
        if (toolkitHasIt)
            QX11Info::setNextStartupId(QByteArray());
        mGivenToToolkit.clear();
        if (!broadcastStartupMessage("remove: ID=" + quotedValue(id))) {
            qDebug() << "window activation: cannot tell the launcher the launch is over" << id.left(80);
            return false;
        }
        return true;
    }

    bool mapAgain(QWindow* window) override
    {
        if (!window)
            return false;
        if (!QX11Info::isPlatformX11() || !QX11Info::display()) {
            qDebug() << "window activation: no X display to map the window again";
            return false;
        }
        // A map request for a mapped window has no effect; for one the
        // manager let go it is a new request to manage it.
        XMapWindow(QX11Info::display(), Window(window->winId()));
        XFlush(QX11Info::display());
        return true;
    }

    bool focusIsHere(bool* here) override
    {
        Display* display = QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
        if (!display) {
            qDebug() << "window activation: no X display to ask for the focus";
            return false;
        }
        QSet<Window> ours;
        for (const QWindow* window : QGuiApplication::allWindows()) {
            if (window->handle())
                ours.insert(Window(window->winId()));
        }
        Window focus = None;
        int revertTo = 0;
        XGetInputFocus(display, &focus, &revertTo);
        // The focus may sit in a child window of one of ours.
        const Window root = QX11Info::appRootWindow();
        *here = false;
        while (focus != None && focus != PointerRoot && focus != root && !*here) {
            if (ours.contains(focus)) {
                *here = true;
                break;
            }
            Window rootOfTree = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, focus, &rootOfTree, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            focus = parent;
        }
        return true;
    }

private:
    // The startup id handed to the toolkit for the window about to show.
    QByteArray mGivenToToolkit;
};

WindowActivation* sInstalled = nullptr;

} // namespace

WindowActivation* WindowActivation::instance()
{
    static X11WindowActivation real;
    return sInstalled ? sInstalled : &real;
}

void WindowActivation::setInstance(WindowActivation* activation)
{
    sInstalled = activation;
}
