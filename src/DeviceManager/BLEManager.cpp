/*
 * Wraps a Bluetooth LE library loaded at run time: the constructor resolves its functions into a
 * table, and each use tests the entry first, so a failed load leaves the calls without effect.
 * open() starts the link and registers a static function that passes packets on to the current
 * consumer. A timer sends heartbeats through the same write() as other messages.
 */
#include "BLEManager.h"

#include "KBLEInterface.h"

#include "KDeviceHelper.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimerEvent>

#include <cstring>

namespace {
constexpr int kBleMessageSize = 20;
}

BLEManager* BLEManager::instance()
{
    // Created on the first call and never deleted; its timer belongs to the thread that makes that
    // call.
    static BLEManager* const manager = new BLEManager;
    return manager;
}

BLEManager::BLEManager()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const int version = static_cast<int>(QSysInfo::windowsVersion());
    qDebug() << "windows Version:" << version;
    // Outside Windows, Qt reports WV_None, which is 0 and passes this comparison.
    const bool supported = QSysInfo::windowsVersion() <= QSysInfo::WV_WINDOWS10;
    QT_WARNING_POP

    if (!supported) {
        qDebug() << "Not support ble mode";
    } else {
        // The same single file as the newer link: the copy beside the executable.
        const QString path = KBLEInterface::libraryPath();
        mLibrary.setFileName(path);
        if (QFileInfo(path).isFile() && mLibrary.load()) {
            qDebug() << "Ravelink load success";
            mApi = RavelinkApi::resolve(&mLibrary);
        } else {
            qDebug() << "Ravelink load failed";
        }
    }
    mTimerId = startTimer(1000, Qt::CoarseTimer);
}

bool BLEManager::isDeviceExist()
{
    return mApi.isDeviceExist ? mApi.isDeviceExist() != 0 : false;
}

bool BLEManager::open()
{
    // An open link is not initialised again, and without the library's entry the result is false.
    if (mOpen || !mApi.initializeDevice)
        return mOpen;
    QElapsedTimer clock;
    clock.start();
    mOpen = mApi.initializeDevice() != 0;
    qDebug() << "init time:" << clock.elapsed();
    if (mOpen && mApi.registerBleCallback) {
        mApi.registerBleCallback(&BLEManager::onReceive);
        qDebug() << "ble registerBleCallback success!";
    }
    return mOpen;
}

void BLEManager::close()
{
    if (mTimerId) {
        killTimer(mTimerId);
        mTimerId = 0;
    }
    if (!mApi.unregisterBleCallback)
        return;
    // Receiving is stopped before the device is closed.
    mApi.unregisterBleCallback();
    if (mApi.closeBleDevice) {
        qDebug() << "ble unregisterBleCallback";
        mApi.closeBleDevice();
    }
    mOpen = false;
}

void BLEManager::write(void* msg, int len)
{
    // Never read past the caller's buffer: a short message is padded with zeros.
    unsigned char copy[kBleMessageSize] = {};
    // A 7-byte message goes out with 13 zeros behind it; of a 30-byte one, the first 20 bytes are
    // sent.
    if (msg && len > 0)
        std::memcpy(copy, msg, static_cast<size_t>(qMin(len, kBleMessageSize)));
    if (!mApi.writeBleMsg)
        return;
    if (mApi.writeBleMsg(copy, kBleMessageSize) == 0) {
        qDebug() << "ble send fail...";
        emit signalSendFail();
        if (mApi.closeBleDevice)
            mApi.closeBleDevice();
    }
}

void BLEManager::onReceive(const unsigned char* data, int len)
{
    // Loaded once into a local, so a clearCallback() between the test and the call cannot turn it
    // into a null call.
    const ReceiveCallback callback = instance()->mCallback.load();
    if (callback)
        callback(data, len);
}

void BLEManager::timerEvent(QTimerEvent* event)
{
    // The timer runs from construction on, so ticks before the link is open are dropped here.
    if (event->timerId() != mTimerId || !mOpen)
        return;
    ST_SMALL_BASE_COM_MSG heartbeat = KDeviceHelper::heartbeatBytes();
    write(heartbeat.bytes(), kBleMessageSize);
}
