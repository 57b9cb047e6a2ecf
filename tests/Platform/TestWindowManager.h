#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// A real window manager (openbox) that the test starts on its own X server
// and stops again when it goes out of scope.
class TestWindowManager
{
public:
    ~TestWindowManager() { stop(); }

    // True once the window manager has announced itself on the root window.
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty()) {
            qWarning("openbox is missing (scripts/install-deps.sh)");
            return false;
        }
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(program, { QStringLiteral("--sm-disable") });
        return mProcess.waitForStarted() && QTest::qWaitFor([] { return isRunning(); }, 30000);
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
    }

    // EWMH: the root names a window of the manager's, which names itself.
    static bool isRunning()
    {
        Display* dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return false;
        const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
        const Window root = DefaultRootWindow(dpy);
        bool running = false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data)
                == Success
            && data) {
            running = count == 1 && *reinterpret_cast<Window*>(data) != None;
            XFree(data);
        }
        XCloseDisplay(dpy);
        return running;
    }

private:
    QProcess mProcess;
};
