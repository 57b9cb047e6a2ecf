/*
 * Keeps one HID device open, passes its input reports to a callback, sends it a heartbeat each
 * second and announces devices that come and go. A reader thread runs while mDevice is set, and a
 * second thread compares interface lists once a second. Opening stores mDevice before the reader
 * starts; close clears it, wakes the reader, waits and then frees the handle. mLinkType decides
 * how messages are framed in both directions.
 */
#include "HidManager.h"

#include "CrashSignals.h"
#include "KDeviceHelper.h"

#include <QDebug>
#include <QTimer>
#include <QTimerEvent>

#include <cstring>
#include <vector>

namespace {
constexpr unsigned short kVendorPage = 0xFF00;
constexpr unsigned short kWirelessPage = 0xFFF0;
constexpr unsigned char kWirelessReportId = 0xFB;
constexpr int kMessageSize = 64;
constexpr int kReadBackoffMs = 20;

QString hex(int value)
{
    return QString::number(value, 16);
}
} // namespace

// --- change worker ----------------------------------------------------------

void UsbChangeWorker::onCheck()
{
    if (hid_init() != 0)
        return;
    QList<HidInterfaceEntry> current;
    HidDeviceInfo* list = hid_enumerate(0, 0);
    for (HidDeviceInfo* info = list; info; info = info->next) {
        // Interfaces on the wireless page are not watched here, although scanDevice lists them.
        if (info->usage_page != kVendorPage)
            continue;
        HidInterfaceEntry entry;
        entry.path = info->path ? QString::fromUtf8(info->path) : QString();
        entry.vid = info->vendor_id;
        entry.pid = info->product_id;
        current.append(entry);
    }
    hid_free_enumeration(list);

    // The first scan sets the baseline, so devices already plugged in are not announced.
    if (!mPrimed) {
        mSaved = current;
        mPrimed = true;
        return;
    }
    for (const HidInterfaceEntry& old : qAsConst(mSaved)) {
        if (!current.contains(old)) {
            emit signalChange(old.vid, old.pid, false);
            qDebug().noquote() << QStringLiteral("设备拔出") + QStringLiteral(" vid:") + hex(old.vid)
                    + QStringLiteral(", pid:") + hex(old.pid);
        }
    }
    for (const HidInterfaceEntry& now : qAsConst(current)) {
        if (!mSaved.contains(now)) {
            emit signalChange(now.vid, now.pid, true);
            qDebug().noquote() << QStringLiteral("设备插入") + QStringLiteral(" vid:") + hex(now.vid)
                    + QStringLiteral(", pid:") + hex(now.pid);
        }
    }
    mSaved = current;
}

// --- HID manager ------------------------------------------------------------

HidManager* HidManager::instance()
{
    static HidManager* const manager = new HidManager;
    return manager;
}

HidManager::HidManager()
{
    auto* worker = new UsbChangeWorker;
    // The connection type is chosen at emission: signalChange is emitted in the watcher thread, so
    // onUSBChange is queued to the manager's own thread.
    connect(worker, &UsbChangeWorker::signalChange, this, &HidManager::onUSBChange);
    worker->moveToThread(&mWatcherThread);

    mPollTimer = new QTimer;
    mPollTimer->setInterval(1000);
    // The timer fires in the creating thread, but the slot runs in the watcher thread, so a slow
    // scan does not hold up the creating thread's event loop.
    connect(mPollTimer, &QTimer::timeout, worker, &UsbChangeWorker::onCheck);

    // With no context object the lambda runs directly in the thread that emits started, which is
    // the new one, and that is where installThreadStack has to run.
    connect(&mWatcherThread, &QThread::started, [] { CrashSignals::installThreadStack(); });
    mWatcherThread.start(QThread::InheritPriority);
    mPollTimer->start();

    mTimerId = startTimer(1000, Qt::CoarseTimer);
    qDebug() << "mTimerId: " << mTimerId;
}

bool HidManager::finishOpen()
{
    if (!isOpen())
        return false;
    if (!isRunning())
        start(QThread::InheritPriority);
    return true;
}

bool HidManager::open(char* path, int type)
{
    qDebug() << "HidManager::open:" << path;
    mLinkType = type;
    if (!isOpen()) {
        if (hid_init() != 0)
            return false;
        HidDeviceHandle* device = hid_open_path(path);
        if (!device)
            return false;
        mDevice = device;
    }
    return finishOpen();
}

