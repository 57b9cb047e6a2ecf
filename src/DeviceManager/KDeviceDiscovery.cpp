/*
 * Enumerates HID interfaces, keeps those of supported models and announces one of them at a time.
 * start() makes a first check and then connects the monitor; arrival notices lead to another full
 * check through a timer, while removal notices drop the record and report it. scanDevice() chooses
 * afresh from what is connected now instead of from the records. Checks and scans started through
 * onCheckDevice() and scanDevice() run on a short-lived thread that the caller waits for, so the
 * caller does not touch the records meanwhile.
 */
#include "KDeviceDiscovery.h"

#include "CrashSignals.h"
#include "GlobalTables.h"
#include "HidApi.h"
#include "HidDeviceMonitor.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <thread>

namespace {

constexpr unsigned short kReceiverUsagePage = 0xFF00;
constexpr unsigned short kWirelessUsagePage = 0xFFF0;
constexpr int kCheckDelayMs = 500;

// Waiting for the thread keeps the references captured by work alive. Signals emitted inside work
// leave from that thread while the caller is blocked, so a blocking queued connection to a
// receiver on the caller's thread would deadlock.
void runJoined(const std::function<void()>& work)
{
    std::thread thread([&work] {
        CrashSignals::installThreadStack();
        work();
    });
    thread.join();
}

} // namespace

KDeviceDiscovery::KDeviceDiscovery(QObject* parent)
    : QObject(parent)
{
    hid_init();
    mTimerCheckDevice = new QTimer(this);
    mTimerCheckDevice->setObjectName(QStringLiteral("mTimerCheckDevice"));
    mTimerCheckDevice->setInterval(kCheckDelayMs);
    mTimerCheckDevice->setSingleShot(true);
    connect(mTimerCheckDevice, &QTimer::timeout, this, &KDeviceDiscovery::onCheckDevice);
}

KDeviceDiscovery::~KDeviceDiscovery()
{
    mTimerCheckDevice->stop();
    // Deleting a child also removes it from its parent, so the QObject destructor does not delete
    // the timer again.
    delete mTimerCheckDevice;
}

// Writes the two results only when it returns true. The usage page decides the link: 0xFFF0 gives
// 2 and 0xFF00 gives 1; interfaces of a supported model with another usage page are passed over.
bool KDeviceDiscovery::classify(const HidDeviceInfo* info, int* productType, int* connectType)
{
    if (!info->path || !info->product_string)
        return false;
    if (info->usage_page != kReceiverUsagePage && info->usage_page != kWirelessUsagePage)
        return false;
    const DeviceModelInfo* model = findDeviceModel(info->vendor_id, info->product_id);
    if (!model)
        return false;
    *productType = model->productType;
    *connectType = info->usage_page == kWirelessUsagePage ? 2 : 1;
    return true;
}

bool KDeviceDiscovery::isPresent(const QString& path, int productType, int connectType)
{
    bool present = false;
    HidDeviceInfo* list = hid_enumerate(0, 0);
    // The loop walks with its own pointer because the head is needed to free the whole list, even
    // after an early match.
    for (HidDeviceInfo* info = list; info && !present; info = info->next) {
        int pt = 0;
        int ct = 0;
        present = classify(info, &pt, &ct) && QString::fromUtf8(info->path) == path && pt == productType
            && ct == connectType;
    }
    hid_free_enumeration(list);
    return present;
}

void KDeviceDiscovery::start()
{
    if (mStarted)
        return;
    mStarted = true;
    // Interfaces that are already connected are found by this check, before the monitor is set up.
    onCheckDevice();
    registerUsbNative();
}

void KDeviceDiscovery::onCheckDevice()
{
    qDebug() << "onCheckDevice";
    runJoined([this] { checkHidDevice(); });
}

void KDeviceDiscovery::checkHidDevice()
{
    qDebug() << "checkHidDevice start";
    HidDeviceInfo* list = hid_enumerate(0, 0);
    for (HidDeviceInfo* info = list; info; info = info->next) {
        int productType = 0;
        int connectType = 0;
        if (!classify(info, &productType, &connectType))
            continue;
        const QString path = QString::fromUtf8(info->path);
        // record() appends without looking for duplicates, so this test keeps each path in the
        // list once. A known path keeps the model and link it was recorded with.
        if (!mDevicePaths.contains(path))
            record(path, productType, connectType);
    }
    hid_free_enumeration(list);
    qDebug().noquote() << QStringLiteral("checkHidDevice end %1").arg(mDevicePathInfos.size());

    // From here on the choice is made among all records, not just new ones, so a check that finds
    // nothing new announces a recorded interface again. One signal at most is emitted per check.
    if (mDevicePathInfos.isEmpty())
        return;
    // A wireless interface is announced before any receiver interface.
    for (auto it = mDevicePathInfos.cbegin(); it != mDevicePathInfos.cend(); ++it) {
        qDebug().noquote() << QStringLiteral("mDevicePathInfos: %1, pt %2, ct %3")
                                  .arg(it.key())
                                  .arg(it.value().first)
                                  .arg(it.value().second);
        if (it.value().second == 2) {
            emit signalDeviceArrival(it.key(), it.value().first, 2);
            return;
        }
    }
    // No record has link 2, so the first in the map's key order is taken, which need not be the
    // one recorded first.
    const auto first = mDevicePathInfos.cbegin();
    emit signalDeviceArrival(first.key(), first.value().first, first.value().second);
}

