#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstring>

// The fixed 64-byte message exchanged with the remote and its receiver, in
// both directions and over every link. Multi-byte values are little-endian.
enum ComMsgKind : quint8 {
    COM_MSG_REMOTE = 1,
    COM_MSG_DONGLE = 6,
    COM_MSG_EVENT = 11,
};

enum CmdFlag : quint8 {
    CMD_FLAG_READ = 0x01,
    CMD_FLAG_RESPONSE = 0x10,
};

// Command classes; the receiver ones travel in COM_MSG_DONGLE, the remote
// ones in COM_MSG_REMOTE.
enum CmdClass : quint8 {
    CMD_CLASS_HEARTBEAT = 1,
    CMD_CLASS_AUTH = 2,
    CMD_CLASS_ACTIVITY = 3,
    CMD_CLASS_IDENTITY = 4,
    CMD_CLASS_SETTINGS = 6,
    CMD_CLASS_POWER = 8,
};

enum EventCode : quint8 {
    EVT_MOUSE_ACTIVE = 11,
    EVT_KEY = 16,
    EVT_MOUSE_MOVE = 17,
    EVT_MOUSE_MOVE2 = 18,
    EVT_CURSOR_VIEW = 19,
    EVT_WORK_MODE = 20,
    EVT_ANNOTATION_ACTIVE = 22,
    EVT_POINTER_MULTI = 23,
    EVT_ANNOTATION_CLEAR = 24,
    EVT_POINTER_PARAMS = 27,
    EVT_POWER_PLUG = 111,
    EVT_SETTING_CHANGED = 120,
    EVT_BATTERY = 123,
    EVT_LOW_BATTERY = 124,
    EVT_LINK_STATUS = 127,
};

// Switch numbers carried in byte 8 of the tool-switch command (class 6, 27).
enum ToolSwitch : quint8 {
    SWITCH_SPOTLIGHT = 0,
    SWITCH_MAGNIFIER = 1,
    SWITCH_DIGITAL_LASER = 2,
    SWITCH_KEY_S6_LONG_PRESS = 3,
    SWITCH_PHYSICAL_LASER = 4,
    SWITCH_MOUSE_OFFSETS = 5,
    SWITCH_KEY_S5 = 6,
};

constexpr int kDeviceMessageSize = 64;

struct ST_SMALL_BASE_COM_MSG
{
    quint8 msgKind = 0;
    quint8 reserved1 = 0;
    quint8 reserved2[2] = { 0, 0 };
    quint8 eventCode = 0;
    quint8 cmdClass = 0;
    quint8 cmdId = 0;
    quint8 cmdFlags = 0;
    quint8 payload[56] = {};

    static ST_SMALL_BASE_COM_MSG fromBytes(const unsigned char* data, int len)
    {
        ST_SMALL_BASE_COM_MSG msg;
        if (data && len > 0)
            std::memcpy(&msg, data, static_cast<size_t>(len < kDeviceMessageSize ? len : kDeviceMessageSize));
        return msg;
    }

    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(this); }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this); }

    int kind() const { return msgKind & 0x1F; }
    int commandClass() const { return cmdClass & 0x0F; }
    bool isResponse() const { return (cmdFlags & CMD_FLAG_RESPONSE) != 0; }

    // Byte i of the whole message, 0 to 63.
    quint8 at(int i) const { return bytes()[i]; }
    void set(int i, quint8 v) { bytes()[i] = v; }
    quint16 u16(int i) const { return static_cast<quint16>(at(i) | (at(i + 1) << 8)); }
    qint16 s16(int i) const { return static_cast<qint16>(u16(i)); }
    quint32 u32(int i) const
    {
        return static_cast<quint32>(at(i)) | (static_cast<quint32>(at(i + 1)) << 8)
            | (static_cast<quint32>(at(i + 2)) << 16) | (static_cast<quint32>(at(i + 3)) << 24);
    }
    void setU16(int i, quint16 v)
    {
        set(i, static_cast<quint8>(v & 0xFF));
        set(i + 1, static_cast<quint8>(v >> 8));
    }
    void setU32(int i, quint32 v)
    {
        for (int k = 0; k < 4; ++k)
            set(i + k, static_cast<quint8>((v >> (8 * k)) & 0xFF));
    }
    // Upper-case hex digits of bytes [from, to], two per byte, no separator.
    QString hexText(int from, int to) const;
};
static_assert(sizeof(ST_SMALL_BASE_COM_MSG) == kDeviceMessageSize, "device messages are 64 bytes");

