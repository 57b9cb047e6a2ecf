/*
 * Plays the device side of the message protocol. receive() logs a request, classifies it with
 * requestType(), lets answer() build the reply from the stored state under mMutex, and hands it to
 * send() once that lock is released. Scripted faults cut in at different points: failed writes
 * before the log, silence before answer(), wrong echoes and authentication faults inside it.
 * Events bypass all of that and go straight to send(), where mSendMutex lets one thread at a time
 * call the sender.
 */
#include "SimulatedRemote.h"

using T = MessageInfo;

namespace {

// Sixteen consecutive values: 0x10 gives 0x10 to 0x1F, 0x30 gives 0x30 to 0x3F. The four default
// ids therefore share no byte, and a mixed-up field shows.
QByteArray pattern(char first)
{
    QByteArray bytes(16, 0);
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<char>(first + i);
    return bytes;
}

quint8 lo(int v)
{
    return static_cast<quint8>(v & 0xFF);
}
// Together with lo() this splits a value into 16 bits, low byte first: 300 (0x012C) becomes 0x2C
// and 0x01, and -2 becomes 0xFE and 0xFF. Higher bits are lost.
quint8 hi(int v)
{
    return static_cast<quint8>((v >> 8) & 0xFF);
}

// Stops at the end of the bytes or of the message, whichever comes first, so an overlong value is
// cut instead of running past the message.
void putBytes(ST_SMALL_BASE_COM_MSG& msg, int at, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size() && at + i < kDeviceMessageSize; ++i)
        msg.set(at + i, static_cast<quint8>(bytes.at(i)));
}

} // namespace

SimulatedRemote::SimulatedRemote()
    : SimulatedRemote(KDeviceAuth::shared())
{ }

SimulatedRemote::SimulatedRemote(const KDeviceAuth& auth)
    : mAuth(auth)
    , mDongleVersion(pattern(0x10))
    , mDongleFlashId(pattern(0x30))
    , mRemoteVersion(pattern(0x50))
    , mRemoteFlashId(pattern(0x70))
    , mModule(QByteArray::fromHex("A1B2C3630A"))
{ }

void SimulatedRemote::setSender(Sender sender)
{
    // Waits for a sender call still running on another thread, so once this returns the old sender
    // is no longer in use there. The caller must not hold a lock that the sender needs.
    std::lock_guard<std::recursive_mutex> lock(mSendMutex);
    mSender = std::move(sender);
}

