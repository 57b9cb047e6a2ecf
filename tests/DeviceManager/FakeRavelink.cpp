// A stand-in for the Bluetooth LE bridge library. It exports the six bridge
// functions plus test controls, and delivers received messages from a thread
// of its own, as the real bridge does.
//
// A test that runs the program itself cannot call the controls in the
// program's process. It sets SLIDEWAND_FAKE_RAVELINK_REMOTE to the path of a
// Unix socket it listens on: the library then reports a remote present, sends
// every accepted write there and delivers what comes back, each message
// framed as one length byte and the message bytes.

#include "FakeRavelinkControl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// C linkage keeps the plain function name in the symbol table, which a lookup by string such as
// "ravelinkTestReset" needs. Default visibility exports it even when the library is built with
// hidden symbols.
#define RAVELINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

typedef void (*DataCallback)(const unsigned char* data, int len);

// Four locks divide the state: mStateMutex for call counts and recorded writes, mObserverCallMutex
// for the observer, mDeliveryMutex for the callback, mQueueMutex for the queue and its flags. No
// method takes a second one while holding the first, apart from what an observer or callback calls
// in turn. Keep it so, or a write made from inside a callback may deadlock.
class FakeBridge
{
public:
    FakeBridge()
        : mThread([this] { run(); })
    {
        if (const char* path = std::getenv("SLIDEWAND_FAKE_RAVELINK_REMOTE"))
            connectRemote(path);
    }

    ~FakeBridge()
    {
        // Shutting the socket down makes a blocked read() return, so the reader thread can be
        // joined. The descriptor is closed after the join, so its number cannot be reused while
        // the reader still uses it.
        if (mRemoteFd >= 0) {
            ::shutdown(mRemoteFd, SHUT_RDWR);
            mRemoteReader.join();
            ::close(mRemoteFd);
        }
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            // Set under the queue lock, so run() cannot miss it between testing its condition and
            // going to sleep. Messages still queued are discarded.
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
        // Uses find() instead of the index operator, so asking about a function that was not
        // called adds no entry.
        auto it = mCalls.find(function);
        return it == mCalls.end() ? 0 : it->second;
    }

