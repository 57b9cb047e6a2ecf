/*
 * Keeps one remote in use at a time: has it opened, relays its signals, notices when it falls
 * silent and looks for the next. Discovery arrivals, the start-up bridge check and the bridge's
 * key events lead to requestOpen(); the worker opens on its own thread, and onOpenDeviceResult()
 * then connects and initializes the device. Errors, silence and removal only ask the worker to
 * close; onCloseDevice() clears the state and rescans. Path, product type and connect type
 * together record what is in use, and mPendingOpens pairs results with requests by order.
 */
#include "KDeviceManager.h"

#include "AccessDeviceWorker.h"
#include "CrashSignals.h"
#include "HookManager.h"
#include "KBLEInterface.h"
#include "KDevice.h"
#include "KDeviceDiscovery.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutex>
#include <QTimer>

#include <thread>

namespace {
const int kVkF23 = 0x86; // the bridge reports its link up
const int kVkF24 = 0x87; // ... and down
const int kBleLinkAck = 0x72;

QMutex gTimingMutex;
KDeviceManager::Timing gTiming;
// Set as the constructor's last step and cleared as the destructor's first, so a non-null value
// means the timers exist.
KDeviceManager* gManager = nullptr;
} // namespace

void KDeviceManager::setTiming(const Timing& timing)
{
    {
        QMutexLocker locker(&gTimingMutex);
        gTiming = timing;
    }
    // The heartbeat and hook timers take their new interval here. The retry values need no push,
    // since scheduleRetry() reads timing() afresh on each failure. With a manager present, call
    // this on its thread, as QTimer requires.
    if (gManager) {
        gManager->mTimerCheckHeartbeat->setInterval(timing.heartbeatTimeoutMs);
        gManager->mTimerResetHook->setInterval(timing.hookResetMs);
    }
}

KDeviceManager::Timing KDeviceManager::timing()
{
    QMutexLocker locker(&gTimingMutex);
    return gTiming;
}

KDeviceManager* KDeviceManager::instance()
{
    static QMutex mutex;
    static KDeviceManager* sInstance = nullptr;
    // Stays locked while the constructor runs and is not recursive, so nothing the constructor
    // calls or waits for, startupCheck() included, may call instance().
    QMutexLocker locker(&mutex);
    if (!sInstance)
        sInstance = new KDeviceManager;
    return sInstance;
}

KDeviceManager::KDeviceManager()
{
    // The worker's results carry the device across threads.
    qRegisterMetaType<KDevice*>("KDevice*");
    const Timing t = timing();

    mWorker = new AccessDeviceWorker;
    connect(this, &KDeviceManager::signalOpenDevice, mWorker, &AccessDeviceWorker::onOpenDevice);
    connect(this, &KDeviceManager::signalCloseDevice, mWorker, &AccessDeviceWorker::onCloseDevice);
    connect(mWorker, &AccessDeviceWorker::signalOpenDeviceResult, this, &KDeviceManager::onOpenDeviceResult);
    connect(mWorker, &AccessDeviceWorker::signalCloseDevice, this, &KDeviceManager::onCloseDevice);
    connect(mWorker, &AccessDeviceWorker::signalDeviceReleased, this, &KDeviceManager::onDeviceReleased);
    // Possible because the worker was created without a parent. From here on its slots run in the
    // access thread's event loop, and its answers come back to the manager queued.
    mWorker->moveToThread(&mAccessThread);
    // Emitted on the new thread, before its event loop runs.
    connect(&mAccessThread, &QThread::started, [] { CrashSignals::installThreadStack(); });
    mAccessThread.start(QThread::InheritPriority);

    // Not started here: the current device's first heartbeat or movement does that, and each
    // further one starts the full interval again. At 3000 ms, signs of life at 0 and 2900 ms put
    // the timeout at 5900 ms.
    mTimerCheckHeartbeat = new QTimer(this);
    mTimerCheckHeartbeat->setInterval(t.heartbeatTimeoutMs);
    mTimerCheckHeartbeat->setSingleShot(true);
    connect(mTimerCheckHeartbeat, &QTimer::timeout, this, &KDeviceManager::onHeartbeatTimeout);

    mTimerRetry = new QTimer(this);
    mTimerRetry->setObjectName(QStringLiteral("mTimerRetry"));
    mTimerRetry->setSingleShot(true);
    connect(mTimerRetry, &QTimer::timeout, this, &KDeviceManager::rescan);

    mDeviceDiscovery = new KDeviceDiscovery(this);
    connect(mDeviceDiscovery, &KDeviceDiscovery::signalDeviceArrival, this, &KDeviceManager::onDeviceArrival);
    connect(mDeviceDiscovery, &KDeviceDiscovery::signalDeviceRemoved, this, &KDeviceManager::onDeviceRemoved);
    mDeviceDiscovery->start();

    QThread::msleep(100);

    mBleInterface = KBLEInterface::instance();
    mBleInterface->init();

    std::thread check([this] {
        CrashSignals::installThreadStack();
        startupCheck();
    });
    // Joining at once lets startupCheck() write the manager's members without a lock, since the
    // constructing thread stands still meanwhile.
    check.join();

    mHookManager = HookManager::instance();
    connect(mHookManager, &HookManager::signalMouseEvent, this, &KDeviceManager::onMouseHookEvent);
    connect(mHookManager, &HookManager::signalKeyboardEvent, this, &KDeviceManager::onKeyboardHookEvent);
    mHookManager->startHooks();

    mTimerResetHook = new QTimer(this);
    mTimerResetHook->setInterval(t.hookResetMs);
    // Unlike the other two timers this one repeats, so the hooks are taken down and set up again
    // at every interval.
    connect(mTimerResetHook, &QTimer::timeout, this, [this] {
        mHookManager->stopHooks();
        mHookManager->startHooks();
    });
    mTimerResetHook->start();
    gManager = this;
}