// The class and the command number decide together, since numbers repeat between classes: 11 is
// the dongle's flash id in the auth class but the device's in the identity class. It takes no
// lock, so it can be called with mMutex held.
MessageInfo::MessageInfoType SimulatedRemote::requestType(const ST_SMALL_BASE_COM_MSG& msg)
{
    // Reads and writes of one setting share a command number; this flag alone tells GetCpi from
    // SetCpi.
    const bool read = (msg.cmdFlags & CMD_FLAG_READ) != 0;
    const int cls = msg.commandClass();
    const int cmd = msg.cmdId;
    if (msg.kind() == COM_MSG_DONGLE) {
        if (cls == CMD_CLASS_AUTH && cmd == 5)
            return T::AuthDevice;
        if (cls == CMD_CLASS_ACTIVITY && cmd == 10)
            return T::GetDeviceActive;
        if (cls == CMD_CLASS_AUTH && cmd == 3)
            return T::GetDongleVersion;
        if (cls == CMD_CLASS_AUTH && cmd == 11)
            return T::GetDongleFlashId;
        if (cls == CMD_CLASS_POWER && cmd == 2)
            return T::GetDevicePowerPlugIn;
        if (cls == CMD_CLASS_HEARTBEAT && cmd == 35)
            return T::DeviceHearbeat;
        return T::End;
    }
    if (msg.kind() != COM_MSG_REMOTE)
        return T::End;
    if (cls == CMD_CLASS_IDENTITY) {
        switch (cmd) {
        case 4:
            return T::GetDeviceVersion;
        case 11:
            return T::GetDeviceFlashId;
        case 10:
            return T::GetModule;
        case 26:
            return T::SetComputerSystemType;
        default:
            return T::End;
        }
    }
    if (cls != CMD_CLASS_SETTINGS)
        return T::End;
    switch (cmd) {
    case 9:
        return read ? T::GetCpi : T::SetCpi;
    case 26:
        return T::GetCurrentCursorFunction;
    case 4:
        return T::SetCountdownShakeStatus;
    case 29:
        return T::DisableEnterLowPowerConsumption;
    case 28:
        return read ? T::GetPhysicalLaserLevel : T::SetPhysicalLaserLevel;
    case 7:
        return T::ResponseAck;
    case 30:
        return T::ResponsePowerOffAck;
    case 31:
        return T::SetRemoteBLELinkStatusAck;
    case 27: {
        // Both tables are indexed by the switch number in byte 8 and must keep the same order:
        // number 2 is the digital laser in each. The same number indexes mSwitches.
        static const T::MessageInfoType reads[]
            = { T::GetSpotlightStatus,          T::GetMagnifierStatus,     T::GetDigitalLaserStatus,
                T::GetKeyS6LongPressFuncEnable, T::GetPhysicalLaserStatus, T::GetMouseOffsetDataEnable,
                T::GetKeyS5FuncEnable };
        static const T::MessageInfoType writes[]
            = { T::SetSpotlightStatus,          T::SetMagnifierStatus,     T::SetDigitalLaserStatus,
                T::SetKeyS6LongPressFuncEnable, T::SetPhysicalLaserStatus, T::SetMouseOffsetDataEnable,
                T::SetKeyS5FuncEnable };
        const int number = msg.at(8);
        // answer() indexes mSwitches with this byte unchecked. It relies on larger numbers
        // becoming End here, which receive() does not pass on.
        if (number > 6)
            return T::End;
        return read ? reads[number] : writes[number];
    }
    default:
        return T::End;
    }
}

// True means the request was taken, not that it was answered: silent and unknown requests also
// return true.
bool SimulatedRemote::receive(const unsigned char* data, int len)
{
    if (!data || len <= 0)
        return false;
    const ST_SMALL_BASE_COM_MSG request = ST_SMALL_BASE_COM_MSG::fromBytes(data, len);
    ST_SMALL_BASE_COM_MSG reply;
    bool replies = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFailWrites > 0) {
            --mFailWrites;
            return false;
        }
        // Logged before the silence checks, so requests() also shows what went unanswered.
        mRequests.append(request);
        const T::MessageInfoType type = requestType(request);
        if (!mSilent && !mSilentTypes.contains(type) && type != T::End)
            replies = answer(request, type, reply);
    }
    // Sent after mMutex is released. The sender may dispatch the reply at once, and a handler that
    // writes again re-enters receive(), which would deadlock on this non-recursive mutex.
    if (replies)
        send(reply, kDeviceMessageSize);
    return true;
}

