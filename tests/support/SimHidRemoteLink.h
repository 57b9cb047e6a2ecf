#pragma once

// Puts a SimulatedRemote behind an interface of the simulated HID backend:
// the reports a device writes there reach the remote without their report id,
// and the remote's messages come back as input reports framed as the link
// frames them (0xFB in front on the wireless link, unnumbered on the receiver).

#include <QByteArray>

#include <atomic>
#include <thread>

class SimulatedRemote;

class SimHidRemoteLink
{
public:
    SimHidRemoteLink(SimulatedRemote* remote, const QByteArray& path, int connectType);
    ~SimHidRemoteLink();

    // Written reports whose id byte did not fit the link.
    int misframedReports() const { return mMisframed.load(); }

private:
    void pump();

    SimulatedRemote* mRemote;
    QByteArray mPath;
    int mConnectType;
    std::atomic<bool> mStop { false };
    std::atomic<int> mMisframed { 0 };
    std::thread mThread;
};
