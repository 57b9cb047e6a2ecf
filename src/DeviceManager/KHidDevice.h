#pragma once

// The device object of a remote reached through a HID interface: the
// receiver's own interface (connectType 1) or the wireless one (connectType 2).

#include "KDevice.h"

#include <QThread>

#include <atomic>
#include <functional>

struct HidDeviceHandle;

// Report id in front of every message on the wireless link; the receiver
// link's reports are unnumbered (id 0x00 on writing, none on reading).
constexpr unsigned char REPORT_ID_WIRELESS = 0xFB;

// The reader: blocks in the HID read and hands every input report on.
class KHidDeviceWorker : public QThread
{
    Q_OBJECT
public:
    using Callback = std::function<void(const unsigned char* data, int len)>;

    KHidDeviceWorker(HidDeviceHandle* device, int connectType);
    ~KHidDeviceWorker() override;

    void setCallback(Callback callback);
    void startRead();
    // Ends the read loop and waits for it; a blocked read is woken.
    void stop();

signals:
    void signalHandleMessage(unsigned char* data, int size);

protected:
    void run() override;

private:
    std::atomic<bool> mRunning { false };
    HidDeviceHandle* mDevice;
    int mConnectType;
    Callback mCallback;
};

class KHidDevice : public KDevice
{
    Q_OBJECT
public:
    explicit KHidDevice(QObject* parent = nullptr);
    ~KHidDevice() override;

    bool open(const QString& path, int productType, int connectType) override;
    void close() override;
    bool isOpen() const override;
    bool write(const unsigned char* data) override;

private:
    std::atomic<HidDeviceHandle*> mHandle { nullptr };
    KHidDeviceWorker* mReader = nullptr;
};
