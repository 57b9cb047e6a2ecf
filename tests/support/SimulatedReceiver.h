#pragma once

// A receiver of one device model on the simulated HID backend with a
// simulated remote behind it, as the end-to-end runs of the device layer and
// the presenter put it there before the device layer starts.

#include <QByteArray>

#include <memory>

struct DeviceModelInfo;
class SimHidRemoteLink;
class SimulatedRemote;

class SimulatedReceiver
{
public:
    // Declares the interface at path and links the remote to it.
    SimulatedReceiver(SimulatedRemote* remote, const QByteArray& path, const DeviceModelInfo& model);
    ~SimulatedReceiver();

    // The model listed last with productType; null when none is.
    static const DeviceModelInfo* lastModelOfType(int productType);

    // Runs the event loop until the device manager reports a device open.
    static bool waitForManagerOpen(int timeoutMs);

private:
    std::unique_ptr<SimHidRemoteLink> mLink;
};
