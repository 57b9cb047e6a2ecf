#ifndef FAKEBRIDGE_H
#define FAKEBRIDGE_H

#include "FakeRavelinkControl.h"
#include "KBLEInterface.h"
#include "SimulatedRemote.h"

#include <QByteArray>
#include <QLibrary>
#include <QList>

// Drives the fake bridge library that the program loads from the test
// executable's folder. Opening the same absolute path gives the same loaded
// copy, so the controls act on what the program talks to.
class FakeBridge
{
public:
    FakeBridge()
        : mLibrary(KBLEInterface::libraryPath())
    {
        if (!mLibrary.load())
            return;
        reset = resolve<void (*)()>("ravelinkTestReset");
        setPresent = resolve<void (*)(int)>("ravelinkTestSetPresent");
        setInitFails = resolve<void (*)(int)>("ravelinkTestSetInitFails");
        setFailWrites = resolve<void (*)(int)>("ravelinkTestSetFailWrites");
        setCallbackDelayUs = resolve<void (*)(int)>("ravelinkTestSetCallbackDelayUs");
        injectRaw = resolve<void (*)(const unsigned char*, int)>("ravelinkTestInject");
        flush = resolve<void (*)()>("ravelinkTestFlush");
        setWriteObserver
            = resolve<void (*)(FakeRavelinkWriteObserver, void*)>("ravelinkTestSetWriteObserver");
        callCountRaw = resolve<int (*)(const char*)>("ravelinkTestCallCount");
        callbackRegistered = resolve<int (*)()>("ravelinkTestCallbackRegistered");
        callbackChangePending = resolve<int (*)()>("ravelinkTestCallbackChangePending");
        isOpen = resolve<int (*)()>("ravelinkTestIsOpen");
        writeCount = resolve<int (*)()>("ravelinkTestWriteCount");
        writtenAtRaw = resolve<int (*)(int, unsigned char*, int)>("ravelinkTestWrittenAt");
    }

    bool isValid() const { return reset && writtenAtRaw; }

    // Puts a simulated remote behind the bridge: what the program writes goes
    // to the remote, and its answers and events come back on the bridge's
    // own thread. Pass null to detach (waits for a write in progress).
    void attachRemote(SimulatedRemote* remote)
    {
        if (!remote) {
            setWriteObserver(nullptr, nullptr);
            return;
        }
        auto inject = injectRaw;
        remote->setSender([inject](const unsigned char* data, int len) { inject(data, len); });
        setWriteObserver(&FakeBridge::toRemote, remote);
    }

    int callCount(const char* function) const { return callCountRaw(function); }

    void inject(const QByteArray& message)
    {
        injectRaw(reinterpret_cast<const unsigned char*>(message.constData()), message.size());
    }

    QByteArray writtenAt(int index) const
    {
        unsigned char buffer[256];
        const int n = writtenAtRaw(index, buffer, int(sizeof buffer));
        if (n < 0)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(buffer), qMin(n, int(sizeof buffer)));
    }

    QList<QByteArray> writes() const
    {
        QList<QByteArray> all;
        for (int i = 0, n = writeCount(); i < n; ++i)
            all << writtenAt(i);
        return all;
    }

    void (*reset)() = nullptr;
    void (*setPresent)(int) = nullptr;
    void (*setInitFails)(int) = nullptr;
    void (*setFailWrites)(int) = nullptr;
    void (*setCallbackDelayUs)(int) = nullptr;
    void (*injectRaw)(const unsigned char*, int) = nullptr;
    void (*flush)() = nullptr;
    void (*setWriteObserver)(FakeRavelinkWriteObserver, void*) = nullptr;
    int (*callCountRaw)(const char*) = nullptr;
    int (*callbackRegistered)() = nullptr;
    int (*callbackChangePending)() = nullptr;
    int (*isOpen)() = nullptr;
    int (*writeCount)() = nullptr;
    int (*writtenAtRaw)(int, unsigned char*, int) = nullptr;

private:
    static int toRemote(const unsigned char* data, int len, void* context)
    {
        return static_cast<SimulatedRemote*>(context)->receive(data, len) ? 1 : 0;
    }

    template<typename F> F resolve(const char* name) { return reinterpret_cast<F>(mLibrary.resolve(name)); }

    QLibrary mLibrary;
};

#endif // FAKEBRIDGE_H
