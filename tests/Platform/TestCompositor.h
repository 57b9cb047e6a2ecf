#pragma once

#include "OverlayWindow.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

// An xcompmgr the test starts on its own X server, stopped again when it
// goes out of scope, so that later cases start from a plain server.
class TestCompositor
{
public:
    ~TestCompositor() { stop(); }

    // True once the program sees a compositing manager running.
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
        if (program.isEmpty()) {
            qWarning("xcompmgr is missing (scripts/install-deps.sh)");
            return false;
        }
        mProcess.start(program, QStringList());
        return mProcess.waitForStarted()
            && QTest::qWaitFor([] { return OverlayWindow::hasCompositor(); }, 30000);
    }

    // True once the program sees none any more.
    bool stop()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished();
        }
        if (QTest::qWaitFor([] { return !OverlayWindow::hasCompositor(); }, 30000))
            return true;
        qWarning("the compositing manager is still running");
        return false;
    }

private:
    QProcess mProcess;
};