    void reset()
    {
        // The order matters: detaching stops the observer from causing new answers, then flush()
        // drains the queue with the old delay still in force. A registered callback stays
        // registered.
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

    // Must not be called from inside the callback: the delivery thread holds mDeliveryMutex there
    // and would wait for itself.
    void setCallback(DataCallback callback)
    {
        // Deliveries wait while a change of callback is pending, so one still
        // queued when unregistering starts is dropped, not run before it returns.
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            ++mPendingSetters;
        }
        {
            // Taking the delivery lock waits for a callback in progress, so
            // none runs once this returns with a null callback.
            std::lock_guard<std::mutex> lock(mDeliveryMutex);
            mCallback = callback;
        }
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            --mPendingSetters;
        }
        mQueueCond.notify_all();
    }

    bool callbackChangePending()
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        return mPendingSetters > 0;
    }

    // Waits for a callback in progress, because run() holds the same lock while calling it.
    // callbackChangePending() does not, so it can be polled while a callback is held up.
    bool callbackRegistered()
    {
        std::lock_guard<std::mutex> lock(mDeliveryMutex);
        return mCallback != nullptr;
    }

    // Refuses when the link is closed, when failures are switched on, or for null or empty data. A
    // write the observer refuses is not recorded either. Since recording comes after the observer
    // returns, a remote's answer can be delivered before writeCount() goes up.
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

    // Returns the full length even if less was copied: a 300-byte write read with capacity 256
    // copies 256 bytes and returns 300. An index out of range gives -1, which differs from any
    // recorded length.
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

    // Copies the message and returns without waiting for delivery. Null or empty input is ignored.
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

    // An empty queue is not enough, since run() removes a message before delivering it; mBusy
    // covers that gap. Calling this from the callback would wait forever, as mBusy stays set until
    // the callback returns.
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
    void connectRemote(const char* path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // A path as long as the array is refused too, because strcpy also needs room for the
        // terminator. Every early return here leaves the library without a remote.
        if (std::strlen(path) >= sizeof address.sun_path)
            return;
        std::strcpy(address.sun_path, path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return;
        }
        // The descriptor is stored before the observer is installed and the reader starts, because
        // both use it.
        mRemoteFd = fd;
        present = true;
        setObserver(&FakeBridge::toSocket, this);
        mRemoteReader = std::thread([this] { readRemote(); });
    }

    // Write observer that sends one frame: a 20-byte message goes out as the byte 20 followed by
    // 20 bytes, 21 in all. More than 255 bytes cannot be expressed in the length byte, so that
    // write is refused. write() holds mObserverCallMutex here, which keeps frames of concurrent
    // writers from mixing.
    static int toSocket(const unsigned char* data, int len, void* context)
    {
        auto* self = static_cast<FakeBridge*>(context);
        if (len > 255)
            return 0;
        unsigned char frame[256];
        frame[0] = static_cast<unsigned char>(len);
        std::memcpy(frame + 1, data, size_t(len));
        return writeAll(self->mRemoteFd, frame, len + 1) ? 1 : 0;
    }

    static bool writeAll(int fd, const unsigned char* data, int len)
    {
        while (len > 0) {
            // A stream socket may take part of the data, hence the loop. MSG_NOSIGNAL turns a
            // closed peer into an error return instead of a SIGPIPE that would end the process.
            const ssize_t n = ::send(fd, data, size_t(len), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            len -= int(n);
        }
        return true;
    }

    static bool readAll(int fd, unsigned char* out, int len)
    {
        while (len > 0) {
            const ssize_t n = ::read(fd, out, size_t(len));
            // Zero means the peer closed the connection, which ends the reader just as an error
            // does.
            if (n <= 0)
                return false;
            out += n;
            len -= int(n);
        }
        return true;
    }

    void readRemote()
    {
        unsigned char length = 0;
        unsigned char message[255];
        // A length byte of 0 makes the second readAll() succeed at once, and inject() then ignores
        // the empty message. The largest length, 255, just fits the buffer.
        while (readAll(mRemoteFd, &length, 1) && readAll(mRemoteFd, message, length))
            inject(message, length);
    }

    // Delivery loop: takes one message at a time, so they are delivered in the order they were
    // queued.
    void run()
    {
        for (;;) {
            std::vector<unsigned char> message;
            {
                std::unique_lock<std::mutex> lock(mQueueMutex);
                mQueueCond.wait(lock,
                                [this] { return mStopping || (!mQueue.empty() && mPendingSetters == 0); });
                if (mStopping)
                    return;
                message = std::move(mQueue.front());
                mQueue.pop_front();
                // Set under the same lock as the removal, so flush() cannot see an empty queue
                // with a message still on its way.
                mBusy = true;
            }
            // The delay is slept without a lock held, so a callback can be unregistered meanwhile;
            // the message is then dropped below.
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
    // A count, not a flag, so that with two overlapping changes deliveries stay held until both
    // are done.
    int mPendingSetters = 0;

    // Declared after the locks, conditions and queue: members are built in this order, and run()
    // uses them as soon as the thread starts.
    std::thread mThread;

    int mRemoteFd = -1;
    std::thread mRemoteReader;
};

// The one instance is built on the first call to any exported function, which also starts the
// delivery thread and reads the environment variable.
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
    // A failed attempt also marks a link that was open before as closed.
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
    // Refused writes are counted here as calls, but do not show up in the recorded writes.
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
    // Zero or less means no wait. A message already waiting keeps the delay it started with.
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

RAVELINK_EXPORT int ravelinkTestCallbackChangePending()
{
    return bridge().callbackChangePending() ? 1 : 0;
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
