// A launch that hands over to the running copy, on the X server with a
// window manager: a launch from the desktop's menu has its startup sequence
// declared over on the root window ("remove: ID=<id>" in
// _NET_STARTUP_INFO_BEGIN/_NET_STARTUP_INFO client messages) once, whatever
// state the window was in, and the window comes back on screen even where
// the window manager had let it go. The test is the running copy and watches
// the server on a connection of its own.
#include "SingleApplication.h"

#include <QLocalSocket>
#include <QMap>
#include <QWidget>
#include <QX11Info>
#include <QtTest>

// After Qt's headers: Xlib's macros (True, False, None) clash with their names.
#include "TestWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Startup-notification messages broadcast on the root window, as whole texts.
class StartupWatch
{
public:
    StartupWatch()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (!mDisplay)
            return;
        mBegin = XInternAtom(mDisplay, "_NET_STARTUP_INFO_BEGIN", False);
        mMore = XInternAtom(mDisplay, "_NET_STARTUP_INFO", False);
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay), PropertyChangeMask);
        XSync(mDisplay, False);
    }
    ~StartupWatch()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    bool isOpen() const { return mDisplay != nullptr; }

    // The messages that reached the root window since the last call, up to
    // a marker of the watch's own sent after everything the program has
    // asked of the server so far.
    QByteArrayList messagesSoFar()
    {
        // Every request of the program's is done before the marker is sent.
        XSync(QX11Info::display(), False);
        const QByteArray marker = "watch: N=" + QByteArray::number(++mMarkers);
        send(marker);
        QByteArrayList seen;
        for (;;) {
            if (XPending(mDisplay) == 0) {
                pollfd readable { ConnectionNumber(mDisplay), POLLIN, 0 };
                if (::poll(&readable, 1, 20000) <= 0) {
                    seen.append("(the watch's marker never came back)");
                    return seen;
                }
                continue;
            }
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type != ClientMessage || event.xclient.format != 8)
                continue;
            if (event.xclient.message_type == mBegin)
                mPartial[event.xclient.window].clear();
            else if (event.xclient.message_type != mMore || !mPartial.contains(event.xclient.window))
                continue;
            QByteArray& text = mPartial[event.xclient.window];
            const char* data = event.xclient.data.b;
            const int length = int(strnlen(data, 20));
            text.append(data, length);
            if (length == 20)
                continue;
            const QByteArray message = mPartial.take(event.xclient.window);
            if (message == marker)
                return seen;
            seen.append(message);
        }
    }

private:
    void send(const QByteArray& message)
    {
        const Window root = DefaultRootWindow(mDisplay);
        const Window self = XCreateSimpleWindow(mDisplay, root, 0, 0, 1, 1, 0, 0, 0);
        const QByteArray text = message + '\0';
        for (int at = 0; at < text.size(); at += 20) {
            XEvent event;
            std::memset(&event, 0, sizeof(event));
            event.xclient.type = ClientMessage;
            event.xclient.window = self;
            event.xclient.message_type = at == 0 ? mBegin : mMore;
            event.xclient.format = 8;
            std::memcpy(event.xclient.data.b, text.constData() + at, size_t(qMin(20, int(text.size()) - at)));
            XSendEvent(mDisplay, root, False, PropertyChangeMask, &event);
        }
        XDestroyWindow(mDisplay, self);
        XSync(mDisplay, False);
    }

public:
    // The windows the window manager manages.
    QList<unsigned long> clients()
    {
        QList<unsigned long> ids;
        const Atom list = XInternAtom(mDisplay, "_NET_CLIENT_LIST", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), list, 0, 4096, False, XA_WINDOW, &type,
                               &format, &count, &after, &data)
                == Success
            && data) {
            const auto* windows = reinterpret_cast<const Window*>(data);
            for (unsigned long i = 0; i < count; ++i)
                ids.append(windows[i]);
            XFree(data);
        }
        return ids;
    }

    // As a window manager that let the window go leaves it: unmapped, and
    // no longer managed.
    void unmap(unsigned long window)
    {
        XUnmapWindow(mDisplay, Window(window));
        XSync(mDisplay, False);
    }

private:
    Display* mDisplay = nullptr;
    Atom mBegin = None;
    Atom mMore = None;
    int mMarkers = 0;
    QMap<Window, QByteArray> mPartial;
};

} // namespace

class TestHandOverX11 : public QObject
{
    Q_OBJECT

private:
    TestWindowManager mWindowManager;
    QWidget* mWindow = nullptr;

