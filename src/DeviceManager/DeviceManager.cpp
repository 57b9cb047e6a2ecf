/*
 * Turns method calls into small fixed-size command messages for a USB HID or Bluetooth LE device,
 * and turns the packets that come back into Qt signals. Requests go through send(), which picks
 * the link by mDeviceType. Received packets enter at dispatch(), which hands them to a decoder by
 * message kind. Volume limits and authentication state are shared between callers and the link
 * threads, so mStateMutex guards them. A separate path takes raw presses from updateKeyState() and
 * lets a 10 ms timer sort them into click, long-press and double-click signals.
 */
#include "DeviceManager.h"

#include "BLEManager.h"
#include "DeviceMessage.h"
#include "KDeviceAuth.h"

#include <QDebug>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTimer>

namespace {
// Does two jobs in onKeyCheck(): the hold time that makes a press long, and the time from the
// first press during which a second one can still make a double click.
constexpr int kLongPressMs = 450;
// Counted from the latest release, not from the first press.
constexpr int kDoubleClickEndMs = 800;
// These limits apply as long as no module answer has announced a range of its own; see
// volumeAccepted().
constexpr int kDefaultVolumeMin = 28;
constexpr int kDefaultVolumeMax = 40;

// Keeps the lowest eight bits and does no range check: 300 goes out as 44 and -1 as 255. Callers
// that need a limit must test it first, as setAudioVolume() does.
quint8 low8(int value)
{
    return static_cast<quint8>(value & 0xFF);
}

// A bool passed here becomes an int, so the enable lines log 1 or 0.
QString withArgs(const QString& text, int a)
{
    return text.arg(a);
}
} // namespace

// One request of the table: kind, class, command, flags and the bytes from 8 on.
struct DeviceManager::Request
{
    quint8 kind;
    quint8 cls;
    quint8 cmd;
    quint8 flags;
    // Pairs of message index and value. Message bytes that are not listed keep what the message's
    // constructor gave them.
    QList<QPair<int, quint8>> bytes = {};
};

// The first call creates the manager and so fixes the thread its timers belong to; that thread
// needs a running event loop. The object is never deleted, so link callbacks can still reach it
// during shutdown.
DeviceManager* DeviceManager::instance()
{
    static DeviceManager* const manager = new DeviceManager;
    return manager;
}

DeviceManager::DeviceManager()
{
    // Started before anything can read mClock, because elapsed() is undefined on a timer that was
    // never started.
    mSteady.start();
    mClock = [this] {
        return mSteady.elapsed();
    };

    mHidManager = HidManager::instance();
    mHidManager->setCallback(&DeviceManager::onHidReceive);
    connect(mHidManager, &HidManager::signalUSBChange, this, &DeviceManager::onUSBChange);

    mBleManager = BLEManager::instance();
    mBleManager->setCallback(&DeviceManager::onBleReceive);
    // A direct connection passes the failure on in whichever thread reported it, so receivers must
    // not assume the manager's thread.
    connect(
        mBleManager, &BLEManager::signalSendFail, this, [this] { emit signalBleSendFail(); },
        Qt::DirectConnection);

    mKeyCheckTimer = new QTimer;
    // Key gestures are found by polling, so a gesture signal can come about 10 ms after its
    // threshold is reached.
    mKeyCheckTimer->setInterval(10);
    connect(mKeyCheckTimer, &QTimer::timeout, this, &DeviceManager::onKeyCheck);
    mKeyCheckTimer->start();

    mAudioTimer = new QTimer;
    mAudioTimer->setInterval(2000);
    // Repeats the wanted state, whatever it is at that moment, every two seconds while the timer
    // runs. setAudioEnable() starts it.
    connect(
        mAudioTimer, &QTimer::timeout, this, [this] { sendAudioEnable(mAudioEnable); }, Qt::DirectConnection);

    // The repeat ends only when the device reports audio off and off is also what was asked for. A
    // late "off" answer that arrives after audio was enabled again leaves the timer running. The
    // connection is queued because the signal can come from a link thread, and a QTimer must be
    // stopped in its own thread.
    connect(
        this, &DeviceManager::signalAudioEnable, this,
        [this](bool enable) {
            if (!enable && !mAudioEnable)
                mAudioTimer->stop();
        },
        Qt::QueuedConnection);

    mDeviceType = 1;
}

void DeviceManager::setClock(Clock clock)
{
    // An empty function brings back the built-in timer. Entries already in mKeyStates keep times
    // from the former clock, so change clocks while no key is being tracked.
    mClock = clock ? std::move(clock) : Clock([this] { return mSteady.elapsed(); });
}

// --- links ------------------------------------------------------------------

void DeviceManager::setDeviceType(int type)
{
    qDebug() << "DeviceManager deviceType:" << type;
    mDeviceType = type;
}

