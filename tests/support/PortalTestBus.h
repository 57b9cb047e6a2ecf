#pragma once

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QStringList>

// A private session bus for stand-in portals (nothing on it activates, so a
// portal installed on the machine never starts there), with named
// connections of the test's own on it.
//
//   PortalTestBus bus;
//   QVERIFY2(bus.start(), qPrintable(bus.error()));
//   QDBusConnection client = bus.connect("client");
class PortalTestBus : public PrivateSessionBus
{
public:
    ~PortalTestBus() { stop(); }

    bool start() { return PrivateSessionBus::start(Services::None); }

    // A connection of its own under that name, for QDBusConnection(name).
    QDBusConnection connect(const QString& name)
    {
        mNames.append(name);
        return QDBusConnection::connectToBus(address(), name);
    }
    // The connection goes from the bus, as a process that ends would.
    void disconnect(const QString& name)
    {
        mNames.removeAll(name);
        QDBusConnection::disconnectFromBus(name);
    }
    void stop()
    {
        for (const QString& name : qAsConst(mNames))
            QDBusConnection::disconnectFromBus(name);
        mNames.clear();
        PrivateSessionBus::stop();
    }

private:
    QStringList mNames;
};