    // Hands over as a second launch does, and waits until the copy is done
    // with it: the copy closes the connection, then raises the window, both
    // in one go on this thread, so the close seen here comes after both.
    bool handOver(const QByteArray& token)
    {
        QLocalSocket launch;
        launch.connectToServer(SingleApplication::serverName());
        if (!launch.waitForConnected(20000))
            return false;
        launch.write("slides.pptx");
        launch.write(QByteArray(1, '\0') + token);
        launch.flush();
        ::shutdown(int(launch.socketDescriptor()), SHUT_WR);
        return QTest::qWaitFor([&] { return launch.state() == QLocalSocket::UnconnectedState; }, 20000)
            && mWindow->isVisible() && !(mWindow->windowState() & Qt::WindowMinimized);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(mWindowManager.start());
        auto* app = qobject_cast<SingleApplication*>(qApp);
        QVERIFY(app);
        QVERIFY(app->claimInstance());
        mWindow = new QWidget;
        mWindow->setWindowTitle(QStringLiteral("Slidewand"));
        mWindow->resize(400, 300);
        app->setMainWindow(mWindow);
    }

    void cleanupTestCase() { delete mWindow; }

    // Each launch with a startup id ends its startup sequence exactly once,
    // with the id as the launcher gave it; one without an id sends nothing.
    void endsTheStartupSequence_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("hidden in the tray")
            << "hidden" << QByteArray("menu-1_TIME0") << QByteArray("remove: ID=menu-1_TIME0");
        QTest::newRow("visible") << "visible" << QByteArray("menu-2_TIME0")
                                 << QByteArray("remove: ID=menu-2_TIME0");
        QTest::newRow("minimised") << "minimised" << QByteArray("menu-3_TIME0")
                                   << QByteArray("remove: ID=menu-3_TIME0");
        QTest::newRow("behind another window")
            << "behind" << QByteArray("menu-4_TIME0") << QByteArray("remove: ID=menu-4_TIME0");
        QTest::newRow("an id with a quote and a backslash")
            << "visible" << QByteArray("odd\"menu\\5_TIME0")
            << QByteArray("remove: ID=\"odd\\\"menu\\\\5_TIME0\"");
        QTest::newRow("no startup id") << "visible" << QByteArray() << QByteArray();
    }
    void endsTheStartupSequence()
    {
        QFETCH(QString, state);
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, message);
        StartupWatch watch;
        QVERIFY(watch.isOpen());
        QWidget other;
        other.setWindowTitle(QStringLiteral("Slides"));
        other.resize(300, 200);
        mWindow->hide();
        mWindow->setWindowState(Qt::WindowNoState);
        if (state == QLatin1String("visible")) {
            mWindow->show();
            QVERIFY(QTest::qWaitForWindowExposed(mWindow, 20000));
        } else if (state == QLatin1String("minimised")) {
            mWindow->show();
            QVERIFY(QTest::qWaitForWindowExposed(mWindow, 20000));
            mWindow->showMinimized();
            QTRY_VERIFY_WITH_TIMEOUT(!mWindow->windowHandle()->isExposed(), 20000);
        } else if (state == QLatin1String("behind")) {
            mWindow->show();
            QVERIFY(QTest::qWaitForWindowExposed(mWindow, 20000));
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other, 20000));
            other.raise();
            other.activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), 20000);
        }
        QCOMPARE(mWindow->isVisible(), state != QLatin1String("hidden"));
        // Whatever showing the windows above said is not the launch's.
        watch.messagesSoFar();

        QByteArray token = "time " + QByteArray::number(qulonglong(QX11Info::getTimestamp()));
        if (!id.isEmpty())
            token += " id " + id;
        QVERIFY(handOver(token));
        const QByteArrayList expected = message.isEmpty() ? QByteArrayList() : QByteArrayList { message };
        QCOMPARE(watch.messagesSoFar(), expected);
    }

    // A busy window manager that handled the start-up's hide only after the
    // show that followed it lets the window go while the program takes it
    // as shown. The next launch brings it back, managed and on screen.
    void windowTheManagerLetGoComesBack()
    {
        StartupWatch watch;
        QVERIFY(watch.isOpen());
        // A hide and a show in quick succession can themselves leave a busy
        // window manager in the state this test makes on purpose, so the
        // window is only shown when it is not.
        if (!mWindow->isVisible() || (mWindow->windowState() & Qt::WindowMinimized))
            mWindow->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow, 20000));
        const unsigned long id = mWindow->winId();
        QTRY_VERIFY_WITH_TIMEOUT(watch.clients().contains(id), 20000);

        watch.unmap(id);
        QTRY_VERIFY_WITH_TIMEOUT(!watch.clients().contains(id) && !mWindow->windowHandle()->isExposed(),
                                 20000);
        QVERIFY(mWindow->isVisible());

        QVERIFY(handOver("time " + QByteArray::number(qulonglong(QX11Info::getTimestamp()))));
        QTRY_VERIFY_WITH_TIMEOUT(watch.clients().contains(id) && mWindow->windowHandle()->isExposed(), 20000);
    }
};

int main(int argc, char** argv)
{
    SingleApplication app(argc, argv);
    if (app.isRunning()) {
        qWarning("another copy of the test holds the single-instance socket");
        return 1;
    }
    TestHandOverX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_handoverx11.moc"