bool DeviceManager::open(int vid, int pid)
{
    qDebug().noquote() << QStringLiteral("open - %1").arg(mDeviceType);
    // Type 2 means Bluetooth, where vid and pid play no part. Any other type goes to HID.
    if (mDeviceType == 2)
        return mBleManager->open();
    return mHidManager->open(vid, pid);
}

bool DeviceManager::open(char* path, int connectType, const DeviceModelInfo& info)
{
    qDebug().noquote()
        << QStringLiteral("open path - deviceType %1, connetType %2").arg(mDeviceType).arg(connectType);
    // Stored before the link is tried, so connectType() and deviceInfo() describe the latest
    // attempt even when opening fails.
    mConnectType = connectType;
    mDeviceInfo = info;
    if (mDeviceType == 2) {
        // Bluetooth overrides the connect type the caller passed, and path is not used on this
        // branch.
        mConnectType = 2;
        return mBleManager->open();
    }
    return mHidManager->open(path, connectType);
}

void DeviceManager::close()
{
    qDebug().noquote() << QStringLiteral("close - %1").arg(mDeviceType);
    if (mDeviceType == 2)
        mBleManager->close();
    else
        mHidManager->close();
    // Authentication belongs to one connection, so it ends with the link and deviceAuth() has to
    // run again after the next open.
    QMutexLocker lock(&mStateMutex);
    mAuthenticated = false;
}

// More than a query: finding the link down also clears the authentication. Types other than 1 and
// 2 count as closed and leave the flag as it is.
bool DeviceManager::isOpen()
{
    bool open = false;
    if (mDeviceType == 2)
        open = mBleManager->isOpen();
    else if (mDeviceType == 1)
        open = mHidManager->isOpen();
    else
        return false;
    if (!open) {
        QMutexLocker lock(&mStateMutex);
        mAuthenticated = false;
    }
    return open;
}

bool DeviceManager::isBleDeviceExist()
{
    return mBleManager->isDeviceExist();
}

QList<HidInterfaceEntry> DeviceManager::scanDevices()
{
    return mHidManager->scanDevice();
}

DeviceModelInfo DeviceManager::deviceInfo() const
{
    return mDeviceInfo;
}

bool DeviceManager::isAuth()
{
    qDebug() << "isAuth";
    QMutexLocker lock(&mStateMutex);
    return mAuthenticated;
}

void DeviceManager::log(const QString& text)
{
    qDebug().noquote() << text;
}

// The one way out for requests. It fills the header fields first and the listed bytes after them,
// then writes the message once: there is no wait for an answer and no retry. An empty logText
// keeps frequent messages such as the heartbeat out of the log.
void DeviceManager::send(const Request& request, const QString& logText)
{
    if (!logText.isEmpty())
        log(logText);
    ST_SMALL_BASE_COM_MSG msg;
    msg.msgKind = request.kind;
    msg.cmdClass = request.cls;
    msg.cmdId = request.cmd;
    msg.cmdFlags = request.flags;
    for (const auto& byte : request.bytes)
        msg.set(byte.first, byte.second);
    // The Bluetooth write is told the length, while the HID write takes only the pointer.
    if (mDeviceType == 2)
        mBleManager->write(msg.bytes(), kDeviceMessageSize);
    else
        mHidManager->write(msg.bytes());
}

// --- requests ---------------------------------------------------------------

void DeviceManager::deviceAuth()
{
    // A fresh 32-bit challenge from the system's random source every time.
    const quint32 challenge = QRandomGenerator::system()->generate();
    {
        // The challenge is stored before the message leaves, because the answer may arrive on a
        // link thread before send() returns. The lock is released before sending, so it is not
        // held during link I/O.
        QMutexLocker lock(&mStateMutex);
        mChallenge = challenge;
        mChallengeSent = true;
    }
    // Used only as scratch space: setU32() lays the challenge out in message order, and the four
    // bytes are then copied into the request. Byte 8 carries a value that KDeviceAuth derives from
    // the same challenge.
    ST_SMALL_BASE_COM_MSG bytes;
    bytes.setU32(9, challenge);
    send({ COM_MSG_DONGLE,
           2,
           5,
           CMD_FLAG_READ,
           { { 8, KDeviceAuth::shared().challengeByte(challenge) },
             { 9, bytes.at(9) },
             { 10, bytes.at(10) },
             { 11, bytes.at(11) },
             { 12, bytes.at(12) } } },
         QStringLiteral("deviceAuth"));
}

