/*
 * Links a KDevice to a SimulatedRemote inside one process. write() passes bytes to the remote on
 * the caller's thread; whatever the remote sends enters through deliver(), which dispatches it at
 * once or queues it for readerLoop(). The write log and the inbox each have their own mutex.
 */
#include "SimulatedLinkDevice.h"

SimulatedLinkDevice::SimulatedLinkDevice(SimulatedRemote* remote, bool writeThread, Delivery delivery)
    : mRemote(remote)
    , mWriteThread(writeThread)
    , mDelivery(delivery)
{
    if (mRemote)
        mRemote->setSender([this](const unsigned char* data, int len) { deliver(data, len); });
}

SimulatedLinkDevice::~SimulatedLinkDevice()
{
    close();
    if (mRemote)
        mRemote->setSender(nullptr);
}

bool SimulatedLinkDevice::open(const QString& path, int productType, int connectType)
{
    // Assigning a new thread to mReader while it is still joinable would end the program.
    if (mOpen.load())
        return true;
    setLinkInfo(path, productType, connectType);
    if (mDelivery == Delivery::ReaderThread) {
        {
            std::lock_guard<std::mutex> lock(mInboxMutex);
            mReaderStop = false;
        }
        mReader = std::thread([this] { readerLoop(); });
    }
    mOpen.store(true);
    if (mWriteThread)
        startWriteWorker();
    return true;
}

void SimulatedLinkDevice::close()
{
    destoryWriteWorker();
    if (mReader.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mInboxMutex);
            mReaderStop = true;
        }
        // The lock is released before join(), because readerLoop() needs it to see the stop flag.
        mInboxWake.notify_all();
        mReader.join();
    }
    mOpen.store(false);
}

bool SimulatedLinkDevice::isOpen() const
{
    return mOpen.load();
}

bool SimulatedLinkDevice::write(const unsigned char* data)
{
    {
        std::lock_guard<std::mutex> lock(mLogMutex);
        mAttempts.append(QByteArray(reinterpret_cast<const char*>(data), kDeviceMessageSize));
    }
    if (!mOpen.load() || !mRemote)
        return false;
    // With Direct delivery the reply is dispatched inside this call, before write() returns.
    return mRemote->receive(data, kDeviceMessageSize);
}

void SimulatedLinkDevice::deliver(const unsigned char* data, int len)
{
    if (mDelivery == Delivery::Direct) {
        if (mOpen.load())
            onReceiveMessage(data, len);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mInboxMutex);
        // Before the first open() messages queue up for the reader; after close() they are
        // dropped.
        if (mReaderStop)
            return;
        mInbox.emplace_back(reinterpret_cast<const char*>(data), len);
    }
    mInboxWake.notify_one();
}

void SimulatedLinkDevice::readerLoop()
{
    std::unique_lock<std::mutex> lock(mInboxMutex);
    for (;;) {
        mInboxWake.wait(lock, [this] { return mReaderStop || !mInbox.empty(); });
        if (mReaderStop)
            return;
        const QByteArray bytes = mInbox.front();
        mInbox.pop_front();
        // Dispatch runs unlocked: a handler may write, and the reply then enters deliver() on this
        // thread and locks the inbox again.
        lock.unlock();
        onReceiveMessage(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        lock.lock();
    }
}

QVector<QByteArray> SimulatedLinkDevice::writeAttempts() const
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    return mAttempts;
}

int SimulatedLinkDevice::writeAttemptCount() const
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    return mAttempts.size();
}

void SimulatedLinkDevice::clearWriteAttempts()
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    mAttempts.clear();
}
