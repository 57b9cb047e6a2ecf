// The stand-in portal as a service of its own, for a bus that starts it at
// the first call to its name. It grants everything and ends with the bus.

#include "RemoteDesktopStandIn.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RemoteDesktopStandIn portal(qEnvironmentVariable("DBUS_STARTER_ADDRESS"));
    if (!portal.registered())
        return 1;
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, &app, [] {
        if (!QDBusConnection(QStringLiteral("remote-desktop-stand-in")).isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(200);
    return app.exec();
}