void DeviceManager::getActive()
{
    send({ COM_MSG_DONGLE, 3, 10, CMD_FLAG_READ }, QStringLiteral("getActive"));
}
void DeviceManager::getDongleVersion()
{
    send({ COM_MSG_DONGLE, 2, 3, CMD_FLAG_READ }, QStringLiteral("getDongleVersion"));
}
void DeviceManager::getDongleFlashID()
{
    send({ COM_MSG_DONGLE, 2, 11, CMD_FLAG_READ }, QStringLiteral("getDongleFlashID"));
}
void DeviceManager::getDevicePowerPlugIn()
{
    send({ COM_MSG_DONGLE, 8, 2, 0 }, QStringLiteral("getDevicePowerPlugIn"));
}
void DeviceManager::getAudioEnable()
{
    send({ COM_MSG_DONGLE, 8, 4, CMD_FLAG_READ }, QStringLiteral("getAudioEnable"));
}
// Sends the state without remembering it. setAudioEnable() is the call that also changes what the
// timer repeats.
void DeviceManager::sendAudioEnable(bool enable)
{
    send({ COM_MSG_DONGLE, 8, 4, 0, { { 8, enable ? quint8(1) : quint8(0) } } });
}
void DeviceManager::sendHeartbeat()
{
    send({ COM_MSG_DONGLE, 1, 35, 0, { { 8, 1 } } });
}
void DeviceManager::queryDongleCommand36()
{
    send({ COM_MSG_DONGLE, 1, 36, CMD_FLAG_READ });
}
void DeviceManager::getRemoteVersion()
{
    send({ COM_MSG_REMOTE, 4, 4, CMD_FLAG_READ }, QStringLiteral("getRemoteVersion"));
}
void DeviceManager::getModule()
{
    send({ COM_MSG_REMOTE, 4, 10, CMD_FLAG_READ }, QStringLiteral("getModule"));
}
void DeviceManager::getRemoteFlashID()
{
    send({ COM_MSG_REMOTE, 4, 11, CMD_FLAG_READ }, QStringLiteral("getRemoteFlashID"));
}

void DeviceManager::setComputerSystemType(int type)
{
    send({ COM_MSG_REMOTE, 4, 26, 0, { { 8, low8(type) } } },
         withArgs(QStringLiteral("setComputerSystemType: %1"), type));
}

void DeviceManager::getAudioVolume()
{
    send({ COM_MSG_REMOTE, 3, 24, CMD_FLAG_READ }, QStringLiteral("getAudioVolume"));
}

// Both limits are inclusive. With the default range 28 and 40 pass, 27 and 41 do not. It takes
// mStateMutex, which is not recursive, so a caller must not already hold it.
bool DeviceManager::volumeAccepted(int volume)
{
    QMutexLocker lock(&mStateMutex);
    if (mVolumeRangeGiven)
        return volume >= mVolumeMin && volume <= mVolumeMax;
    return volume >= kDefaultVolumeMin && volume <= kDefaultVolumeMax;
}

void DeviceManager::setAudioVolume(int volume)
{
    log(QStringLiteral("setAudioVolume 0"));
    // A volume outside the range is dropped without a signal or a return value; the log then shows
    // "setAudioVolume 0" with no "setAudioVolume 1" after it.
    if (!volumeAccepted(volume))
        return;
    log(QStringLiteral("setAudioVolume 1"));
    send({ COM_MSG_REMOTE, 3, 24, 0, { { 8, low8(volume) } } });
}

void DeviceManager::getDpi()
{
    send({ COM_MSG_REMOTE, 6, 2, CMD_FLAG_READ }, QStringLiteral("getDpi"));
}

void DeviceManager::setDpi(int dpi)
{
    log(QStringLiteral("setDpi"));
    qDebug() << "setDpi:" << dpi;
    send({ COM_MSG_REMOTE, 6, 2, 0, { { 8, low8(dpi) } } });
}

void DeviceManager::getLowbatReport()
{
    send({ COM_MSG_REMOTE, 6, 3, CMD_FLAG_READ }, QStringLiteral("getLowbatReport"));
}
void DeviceManager::setLowbatReport(bool enable)
{
    send({ COM_MSG_REMOTE, 6, 3, 0, { { 8, enable ? quint8(1) : quint8(0) } } },
         QStringLiteral("setLowbatReport"));
}
void DeviceManager::getShake()
{
    send({ COM_MSG_REMOTE, 6, 4, CMD_FLAG_READ }, QStringLiteral("getShake"));
}
void DeviceManager::setShake(bool enable)
{
    // The byte is inverted: 0 switches shaking on and 1 switches it off. setLamplight() and
    // setSoundEffect() use the same inverted form, while setLowbatReport() sends 1 for on.
    send({ COM_MSG_REMOTE, 6, 4, 0, { { 8, enable ? quint8(0) : quint8(1) } } }, QStringLiteral("setShake"));
}