KDeviceManager::~KDeviceManager()
{
    gManager = nullptr;
    mTimerCheckHeartbeat->stop();
    mTimerResetHook->stop();
    mTimerRetry->stop();
    // The worker closes and deletes what it still holds on its own thread,
    // at the latest when that thread finishes.
    mWorker->deleteLater();
    mWorker = nullptr;
    mAccessThread.quit();
    // Must return before the members are destroyed, since destroying a QThread that is still
    // running aborts the program.
    mAccessThread.wait();
    mDevice = nullptr;
    mBleInterface->destory();
}

// Gives the bridge precedence over discovered devices. A bridge is claimed and its open requested
// right here, with an empty path; for a discovered device the method only reports that it exists,
// with type 0, and looks at no path but the first.
void KDeviceManager::startupCheck()
{
    bool isHas = false;
    int type = 0;
    if (mBleInterface->isDeviceExist()) {
        mProductType = 3;
        mConnectType = 2;
        isHas = true;
        type = 3;
        requestOpen(QString(), 3, 2);
    } else {
        const QStringList paths = mDeviceDiscovery->devicePaths();
        isHas = !paths.isEmpty() && mDeviceDiscovery->devicePathInfos().contains(paths.first());
    }
    // Posted, so that a handler connected right after instance() receives it.
    QMetaObject::invokeMethod(
        this, [this, isHas, type] { emit signalHasDevice(isHas, type); }, Qt::QueuedConnection);
}

bool KDeviceManager::isFree() const
{
    // All three tests are needed: a bridge link has an empty path but holds 3 and 2, so the path
    // alone would make it look free.
    return mDevicePath.isEmpty() && mProductType == 0 && mConnectType == 0;
}

void KDeviceManager::requestOpen(const QString& path, int productType, int connectType)
{
    // Recorded before the signal goes out, so that the entry is there when the result arrives. An
    // open that bypassed this method would shift the pairing for the results after it.
    mPendingOpens.append({ path, productType, connectType });
    emit signalOpenDevice(path, productType, connectType);
}

// --- forwarding ---------------------------------------------------------------

bool KDeviceManager::isOpen()
{
    return mDevice ? mDevice->isOpen() : false;
}

int KDeviceManager::connectType()
{
    // Here -1 stands for no device, while the mConnectType field uses 0 for that. The answer comes
    // from the opened device, so it can lag behind the field while a bridge open is under way.
    return mDevice ? mDevice->connectType() : -1;
}

