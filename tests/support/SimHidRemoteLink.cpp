/*
 * Joins a simulated remote to one path of the in-memory HID backend: the sender callback turns the
 * remote's messages into input reports, and a thread passes written reports back to it without
 * their id byte.
 */
#include "SimHidRemoteLink.h"

#include "SimHidBackend.h"
#include "SimulatedRemote.h"

SimHidRemoteLink::SimHidRemoteLink(SimulatedRemote* remote, const QByteArray& path, int connectType)
    : mRemote(remote)
    , mPath(path)
    , mConnectType(connectType)
{
    mRemote->setSender([this](const unsigned char* data, int len) {
        // Cut or zero-padded to kDeviceMessageSize; connect type 2 then adds its id byte, making
        // the report one longer.
        QByteArray report(reinterpret_cast<const char*>(data), qBound(0, len, kDeviceMessageSize));
        report.append(QByteArray(kDeviceMessageSize - report.size(), 0));
        if (mConnectType == 2)
            report.prepend(char(0xFB));
        SimHidBackend::pushInput(mPath, report);
    });
    mThread = std::thread([this] { pump(); });
}

SimHidRemoteLink::~SimHidRemoteLink()
{
    // Joined before the sender is cleared, since pump() uses mRemote.
    mStop.store(true);
    mThread.join();
    mRemote->setSender(nullptr);
}

void SimHidRemoteLink::pump()
{
    const char expectedId = mConnectType == 2 ? char(0xFB) : char(0x00);
    while (!mStop.load()) {
        const QByteArray report = SimHidBackend::takeOutput(mPath, 20);
        if (report.isEmpty())
            continue;
        if (report.at(0) != expectedId) {
            ++mMisframed;
            continue;
        }
        mRemote->receive(reinterpret_cast<const unsigned char*>(report.constData()) + 1, report.size() - 1);
    }
}