// Shares class 6, command 4 with setShake() but fills bytes 10 to 12 instead of byte 8. The time
// goes out as 16 bits, low byte first: 300 is 0x012C, so byte 10 is 0x2C and byte 11 is 0x01.
// Larger values wrap, so 65536 is sent as 0, although the log shows the full number.
void DeviceManager::setCountDownShakeStatus(bool status, int time)
{
    const quint16 t = static_cast<quint16>(time & 0xFFFF);
    const quint8 s = status ? 1 : 0;
    send({ COM_MSG_REMOTE, 6, 4, 0, { { 10, low8(t) }, { 11, low8(t >> 8) }, { 12, quint8(s & 3) } } },
         QStringLiteral("setCountDownShakeStatus: %1 %2").arg(s).arg(time));
}

void DeviceManager::getLamplight()
{
    send({ COM_MSG_REMOTE, 6, 5, CMD_FLAG_READ }, QStringLiteral("getLamplight"));
}
void DeviceManager::setLamplight(bool enable)
{
    send({ COM_MSG_REMOTE, 6, 5, 0, { { 8, enable ? quint8(0) : quint8(1) } } },
         QStringLiteral("setLamplight"));
}
void DeviceManager::getSoundEffect()
{
    send({ COM_MSG_REMOTE, 6, 6, CMD_FLAG_READ }, QStringLiteral("getSoundEffect"));
}
void DeviceManager::setSoundEffect(bool enable)
{
    send({ COM_MSG_REMOTE, 6, 6, 0, { { 8, enable ? quint8(0) : quint8(1) } } },
         QStringLiteral("setSoundEffect"));
}
// Sends the setting number back to the device. decodeEvent() calls it for every
// EVT_SETTING_CHANGED, including settings that raise no signal.
void DeviceManager::responseAck(int setting)
{
    send({ COM_MSG_REMOTE, 6, 7, 0, { { 8, low8(setting) } } }, QStringLiteral("responseAck"));
}
void DeviceManager::getCpi()
{
    send({ COM_MSG_REMOTE, 6, 9, CMD_FLAG_READ }, QStringLiteral("getCpi"));
}

// One mode is written to bytes 9, 10 and 11 alike. The answer is read back as separate values,
// which signalCpi() names spotlight, magnifier and digitallaser.
void DeviceManager::setCpi(int mouse, int mode)
{
    send({ COM_MSG_REMOTE,
           6,
           9,
           0,
           { { 8, low8(mouse) }, { 9, low8(mode) }, { 10, low8(mode) }, { 11, low8(mode) } } },
         QStringLiteral("setCpi - mouse: %1, mode: %2").arg(mouse).arg(mode));
}

void DeviceManager::getDPILevelValue()
{
    send({ COM_MSG_REMOTE, 6, 10, CMD_FLAG_READ }, QStringLiteral("getDPILevelValue"));
}
void DeviceManager::getMouseKeyHidType()
{
    send({ COM_MSG_REMOTE, 6, 12, CMD_FLAG_READ }, QStringLiteral("getMouseKeyHidType"));
}
void DeviceManager::setMouseKeyHidType(int mode)
{
    // Only the lowest bit counts, so 2 is sent as 0 and 3 as 1.
    send({ COM_MSG_REMOTE, 6, 12, 0, { { 8, quint8(mode & 1) } } }, QStringLiteral("setMouseKeyHidType"));
}
void DeviceManager::getAirMouseWorkMode()
{
    // The extra byte goes to index 1, ahead of the payload that starts at 8, unlike in the other
    // requests.
    send({ COM_MSG_REMOTE, 6, 26, CMD_FLAG_READ, { { 1, 1 } } }, QStringLiteral("getAirMouseWorkMode"));
}

// Byte 8 names the switch for both directions. Byte 9 carries the new state and is added only when
// writing, so enable has no effect on a read. Answers come back as command 27 in decodeRemote(),
// with the state in byte 9.
void DeviceManager::sendSwitch(int sw, bool read, bool enable, const QString& logText)
{
    Request request { COM_MSG_REMOTE, 6, 27, read ? quint8(CMD_FLAG_READ) : quint8(0), { { 8, low8(sw) } } };
    if (!read)
        request.bytes.append({ 9, enable ? quint8(1) : quint8(0) });
    send(request, logText);
}