// Called under mMutex; fills the reply and says whether there is one.
bool SimulatedRemote::answer(const ST_SMALL_BASE_COM_MSG& request, T::MessageInfoType type,
                             ST_SMALL_BASE_COM_MSG& reply)
{
    reply = ST_SMALL_BASE_COM_MSG();
    reply.msgKind = request.msgKind;
    reply.cmdClass = request.cmdClass;
    reply.cmdId = request.cmdId;
    // The request's own flags stay set, so the reply to a read still carries the read flag.
    reply.cmdFlags = static_cast<quint8>(request.cmdFlags | CMD_FLAG_RESPONSE);
    const bool wrongEcho = mWrongEcho.contains(type);
    // A wrong echo flips the lowest bit, so 1 goes out as 0 and 4 as 5. Only the reply is changed;
    // the stored state keeps the value that was written.
    auto echo = [wrongEcho](quint8 v) {
        return static_cast<quint8>(wrongEcho ? v ^ 0x01 : v);
    };

    switch (type) {
    case T::AuthDevice: {
        const quint32 challenge = request.u32(9);
        // A genuine remote ignores a challenge whose check byte is wrong.
        if (!mAuth.isValid() || request.at(8) != mAuth.challengeByte(challenge))
            return false;
        // The check byte also picks the table entry: with 16 entries, 0x2B (43) selects index 11.
        int index = request.at(8) % KDeviceAuth::kTableSize;
        quint32 value = mAuth.answerFor(challenge, index);
        // Challenges rejected above do not use up a scripted fault. A count of 2 spoils two
        // answers and rests at 0, while a negative count is never lowered.
        if (mAuthFault != AuthFault::None && mAuthFaultTimes != 0) {
            // The value is taken from the next entry, wrapping from 15 to 0, while the reply still
            // names the right index. The other fault keeps the value and sends an index just past
            // the table.
            if (mAuthFault == AuthFault::WrongAnswer)
                value = mAuth.answerFor(challenge, (index + 1) % KDeviceAuth::kTableSize) ^ 0x5A5A0001u;
            else
                index = KDeviceAuth::kTableSize;
            if (mAuthFaultTimes > 0)
                --mAuthFaultTimes;
        }
        reply.set(8, static_cast<quint8>(index));
        reply.setU32(9, value);
        return true;
    }
    case T::GetDeviceActive:
        reply.set(8, mActive ? 1 : 0);
        return true;
    case T::GetDongleVersion:
        putBytes(reply, 8, mDongleVersion);
        return true;
    case T::GetDongleFlashId:
        putBytes(reply, 8, mDongleFlashId);
        return true;
    case T::GetDeviceVersion:
        putBytes(reply, 8, mRemoteVersion);
        return true;
    case T::GetDeviceFlashId:
        putBytes(reply, 8, mRemoteFlashId);
        return true;
    case T::GetModule:
        putBytes(reply, 8, mModule);
        return true;
    case T::GetDevicePowerPlugIn:
        reply.set(8, 1);
        return true;
    case T::DeviceHearbeat:
        reply.set(8, 1);
        return true;
    case T::SetComputerSystemType:
        mSystemType = request.at(8);
        reply.set(8, echo(request.at(8)));
        return true;
    case T::GetCpi:
    case T::SetCpi:
        // A write stores its four bytes first, then shares the read's path, so both replies report
        // the stored state.
        if (type == T::SetCpi) {
            for (int i = 0; i < 4; ++i)
                mCpi[static_cast<size_t>(i)] = request.at(8 + i);
        }
        for (int i = 0; i < 4; ++i)
            reply.set(8 + i, static_cast<quint8>(mCpi[static_cast<size_t>(i)]));
        // Only the first of the four values is spoiled, and only in the reply to a write.
        if (type == T::SetCpi)
            reply.set(8, echo(reply.at(8)));
        return true;
    case T::GetCurrentCursorFunction:
        reply.set(8, static_cast<quint8>(mWorkMode));
        return true;
    case T::SetCountdownShakeStatus:
        // The time is a 16-bit value in bytes 10 and 11, and the on/off state follows in byte 12.
        mShakeTime = request.u16(10);
        mShake = request.at(12) != 0;
        reply.setU16(10, mShakeTime);
        reply.set(12, mShake ? 1 : 0);
        return true;
    case T::DisableEnterLowPowerConsumption:
        mBleActive = request.at(8) != 0;
        reply.set(8, mBleActive ? 1 : 0);
        return true;
    case T::GetPhysicalLaserLevel:
    case T::SetPhysicalLaserLevel:
        if (type == T::SetPhysicalLaserLevel)
            mLaserLevel = request.at(8);
        // Wrong echoes are set per type, so the read and the write of the level can be spoiled
        // separately.
        reply.set(8, echo(static_cast<quint8>(mLaserLevel)));
        return true;
    // These are acknowledgements from the host; they are logged but get no reply.
    case T::ResponseAck:
    case T::ResponsePowerOffAck:
    case T::SetRemoteBLELinkStatusAck:
        return false;
    default:
        break;
    }
    // The seven switch reads and seven switch writes arrive here through default. Byte 8 holds the
    // number and byte 9 the state: writing 3 and 1 sets mSwitches[3] and is answered with 3 and 1.
    if (request.commandClass() == CMD_CLASS_SETTINGS && request.cmdId == 27) {
        const int number = request.at(8);
        if ((request.cmdFlags & CMD_FLAG_READ) == 0)
            mSwitches[static_cast<size_t>(number)] = request.at(9) != 0;
        reply.set(8, static_cast<quint8>(number));
        reply.set(9, echo(mSwitches[static_cast<size_t>(number)] ? 1 : 0));
        return true;
    }
    return false;
}