int KDeviceManager::productType()
{
    return mDevice ? mDevice->productType() : 0;
}

bool KDeviceManager::isPhysicalLaserOn()
{
    return mDevice ? mDevice->isPhysicalLaserOn() : false;
}

void KDeviceManager::setCpi(int mouse, int value)
{
    // One value serves spotlight, magnifier and digital laser alike: setCpi(2, 4) calls the device
    // with (2, 4, 4, 4).
    if (mDevice)
        mDevice->setCpi(mouse, value, value, value);
}

void KDeviceManager::getCurrentCursorFunction()
{
    if (mDevice)
        mDevice->getCurrentCursorFunction();
}

void KDeviceManager::setCountDownShakeStatus(bool status, int time)
{
    if (mDevice)
        mDevice->setCountDownShakeStatus(status, time);
}

void KDeviceManager::setBleModeActive(bool active)
{
    if (mDevice)
        mDevice->setBleModeActive(active);
}

void KDeviceManager::enableSplotlight(bool enable)
{
    if (mDevice)
        mDevice->enableSplotlight(enable);
}

void KDeviceManager::enableMagnifier(bool enable)
{
    if (mDevice)
        mDevice->enableMagnifier(enable);
}

void KDeviceManager::enableDigitallaser(bool enable)
{
    if (mDevice)
        mDevice->enableDigitallaser(enable);
}

void KDeviceManager::enableKeyS6LongPress(bool enable)
{
    if (mDevice)
        mDevice->enableKeyS6LongPress(enable);
}

void KDeviceManager::enableKeyS5OpenMouse(bool enable)
{
    if (mDevice)
        mDevice->enableKeyS5OpenMouse(enable);
}

void KDeviceManager::enableMouseOffsets(bool enable)
{
    // Product types up to 2 are skipped without any notice to the caller.
    if (mDevice && mDevice->productType() > 2)
        mDevice->enableMouseOffsets(enable);
}

void KDeviceManager::setPhysicalLaserLevel(int level)
{
    if (mDevice)
        mDevice->setPhysicalLaserLevel(level);
}

void KDeviceManager::scanDevice()
{
    // Goes through rescan() instead of calling discovery directly, so the arrivals it causes count
    // as the manager's own and leave the retry delays alone.
    rescan();
}

// --- device signals -----------------------------------------------------------

