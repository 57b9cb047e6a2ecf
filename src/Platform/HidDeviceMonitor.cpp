/*
 * Turns udev's hidraw events into Qt signals. start() sets up a udev context, a filtered monitor
 * and a socket notifier; the event loop then calls onReadable(), which takes one device per call.
 * release() undoes a full or partial setup. The event source is shared by all instances and read
 * in start(), so changing it leaves a running monitor as it is.
 */
#include "HidDeviceMonitor.h"

#include <QByteArray>
#include <QMutex>
#include <QSocketNotifier>

#include <cstring>
#include <libudev.h>

namespace {

QMutex gSourceMutex;
QByteArray gSource = QByteArrayLiteral("udev");

} // namespace

HidDeviceMonitor::HidDeviceMonitor(QObject* parent)
    : QObject(parent)
{ }

HidDeviceMonitor::~HidDeviceMonitor()
{
    release();
}

void HidDeviceMonitor::setEventSource(const QByteArray& source)
{
    QMutexLocker lock(&gSourceMutex);
    gSource = source;
}

bool HidDeviceMonitor::start()
{
    if (mMonitor)
        return true;
    QByteArray source;
    {
        QMutexLocker lock(&gSourceMutex);
        source = gSource;
    }
    mUdev = udev_new();
    if (mUdev)
        mMonitor = udev_monitor_new_from_netlink(mUdev, source.constData());
    if (!mMonitor || udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(mMonitor) < 0) {
        release();
        return false;
    }
    mNotifier = new QSocketNotifier(udev_monitor_get_fd(mMonitor), QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &HidDeviceMonitor::onReadable);
    return true;
}

void HidDeviceMonitor::onReadable()
{
    udev_device* device = udev_monitor_receive_device(mMonitor);
    if (!device)
        return;
    const char* action = udev_device_get_action(device);
    const char* sysPath = udev_device_get_syspath(device);
    const char* devNode = udev_device_get_devnode(device);
    // An "add" without a node gives signalArrival alone; actions such as "change" give no signal.
    if (action && std::strcmp(action, "add") == 0 && sysPath) {
        emit signalArrival(QString::fromLocal8Bit(sysPath).toLower());
        if (devNode)
            emit signalNodeArrival(QString::fromLocal8Bit(devNode));
    } else if (action && std::strcmp(action, "remove") == 0 && devNode)
        emit signalRemoval(QString::fromLocal8Bit(devNode));
    // The received device is a reference owned here, and the strings read above live no longer
    // than it.
    udev_device_unref(device);
}

void HidDeviceMonitor::release()
{
    // The notifier watches the monitor's descriptor, so it must go before the unref that can close
    // it.
    delete mNotifier;
    mNotifier = nullptr;
    if (mMonitor)
        udev_monitor_unref(mMonitor);
    mMonitor = nullptr;
    if (mUdev)
        udev_unref(mUdev);
    mUdev = nullptr;
}