void KDeviceDiscovery::scanDevice()
{
    runJoined([this] { runScan(); });
}

// Blocks the caller of scanDevice() for at least 100 ms, and for 300 ms when a wireless interface
// is chosen.
void KDeviceDiscovery::runScan()
{
    QThread::msleep(100);
    QString chosenPath;
    int chosenType = 0;
    int chosenConnect = 0;
    HidDeviceInfo* list = hid_enumerate(0, 0);
    for (HidDeviceInfo* info = list; info; info = info->next) {
        int productType = 0;
        int connectType = 0;
        if (!classify(info, &productType, &connectType))
            continue;
        // Each match overwrites the one before, and the first wireless one ends the loop. Links 1,
        // 1, 2, 1 select the third interface; with links 1, 1 the last one wins.
        chosenPath = QString::fromUtf8(info->path);
        chosenType = productType;
        chosenConnect = connectType;
        if (connectType == 2)
            break;
    }
    hid_free_enumeration(list);
    if (chosenPath.isEmpty())
        return;

    // Unlike a check, a scan replaces an existing record, so a path that now belongs to another
    // model gets the current values.
    mDevicePathInfos.insert(chosenPath, qMakePair(chosenType, chosenConnect));
    if (!mDevicePaths.contains(chosenPath))
        mDevicePaths.append(chosenPath);
    if (chosenConnect == 2)
        QThread::msleep(200);
    qDebug().noquote() << QStringLiteral("#scanDevice: %1, %2").arg(chosenPath).arg(chosenConnect);
    emit signalDeviceArrival(chosenPath, chosenType, chosenConnect);
}

void KDeviceDiscovery::registerUsbNative()
{
    qDebug() << "registerUsbNotification";
    // Created once, so that a repeated call does not connect the signals twice and double every
    // notice.
    if (!mMonitor) {
        mMonitor = new HidDeviceMonitor(this);
        connect(mMonitor, &HidDeviceMonitor::signalArrival, this, &KDeviceDiscovery::onArrivalNotice);
        connect(mMonitor, &HidDeviceMonitor::signalRemoval, this, &KDeviceDiscovery::onRemovalNotice);
    }
    if (mMonitor->start())
        qDebug() << "注册成功";
    else
        qDebug() << "注册失败";
}

void KDeviceDiscovery::onArrivalNotice(const QString& name)
{
    // A coarse filter: numbers are compared without leading zeros, so 0x0abc is looked for as
    // "abc" and is found in "0abc". A chance match costs only one enumeration, since classify()
    // makes the real decision.
    const QString lower = name.toLower();
    for (const DeviceModelInfo& model : gDeviceModels) {
        if (lower.contains(QString::number(model.vid, 16))
            && lower.contains(QString::number(model.pid, 16))) {
            // A burst of notices costs one check, 500 ms after the last one.
            mTimerCheckDevice->start();
            return;
        }
    }
}

void KDeviceDiscovery::onRemovalNotice(const QString& name)
{
    const QString path = name.toLower();
    if (!mDevicePaths.contains(path))
        return;
    qDebug().noquote() << QStringLiteral("#signalRemoved: %1").arg(path);
    // Model and link are taken out before the record goes, because the signal carries them. Both
    // containers are updated before the emit, so a directly connected slot no longer sees the
    // path.
    const QPair<int, int> info = mDevicePathInfos.take(path);
    mDevicePaths.removeAll(path);
    emit signalDeviceRemoved(path, info.first, info.second);
}

// Adds to both containers, which must hold the same paths: the list keeps the order, the map the
// details. The caller makes sure that the path is new.
void KDeviceDiscovery::record(const QString& path, int productType, int connectType)
{
    mDevicePathInfos.insert(path, qMakePair(productType, connectType));
    mDevicePaths.append(path);
}