void DeviceManager::readSplotlightStatus()
{
    sendSwitch(SWITCH_SPOTLIGHT, true, false, QStringLiteral("readSplotlightStatus"));
}
void DeviceManager::readMagnifierStatus()
{
    sendSwitch(SWITCH_MAGNIFIER, true, false, QStringLiteral("readMagnifierStatus"));
}
void DeviceManager::readDigitallaserStatus()
{
    sendSwitch(SWITCH_DIGITAL_LASER, true, false, QStringLiteral("readDigitallaserStatus"));
}
void DeviceManager::readKeyS6LongPressStatus()
{
    sendSwitch(SWITCH_KEY_S6_LONG_PRESS, true, false, QStringLiteral("readKeyS6LongPressStatus"));
}
void DeviceManager::readPhysicalLaserStatus()
{
    sendSwitch(SWITCH_PHYSICAL_LASER, true, false, QStringLiteral("readPhysicalLaserStatus"));
}
void DeviceManager::readKeyS5OpenMouseStatus()
{
    sendSwitch(SWITCH_KEY_S5, true, false, QStringLiteral("readKeyS5OpenMouseStatus"));
}
void DeviceManager::enableSplotlight(bool enable)
{
    sendSwitch(SWITCH_SPOTLIGHT, false, enable, withArgs(QStringLiteral("enableSplotlight:%1"), enable));
}
void DeviceManager::enableMagnifier(bool enable)
{
    sendSwitch(SWITCH_MAGNIFIER, false, enable, withArgs(QStringLiteral("enableMagnifier:%1"), enable));
}
void DeviceManager::enableDigitallaser(bool enable)
{
    sendSwitch(SWITCH_DIGITAL_LASER, false, enable,
               withArgs(QStringLiteral("enableDigitallaser:%1"), enable));
}
void DeviceManager::enableKeyS6LongPress(bool enable)
{
    sendSwitch(SWITCH_KEY_S6_LONG_PRESS, false, enable,
               withArgs(QStringLiteral("enableKeyS6LongPress:%1"), enable));
}
void DeviceManager::enableMouseOffsets(bool enable)
{
    sendSwitch(SWITCH_MOUSE_OFFSETS, false, enable,
               withArgs(QStringLiteral("enableMouseOffsets:%1"), enable));
}
void DeviceManager::enableKeyS5OpenMouse(bool enable)
{
    sendSwitch(SWITCH_KEY_S5, false, enable, withArgs(QStringLiteral("enableKeyS5OpenMouse:%1"), enable));
}

void DeviceManager::setPhysicalLaserLevel(int level)
{
    send({ COM_MSG_REMOTE, 6, 28, 0, { { 8, low8(level) } } },
         withArgs(QStringLiteral("setPhysicalLaserLevel:%1"), level));
}

void DeviceManager::getPhysicalLaserLevel()
{
    send({ COM_MSG_REMOTE, 6, 28, CMD_FLAG_READ }, QStringLiteral("getPhysicalLaserLevel"));
}

void DeviceManager::setBleModeActive(int active)
{
    send({ COM_MSG_REMOTE, 6, 29, 0, { { 8, low8(active) } } },
         withArgs(QStringLiteral("setBleModeActive: %1"), active));
}

void DeviceManager::responsePowerOffAck()
{
    log(QStringLiteral("responsePowerOffAck"));
    send({ COM_MSG_REMOTE, 6, 30, 0 }, QStringLiteral("responsePowerOffAck"));
}

void DeviceManager::setRemoteOnlineAck(int value)
{
    send({ COM_MSG_REMOTE, 6, 31, 0, { { 8, low8(value) } } },
         withArgs(QStringLiteral("setRemoteOnlineAck:%1"), value));
}

void DeviceManager::getPointerFunc()
{
    send({ COM_MSG_REMOTE, 7, 48, CMD_FLAG_READ });
}
void DeviceManager::getPointerFuncSwitchEnable()
{
    send({ COM_MSG_REMOTE, 7, 49, CMD_FLAG_READ });
}

// Sends at once and then relies on the timer to repeat. Switching off does not stop a running
// timer here: "off" is repeated until the device confirms it. If the timer was not running, "off"
// is sent just once.
void DeviceManager::setAudioEnable(bool enable)
{
    log(QStringLiteral("setAudioEnable"));
    mAudioEnable = enable;
    sendAudioEnable(enable);
    if (mAudioEnable && !mAudioTimer->isActive())
        mAudioTimer->start();
}

void DeviceManager::onUSBChange(int vid, int pid, bool enable)
{
    emit signalUSBChange(vid, pid, enable);
}

// --- receiving ----------------------------------------------------------------

void DeviceManager::onHidReceive(const unsigned char* data, int len)
{
    // A static callback has no object, so it finds the manager through instance().
    instance()->dispatch(data, len);
}

void DeviceManager::onBleReceive(const unsigned char* data, int len)
{
    instance()->dispatch(data, len);
}

// Runs in the caller's thread, so signals from the decoders are emitted there too. A null pointer,
// an empty packet or an unknown message kind is ignored.
void DeviceManager::dispatch(const unsigned char* data, int len)
{
    if (!data || len <= 0)
        return;
    const ST_SMALL_BASE_COM_MSG msg = ST_SMALL_BASE_COM_MSG::fromBytes(data, len);
    switch (msg.kind()) {
    case COM_MSG_DONGLE:
        decodeDongle(msg.bytes());
        break;
    case COM_MSG_EVENT:
        decodeEvent(msg.bytes());
        break;
    case COM_MSG_REMOTE:
        decodeRemote(msg.bytes());
        break;
    default:
        break;
    }
}