void SimulatedRemote::send(const ST_SMALL_BASE_COM_MSG& msg, int len)
{
    // Recursive because the sender can lead to another request on this thread, whose reply comes
    // back through here while the first call is still running.
    std::lock_guard<std::recursive_mutex> lock(mSendMutex);
    if (mSender)
        mSender(msg.bytes(), len);
}

void SimulatedRemote::failNextWrites(int count)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFailWrites = count;
}

void SimulatedRemote::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSilent = silent;
}

void SimulatedRemote::setSilentFor(T::MessageInfoType type, bool silent)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (silent)
        mSilentTypes.insert(type);
    else
        mSilentTypes.remove(type);
}

void SimulatedRemote::setWrongEcho(T::MessageInfoType type, bool wrong)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (wrong)
        mWrongEcho.insert(type);
    else
        mWrongEcho.remove(type);
}

void SimulatedRemote::setAuthFault(AuthFault fault, int times)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAuthFault = fault;
    mAuthFaultTimes = times;
}

void SimulatedRemote::setVersions(const QByteArray& dongleVersion, const QByteArray& dongleFlashId,
                                  const QByteArray& remoteVersion, const QByteArray& remoteFlashId)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mDongleVersion = dongleVersion;
    mDongleFlashId = dongleFlashId;
    mRemoteVersion = remoteVersion;
    mRemoteFlashId = remoteFlashId;
}

void SimulatedRemote::setModuleBytes(const QByteArray& bytes8to12)
{
    // The bytes go into the GetModule reply from byte 8 on, so five of them fill 8 to 12. The
    // length is not checked here.
    std::lock_guard<std::mutex> lock(mMutex);
    mModule = bytes8to12;
}

void SimulatedRemote::setWorkMode(int mode)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mWorkMode = mode;
}

void SimulatedRemote::setActive(bool active)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mActive = active;
}

std::array<int, 4> SimulatedRemote::cpi() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCpi;
}

bool SimulatedRemote::switchState(int number) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // An unknown number reads as off, and the range test has to come before the array access.
    return number >= 0 && number < 7 && mSwitches[static_cast<size_t>(number)];
}

int SimulatedRemote::laserLevel() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLaserLevel;
}

QVector<ST_SMALL_BASE_COM_MSG> SimulatedRemote::requests() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

QVector<T::MessageInfoType> SimulatedRemote::requestTypes() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    QVector<T::MessageInfoType> types;
    // Types are worked out again from the logged bytes, so unrecognised requests appear as End and
    // keep their place in the order.
    for (const ST_SMALL_BASE_COM_MSG& m : mRequests)
        types.append(requestType(m));
    return types;
}

int SimulatedRemote::requestCount(T::MessageInfoType type) const
{
    // Must not lock mMutex itself, because requestTypes() does.
    return requestTypes().count(type);
}

void SimulatedRemote::clearRequests()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.clear();
}

// ---------------------------------------------------------------------------
// Events

void SimulatedRemote::sendRaw(const ST_SMALL_BASE_COM_MSG& msg, int len)
{
    // A smaller len hands the sender a shortened message. Silence and wrong echoes do not apply
    // here.
    send(msg, len);
}

// Each pair is a byte position and its value; positions not listed keep the message's defaults.
// setSilent() does not hold events back.
void SimulatedRemote::sendEvent(quint8 code, std::initializer_list<std::pair<int, quint8>> bytes)
{
    ST_SMALL_BASE_COM_MSG msg;
    msg.msgKind = COM_MSG_EVENT;
    msg.eventCode = code;
    for (const auto& b : bytes)
        msg.set(b.first, b.second);
    send(msg, kDeviceMessageSize);
}

