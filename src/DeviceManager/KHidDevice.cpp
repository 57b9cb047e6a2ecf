/*
 * Opens a remote's HID interface, reads its input reports on a separate thread and sends messages
 * back as output reports. open() checks the node, stores the handle and then starts the reader and
 * the write worker; close() ends both before it closes the handle, which the reader merely
 * borrows. The handle is atomic because isOpen() and write() may look at it while close() swaps it
 * out.
 */
#include "KHidDevice.h"

#include "CrashSignals.h"
#include "DeviceMessage.h"
#include "HidApi.h"
#include "KDeviceDiscovery.h"

#include <QDebug>

#include <algorithm>
#include <vector>

KHidDeviceWorker::KHidDeviceWorker(HidDeviceHandle* device, int connectType)
    : mDevice(device)
    , mConnectType(connectType)
{ }

KHidDeviceWorker::~KHidDeviceWorker()
{
    stop();
}

void KHidDeviceWorker::setCallback(Callback callback)
{
    mCallback = std::move(callback);
}

void KHidDeviceWorker::startRead()
{
    mRunning.store(true);
    start(QThread::InheritPriority);
}

void KHidDeviceWorker::stop()
{
    // The flag first, so that the woken read does not loop into another one.
    mRunning.store(false);
    if (mDevice)
        hid_set_event(mDevice);
    // Once this returns, no read or callback is running, so close() can give up the handle
    // afterwards.
    wait();
    quit();
}

void KHidDeviceWorker::run()
{
    CrashSignals::installThreadStack();
    qDebug() << "readWorker run...";
    const int length = mDevice ? hid_get_input_report_length(mDevice) : 0;
    // A wireless report carries its id in front of the message.
    const int offset = mConnectType == 2 ? 1 : 0;
    // No device, or a report with no room behind the id, ends the thread at once. With a 65-byte
    // wireless report the callback gets 64 bytes, starting at buffer[1].
    if (length > offset) {
        std::vector<unsigned char> buffer(size_t(length), 0);
        while (mRunning.load()) {
            std::fill(buffer.begin(), buffer.end(), 0);
            const int count = hid_read(mDevice, buffer.data(), buffer.size());
            if (count > 0 && mCallback && mRunning.load())
                mCallback(buffer.data() + offset, length - offset);
        }
    }
    qDebug() << "readWorker end...";
}

KHidDevice::KHidDevice(QObject* parent)
    : KDevice(parent)
{
    hid_init();
}

KHidDevice::~KHidDevice()
{
    if (isOpen())
        close();
    qDebug() << "~KHidDevice";
}

bool KHidDevice::open(const QString& path, int productType, int connectType)
{
    if (path.isEmpty())
        return false;
    if (isOpen())
        return true;
    // hidraw numbers are reused: the node must still be that model's interface.
    if (!KDeviceDiscovery::isPresent(path, productType, connectType)) {
        qDebug().noquote() << QStringLiteral("KHidDevice::open %1: not a pt %2, ct %3 interface now")
                                  .arg(path)
                                  .arg(productType)
                                  .arg(connectType);
        return false;
    }
    HidDeviceHandle* handle = hid_open_path(path.toLocal8Bit().constData());
    if (!handle)
        return false;
    mHandle.store(handle);
    setLinkInfo(path, productType, connectType);

    mReader = new KHidDeviceWorker(handle, connectType);
    // Set before the thread starts, as no lock guards it; onReceiveMessage() therefore runs on the
    // reader's thread.
    mReader->setCallback([this](const unsigned char* data, int len) { onReceiveMessage(data, len); });
    mReader->startRead();
    startWriteWorker();
    return true;
}

void KHidDevice::close()
{
    qDebug() << "KHidDevice::close start";
    if (mReader) {
        mReader->stop();
        delete mReader;
        mReader = nullptr;
    }
    destoryWriteWorker();
    // The member becomes null before the handle is closed, so a later write() returns false.
    if (HidDeviceHandle* handle = mHandle.exchange(nullptr)) {
        hid_close(handle);
        QThread::msleep(100);
    }
    qDebug() << "KHidDevice::close end";
}

bool KHidDevice::isOpen() const
{
    return mHandle.load() != nullptr;
}

bool KHidDevice::write(const unsigned char* data)
{
    HidDeviceHandle* handle = mHandle.load();
    if (!handle || !data)
        return false;
    const int length = hid_get_output_report_length(handle);
    if (length <= 0)
        return false;
    std::vector<unsigned char> report(size_t(length), 0);
    report[0] = connectType() == 2 ? REPORT_ID_WIRELESS : 0x00;
    // The id takes one byte: a 65-byte report leaves room for at most 64. The caller's data must
    // hold as many bytes as are copied here; the rest of the report stays zero.
    std::copy_n(data, std::min(length - 1, kDeviceMessageSize), report.begin() + 1);
    return hid_write(handle, report.data(), report.size()) > 0;
}