void KDeviceManager::connectDeviceSignals(KDevice* device)
{
    // Every connection has the manager as context, so the device's signals,
    // emitted on its own threads, arrive here queued.
    connect(device, &KDevice::signalDeviceInitFinished, this, [this, device] {
        if (device == mDevice)
            mDeviceInitFinished = true;
    });
    connect(device, &KDevice::signalHeartbeatMsg, this, [this, device](QString) {
        if (device == mDevice)
            mTimerCheckHeartbeat->start();
    });
    connect(device, &KDevice::signalError, this, [this, device] {
        if (device == mDevice)
            emit signalCloseDevice(device->path());
    });
    connect(device, &KDevice::signalAuthResult, this, &KDeviceManager::signalAuthResult);
    connect(device, &KDevice::signalMouseActive, this, [this, device](bool active) {
        const int type = device->productType();
        emit signalMouseActive(type, active);
        // The device comparison matters because mDeviceInitFinished describes mDevice alone; a
        // late event from an older device must not be judged by it.
        if (active && type > 2 && mDeviceInitFinished && device == mDevice) {
            device->getCpi();
            device->readPhysicalLaserStatus();
            device->readSplotlightStatus();
            device->readMagnifierStatus();
            device->readDigitallaserStatus();
        }
    });
    connect(device, &KDevice::signalModule, this, &KDeviceManager::signalModule);
    connect(device, &KDevice::signalDongleVersion, this, &KDeviceManager::signalDongleVersion);
    connect(device, &KDevice::signalDongleFlashID, this, &KDeviceManager::signalDongleFlashID);
    connect(device, &KDevice::signalRemoteVersion, this, &KDeviceManager::signalRemoteVersion);
    connect(device, &KDevice::signalRemoteFlashID, this, &KDeviceManager::signalRemoteFlashID);
    connect(device, &KDevice::signalKeyEvent, this, &KDeviceManager::signalKeyEvent);
    connect(device, &KDevice::signalWorkMode, this, [this](int access, int mode) {
        if (access == 2)
            emit signalWorkMode(mode);
    });
    connect(device, &KDevice::signalBatteryValue, this, &KDeviceManager::signalBatteryValue);
    connect(device, &KDevice::signalLowbat, this, &KDeviceManager::signalLowbat);
    connect(device, &KDevice::signalMouseShutdown, this, &KDeviceManager::signalMouseShutdown);
    connect(device, &KDevice::signalMouseMove, this, [this, device](int x, int y) {
        emit signalMouseMove(x, y);
        if (device == mDevice)
            mTimerCheckHeartbeat->start();
    });
    connect(device, &KDevice::pointerMouseDataMulti, this,
            [this, device](int mode, int cout, int x1, int y1, int x2, int y2) {
                emit pointerMouseDataMulti(mode, cout, x1, y1, x2, y2);
                if (device == mDevice)
                    mTimerCheckHeartbeat->start();
            });
    connect(device, &KDevice::signalCpi, this, &KDeviceManager::signalCpi);
    connect(device, &KDevice::signalCountDownShake, this, &KDeviceManager::signalCountDownShake);
    connect(device, &KDevice::signalComputerSystemType, this, &KDeviceManager::signalComputerSystemType);
    connect(device, &KDevice::signalDeviceSplotlight, this, &KDeviceManager::signalDeviceSplotlight);
    connect(device, &KDevice::signalDeviceMagnifier, this, &KDeviceManager::signalDeviceMagnifier);
    connect(device, &KDevice::signalDeviceDigitallaser, this, &KDeviceManager::signalDeviceDigitallaser);
    connect(device, &KDevice::signalDevicePhysicalLaser, this, &KDeviceManager::signalDevicePhysicalLaser);
    connect(device, &KDevice::signalDeviceMouseOffsets, this, &KDeviceManager::signalDeviceMouseOffsets);
    connect(device, &KDevice::signalDeviceKeyS6LongPress, this, &KDeviceManager::signalDeviceKeyS6LongPress);
    connect(device, &KDevice::signalDeviceKeyS5OpenMouse, this, &KDeviceManager::signalDeviceKeyS5OpenMouse);
    connect(device, &KDevice::signalDevicePhysicalLaserLevel, this,
            &KDeviceManager::signalDevicePhysicalLaserLevel);
    connect(device, &KDevice::signalDeviceBleModeActive, this, &KDeviceManager::signalDeviceBleModeActive);
    connect(device, &KDevice::signalRemoteLinkStatus, this, &KDeviceManager::signalRemoteLinkStatus);
    connect(device, &KDevice::signalBleSendFail, this, [this, device] {
        // The bridge link's path is empty.
        if (device == mDevice)
            emit signalCloseDevice(QString());
    });
    connect(device, &KDevice::openPenCursorView, this, &KDeviceManager::openPenCursorView);
    connect(device, &KDevice::closeAllModelView, this, &KDeviceManager::closeAllModelView);
    connect(device, &KDevice::annotationActive, this, &KDeviceManager::annotationActive);
    connect(device, &KDevice::annotationClear, this, &KDeviceManager::annotationClear);
    connect(device, &KDevice::pointerFuncParamsChanged, this, &KDeviceManager::pointerFuncParamsChanged);
    // signalSendFailed is left unconnected on purpose: a failed request is retried.
}

// Static and without manager state: it only puts requests on the given device's queue and waits
// for no answer. The order of the calls is the order in which they are queued.
void KDeviceManager::initDevice(KDevice* device)
{
    if (device->productType() == 3 && device->connectType() == 2)
        device->setRemoteOnlineAck(kBleLinkAck);
    device->deviceAuth();
    device->getActive();
    device->getModule();
    device->getDongleVersion();
    device->getDongleFlashID();
    device->getRemoteVersion();
    device->getRemoteFlashID();
    device->getCurrentCursorFunction();
    device->getCpi();
    if (device->productType() > 2) {
        device->readSplotlightStatus();
        device->readMagnifierStatus();
        device->readDigitallaserStatus();
        device->readPhysicalLaserStatus();
        device->getPhysicalLaserLevel();
        device->readKeyS5OpenMouseStatus();
        device->readKeyS6LongPressStatus();
    }
    // Has to stay last, since it marks the end of everything queued above.
    device->putInitFinished();
}

