// A stand-in for the Bluetooth LE bridge library. It exports the six bridge
// functions plus test controls, and delivers received messages from a thread
// of its own, as the real bridge does.

#include "FakeRavelinkControl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define RAVELINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

typedef void (*DataCallback)(const unsigned char* data, int len);

class FakeBridge
{
public:
    FakeBridge()
        : mThread([this] { run(); })
    { }

    ~FakeBridge()
    {
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            mStopping = true;
        }
        mQueueCond.notify_all();
        mThread.join();
    }

    void count(const char* function)
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        ++mCalls[function];
    }

    int callCount(const std::string& function)
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        auto it = mCalls.find(function);
        return it == mCalls.end() ? 0 : it->second;
    }

    void reset()
    {
        setObserver(nullptr, nullptr);
        flush();
        std::lock_guard<std::mutex> lock(mStateMutex);
        present = false;
        initFails = false;
        failWrites = false;
        delayUs = 0;
        open = false;
        mCalls.clear();
        mWrites.clear();
    }

    void setCallback(DataCallback callback)
    {
        // Taking the delivery lock waits for a callback in progress, so none
        // runs once this returns with a null callback.
        std::lock_guard<std::mutex> lock(mDeliveryMutex);
        mCallback = callback;
    }

    bool callbackRegistered()
    {
        std::lock_guard<std::mutex> lock(mDeliveryMutex);
        return mCallback != nullptr;
    }

    bool write(const unsigned char* data, int len)
    {
        if (!open || failWrites || !data || len <= 0)
            return false;
        {
            // Held across the call so that detaching waits for it; the remote
            // answers through inject(), which takes none of these locks.
            std::lock_guard<std::mutex> callLock(mObserverCallMutex);
            if (mObserver && !mObserver(data, len, mObserverContext))
                return false;
        }
        std::lock_guard<std::mutex> lock(mStateMutex);
        mWrites.emplace_back(data, data + len);
        return true;
    }

    int writeCount()
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        return int(mWrites.size());
    }

    int writtenAt(int index, unsigned char* out, int capacity)
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        if (index < 0 || index >= int(mWrites.size()))
            return -1;
        const std::vector<unsigned char>& w = mWrites[size_t(index)];
        const int n = std::min(int(w.size()), capacity);
        if (out && n > 0)
            std::memcpy(out, w.data(), size_t(n));
        return int(w.size());
    }

    void setObserver(FakeRavelinkWriteObserver observer, void* context)
    {
        std::lock_guard<std::mutex> lock(mObserverCallMutex);
        mObserver = observer;
        mObserverContext = context;
    }

    void inject(const unsigned char* data, int len)
    {
        if (!data || len <= 0)
            return;
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            mQueue.emplace_back(data, data + len);
        }
        mQueueCond.notify_all();
    }

    void flush()
    {
        std::unique_lock<std::mutex> lock(mQueueMutex);
        mIdleCond.wait(lock, [this] { return mQueue.empty() && !mBusy; });
    }

    std::atomic<bool> present { false };
    std::atomic<bool> initFails { false };
    std::atomic<bool> failWrites { false };
    std::atomic<int> delayUs { 0 };
    std::atomic<bool> open { false };

private:
    void run()
    {
        for (;;) {
            std::vector<unsigned char> message;
            {
                std::unique_lock<std::mutex> lock(mQueueMutex);
                mQueueCond.wait(lock, [this] { return mStopping || !mQueue.empty(); });
                if (mStopping)
                    return;
                message = std::move(mQueue.front());
                mQueue.pop_front();
                mBusy = true;
            }
            const int delay = delayUs.load();
            if (delay > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
            {
                std::lock_guard<std::mutex> lock(mDeliveryMutex);
                if (mCallback)
                    mCallback(message.data(), int(message.size()));
            }
            {
                std::lock_guard<std::mutex> lock(mQueueMutex);
                mBusy = false;
            }
            mIdleCond.notify_all();
        }
    }

    std::mutex mStateMutex;
    std::map<std::string, int> mCalls;
    std::vector<std::vector<unsigned char>> mWrites;
    std::mutex mObserverCallMutex;
    FakeRavelinkWriteObserver mObserver = nullptr;
    void* mObserverContext = nullptr;

    std::mutex mDeliveryMutex;
    DataCallback mCallback = nullptr;

    std::mutex mQueueMutex;
    std::condition_variable mQueueCond;
    std::condition_variable mIdleCond;
    std::deque<std::vector<unsigned char>> mQueue;
    bool mBusy = false;
    bool mStopping = false;

    std::thread mThread;
};

FakeBridge& bridge()
{
    static FakeBridge sBridge;
    return sBridge;
}

} // namespace

RAVELINK_EXPORT int initializeDevice()
{
    FakeBridge& b = bridge();
    b.count("initializeDevice");
    const bool ok = b.present && !b.initFails;
    b.open = ok;
    return ok ? 1 : 0;
}

RAVELINK_EXPORT int registerBleCallback(DataCallback callback)
{
    FakeBridge& b = bridge();
    b.count("registerBleCallback");
    b.setCallback(callback);
    return 1;
}

RAVELINK_EXPORT int unregisterBleCallback()
{
    FakeBridge& b = bridge();
    b.count("unregisterBleCallback");
    b.setCallback(nullptr);
    return 1;
}

RAVELINK_EXPORT int writeBleMsg(const unsigned char* data, int len)
{
    FakeBridge& b = bridge();
    b.count("writeBleMsg");
    return b.write(data, len) ? 1 : 0;
}

RAVELINK_EXPORT int closeBleDevice()
{
    FakeBridge& b = bridge();
    b.count("closeBleDevice");
    b.open = false;
    return 1;
}

#ifndef FAKE_RAVELINK_WITHOUT_IS_DEVICE_EXIST
RAVELINK_EXPORT int isDeviceExist()
{
    FakeBridge& b = bridge();
    b.count("isDeviceExist");
    return b.present ? 1 : 0;
}
#endif

RAVELINK_EXPORT void ravelinkTestReset()
{
    bridge().reset();
}

RAVELINK_EXPORT void ravelinkTestSetPresent(int present)
{
    bridge().present = present != 0;
}

RAVELINK_EXPORT void ravelinkTestSetInitFails(int fails)
{
    bridge().initFails = fails != 0;
}

RAVELINK_EXPORT void ravelinkTestSetFailWrites(int fail)
{
    bridge().failWrites = fail != 0;
}

RAVELINK_EXPORT void ravelinkTestSetCallbackDelayUs(int us)
{
    bridge().delayUs = us;
}

RAVELINK_EXPORT void ravelinkTestInject(const unsigned char* data, int len)
{
    bridge().inject(data, len);
}

RAVELINK_EXPORT void ravelinkTestFlush()
{
    bridge().flush();
}

RAVELINK_EXPORT void ravelinkTestSetWriteObserver(FakeRavelinkWriteObserver observer, void* context)
{
    bridge().setObserver(observer, context);
}

RAVELINK_EXPORT int ravelinkTestCallCount(const char* function)
{
    return function ? bridge().callCount(function) : 0;
}

RAVELINK_EXPORT int ravelinkTestCallbackRegistered()
{
    return bridge().callbackRegistered() ? 1 : 0;
}

RAVELINK_EXPORT int ravelinkTestIsOpen()
{
    return bridge().open ? 1 : 0;
}

RAVELINK_EXPORT int ravelinkTestWriteCount()
{
    return bridge().writeCount();
}

RAVELINK_EXPORT int ravelinkTestWrittenAt(int index, unsigned char* out, int capacity)
{
    return bridge().writtenAt(index, out, capacity);
}
