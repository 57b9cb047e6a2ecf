#pragma once

// Notices of hidraw nodes coming and going, from a udev monitor read on the
// thread that owns this object (the GUI thread).

#include <QObject>
#include <QString>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class HidDeviceMonitor : public QObject
{
    Q_OBJECT

public:
    explicit HidDeviceMonitor(QObject* parent = nullptr);
    ~HidDeviceMonitor() override;

    // False (and nothing watched) when udev or its monitor cannot be set up.
    bool start();
    bool isRunning() const { return mMonitor != nullptr; }

    // Which netlink group is read: "udev" (after the rules ran, the default)
    // or "kernel". Anything else makes start() fail.
    static void setEventSource(const QByteArray& source);

signals:
    // The node's sysfs path, lower-cased (it holds the bus, vendor and product ids).
    void signalArrival(const QString& sysPath);
    // The same arrival, as the node (e.g. "/dev/hidraw3").
    void signalNodeArrival(const QString& devNode);
    // The node itself, e.g. "/dev/hidraw3".
    void signalRemoval(const QString& devNode);

private:
    void onReadable();
    void release();

    udev* mUdev = nullptr;
    udev_monitor* mMonitor = nullptr;
    QSocketNotifier* mNotifier = nullptr;
};
