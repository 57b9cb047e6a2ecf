#pragma once

#include "KDeviceHelper.h"

#include <QSharedPointer>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// One open remote, whatever the link. Requests wait in a first-in-first-out
// queue of which at most the head is in flight; a write thread writes the
// request in flight on every tick (and, for model 4, a heartbeat) and the
// receive dispatcher turns replies and events into signals, removing the
// request in flight when its reply arrives. A request put while the same
// one already waits is folded into it (foldIntoWaiting).
//
// A link is a subclass: it implements open/close/isOpen/write, calls
// setLinkInfo() and startWriteWorker() at the end of a successful open,
// destoryWriteWorker() in close() before releasing the link, hands every
// received message to onReceiveMessage() from any thread, and calls close()
// from its own destructor.
class KDevice : public KDeviceHelper
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds of a steady clock

    struct TickPlan
    {
        int tickMs;
        int heartbeatEvery; // in ticks; only model 4 sends heartbeats
    };

    explicit KDevice(QObject* parent = nullptr);
    ~KDevice() override;

    void putMessage(MessageInfo::MessageInfoType type, const unsigned char* data) override;
    void putMessage(Message* message) override;
    void removeCurrentMessage() override;

    // The link.
    virtual bool open(const QString& path, int productType, int connectType) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Sends one 64-byte message; true when the link took it.
    virtual bool write(const unsigned char* data) = 0;

    QString path() const;
    int productType() const { return mProductType.load(); }
    int connectType() const { return mConnectType.load(); }
    bool isPhysicalLaserOn() const { return mPhysicalLaserOn.load(); }

    // The receive entry: at most 64 bytes are taken, shorter messages are
    // padded with zeros; null data and negative lengths are ignored.
    void onReceiveMessage(const unsigned char* data, int len);

    static TickPlan tickPlan(int productType, int connectType);
    // Tests: write threads started from now on tick at this percentage of
    // their plan's interval (at least 1 ms); 100 by default.
    static void setTickPercent(int percent);
    // One pass of the write thread: heartbeat counter, then the write step.
    // Tests drive it directly on a device whose write thread is not running.
    void runWriteTick();
    // Replaces the clock behind send times (default: steady clock).
    void setClock(Clock clock);

    // What is queued, head first, as copies; and the type in flight (End when none).
    QVector<Message> queuedMessages() const;
    int queuedCount() const;
    MessageInfo::MessageInfoType currentMessageType() const;
    int heartbeatFailures() const { return mHeartbeatFailures.load(); }
    bool isWriteWorkerRunning() const { return mRunning.load(); }
    // How often the write thread has come out of a wait since it started.
    int writeThreadWakes() const { return mWakes.load(); }

protected:
    void setLinkInfo(const QString& path, int productType, int connectType);
    void startWriteWorker();
    void destoryWriteWorker();

    void dongleMessageHandle(ST_SMALL_BASE_COM_MSG msg);
    void remoteMessageHandle(ST_SMALL_BASE_COM_MSG msg);
    void eventMessageHandle(ST_SMALL_BASE_COM_MSG msg);

private:
    void onWriteThread();
    // Ticks from the last one until one has something to do: 1 while a
    // request waits, the heartbeat's tick for model 4, 0 when none will.
    int ticksUntilWork() const;
    void messageWorker();
    void heartbeatWorker();
    void appendMessage(std::unique_ptr<Message> message);
    void logPut(MessageInfo::MessageInfoType type) const;
    // The type in flight is one of the given ones (called under the mutex).
    bool inFlightIs(std::initializer_list<MessageInfo::MessageInfoType> types) const;
    bool inFlightEchoes(MessageInfo::MessageInfoType type, int byteValue) const;
    void remoteSettingsHandle(const ST_SMALL_BASE_COM_MSG& msg);
    // A remote can send events far faster than the queue drains, and many
    // events are answered with a request. So a request that is already
    // waiting behind the one in flight (same type, same subject) is not
    // queued again: the waiting one takes the later content and keeps its
    // place. True when `later` was folded so (called under the mutex).
    bool foldIntoWaiting(const Message& later);
    void toolSwitchHandle(const ST_SMALL_BASE_COM_MSG& msg);

    mutable std::recursive_mutex mMutex; // the queue and the request in flight
    std::list<std::unique_ptr<Message>> mQueue;
    bool mInFlight = false; // the head of mQueue is in flight
    quint64 mNextSerial = 1;
    bool mWorkModeSeen = false;
    Clock mClock;

    QString mPath; // under mMutex
    std::atomic<int> mProductType { 0 };
    std::atomic<int> mConnectType { 0 };
    std::atomic<bool> mPhysicalLaserOn { false };

    // Write thread; the counters below belong to it.
    std::thread mWriteThread;
    std::atomic<bool> mRunning { false };
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    bool mWakeSet = false;    // stop
    bool mRequestPut = false; // a request was put while the thread slept past the next tick
    bool mSleepingLong = false;
    std::atomic<int> mWakes { 0 };
    std::atomic<int> mHeartbeatTick { 0 };
    std::atomic<int> mHeartbeatFailures { 0 };
};

// Devices are shared: the access thread closes a device and drops its
// reference, while the GUI thread keeps its own until it lets go, so a
// device is never deleted under a caller that still holds it. A closed device
// accepts requests and never writes them. Create them with
// KDevicePtr(new KHidDevice, &QObject::deleteLater) on the access thread, so
// that whichever reference goes last, the object dies on its own thread.
using KDevicePtr = QSharedPointer<KDevice>;
