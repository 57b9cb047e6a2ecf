#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include "../support/PrivateSessionBus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// A real window manager that the test starts on its own X server and stops
// again when it goes out of scope: openbox, or by name kwin_x11, mutter or
// xfwm4, which also get a session bus of their own.
class TestWindowManager
{
public:
    ~TestWindowManager()
    {
        stop();
        // The bus goes last, after the manager that uses it.
        mBus.stop();
    }

    // True once openbox has announced itself on the root window.
    bool start()
    {
        QString why;
        const bool ok = start(QStringLiteral("openbox"), &why);
        if (!ok)
            qWarning("%s", qPrintable(why));
        return ok;
    }

    // Puts the named manager in charge, replacing the one before; says why
    // not when it cannot (not installed, no session bus, never managed).
    bool start(const QString& name, QString* why)
    {
        stop();
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty()) {
            *why = name + QStringLiteral(" is not installed (scripts/install-deps.sh)");
            return false;
        }
        QStringList args;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (name == QLatin1String("openbox")) {
            args << QStringLiteral("--sm-disable");
        } else {
            if (!startBus(why))
                return false;
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), mBus.address());
            args << QStringLiteral("--replace");
            if (name == QLatin1String("mutter"))
                args << QStringLiteral("--x11") << QStringLiteral("--sm-disable");
            if (name == QLatin1String("xfwm4"))
                args << QStringLiteral("--sm-client-disable") << QStringLiteral("--compositor=off");
            // The test's X server has no GL for kwin's compositor.
            environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
        }
        mProcess.setProcessEnvironment(environment);
        mProcess.setProcessChannelMode(QProcess::MergedChannels);
        mProcess.start(program, args);
        if (!mProcess.waitForStarted(10000)) {
            *why = name + QStringLiteral(" did not start");
            return false;
        }
        // A name a stopped manager left on the root does not count.
        const QString brand = name == QLatin1String("kwin_x11") ? QStringLiteral("kwin") : name;
        const bool managing = QTest::qWaitFor(
            [&] {
                mLog += mProcess.readAll();
                return mProcess.state() == QProcess::Running
                    && managerName().contains(brand, Qt::CaseInsensitive);
            },
            60000);
        if (!managing) {
            *why = name + QStringLiteral(" does not manage the screen: ")
                + QString::fromLocal8Bit(mLog.right(2000));
            stop();
            return false;
        }
        mName = name;
        return true;
    }

    void stop()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.terminate();
            if (!mProcess.waitForFinished(10000)) {
                mProcess.kill();
                mProcess.waitForFinished();
            }
        }
        mLog.clear();
        mName.clear();
    }

    // The one running, empty while none.
    QString name() const { return mName; }

    // EWMH: the root names a window of the manager's, which names itself.
    static bool isRunning() { return !managerName().isEmpty(); }

    // The name the running manager gives itself; empty while none.
    static QString managerName()
    {
        Display* dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return QString();
        const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
        Window root = DefaultRootWindow(dpy);
        Window checkWindow = None;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data)
                == Success
            && data) {
            if (count == 1)
                checkWindow = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
        QString name;
        if (checkWindow != None) {
            const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
            const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
            // An X error here (a window left by a manager that is gone) only
            // leaves the name empty.
            XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
            data = nullptr;
            if (XGetWindowProperty(dpy, checkWindow, netName, 0, 256, False, utf8, &type, &format, &count,
                                   &after, &data)
                    == Success
                && data) {
                name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
                XFree(data);
            }
            XSync(dpy, False);
            XSetErrorHandler(previous);
            // Some managers name their check window only in WM_NAME.
            if (name.isEmpty())
                name = QStringLiteral("?");
        }
        XCloseDisplay(dpy);
        return name;
    }

private:
    bool startBus(QString* why)
    {
        if (mBus.start(PrivateSessionBus::Services::Machine))
            return true;
        *why = QStringLiteral("no session bus for the window manager: ") + mBus.error();
        return false;
    }

private:
    PrivateSessionBus mBus;
    QProcess mProcess;
    QByteArray mLog;
    QString mName;
};
