/*
 * Builds the request messages for receiver and remote and hands them to putMessage(), which a
 * subclass such as KDevice implements with a queue. A typical method gets a header from request(),
 * fills in payload from byte 8 on and passes the message to putPlain(), putExpecting() or
 * putNoReply(). The calls return nothing, and a return does not mean that the message was sent or
 * answered. The message type given along with the bytes identifies the request in the queue.
 */
#include "KDeviceHelper.h"

#include <QRandomGenerator>

namespace {

// Keeps the low byte without a range check: 300 becomes 44 and -1 becomes 255.
quint8 low8(int v)
{
    return static_cast<quint8>(v & 0xFF);
}
quint8 flag(bool b)
{
    return b ? 1 : 0;
}

} // namespace

// Constructing the first device reads the authentication values from disk, unless shared() was
// called earlier.
KDeviceHelper::KDeviceHelper(QObject* parent)
    : QObject(parent)
    , mAuth(KDeviceAuth::shared())
{
    MessageInfo::registerMetaType();
}

KDeviceHelper::~KDeviceHelper() = default;

// Fills in the header only; payload is up to the caller. An id has meaning only together with its
// kind and class: 10 is used for the activity request as well as for the module request. Reading
// and writing a setting can share an id and differ in the flags, as getCpi() and setCpi() do with
// 9.
ST_SMALL_BASE_COM_MSG KDeviceHelper::request(quint8 kind, quint8 cmdClass, quint8 cmdId, quint8 flags)
{
    ST_SMALL_BASE_COM_MSG msg;
    msg.msgKind = kind;
    msg.cmdClass = cmdClass;
    msg.cmdId = cmdId;
    msg.cmdFlags = flags;
    return msg;
}

// Separate from deviceHearbeat() so that the same bytes can be had without queueing a request.
ST_SMALL_BASE_COM_MSG KDeviceHelper::heartbeatBytes()
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_DONGLE, CMD_CLASS_HEARTBEAT, 35, 0);
    msg.set(8, 1);
    return msg;
}

// The pointer leads into the caller's message, often a temporary that is gone after the statement,
// so putMessage() must not keep it beyond the call.
void KDeviceHelper::putPlain(MessageInfo::MessageInfoType type, const ST_SMALL_BASE_COM_MSG& msg)
{
    putMessage(type, msg.bytes());
}

// Ownership of the new Message passes to putMessage(); nothing here deletes it. The value travels
// beside the bytes and is not written into them.
void KDeviceHelper::putExpecting(MessageInfo::MessageInfoType type, const ST_SMALL_BASE_COM_MSG& msg,
                                 const QVariant& value)
{
    putMessage(new Message(type, msg, true, value));
}

// Differs from putExpecting() only in the false given to Message. The acknowledgements below use
// it.
void KDeviceHelper::putNoReply(MessageInfo::MessageInfoType type, const ST_SMALL_BASE_COM_MSG& msg,
                               const QVariant& value)
{
    putMessage(new Message(type, msg, false, value));
}

void KDeviceHelper::deviceAuth()
{
    // The system source, full 32 bits: a challenge must not be predictable.
    const quint64 challenge = QRandomGenerator::system()->generate();
    // Stored before the request is put, because the reply may be handled on another thread as soon
    // as the request is out. A further call replaces the challenge of the previous one.
    mChallenge.store(challenge);
    mChallengeSent.store(true);
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_DONGLE, CMD_CLASS_AUTH, 5, CMD_FLAG_READ);
    // Byte 8 holds the reduced challenge and the four bytes from 9 the challenge itself. With
    // modulus 256, challenge 0x12345678 puts 0x78 in byte 8. Without valid values the request
    // still goes out, reduced by 256.
    msg.set(8, mAuth.challengeByte(challenge));
    msg.setU32(9, static_cast<quint32>(challenge));
    putExpecting(MessageInfo::AuthDevice, msg, QVariant::fromValue<quint64>(challenge));
}

void KDeviceHelper::getActive()
{
    putPlain(MessageInfo::GetDeviceActive, request(COM_MSG_DONGLE, CMD_CLASS_ACTIVITY, 10, CMD_FLAG_READ));
}

void KDeviceHelper::getDongleVersion()
{
    putPlain(MessageInfo::GetDongleVersion, request(COM_MSG_DONGLE, CMD_CLASS_AUTH, 3, CMD_FLAG_READ));
}