// Byte 8 picks which of 16 possible answers the device used, and the value from byte 9 on is the
// answer itself. An index above 15 is ignored: no signal is sent and the earlier result stays.
void DeviceManager::checkAuthAnswer(const unsigned char* m)
{
    const ST_SMALL_BASE_COM_MSG msg = ST_SMALL_BASE_COM_MSG::fromBytes(m, kDeviceMessageSize);
    const int index = msg.at(8);
    if (index > 15)
        return;
    bool success = false;
    {
        // Check and result share one lock, so deviceAuth() cannot replace the challenge between
        // them. A wrong answer also takes back an earlier success. The signal is emitted after
        // unlocking, so a slot may call isAuth().
        QMutexLocker lock(&mStateMutex);
        // An answer to a challenge that was never sent proves nothing.
        success = mChallengeSent && KDeviceAuth::shared().checkAnswer(mChallenge, index, msg.u32(9));
        mAuthenticated = success;
    }
    emit signalAuthResult(success);
}

void DeviceManager::decodeDongle(const unsigned char* m)
{
    const ST_SMALL_BASE_COM_MSG msg = ST_SMALL_BASE_COM_MSG::fromBytes(m, kDeviceMessageSize);
    const int cls = msg.commandClass();
    const int cmd = msg.cmdId;
    // Only the audio state and the flash ID insist on the reply bit; the other three commands are
    // accepted without it.
    const bool reply = msg.isResponse();
    if (cls == 3 && cmd == 10)
        emit signalMouseActive(msg.at(8) != 0);
    else if (cls == 8 && cmd == 4 && reply)
        emit signalAudioEnable((msg.at(8) & 1) != 0);
    else if (cls == 2 && cmd == 5)
        checkAuthAnswer(m);
    else if (cls == 2 && cmd == 11 && reply)
        emit signalDongleFlashID(msg.hexText(8, 23));
    else if (cls == 2 && cmd == 3)
        emit signalDongleVersion(msg.hexText(8, 23));
}

