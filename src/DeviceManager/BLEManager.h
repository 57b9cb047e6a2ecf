#pragma once

#include "RavelinkApi.h"

#include <QLibrary>
#include <QObject>

#include <atomic>

// The older wrapper of the Bluetooth LE bridge library: its own load of the
// library, the first 20 bytes of each message written, every packet received
// handed to one consumer, and a one-second heartbeat while the link is open.
class BLEManager : public QObject
{
    Q_OBJECT
public:
    using ReceiveCallback = void (*)(const unsigned char* data, int len);

    static BLEManager* instance();

    bool open();
    void close();
    void write(void* msg, int len);
    bool isOpen() const { return mOpen.load(); }
    bool isDeviceExist();

    void setCallback(ReceiveCallback callback) { mCallback = callback; }
    void clearCallback() { mCallback = nullptr; }
    void resetOpen() { mOpen = false; }

signals:
    void signalReceiveMessage(void* msg, int len);
    void signalSendFail();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    BLEManager();
    static void onReceive(const unsigned char* data, int len);

    QLibrary mLibrary;
    RavelinkApi mApi;
    std::atomic<bool> mOpen { false };
    std::atomic<ReceiveCallback> mCallback { nullptr };
    int mTimerId = 0;
};
