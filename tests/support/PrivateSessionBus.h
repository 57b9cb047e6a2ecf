#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own, listening in a folder of its own.
// Stopping it asks the daemon to end (it removes its socket then) and
// removes the folder, so no run leaves a socket in the temp folder.
//
//   PrivateSessionBus bus;
//   QVERIFY2(bus.start(), qPrintable(bus.error()));   // nothing activates
//   ... bus.address() is what DBUS_SESSION_BUS_ADDRESS says
class PrivateSessionBus
{
public:
    enum class Services {
        // Only what the test puts there: the machine's own portal must never
        // start on a call to its name.
        None,
        // The machine's session services, as window managers expect.
        Machine,
    };

    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus() { stop(); }

    bool running() const { return mDaemon.state() == QProcess::Running; }

    // Starts the daemon unless it runs. serviceName and serviceExec, when
    // given, name one service the bus starts at the first call to that name.
    bool start(Services services = Services::None, const QString& serviceName = QString(),
               const QString& serviceExec = QString())
    {
        if (running())
            return true;
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return failed(QStringLiteral("dbus-daemon is not installed (scripts/install-deps.sh)"));
        mFolder.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/sw-bus-XXXXXX")));
        if (!mFolder->isValid())
            return failed(QStringLiteral("no folder for the session bus"));
        const QByteArray folder = QFile::encodeName(mFolder->path());
        QByteArray config = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig>\n";
        const QByteArray listen = "unix:path=" + folder + "/bus";
        config += "  <listen>" + listen + "</listen>\n";
        if (services == Services::Machine)
            config += "  <include>/usr/share/dbus-1/session.conf</include>\n";
        else
            config += "  <type>session</type>\n  <auth>EXTERNAL</auth>\n"
                      "  <policy context=\"default\">\n"
                      "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                      "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n";
        if (!serviceName.isEmpty()) {
            QFile entry(mFolder->filePath(serviceName + QStringLiteral(".service")));
            if (!entry.open(QIODevice::WriteOnly))
                return failed(QStringLiteral("no service file for %1").arg(serviceName));
            entry.write("[D-BUS Service]\nName=" + serviceName.toUtf8() + "\nExec=" + serviceExec.toUtf8() + "\n");
            config += "  <servicedir>" + folder + "</servicedir>\n";
        }
        config += "</busconfig>\n";
        QFile file(mFolder->filePath(QStringLiteral("bus.conf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
            return failed(QStringLiteral("cannot write the bus's configuration"));
        file.close();
        // The address given here wins over the one the included file names.
        mDaemon.start(daemon, { QStringLiteral("--config-file=") + file.fileName(), QStringLiteral("--nofork"),
                                QStringLiteral("--nopidfile"), QStringLiteral("--address=") + QString::fromUtf8(listen),
                                QStringLiteral("--print-address=1") });
        if (!mDaemon.waitForStarted(20000))
            return failed(QStringLiteral("dbus-daemon does not start: ") + mDaemon.errorString());
        // The address is its first line, written once it listens.
        while (!mDaemon.canReadLine()) {
            if (!mDaemon.waitForReadyRead(30000))
                return failed(QStringLiteral("dbus-daemon gave no address: ")
                              + QString::fromLocal8Bit(mDaemon.readAllStandardError()));
        }
        mAddress = QString::fromLatin1(mDaemon.readLine()).trimmed();
        return !mAddress.isEmpty() || failed(QStringLiteral("dbus-daemon gave an empty address"));
    }

    // What DBUS_SESSION_BUS_ADDRESS is to say for the bus's clients.
    QString address() const { return mAddress; }
    // Why the last start failed.
    QString error() const { return mError; }

    void stop()
    {
        if (mDaemon.state() != QProcess::NotRunning) {
            mDaemon.terminate();
            if (!mDaemon.waitForFinished(20000)) {
                mDaemon.kill();
                mDaemon.waitForFinished(20000);
            }
        }
        mAddress.clear();
        mFolder.reset();
    }

private:
    bool failed(const QString& why)
    {
        mError = why;
        stop();
        return false;
    }

    QProcess mDaemon;
    QScopedPointer<QTemporaryDir> mFolder;
    QString mAddress;
    QString mError;
};
