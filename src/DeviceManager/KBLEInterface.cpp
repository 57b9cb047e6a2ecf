#include "KBLEInterface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>

namespace {
QMutex& interfaceMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

KBLEInterface* KBLEInterface::instance()
{
    static KBLEInterface* sInstance = nullptr;
    QMutexLocker locker(&interfaceMutex());
    if (!sInstance)
        sInstance = new KBLEInterface;
    return sInstance;
}

QString KBLEInterface::libraryPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("libRavelink.so"));
}

void KBLEInterface::init()
{
    QMutexLocker locker(&interfaceMutex());
    if (mInitialized)
        return;
    mInitialized = true;

    // The bridge only exists for Windows up to 10; elsewhere this reads WV_None.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (QSysInfo::windowsVersion() > QSysInfo::WV_WINDOWS10)
        return;
    QT_WARNING_POP

    // Only the copy beside the executable, never the loader's search path.
    const QString path = libraryPath();
    if (!QFileInfo(path).isFile())
        return;
    mLibrary.setFileName(path);
    if (!mLibrary.load())
        return;
    mLoaded = true;

    auto resolve = [this](const char* name) {
        QFunctionPointer f = mLibrary.resolve(name);
        if (!f)
            qDebug().noquote() << name << "load failed";
        return f;
    };
    mInitializeDevice = reinterpret_cast<RavelinkInitializeDevice>(resolve("initializeDevice"));
    mRegisterBleCallback = reinterpret_cast<RavelinkRegisterBleCallback>(resolve("registerBleCallback"));
    mUnregisterBleCallback
        = reinterpret_cast<RavelinkUnregisterBleCallback>(resolve("unregisterBleCallback"));
    mWriteBleMsg = reinterpret_cast<RavelinkWriteBleMsg>(resolve("writeBleMsg"));
    mCloseBleDevice = reinterpret_cast<RavelinkCloseBleDevice>(resolve("closeBleDevice"));
    mIsDeviceExist = reinterpret_cast<RavelinkIsDeviceExist>(resolve("isDeviceExist"));
}

void KBLEInterface::destory()
{
    QMutexLocker locker(&interfaceMutex());
    qDebug() << "destory 0";
    mLoaded = false;
    mInitializeDevice = nullptr;
    mRegisterBleCallback = nullptr;
    mUnregisterBleCallback = nullptr;
    mWriteBleMsg = nullptr;
    mCloseBleDevice = nullptr;
    mIsDeviceExist = nullptr;
    mLibrary.unload();
    qDebug() << "destory 1";
}

bool KBLEInterface::initializeDevice()
{
    return mLoaded && mInitializeDevice && mInitializeDevice() != 0;
}

bool KBLEInterface::registerBleCallback(RavelinkDataCallback callback)
{
    return mLoaded && mRegisterBleCallback && mRegisterBleCallback(callback) != 0;
}

bool KBLEInterface::unregisterBleCallback()
{
    return mLoaded && mUnregisterBleCallback && mUnregisterBleCallback() != 0;
}

bool KBLEInterface::writeBleMsg(const unsigned char* data, int len)
{
    return mLoaded && mWriteBleMsg && mWriteBleMsg(data, len) != 0;
}

bool KBLEInterface::closeBleDevice()
{
    return mLoaded && mCloseBleDevice && mCloseBleDevice() != 0;
}

bool KBLEInterface::isDeviceExist()
{
    return mLoaded && mIsDeviceExist && mIsDeviceExist() != 0;
}