void KDeviceHelper::getDongleFlashID()
{
    putPlain(MessageInfo::GetDongleFlashId, request(COM_MSG_DONGLE, CMD_CLASS_AUTH, 11, CMD_FLAG_READ));
}

void KDeviceHelper::getDevicePowerPlugIn()
{
    putPlain(MessageInfo::GetDevicePowerPlugIn, request(COM_MSG_DONGLE, CMD_CLASS_POWER, 2, 0));
}

void KDeviceHelper::deviceHearbeat()
{
    putPlain(MessageInfo::DeviceHearbeat, heartbeatBytes());
}

void KDeviceHelper::getRemoteVersion()
{
    putPlain(MessageInfo::GetDeviceVersion, request(COM_MSG_REMOTE, CMD_CLASS_IDENTITY, 4, CMD_FLAG_READ));
}

void KDeviceHelper::getRemoteFlashID()
{
    putPlain(MessageInfo::GetDeviceFlashId, request(COM_MSG_REMOTE, CMD_CLASS_IDENTITY, 11, CMD_FLAG_READ));
}

void KDeviceHelper::getModule()
{
    putPlain(MessageInfo::GetModule, request(COM_MSG_REMOTE, CMD_CLASS_IDENTITY, 10, CMD_FLAG_READ));
}

void KDeviceHelper::setComputerSystemType(int type)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_IDENTITY, 26, 0);
    msg.set(8, low8(type));
    // The value keeps the full int while the payload has its low byte only, so the two differ for
    // a type outside 0 to 255.
    putExpecting(MessageInfo::SetComputerSystemType, msg, type);
}

void KDeviceHelper::getCpi()
{
    putPlain(MessageInfo::GetCpi, request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 9, CMD_FLAG_READ));
}

// setCpi(10, 20, 30, 40) fills bytes 8 to 11 in that order, but only the mouse value, 10, is
// attached to the message.
void KDeviceHelper::setCpi(int mouse, int spotlight, int magnifier, int digitallaser)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 9, 0);
    msg.set(8, low8(mouse));
    msg.set(9, low8(spotlight));
    msg.set(10, low8(magnifier));
    msg.set(11, low8(digitallaser));
    putExpecting(MessageInfo::SetCpi, msg, mouse);
}

void KDeviceHelper::getCurrentCursorFunction()
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 26, CMD_FLAG_READ);
    // request() has no parameter for this field, so it is set on the finished header.
    msg.reserved1 = 1;
    putPlain(MessageInfo::GetCurrentCursorFunction, msg);
}

// The time takes bytes 10 and 11 and the status byte 12; bytes 8 and 9 are not set here. Only 16
// bits of the time are sent, so 70000 goes out as 4464. The attached value is the status, not the
// time.
void KDeviceHelper::setCountDownShakeStatus(bool status, int time)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 4, 0);
    msg.setU16(10, static_cast<quint16>(time & 0xFFFF));
    msg.set(12, flag(status));
    putExpecting(MessageInfo::SetCountdownShakeStatus, msg, status);
}

// Queued under the type DisableEnterLowPowerConsumption, which is the one to look for when
// following this request. The flag is not inverted: active sends 1.
void KDeviceHelper::setBleModeActive(bool active)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 29, 0);
    msg.set(8, flag(active));
    putExpecting(MessageInfo::DisableEnterLowPowerConsumption, msg, active);
}

void KDeviceHelper::getPhysicalLaserLevel()
{
    putPlain(MessageInfo::GetPhysicalLaserLevel,
             request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 28, CMD_FLAG_READ));
}

void KDeviceHelper::setPhysicalLaserLevel(int level)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 28, 0);
    msg.set(8, low8(level));
    putExpecting(MessageInfo::SetPhysicalLaserLevel, msg, level);
}

// Only builds the bytes, setting in byte 8 and value in byte 9; responseAck() is what queues them.
ST_SMALL_BASE_COM_MSG KDeviceHelper::responseAckBytes(int setting, int value)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 7, 0);
    msg.set(8, low8(setting));
    msg.set(9, low8(value));
    return msg;
}

ST_SMALL_BASE_COM_MSG KDeviceHelper::powerOffAckBytes()
{
    return request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 30, 0);
}

