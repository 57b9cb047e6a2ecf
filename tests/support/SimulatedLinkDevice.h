#pragma once

#include "KDevice.h"
#include "SimulatedRemote.h"

#include <QByteArray>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A device whose link is a SimulatedRemote: writes go to the remote, the
// remote's replies and events come back to the receive dispatcher, either at
// once on the sending thread or through a reader thread of its own, as a HID
// link delivers them. Without the write thread, tests drive the queue with
// runWriteTick() and a clock of their own.
class SimulatedLinkDevice : public KDevice
{
    Q_OBJECT
public:
    enum class Delivery { Direct, ReaderThread };

    explicit SimulatedLinkDevice(SimulatedRemote* remote, bool writeThread = false,
                                 Delivery delivery = Delivery::Direct);
    ~SimulatedLinkDevice() override;

    bool open(const QString& path, int productType, int connectType) override;
    void close() override;
    bool isOpen() const override;
    bool write(const unsigned char* data) override;

    // Every write attempted, accepted or not.
    QVector<QByteArray> writeAttempts() const;
    int writeAttemptCount() const;
    void clearWriteAttempts();

private:
    void deliver(const unsigned char* data, int len);
    void readerLoop();

    SimulatedRemote* mRemote;
    const bool mWriteThread;
    const Delivery mDelivery;
    std::atomic<bool> mOpen { false };

    mutable std::mutex mLogMutex;
    QVector<QByteArray> mAttempts;

    std::mutex mInboxMutex;
    std::condition_variable mInboxWake;
    std::deque<QByteArray> mInbox;
    bool mReaderStop = false;
    std::thread mReader;
};