// Names every request; also the type of a queued request. Logs print the
// enumerator names through the meta-object.
class MessageInfo
{
    Q_GADGET
public:
    enum MessageInfoType {
        DeviceInitFinished = 0,
        AuthDevice = 1,
        GetDeviceActive = 2,
        GetDongleVersion = 3,
        GetDongleFlashId = 4,
        GetDeviceVersion = 5,
        GetDeviceFlashId = 6,
        GetDeviceBattery = 7,
        GetDevicePowerPlugIn = 8,
        ResponseAck = 9,
        ResponsePowerOffAck = 10,
        GetCursorFunctionSwitchEnable = 10,
        GetCurrentCursorFunction = 11,
        GetSupportCursorFunction = 12,
        GetKeyPageUpLongPressFunction = 13,
        SetKeyPageUpLongPressFunction = 14,
        GetKeyPageDownLongPressFunction = 15,
        SetKeyPageDownLongPressFunction = 16,
        DeviceHearbeat = 17,
        SetDeviceRestore = 18,
        GetAllDpis = 19,
        SetDpi = 20,
        GetBrightness = 21,
        SetBrightness = 22,
        GetScreenShutdownTime = 23,
        SetScreenShutdownTime = 24,
        GetAllButtonFunc = 25,
        SetButtonFunc = 26,
        GetButtonFunc = 27,
        GetDeviceCodeSN = 28,
        SetDeviceCodeSN = 29,
        SetDeviceCodeSN_0 = 30,
        SetDeviceCodeSN_1 = 31,
        GetDeviceCodeUUID = 32,
        SetDeviceCodeUUID = 33,
        SetDeviceCodeUUID_0 = 34,
        SetDeviceCodeUUID_1 = 35,
        SetSystemType = 36,
        GetCpi = 37,
        SetCpi = 38,
        GetModule = 39,
        GetDpi = 40,
        GetLowbatReport = 41,
        SetLowbatReport = 42,
        GetAudioEnable = 43,
        SetAudioEnable = 44,
        SetDateTime = 45,
        GetCountdownTime = 46,
        SetCountdownTime = 47,
        GetSpotlightStatus = 48,
        SetSpotlightStatus = 49,
        GetMagnifierStatus = 50,
        SetMagnifierStatus = 51,
        GetDigitalLaserStatus = 52,
        SetDigitalLaserStatus = 53,
        GetPhysicalLaserStatus = 54,
        SetPhysicalLaserStatus = 55,
        GetAnnotationStatus = 56,
        SetAnnotationStatus = 57,
        GetAirMouseStatus = 58,
        SetAirMouseStatus = 59,
        DisableEnterLowPowerConsumption = 60,
        SetComputerSystemType = 61,
        GetKeyS6LongPressFuncEnable = 62,
        SetKeyS6LongPressFuncEnable = 63,
        GetKeyS5FuncEnable = 64,
        SetKeyS5FuncEnable = 65,
        GetMouseOffsetDataEnable = 66,
        SetMouseOffsetDataEnable = 67,
        GetPhysicalLaserLevel = 68,
        SetPhysicalLaserLevel = 69,
        SetRemoteBLELinkStatusAck = 70,
        SetCountdownShakeStatus = 71,
        GetDeviceStandbyStatus = 72,
        QuitDeviceStandbyStatus = 73,
        RestoreDongle = 74,
        RestoreDevice = 75,
        DongleUpgradeConnect = 500,
        DongleUpgradeData = 501,
        DongleUpgradeFrameCheckSum = 502,
        DongleUpgradeEnableProgram = 503,
        DongleUpgradeCheckAllSum = 504,
        DongleUpgradeComplete = 505,
        DeviceUpgradeConnect = 506,
        DeviceUpgradeData = 507,
        DeviceUpgradeFrameCheckSum = 508,
        DeviceUpgradeEnableProgram = 509,
        DeviceUpgradeCheckAllSum = 510,
        DeviceUpgradeComplete = 511,
        End = 65535,
    };
    Q_ENUM(MessageInfoType)

    // The enumerator name (the first one declared for a shared value).
    static QString name(MessageInfoType type);
    static bool isUpgradeStep(MessageInfoType type)
    {
        return type >= DongleUpgradeConnect && type <= DeviceUpgradeComplete;
    }
    // Registers the enumeration under "MessageInfoType"; safe to call more than once.
    static void registerMetaType();
};

// One queued request, owned by the device's queue from the moment it is put
// until it is removed.
class Message
{
public:
    Message() = default;
    Message(MessageInfo::MessageInfoType t, const ST_SMALL_BASE_COM_MSG& msg, bool response = true,
            const QVariant& expected = QVariant());

    MessageInfo::MessageInfoType type = MessageInfo::End;
    QByteArray data; // the 64 bytes to write; empty for DeviceInitFinished
    qint64 sendTime = 0; // steady-clock ms of its first turn at the head; 0 before
    int timeout = 2000; // kept for the record: requests never expire
    int interval = 0; // > 0: not written until that long after its first turn
    bool needResponse = true;
    QVariant value; // what a matching reply has to echo; invalid when none
    quint64 serial = 0; // set by the queue, tells one request from the next
    int merged = 0; // later requests of the same kind folded into this waiting one

    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data.constData()); }
};

Q_DECLARE_METATYPE(MessageInfo::MessageInfoType)
