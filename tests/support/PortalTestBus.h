#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A session bus of the test's own for stand-in portals: a dbus-daemon that
// lives as long as this object and activates nothing (its configuration
// names no service folders, so a portal installed on the machine never
// starts on it), with named connections of the test's own on it.
//
//   PortalTestBus bus;
//   QVERIFY2(bus.start(), qPrintable(bus.error()));
//   QDBusConnection client = bus.connect("client");
class PortalTestBus
{
public:
    PortalTestBus() = default;
    ~PortalTestBus() { stop(); }
    PortalTestBus(const PortalTestBus&) = delete;
    PortalTestBus& operator=(const PortalTestBus&) = delete;

    bool start()
    {
        if (!mDir.isValid()) {
            mError = QStringLiteral("no folder for the bus");
            return false;
        }
        const QString config = mDir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            mError = QStringLiteral("cannot write %1").arg(config);
            return false;
        }
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n  <type>session</type>\n"
                   "  <listen>unix:dir=" + QFile::encodeName(mDir.path()) + "</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n</busconfig>\n");
        file.close();
        mDaemon.setProgram(QStringLiteral("dbus-daemon"));
        mDaemon.setArguments({ QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                               QStringLiteral("--nofork") });
        mDaemon.setProcessChannelMode(QProcess::SeparateChannels);
        mDaemon.start();
        if (!mDaemon.waitForStarted(20000)) {
            mError = QStringLiteral("dbus-daemon does not start: %1").arg(mDaemon.errorString());
            return false;
        }
        // The address is its first line, written once it listens.
        while (!mDaemon.canReadLine()) {
            if (!mDaemon.waitForReadyRead(20000)) {
                mError = QStringLiteral("dbus-daemon gave no address: %1")
                             .arg(QString::fromLocal8Bit(mDaemon.readAllStandardError()));
                return false;
            }
        }
        mAddress = QString::fromLocal8Bit(mDaemon.readLine().trimmed());
        return !mAddress.isEmpty();
    }

    QString address() const { return mAddress; }
    QString error() const { return mError; }

    // A connection of its own under that name, for QDBusConnection(name).
    QDBusConnection connect(const QString& name)
    {
        mNames.append(name);
        return QDBusConnection::connectToBus(mAddress, name);
    }
    // The connection goes from the bus, as a process that ends would.
    void disconnect(const QString& name)
    {
        mNames.removeAll(name);
        QDBusConnection::disconnectFromBus(name);
    }

    void stop()
    {
        for (const QString& name : mNames)
            QDBusConnection::disconnectFromBus(name);
        mNames.clear();
        if (mDaemon.state() != QProcess::NotRunning) {
            mDaemon.terminate();
            if (!mDaemon.waitForFinished(20000)) {
                mDaemon.kill();
                mDaemon.waitForFinished(20000);
            }
        }
    }

private:
    QTemporaryDir mDir;
    QProcess mDaemon;
    QString mAddress;
    QString mError;
    QStringList mNames;
};