void DeviceManager::decodeRemote(const unsigned char* m)
{
    const ST_SMALL_BASE_COM_MSG msg = ST_SMALL_BASE_COM_MSG::fromBytes(m, kDeviceMessageSize);
    const int cls = msg.commandClass();
    const int cmd = msg.cmdId;
    const bool reply = msg.isResponse();

    // Class 4 counts only as a reply; without the reply bit the message is dropped.
    if (cls == 4) {
        if (!reply)
            return;
        switch (cmd) {
        case 4:
            emit signalRemoteVersion(msg.hexText(8, 23));
            break;
        case 10: {
            // Byte 11 packs the module flags. For 0x0B, bits 0, 1 and 3 are set: shake and
            // lamplight are 1, sound effect is 0, and a volume range is given.
            const quint8 bits = msg.at(11);
            emit signalModule((bits >> 1) & 1, bits & 1, (bits >> 2) & 1, msg.at(12), msg.hexText(8, 10),
                              (bits >> 5) & 1, (bits >> 6) & 1);
            bool given = false;
            int max = 0;
            int min = 0;
            {
                // Copies are taken under the lock and the signal is emitted after it. A directly
                // connected slot that calls setAudioVolume() would otherwise wait forever on the
                // same mutex.
                QMutexLocker lock(&mStateMutex);
                mVolumeMin = msg.at(13);
                mVolumeMax = msg.at(14);
                mVolumeRangeGiven = (bits & 0x08) != 0;
                given = mVolumeRangeGiven;
                max = mVolumeMax;
                min = mVolumeMin;
            }
            // Emitted even when no range is given, so receivers must look at the first argument
            // before using the limits. The maximum comes before the minimum.
            emit signalVolumeAdjust(given, max, min);
            break;
        }
        case 11:
            emit signalRemoteFlashID(msg.hexText(8, 23));
            break;
        case 26:
            emit signalComputerSystemType(msg.at(8));
            break;
        default:
            break;
        }
        return;
    }
    if (cls == 3) {
        // A reported volume outside the accepted range raises no signal. The limits are the same
        // ones setAudioVolume() uses, so a module answer changes both.
        if (cmd == 24 && reply && volumeAccepted(msg.at(8)))
            emit signalAudioVolume(msg.at(8));
        return;
    }
    if (cls != 6 || cmd > 49)
        return;

    // These lines are written before the reply bit is looked at.
    switch (cmd) {
    case 2:
        log(QStringLiteral("CFG_SET_REMOTE_MOUSE_DPI"));
        break;
    case 3:
        log(QStringLiteral("CFG_SET_REMOTE_MOUSE_LOWBAT_REPORT"));
        break;
    case 5:
        log(QStringLiteral("CFG_SET_REMOTE_MOUSE_LAMPLIGHT"));
        break;
    case 6:
        log(QStringLiteral("CFG_SET_REMOTE_MOUSE_SOUND_EFFECT"));
        break;
    case 12:
        log(QStringLiteral("CFG_SET_REMOTE_KEY_HID_CONFIG"));
        break;
    default:
        break;
    }

    // Handled before the reply test below, because this signal belongs to messages without the
    // reply bit.
    if (cmd == 10) {
        if (!reply)
            emit signalDpiThreeLevelFunction();
        return;
    }
    if (!reply)
        return;
    const quint8 b8 = msg.at(8);
    // Reads one flag of byte 8, counted from the lowest bit.
    auto bit = [b8](int n) {
        return ((b8 >> n) & 1) != 0;
    };
    switch (cmd) {
    case 2:
        emit signalDpi(b8);
        break;
    case 3:
        emit signalLowbatReport(bit(0));
        break;
    case 4:
        // Status is on if either of the low two bits of byte 12 is set. The time sits at byte 10,
        // where setCountDownShakeStatus() writes it.
        emit signalCountDownShake((msg.at(12) & 3) != 0, msg.u16(10));
        break;
    case 5:
        // Turns the inverted device byte round again, so receivers get 1 for on.
        emit signalLamplight(bit(0) ? 0 : 1);
        break;
    case 6:
        emit signalSoundEffect(bit(0));
        break;
    case 9:
        emit signalCpi(msg.at(8), msg.at(9), msg.at(10), msg.at(11));
        break;
    case 12:
        emit signalKeyHidMode(b8 & 1);
        break;
    case 26:
        emit signalWorkMode(b8 & 0x0F);
        break;
    case 27: {
        const bool state = msg.at(9) != 0;
        switch (b8) {
        case SWITCH_SPOTLIGHT:
            emit signalDeviceSplotlight(state);
            break;
        case SWITCH_MAGNIFIER:
            emit signalDeviceMagnifier(state);
            break;
        case SWITCH_DIGITAL_LASER:
            emit signalDeviceDigitallaser(state);
            break;
        case SWITCH_KEY_S6_LONG_PRESS:
            emit signalDeviceKeyS6LongPress(state);
            break;
        case SWITCH_PHYSICAL_LASER:
            emit signalDevicePhysicalLaser(state);
            break;
        case SWITCH_MOUSE_OFFSETS:
            emit signalDeviceMouseOffsets(state);
            break;
        case SWITCH_KEY_S5:
            emit signalDeviceKeyS5OpenMouse(state);
            break;
        default:
            break; // switches above 6 are not ours
        }
        break;
    }
    case 28:
        emit signalDevicePhysicalLaserLevel(b8);
        break;
    case 29:
        emit signalDeviceBleModeActive(b8);
        break;
    case 48:
        // Bits 0 to 7 follow the order of the signal's parameters. With 0x05, bits 0 and 2 are
        // set, so magnifyingGlass and digitalLaser are true and the rest false.
        emit pointerFunc(bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7));
        break;
    case 49:
        emit pointerFuncSwitchEnable(bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7));
        break;
    default:
        break;
    }
}

// Events carry their data from byte 5 on, not from byte 8 as command messages do. Unknown event
// codes are ignored.
void DeviceManager::decodeEvent(const unsigned char* m)
{
    const ST_SMALL_BASE_COM_MSG msg = ST_SMALL_BASE_COM_MSG::fromBytes(m, kDeviceMessageSize);
    switch (msg.eventCode) {
    case EVT_MOUSE_ACTIVE:
        emit signalMouseActive((msg.at(5) & 1) != 0);
        break;
    case EVT_KEY:
        // Passes on the raw key only. Gesture detection is not fed from here; it sees a key once
        // updateKeyState() is called for it.
        emit signalKeyEvent(msg.at(5), msg.at(6));
        break;
    case EVT_MOUSE_MOVE:
        emit signalMouseMove(msg.s16(5), msg.s16(7));
        break;
    // Same signal as EVT_MOUSE_MOVE, with both coordinates one byte further on.
    case EVT_MOUSE_MOVE2:
        emit signalMouseMove(msg.s16(6), msg.s16(8));
        break;
    case EVT_CURSOR_VIEW:
        if (msg.at(6) != 0)
            emit openPenCursorView(msg.at(5));
        else
            emit closeAllModelView();
        break;
    case EVT_WORK_MODE:
        emit signalWorkMode(msg.at(5));
        break;
    case EVT_ANNOTATION_ACTIVE:
        emit annotationActive(msg.at(5));
        break;
    case EVT_POINTER_MULTI:
        // The mode is the low four bits of byte 5. Two points follow as signed 16-bit pairs, at
        // bytes 7 and 9 and at bytes 11 and 13, and both are passed on whatever the count in byte
        // 6 says.
        emit pointerMouseDataMulti(msg.at(5) & 0x0F, msg.at(6), msg.s16(7), msg.s16(9), msg.s16(11),
                                   msg.s16(13));
        break;
    case EVT_ANNOTATION_CLEAR:
        emit annotationClear(msg.at(5));
        break;
    case EVT_POINTER_PARAMS:
        // The signal's order differs from the message's: byte 7 comes first, then 5 and 6.
        emit pointerFuncParamsChanged(msg.at(7), msg.at(5), msg.at(6));
        break;
    case EVT_POWER_PLUG:
        emit signalDevicePowerPlugIn((msg.at(7) & 0x08) != 0);
        break;
    case EVT_SETTING_CHANGED: {
        const int s = msg.at(5);
        if (s == 3)
            emit signalLamplight(msg.at(6));
        else if (s == 5)
            emit signalDevicePhysicalLaserLevel(msg.at(6));
        else if (s == 1)
            emit signalChangeMouseDpiKey(msg.at(6));
        responseAck(s);
        break;
    }
    case EVT_BATTERY:
        emit signalBatteryValue(msg.u16(5), msg.at(8));
        break;
    // Level 1 is the early warning. At level 2, bit 2 of byte 7 decides between shutdown and the
    // minimum-battery signal. Other levels raise nothing.
    case EVT_LOW_BATTERY: {
        const int level = msg.u16(5);
        if (level == 1)
            emit signalLowbat();
        else if (level == 2) {
            if (msg.at(7) & 0x04)
                emit signalMouseShutdown();
            else
                emit signalMinLowbat();
        }
        break;
    }
    case EVT_LINK_STATUS:
        emit signalRemoteLinkStatus(msg.at(5));
        // Status 0 is acknowledged to the device, after the signal has gone out.
        if (msg.at(5) == 0)
            responsePowerOffAck();
        break;
    default:
        break;
    }
}

