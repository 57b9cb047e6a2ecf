/*
 * Loads the Bluetooth LE bridge library and passes calls on to the functions resolved from it.
 * init() has to run before a wrapper can succeed: until then, and again after destory(), mLoaded
 * is false and the wrappers answer false without calling out. One mutex covers creating the
 * instance, loading and unloading.
 */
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
    // Set before the checks below, so a failed attempt counts too: after a missing file or a
    // failed load, a later init() returns at once.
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

    mApi = RavelinkApi::resolve(&mLibrary);
}

void KBLEInterface::destory()
{
    QMutexLocker locker(&interfaceMutex());
    qDebug() << "destory 0";
    mLoaded = false;
    // The function pointers lead into the library, so they are dropped before it is unloaded.
    mApi = RavelinkApi();
    mLibrary.unload();
    qDebug() << "destory 1";
}

bool KBLEInterface::initializeDevice()
{
    // The pointer is tested before the call because a loaded library may still lack the function;
    // a nonzero result counts as success.
    return mLoaded && mApi.initializeDevice && mApi.initializeDevice() != 0;
}

bool KBLEInterface::registerBleCallback(RavelinkDataCallback callback)
{
    return mLoaded && mApi.registerBleCallback && mApi.registerBleCallback(callback) != 0;
}

bool KBLEInterface::unregisterBleCallback()
{
    return mLoaded && mApi.unregisterBleCallback && mApi.unregisterBleCallback() != 0;
}

bool KBLEInterface::writeBleMsg(const unsigned char* data, int len)
{
    return mLoaded && mApi.writeBleMsg && mApi.writeBleMsg(data, len) != 0;
}

bool KBLEInterface::closeBleDevice()
{
    return mLoaded && mApi.closeBleDevice && mApi.closeBleDevice() != 0;
}

bool KBLEInterface::isDeviceExist()
{
    return mLoaded && mApi.isDeviceExist && mApi.isDeviceExist() != 0;
}
