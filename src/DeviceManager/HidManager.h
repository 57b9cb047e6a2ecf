#pragma once

#include "HidApi.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class QTimer;

// One listed vendor-page HID interface of a receiver.
struct HidInterfaceEntry
{
    QString path;
    int vid = 0;
    int pid = 0;
    int type = 0; // 1 usage page 0xFF00, 3 usage page 0xFFF0

    // The type takes no part: the same interface is listed under one path.
    bool operator==(const HidInterfaceEntry& other) const
    {
        return path == other.path && vid == other.vid && pid == other.pid;
    }
};

// Lists the receivers' vendor-page interfaces on its own thread and reports
// the ones that came or went since the last look.
class UsbChangeWorker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void signalChange(int vid, int pid, bool enable);

public slots:
    void onCheck();

private:
    QList<HidInterfaceEntry> mSaved;
    bool mPrimed = false;
};

// The older HID transport: one open interface, read on this thread, written
// as output reports, with a one-second heartbeat while a device is held.
class HidManager : public QThread
{
    Q_OBJECT
public:
    using ReceiveCallback = void (*)(const unsigned char* data, int len);

    static HidManager* instance();

    bool open(char* path, int type);
    bool open(int vid, int pid);
    void close();
    bool isOpen();
    bool write(const void* data);

    void setCallback(ReceiveCallback callback);
    void clearCallback();

    QList<HidInterfaceEntry> scanDevice();

    int linkType() const { return mLinkType.load(); }

signals:
    void signalReceiveMessage(void* msg, int length);
    void signalUSBChange(int vid, int pid, bool enable);
    void signalMouseMoveData(void* msg, int length);

public slots:
    void onUSBChange(int vid, int pid, bool enable);

protected:
    void timerEvent(QTimerEvent* event) override;
    void run() override;

private:
    HidManager();
    bool finishOpen();

    std::atomic<HidDeviceHandle*> mDevice { nullptr };
    QThread mWatcherThread;
    QTimer* mPollTimer = nullptr;
    std::atomic<int> mLinkType { 0 };
    std::atomic<ReceiveCallback> mCallback { nullptr };
    int mTimerId = 0;
    QList<QByteArray> mWriteQueue; // filled by nothing; kept for the queued-writer design
    QMutex mMutex;
};