void SimulatedRemote::sendMouseActive(bool active)
{
    sendEvent(EVT_MOUSE_ACTIVE, { { 5, lo(active ? 1 : 0) } });
}
void SimulatedRemote::sendKey(int key, int status)
{
    sendEvent(EVT_KEY, { { 5, lo(key) }, { 6, lo(status) } });
}
void SimulatedRemote::sendMouseMove(int x, int y)
{
    sendEvent(EVT_MOUSE_MOVE, { { 5, lo(x) }, { 6, hi(x) }, { 7, lo(y) }, { 8, hi(y) } });
}
// The coordinates start at byte 6, one later than in sendMouseMove(), and byte 5 is not set.
void SimulatedRemote::sendMouseMove2(int x, int y)
{
    sendEvent(EVT_MOUSE_MOVE2, { { 6, lo(x) }, { 7, hi(x) }, { 8, lo(y) }, { 9, hi(y) } });
}
void SimulatedRemote::sendCursorView(int model, bool open)
{
    sendEvent(EVT_CURSOR_VIEW, { { 5, lo(model) }, { 6, lo(open ? 1 : 0) } });
}
void SimulatedRemote::sendWorkMode(int mode)
{
    sendEvent(EVT_WORK_MODE, { { 5, lo(mode) } });
}
void SimulatedRemote::sendAnnotationActive(int active)
{
    sendEvent(EVT_ANNOTATION_ACTIVE, { { 5, lo(active) } });
}
// Each coordinate takes two bytes, low byte first: the first point fills bytes 7 to 10, the second
// 11 to 14.
void SimulatedRemote::sendPointerMulti(int mode, int count, int x1, int y1, int x2, int y2)
{
    sendEvent(EVT_POINTER_MULTI,
              { { 5, lo(mode) },
                { 6, lo(count) },
                { 7, lo(x1) },
                { 8, hi(x1) },
                { 9, lo(y1) },
                { 10, hi(y1) },
                { 11, lo(x2) },
                { 12, hi(x2) },
                { 13, lo(y2) },
                { 14, hi(y2) } });
}
void SimulatedRemote::sendAnnotationClear(int active)
{
    sendEvent(EVT_ANNOTATION_CLEAR, { { 5, lo(active) } });
}
// The argument order is not the byte order: cursorMode comes first here but travels last.
// Arguments 1, 2, 40 put 2, 40 and 1 in bytes 5 to 7.
void SimulatedRemote::sendPointerParams(int cursorMode, int mode, int size)
{
    sendEvent(EVT_POINTER_PARAMS, { { 5, lo(mode) }, { 6, lo(size) }, { 7, lo(cursorMode) } });
}
// The plug state is a single bit, 0x08, of byte 7.
void SimulatedRemote::sendPowerPlug(bool plugged)
{
    sendEvent(EVT_POWER_PLUG, { { 7, lo(plugged ? 0x08 : 0) } });
}
void SimulatedRemote::sendSettingChanged(int setting, int value)
{
    sendEvent(EVT_SETTING_CHANGED, { { 5, lo(setting) }, { 6, lo(value) } });
}
// The value spans bytes 5 and 6, so 3700 (0x0E74) is sent as 0x74, 0x0E. The percentage goes in
// byte 8, and byte 7 is not set.
void SimulatedRemote::sendBattery(int value, int percent)
{
    sendEvent(EVT_BATTERY, { { 5, lo(value) }, { 6, hi(value) }, { 8, lo(percent) } });
}
// Shutdown is bit 0x04 of byte 7, after the 16-bit level.
void SimulatedRemote::sendLowBattery(int level, bool shutdown)
{
    sendEvent(EVT_LOW_BATTERY, { { 5, lo(level) }, { 6, hi(level) }, { 7, lo(shutdown ? 0x04 : 0) } });
}
void SimulatedRemote::sendLinkStatus(int status)
{
    sendEvent(EVT_LINK_STATUS, { { 5, lo(status) } });
}
