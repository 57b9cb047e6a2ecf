#include "AccessDeviceWorker.h"

#include "KBLEDevice.h"
#include "KDevice.h"
#include "KHidDevice.h"

#include <QDebug>

AccessDeviceWorker::AccessDeviceWorker() = default;

AccessDeviceWorker::~AccessDeviceWorker()
{
    QMutexLocker locker(&mMutex);
    if (mDevice) {
        disconnect(mDevice, nullptr, this, nullptr);
        mDevice->close();
        delete mDevice;
        mDevice = nullptr;
        setHeld(nullptr);
    }
}

KDevice* AccessDeviceWorker::heldDevice() const
{
    QMutexLocker locker(&mHeldMutex);
    return mHeld;
}

void AccessDeviceWorker::setHeld(KDevice* device)
{
    QMutexLocker locker(&mHeldMutex);
    mHeld = device;
}

void AccessDeviceWorker::releaseDevice()
{
    KDevice* device = mDevice;
    mDevice = nullptr;
    // Stop holding it before closing, so an open result for it that is still
    // on its way to the manager is recognised as stale.
    setHeld(nullptr);
    disconnect(device, nullptr, this, nullptr);
    device->close();
    // Its threads have ended: every signal it emitted is already queued ahead
    // of this one, so the manager sees this last.
    emit signalDeviceReleased(device);
}

void AccessDeviceWorker::onOpenDevice(QString path, int productType, int connectType)
{
    qDebug().nospace() << "AccessDeviceWorker::onOpenDevice " << path << ", pt " << productType << ", ct "
                       << connectType;
    QMutexLocker locker(&mMutex);
    if (mDevice) {
        qDebug() << "AccessDeviceWorker::onOpenDevice 1";
        releaseDevice();
    }
    qDebug() << "AccessDeviceWorker::onOpenDevice 2";

    KDevice* device = nullptr;
    bool opened = false;
    if (productType == 3 && connectType == 2) {
        device = new KBLEDevice;
        opened = device->open(path, 3, 2);
    } else {
        device = new KHidDevice;
        opened = device->open(path, productType, connectType);
    }

    if (opened) {
        mDevice = device;
        setHeld(device);
        emit signalOpenDeviceResult(true, device, productType, connectType);
    } else {
        delete device;
        device = nullptr;
        emit signalOpenDeviceResult(false, nullptr, productType, connectType);
    }
}

void AccessDeviceWorker::onCloseDevice(QString path)
{
    QMutexLocker locker(&mMutex);
    if (!mDevice || mDevice->path() != path)
        return;
    const int connectType = mDevice->connectType();
    releaseDevice();
    emit signalCloseDevice(connectType);
}