void KDeviceManager::onHeartbeatTimeout()
{
    // The timer is started for every product type, but silence closes only types above 3. A type 3
    // bridge link that falls quiet stays open, while a type 4 device is closed. The state is left
    // as it is until the worker reports the close.
    if (mHasDevice && mDevice && mDevice->productType() > 3) {
        const QString path = mDevice->path();
        qDebug().noquote() << "mTimerCheckHeartbeat timeout " + path;
        emit signalCloseDevice(path);
    }
}

// --- hooks --------------------------------------------------------------------

void KDeviceManager::onMouseHookEvent(int key, int status)
{
    if (status != 0)
        emit signalQuitCursorView(key);
}

// Two key codes serve as link notices from the bridge and are consumed here; other keys ask to
// quit the cursor view. Events with status 0 are dropped first, so a notice is not acted on twice
// when its key also reports a 0.
void KDeviceManager::onKeyboardHookEvent(int key, int status)
{
    if (status == 0)
        return;
    if (key == kVkF23) {
        // With something in use, a connect type 2 link makes the notice redundant, and any other
        // link is taken over without asking the bridge again. With nothing in use, the bridge must
        // confirm that its device exists.
        if (mProductType != 0 || mConnectType != 0) {
            if (mConnectType == 2)
                return;
            qDebug() << "VK_F23 == key";
        } else {
            qDebug() << "VK_F23 == key";
            if (!mBleInterface->isDeviceExist()) {
                qDebug() << "VK_F23 == key";
                qDebug() << "!isDeviceExist";
                return;
            }
        }
        // Claims the link before the open has succeeded, so a repeated notice or a discovery
        // arrival in the meantime starts no second open. A failed result sets the fields back to
        // zero.
        mDevicePath.clear();
        mProductType = 3;
        mConnectType = 2;
        requestOpen(QString(), 3, 2);
    } else if (key == kVkF24) {
        // Only a bridge link reacts. The three fields are freed at once, whereas mDevice stays set
        // until onCloseDevice() or an open result changes it.
        if (mProductType == 3 && mConnectType == 2) {
            qDebug() << "VK_F24 == key";
            mDevicePath.clear();
            mProductType = 0;
            mConnectType = 0;
            emit signalCloseDevice(QString());
        }
    } else {
        emit signalQuitCursorView(key);
    }
}

// --- open and close flow --------------------------------------------------------

void KDeviceManager::onDeviceArrival(QString path, int productType, int connectType)
{
    qDebug().nospace().noquote() << "KDeviceManager::onDeviceArrival " << path << ", pt " << productType
                                 << ", ct " << connectType;
    // An arrival that our own rescan did not produce is a fresh notice:
    // the path gets a clean slate after earlier failed opens.
    if (mOwnRescans == 0)
        mRetryDelay.remove(path);

    // Connect type 2 takes precedence over 1: a type 2 arrival is opened although a type 1 link is
    // in use, but not the reverse. Nothing is claimed here, so another arrival before the result
    // can request an open too; onOpenDeviceResult() sorts out the replaced device.
    if (isFree())
        requestOpen(path, productType, connectType);
    else if (connectType == 2 && mConnectType == 1)
        requestOpen(path, productType, 2);
}

void KDeviceManager::onDeviceRemoved(QString path, int productType, int connectType)
{
    // All three values must match, so the removal of an interface that is not in use does not
    // close the current link.
    if (path == mDevicePath && productType == mProductType && connectType == mConnectType) {
        emit signalCloseDevice(path);
        return;
    }
    // The interface went away while its open was on the way to the worker or
    // back: the result would hand over a device nothing ever closes. The
    // worker answers in request order, so this close follows that open.
    if (path.isEmpty())
        return;
    // Bridge opens wait in this list with an empty path; the check above keeps a removal without a
    // path from matching one of them.
    for (const PendingOpen& open : qAsConst(mPendingOpens)) {
        if (open.path == path && open.productType == productType && open.connectType == connectType) {
            qDebug().noquote() << "KDeviceManager::onDeviceRemoved " + path + " before its open result";
            emit signalCloseDevice(path);
            return;
        }
    }
}

