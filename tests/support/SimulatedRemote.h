#pragma once

#include "DeviceMessage.h"
#include "KDeviceAuth.h"

#include <QByteArray>
#include <QSet>
#include <QVector>

#include <array>
#include <functional>
#include <mutex>

// A remote and its receiver in software: takes the 64-byte requests a device
// writes, answers them as a genuine remote would (reply bit, echoed values,
// the authentication answer from the table) and sends events on request.
// Independent of any link: bytes in through receive(), bytes out through the
// sender callback. Thread-safe; the sender is called without the remote's
// state lock, on the thread that caused the message.
class SimulatedRemote
{
public:
    using Sender = std::function<void(const unsigned char* data, int len)>;

    enum class AuthFault {
        None,
        WrongAnswer, // the XOR of a wrong table word
        IndexOutOfRange, // table index 16
    };

    // The authentication values come from res/device-auth.ini, as the device's do.
    SimulatedRemote();
    explicit SimulatedRemote(const KDeviceAuth& auth);

    void setSender(Sender sender);

    // One request as written by the host. False when the write is scripted to
    // fail (nothing is taken or answered then).
    bool receive(const unsigned char* data, int len);

    // What a request asks for, by its bytes; End when it is none we know.
    static MessageInfo::MessageInfoType requestType(const ST_SMALL_BASE_COM_MSG& msg);

    // Scripted failures.
    void failNextWrites(int count);
    void setSilent(bool silent); // answers nothing at all
    void setSilentFor(MessageInfo::MessageInfoType type, bool silent);
    void setWrongEcho(MessageInfo::MessageInfoType type, bool wrong);
    // times < 0: every answer; else the next `times` answers, then right ones.
    void setAuthFault(AuthFault fault, int times = -1);

    // The remote's own state, as its replies report it.
    void setVersions(const QByteArray& dongleVersion, const QByteArray& dongleFlashId,
                     const QByteArray& remoteVersion,
                     const QByteArray& remoteFlashId); // 16 bytes each
    void setModuleBytes(const QByteArray& bytes8to12);
    void setWorkMode(int mode);
    void setActive(bool active);
    std::array<int, 4> cpi() const;
    bool switchState(int number) const;
    int laserLevel() const;

    // Events, as the remote sends them.
    void sendRaw(const ST_SMALL_BASE_COM_MSG& msg, int len = kDeviceMessageSize);
    void sendEvent(quint8 code, std::initializer_list<std::pair<int, quint8>> bytes);
    void sendMouseActive(bool active);
    void sendKey(int key, int status);
    void sendMouseMove(int x, int y);
    void sendMouseMove2(int x, int y);
    void sendCursorView(int model, bool open);
    void sendWorkMode(int mode);
    void sendAnnotationActive(int active);
    void sendPointerMulti(int mode, int count, int x1, int y1, int x2, int y2);
    void sendAnnotationClear(int active);
    void sendPointerParams(int cursorMode, int mode, int size);
    void sendPowerPlug(bool plugged);
    void sendSettingChanged(int setting, int value);
    void sendBattery(int value, int percent);
    void sendLowBattery(int level, bool shutdown);
    void sendLinkStatus(int status);

    // Every request taken, in order, and their types.
    QVector<ST_SMALL_BASE_COM_MSG> requests() const;
    QVector<MessageInfo::MessageInfoType> requestTypes() const;
    int requestCount(MessageInfo::MessageInfoType type) const;
    void clearRequests();

private:
    bool answer(const ST_SMALL_BASE_COM_MSG& request, MessageInfo::MessageInfoType type,
                ST_SMALL_BASE_COM_MSG& reply);
    void send(const ST_SMALL_BASE_COM_MSG& msg, int len);

    mutable std::mutex mMutex; // state below
    KDeviceAuth mAuth;
    int mFailWrites = 0;
    bool mSilent = false;
    QSet<int> mSilentTypes;
    QSet<int> mWrongEcho;
    AuthFault mAuthFault = AuthFault::None;
    int mAuthFaultTimes = -1;
    QByteArray mDongleVersion, mDongleFlashId, mRemoteVersion, mRemoteFlashId, mModule;
    int mWorkMode = 1;
    bool mActive = true;
    std::array<int, 4> mCpi { { 3, 3, 3, 3 } };
    std::array<bool, 7> mSwitches { {} };
    int mLaserLevel = 2;
    int mSystemType = 0;
    bool mBleActive = false;
    quint16 mShakeTime = 0;
    bool mShake = false;
    QVector<ST_SMALL_BASE_COM_MSG> mRequests;

    std::recursive_mutex mSendMutex; // the sender and its calls
    Sender mSender;
};
