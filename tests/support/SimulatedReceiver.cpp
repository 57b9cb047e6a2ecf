/*
 * Declares a HID interface for one device model on the simulated backend and ties a remote to it.
 * Its static helpers choose a model row and wait for the device manager to open.
 */
#include "SimulatedReceiver.h"

#include "GlobalTables.h"
#include "KDeviceManager.h"
#include "SimHidBackend.h"
#include "SimHidRemoteLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>

SimulatedReceiver::SimulatedReceiver(SimulatedRemote* remote, const QByteArray& path,
                                     const DeviceModelInfo& model)
{
    SimHidInterface iface;
    iface.path = path;
    iface.vendorId = static_cast<unsigned short>(model.vid);
    iface.productId = static_cast<unsigned short>(model.pid);
    iface.product = QStringLiteral("Presenter");
    iface.usagePage = 0xFF00;
    iface.usage = 1;
    SimHidBackend::addInterface(iface);
    mLink = std::make_unique<SimHidRemoteLink>(remote, path, 1);
}

// Defined here because unique_ptr needs the complete SimHidRemoteLink, which the header only
// forward-declares.
SimulatedReceiver::~SimulatedReceiver() = default;

const DeviceModelInfo* SimulatedReceiver::lastModelOfType(int productType)
{
    const DeviceModelInfo* found = nullptr;
    // There is no early exit, so a later row with the same type replaces an earlier one.
    for (const DeviceModelInfo& row : gDeviceModels) {
        if (row.productType == productType)
            found = &row;
    }
    return found;
}

bool SimulatedReceiver::waitForManagerOpen(int timeoutMs)
{
    KDeviceManager* manager = KDeviceManager::instance();
    QElapsedTimer wait;
    wait.start();
    while (!manager->isOpen() && wait.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Read afresh, so an open during the last pass still counts.
    return manager->isOpen();
}