void KDeviceManager::onOpenDeviceResult(bool result, KDevice* device, int productType, int connectType)
{
    qDebug().nospace() << "openDeviceResult: " << (result ? "true" : "false") << ", productType "
                       << productType << ", connectType " << connectType;
    // Taken before any return, because each result uses up one entry; skipping it would pair later
    // results with the wrong path. The path is kept for the retry, as a discovered device's path
    // is not in mDevicePath yet.
    const QString requestedPath = mPendingOpens.isEmpty() ? QString() : mPendingOpens.takeFirst().path;

    // A later open has already replaced this device; its release follows.
    if (result && device != mWorker->heldDevice()) {
        // Returning here leaves the timer and the fields alone; the newer open's own result sets
        // them.
        qDebug() << "openDeviceResult: device already replaced, ignored";
        return;
    }

    // Otherwise a countdown begun for the previous device could run out and close the new one.
    mTimerCheckHeartbeat->stop();
    if (result) {
        mDevicePath = device->path();
        mHasDevice = true;
        mProductType = productType;
        mConnectType = connectType;
        mDevice = device;
        mRetryDelay.remove(mDevicePath);
        // Connected before the requests are queued, so that no answer is missed. Answers are
        // delivered queued and therefore reach listeners only after signalDeviceArrival below.
        connectDeviceSignals(device);
        initDevice(device);
        emit signalDeviceArrival();
    } else {
        // Also withdraws a claim made ahead of the result, as the bridge paths do; without this
        // isFree() would stay false and later arrivals would be turned away.
        mDevicePath.clear();
        mProductType = 0;
        mConnectType = 0;
        mDevice = nullptr;
        mHasDevice = false;
        scheduleRetry(requestedPath);
    }
}

// The fields are reset before the rescan, because an arrival it announces is opened only if
// isFree() holds. The device is merely forgotten here; its deletion waits for onDeviceReleased().
void KDeviceManager::onCloseDevice(int connectType)
{
    qDebug() << "closeDevice";
    mDevicePath.clear();
    mProductType = 0;
    mConnectType = 0;
    mHasDevice = false;
    mTimerCheckHeartbeat->stop();
    mDeviceInitFinished = false;
    mDevice = nullptr;
    emit signalDeviceRemoved(connectType);
    rescan();
}

void KDeviceManager::onDeviceReleased(KDevice* device)
{
    // Every signal the device emitted has been handled by now; drop the last
    // reference and let it be deleted on its own thread.
    if (mDevice == device)
        mDevice = nullptr;
    // Removes every connection from this device to the manager, so nothing it emits before its
    // deferred deletion gets through. After a replacement mDevice already points to the newer
    // device and is left alone.
    device->disconnect(this);
    device->deleteLater();
}

void KDeviceManager::rescan()
{
    // A counter and not a flag, since rescans can overlap: two in a row raise it to 2, and the
    // first queued decrement must not end the second one's mark.
    ++mOwnRescans;
    mDeviceDiscovery->scanDevice();
    // Queued behind whatever the rescan announced.
    QMetaObject::invokeMethod(
        this, [this] { --mOwnRescans; }, Qt::QueuedConnection);
}

void KDeviceManager::scheduleRetry(const QString& path)
{
    // A device that keeps failing to open (no permission on its node, say)
    // is retried at a growing distance instead of in a tight loop.
    const Timing t = timing();
    // Uses the stored delay and stores its double for next time, up to the limit. With the
    // defaults, failures of one path wait 1000, 2000, 4000, 8000, 16000 and then 30000 ms, as
    // 32000 is cut to the maximum.
    const int delay = mRetryDelay.value(path, t.retryStartMs);
    mRetryDelay.insert(path, qMin(delay * 2, t.retryMaxMs));
    qDebug().noquote() << "open failed, rescan in" << delay << "ms";
    // One timer serves all paths, so a failure of another path restarts the wait. The rescan
    // itself is not tied to a path.
    mTimerRetry->start(delay);
}
