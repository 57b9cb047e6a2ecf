/*
 * Builds the HID record of a remote from the device model table and links a simulated remote to
 * its path. Construction does not make the interface appear; plugIn() does, and it can follow
 * unplug() because the record is kept.
 */
#ifndef HIDREMOTERIG_H
#define HIDREMOTERIG_H

#include "GlobalTables.h"
#include "SimHidBackend.h"
#include "SimHidRemoteLink.h"
#include "SimulatedRemote.h"

#include <QByteArray>

#include <memory>

// One interface of a supported remote on the simulated HID backend, with a
// simulated remote behind it.
class HidRemoteRig
{
public:
    HidRemoteRig(const QByteArray& path, int productType, int connectType)
        : mPath(path)
        , mConnectType(connectType)
    {
        SimHidInterface iface;
        iface.path = path;
        // The loop does not stop at a match, so with several rows of one product type the last
        // one's IDs are used. Without a match the record keeps its default IDs.
        for (const DeviceModelInfo& row : gDeviceModels) {
            if (row.productType == productType) {
                iface.vendorId = row.vid;
                iface.productId = row.pid;
            }
        }
        iface.product = QStringLiteral("Presenter");
        iface.manufacturer = QStringLiteral("Maker");
        iface.usagePage = connectType == 2 ? 0xFFF0 : 0xFF00;
        iface.usage = 1;
        mInterface = iface;

        mLink = std::make_unique<SimHidRemoteLink>(&remote, path, connectType);
    }

    // The link holds a pointer to remote, so it is dropped while remote still exists.
    ~HidRemoteRig() { mLink.reset(); }

    void plugIn() { SimHidBackend::addInterface(mInterface); }
    void unplug() { SimHidBackend::unplug(mPath); }
    const QByteArray& path() const { return mPath; }
    QString pathText() const { return QString::fromUtf8(mPath); }
    int connectType() const { return mConnectType; }

    SimulatedRemote remote;

private:
    QByteArray mPath;
    int mConnectType;
    SimHidInterface mInterface;
    std::unique_ptr<SimHidRemoteLink> mLink;
};

#endif // HIDREMOTERIG_H
