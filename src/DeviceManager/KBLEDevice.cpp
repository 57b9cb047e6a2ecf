#include "KBLEDevice.h"

#include "KBLEInterface.h"

#include <QDebug>
#include <QMutex>

#include <cstring>

namespace {
// The bridge's callback carries no context, so it reaches the device through
// this pointer. The lock keeps a delivery and a device's destruction apart.
QMutex gCurrentMutex;
KBLEDevice* gCurrentDevice = nullptr;

const int kBleMessageBytes = 20;
} // namespace

KBLEDevice::KBLEDevice()
    : mInterface(KBLEInterface::instance())
{
    mInterface->init();
    QMutexLocker locker(&gCurrentMutex);
    gCurrentDevice = this;
}

KBLEDevice::~KBLEDevice()
{
    if (mOpen)
        close();
    {
        QMutexLocker locker(&gCurrentMutex);
        // A newer device may already have taken the pointer.
        if (gCurrentDevice == this)
            gCurrentDevice = nullptr;
    }
    qDebug() << "~KBLEDevice";
}

bool KBLEDevice::open(const QString& path, int productType, int connectType)
{
    Q_UNUSED(connectType)
    if (mOpen)
        return true;
    mOpen = mInterface->initializeDevice();
    if (!mOpen)
        return false;
    // The bridge link is always the wireless link, whatever was asked for.
    setLinkInfo(path, productType, 2);
    mInterface->registerBleCallback(&KBLEDevice::onBleData);
    startWriteWorker();
    return true;
}

void KBLEDevice::close()
{
    destoryWriteWorker();
    mInterface->unregisterBleCallback();
    mInterface->closeBleDevice();
    mOpen = false;
    qDebug() << "KBLEDevice::close";
}

bool KBLEDevice::isOpen() const
{
    return mOpen;
}

bool KBLEDevice::write(const unsigned char* data)
{
    if (!mOpen)
        return false;
    // Every request fits in the first 20 bytes; the bridge carries no more.
    unsigned char copy[kBleMessageBytes];
    std::memcpy(copy, data, sizeof copy);
    return mInterface->writeBleMsg(copy, kBleMessageBytes);
}

void KBLEDevice::onBleData(const unsigned char* data, int len)
{
    QMutexLocker locker(&gCurrentMutex);
    if (gCurrentDevice)
        gCurrentDevice->onReceiveMessage(data, len);
}
