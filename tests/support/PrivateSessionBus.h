#pragma once

#include <QDir>
#include <QProcess>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own, listening on a socket in a folder
// of its own. Stopping it asks the daemon to end (it removes its socket
// then) and removes the folder, so no run leaves a socket in the temp folder.
class PrivateSessionBus
{
public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus() { stop(); }

    bool running() const { return mDaemon.state() == QProcess::Running; }

    // Starts the daemon unless it runs; says why not when it cannot.
    bool start(QString* why)
    {
        if (running())
            return true;
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            *why = QStringLiteral("dbus-daemon is not installed (scripts/install-deps.sh)");
            return false;
        }
        mFolder.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/sw-bus-XXXXXX")));
        if (!mFolder->isValid()) {
            *why = QStringLiteral("no folder for the session bus");
            return false;
        }
        const QString listen = QStringLiteral("unix:path=") + mFolder->filePath(QStringLiteral("bus"));
        mDaemon.start(daemon, { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--nopidfile"), QStringLiteral("--address=") + listen,
                                QStringLiteral("--print-address=1") });
        if (!mDaemon.waitForStarted(10000) || !mDaemon.waitForReadyRead(30000)) {
            *why = QStringLiteral("the session bus did not start");
            stop();
            return false;
        }
        mAddress = QString::fromLatin1(mDaemon.readLine()).trimmed();
        return true;
    }

    // What DBUS_SESSION_BUS_ADDRESS is to say for the bus's clients.
    QString address() const { return mAddress; }

    void stop()
    {
        if (mDaemon.state() != QProcess::NotRunning) {
            mDaemon.terminate();
            if (!mDaemon.waitForFinished(10000)) {
                mDaemon.kill();
                mDaemon.waitForFinished(10000);
            }
        }
        mAddress.clear();
        mFolder.reset();
    }

private:
    QProcess mDaemon;
    QScopedPointer<QTemporaryDir> mFolder;
    QString mAddress;
};