void KDeviceHelper::responseAck(int setting, int value)
{
    // No value is attached here, whereas setRemoteOnlineAck() attaches its own.
    putNoReply(MessageInfo::ResponseAck, responseAckBytes(setting, value));
}

void KDeviceHelper::responsePowerOffAck()
{
    putNoReply(MessageInfo::ResponsePowerOffAck, powerOffAckBytes());
}

void KDeviceHelper::setRemoteOnlineAck(int value)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 31, 0);
    msg.set(8, low8(value));
    putNoReply(MessageInfo::SetRemoteBLELinkStatusAck, msg, value);
}

// All switches share command 27, and the number in byte 8 selects one. The read flag is what tells
// this request from writeSwitch(), which also sends the new state in byte 9.
void KDeviceHelper::readSwitch(MessageInfo::MessageInfoType type, quint8 number)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 27, CMD_FLAG_READ);
    msg.set(8, number);
    putPlain(type, msg);
}

// For example, enableMagnifier(true) sends SWITCH_MAGNIFIER in byte 8 and 1 in byte 9, with true
// as the attached value.
void KDeviceHelper::writeSwitch(MessageInfo::MessageInfoType type, quint8 number, bool enable)
{
    ST_SMALL_BASE_COM_MSG msg = request(COM_MSG_REMOTE, CMD_CLASS_SETTINGS, 27, 0);
    msg.set(8, number);
    msg.set(9, flag(enable));
    putExpecting(type, msg, enable);
}

// From here on each wrapper pairs a switch number with the message type for reading or writing it.
// Neither readSwitch() nor writeSwitch() checks that the two belong together, so a new wrapper has
// to get both right.
void KDeviceHelper::readSplotlightStatus()
{
    readSwitch(MessageInfo::GetSpotlightStatus, SWITCH_SPOTLIGHT);
}
void KDeviceHelper::enableSplotlight(bool enable)
{
    writeSwitch(MessageInfo::SetSpotlightStatus, SWITCH_SPOTLIGHT, enable);
}
void KDeviceHelper::readMagnifierStatus()
{
    readSwitch(MessageInfo::GetMagnifierStatus, SWITCH_MAGNIFIER);
}
void KDeviceHelper::enableMagnifier(bool enable)
{
    writeSwitch(MessageInfo::SetMagnifierStatus, SWITCH_MAGNIFIER, enable);
}
void KDeviceHelper::readDigitallaserStatus()
{
    readSwitch(MessageInfo::GetDigitalLaserStatus, SWITCH_DIGITAL_LASER);
}
void KDeviceHelper::enableDigitallaser(bool enable)
{
    writeSwitch(MessageInfo::SetDigitalLaserStatus, SWITCH_DIGITAL_LASER, enable);
}
void KDeviceHelper::readKeyS6LongPressStatus()
{
    readSwitch(MessageInfo::GetKeyS6LongPressFuncEnable, SWITCH_KEY_S6_LONG_PRESS);
}
void KDeviceHelper::enableKeyS6LongPress(bool enable)
{
    writeSwitch(MessageInfo::SetKeyS6LongPressFuncEnable, SWITCH_KEY_S6_LONG_PRESS, enable);
}
void KDeviceHelper::readPhysicalLaserStatus()
{
    readSwitch(MessageInfo::GetPhysicalLaserStatus, SWITCH_PHYSICAL_LASER);
}
void KDeviceHelper::enableMouseOffsets(bool enable)
{
    writeSwitch(MessageInfo::SetMouseOffsetDataEnable, SWITCH_MOUSE_OFFSETS, enable);
}
void KDeviceHelper::readKeyS5OpenMouseStatus()
{
    readSwitch(MessageInfo::GetKeyS5FuncEnable, SWITCH_KEY_S5);
}
void KDeviceHelper::enableKeyS5OpenMouse(bool enable)
{
    writeSwitch(MessageInfo::SetKeyS5FuncEnable, SWITCH_KEY_S5, enable);
}

// Carries null instead of message bytes, so putMessage() has to accept null for this type. In a
// first-in-first-out queue its turn comes after the requests put before it, so call it last in an
// initialisation sequence.
void KDeviceHelper::putInitFinished()
{
    putMessage(MessageInfo::DeviceInitFinished, nullptr);
}