// --- key gestures -------------------------------------------------------------

void DeviceManager::updateKeyState(int key, int status)
{
    const qint64 now = mClock();
    auto it = mKeyStates.find(key);
    if (status != 0) {
        if (it == mKeyStates.end()) {
            KeyState state;
            state.key = key;
            state.pressCount = 1;
            state.pressTime = now;
            mKeyStates.insert(key, state);
        } else {
            ++it->pressCount;
        }
        return;
    }
    if (it == mKeyStates.end())
        return;
    ++it->releaseCount;
    it->releaseTime = now;
}

// Each entry moves through its gesture by press count p and release count r, and is erased once
// the gesture ends. A press after that starts a new entry.
void DeviceManager::onKeyCheck()
{
    const qint64 now = mClock();
    for (auto it = mKeyStates.begin(); it != mKeyStates.end();) {
        KeyState& s = it.value();
        const int key = s.key;
        const int p = s.pressCount;
        const int r = s.releaseCount;
        const qint64 tp = now - s.pressTime;
        // Zero while there is no release yet, so the unset -1 never enters the subtraction.
        const qint64 tr = s.releaseTime < 0 ? 0 : now - s.releaseTime;
        bool remove = false;
        bool skipDiffCheck = false;

        if (p == 1 && r == 0) {
            // Reported while the key is still down; the flag stops it from repeating on every
            // tick.
            if (tp >= kLongPressMs && !s.reported) {
                emit signalLongClickListener(key, 1);
                s.reported = true;
            }
        } else if (p == 1 && r == 1) {
            // Judgement waits until 450 ms after the press, so that a second press can still
            // arrive. tp - tr is the time the key was held: pressed at 0 and released at 120, the
            // check at 450 gives 450 - 330 = 120, a click. Held for 600, it ends as a long press
            // with status 0.
            if (tp >= kLongPressMs) {
                if (tp - tr < kLongPressMs)
                    emit signalClickListener(key);
                else
                    emit signalLongClickListener(key, 0);
                remove = true;
            }
        } else if (p > 1 && r == 1) {
            // The second press is down, so the double click starts at once. Pressed at 0, released
            // at 100 and pressed again at 250, it is reported on the next tick after 250.
            if (!s.reported) {
                emit signalDoubleClickListener(key, 1);
                s.reported = true;
            } else if (p == 2) {
                skipDiffCheck = true;
            } else {
                remove = true;
            }
        } else if (p > 1 && r == p) {
            // The double click ends 800 ms after the latest release: with a last release at 330,
            // at 1130. Another full press before then moves releaseTime and restarts the wait.
            if (tr >= kDoubleClickEndMs) {
                emit signalDoubleClickListener(key, 0);
                remove = true;
            }
        }

        // Presses and releases normally differ by one at most. Two presses with no release between
        // them, p = 2 and r = 0, mean a release was missed, so the entry is dropped.
        if (!remove && !skipDiffCheck && qAbs(p - r) > 1)
            remove = true;
        // erase() returns the next valid entry, so removal does not break the walk through the
        // hash.
        it = remove ? mKeyStates.erase(it) : std::next(it);
    }
}