bool HidManager::open(int vid, int pid)
{
    qDebug().noquote() << "HidManager::open  vid:" << hex(vid) << ", pid:" << hex(pid);
    if (!isOpen()) {
        if (hid_init() != 0)
            return false;
        HidDeviceHandle* device
            = hid_open(static_cast<unsigned short>(vid), static_cast<unsigned short>(pid), nullptr);
        if (!device)
            return false;
        mDevice = device;
    }
    return finishOpen();
}

bool HidManager::isOpen()
{
    HidDeviceHandle* device = mDevice.load();
    if (!device)
        return false;
    if (hid_error(device)) {
        if (mDevice.compare_exchange_strong(device, nullptr))
            hid_close(device);
        return false;
    }
    return true;
}

bool HidManager::write(const void* data)
{
    HidDeviceHandle* device = mDevice.load();
    if (!device || hid_error(device) || !data)
        return false;
    const int length = hid_get_output_report_length(device);
    if (length < 1)
        return false;
    // A 65-byte report takes the id and all 64 message bytes; a 33-byte one takes the first 32,
    // and in a longer one the rest stays zero.
    std::vector<unsigned char> buffer(static_cast<size_t>(length), 0);
    buffer[0] = mLinkType.load() == 3 ? kWirelessReportId : 0x00;
    // The callers' messages are 64 bytes: never copy more than that.
    const size_t count = static_cast<size_t>(qMin(length - 1, kMessageSize));
    std::memcpy(buffer.data() + 1, data, count);
    return hid_write(device, buffer.data(), buffer.size()) >= 0;
}

void HidManager::setCallback(ReceiveCallback callback)
{
    mCallback = callback;
}

void HidManager::clearCallback()
{
    // The callback runs on the reader thread, so a call already under way may still finish after
    // this returns.
    mCallback = nullptr;
}

void HidManager::run()
{
    CrashSignals::installThreadStack();
    qDebug() << "run...";
    HidDeviceHandle* device = mDevice.load();
    const int length = device ? hid_get_input_report_length(device) : 0;
    if (length < 1)
        return;
    std::vector<unsigned char> buffer(static_cast<size_t>(length), 0);
    // The handle is re-read on every pass: close() clears it and then wakes
    // the read, and a wake-up that comes first is kept for the next read.
    while ((device = mDevice.load()) != nullptr && !hid_error(device)) {
        std::fill(buffer.begin(), buffer.end(), 0);
        const int read = hid_read(device, buffer.data(), buffer.size());
        if (read < 0) {
            // A failing or vanished device must not make this loop spin.
            QThread::msleep(kReadBackoffMs);
            continue;
        }
        if (read == 0)
            continue;
        // Loaded once, so a clearCallback between the test and the call cannot leave a null
        // pointer to call.
        const ReceiveCallback callback = mCallback.load();
        if (!callback)
            continue;
        // Link type 3 has a report id in front, which is skipped; otherwise the bytes are taken
        // from the start. With a 65-byte length both cases pass 64 bytes, zeros filling a short
        // report.
        if (mLinkType.load() == 3)
            callback(buffer.data() + 1, length - 1);
        else
            callback(buffer.data(), length - 1);
    }
}

void HidManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != mTimerId || !isOpen())
        return;
    ST_SMALL_BASE_COM_MSG heartbeat = KDeviceHelper::heartbeatBytes();
    write(heartbeat.bytes());
}

void HidManager::close()
{
    if (mTimerId) {
        killTimer(mTimerId);
        mTimerId = 0;
    }
    // Clearing comes before waking, so the reader finds null when its read returns. The handle is
    // freed after wait because the reader may use it until then. Do not call this from the
    // callback, which runs on the thread being waited for.
    HidDeviceHandle* device = mDevice.exchange(nullptr);
    if (device)
        hid_set_event(device);
    wait();
    if (device)
        hid_close(device);
}

void HidManager::onUSBChange(int vid, int pid, bool enable)
{
    emit signalUSBChange(vid, pid, enable);
}

QList<HidInterfaceEntry> HidManager::scanDevice()
{
    QList<HidInterfaceEntry> entries;
    if (hid_init() != 0)
        return entries;
    HidDeviceInfo* list = hid_enumerate(0, 0);
    for (HidDeviceInfo* info = list; info; info = info->next) {
        if (!info->path || !info->product_string)
            continue;
        // The 3 is the value write and run test in mLinkType, so the type found here can be handed
        // to open with the path.
        int type = 0;
        if (info->usage_page == kVendorPage)
            type = 1;
        else if (info->usage_page == kWirelessPage)
            type = 3;
        else
            continue;
        entries.append({ QString::fromUtf8(info->path), info->vendor_id, info->product_id, type });
    }
    hid_free_enumeration(list);
    return entries;
}
