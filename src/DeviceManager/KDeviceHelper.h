/*
 * Lets the rest of the program address a device in whole requests and hear back through Qt
 * signals. The class is abstract: a derived device supplies the queue through the three pure
 * virtual methods, and the request methods feed it. Since requests are queued, the void getters
 * return nothing; answers arrive later as signals, which KDeviceManager connects to. The challenge
 * is shared between threads and therefore atomic, while the authentication values are a plain
 * member.
 */
#pragma once

#include "DeviceMessage.h"
#include "KDeviceAuth.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

// Base of every device object: the device signals, the authentication
// challenge and one operation per request, each building its 64 bytes and
// putting them on the device's queue.
class KDeviceHelper : public QObject
{
    Q_OBJECT
public:
    explicit KDeviceHelper(QObject* parent = nullptr);
    ~KDeviceHelper() override;

    // Queue access, implemented by KDevice.
    virtual void putMessage(MessageInfo::MessageInfoType type, const unsigned char* data) = 0;
    virtual void putMessage(Message* message) = 0;
    virtual void removeCurrentMessage() = 0;

    // The current challenge (high 32 bits always 0) and whether one was sent.
    quint64 challenge() const { return mChallenge.load(); }
    // Ask this before using challenge(): that value starts at 0, so a 0 alone does not tell
    // whether a challenge exists. The two are separate atomics and are not read as one unit.
    bool hasChallenge() const { return mChallengeSent.load(); }

    // The authentication values; set before the device is opened.
    void setAuth(const KDeviceAuth& auth) { mAuth = auth; }
    const KDeviceAuth& auth() const { return mAuth; }

    // Receiver requests.
    void deviceAuth();
    void getActive();
    void getDongleVersion();
    void getDongleFlashID();
    void getDevicePowerPlugIn();
    void deviceHearbeat();
    // Remote identity.
    void getRemoteVersion();
    void getRemoteFlashID();
    void getModule();
    void setComputerSystemType(int type);
    // Remote settings.
    void getCpi();
    void setCpi(int mouse, int spotlight, int magnifier, int digitallaser);
    void getCurrentCursorFunction();
    void setCountDownShakeStatus(bool status, int time);
    void setBleModeActive(bool active);
    void getPhysicalLaserLevel();
    void setPhysicalLaserLevel(int level);
    void responseAck(int setting, int value);
    void responsePowerOffAck();
    // On a link with product type 3 and connect type 2, initDevice queues this ahead of
    // deviceAuth(); other links get no such message at start-up.
    void setRemoteOnlineAck(int value);
    // Tool switches.
    void readSplotlightStatus();
    void enableSplotlight(bool enable);
    void readMagnifierStatus();
    void enableMagnifier(bool enable);
    void readDigitallaserStatus();
    void enableDigitallaser(bool enable);
    void readKeyS6LongPressStatus();
    void enableKeyS6LongPress(bool enable);
    void readPhysicalLaserStatus();
    void enableMouseOffsets(bool enable);
    void readKeyS5OpenMouseStatus();
    void enableKeyS5OpenMouse(bool enable);
    // The end of the start-up sequence; never written to the link.
    void putInitFinished();

    // The heartbeat bytes, also written directly by the write thread.
    static ST_SMALL_BASE_COM_MSG heartbeatBytes();
    // The bytes of the two notice acknowledgements, as queued by responseAck
    // and responsePowerOffAck.
    static ST_SMALL_BASE_COM_MSG responseAckBytes(int setting, int value);
    static ST_SMALL_BASE_COM_MSG powerOffAckBytes();

signals:
    // The manager reacts by asking the worker to close this device's path, provided the sender is
    // still its current device.
    void signalError();
    void signalSendFailed(QString path);
    // Restarts the manager's silence timer. signalMouseMove and pointerMouseDataMulti do the same,
    // so a remote that is sending movement counts as alive without heartbeats.
    void signalHeartbeatMsg(QString path);
    void signalForeFinishKeyEvent(int key, int status);
    void signalKeyEvent(int key, int status);
    void signalClickListener(int key);
    void signalLongClickListener(int key, int status);
    void signalDoubleClickListener(int key, int status);
    void signalDeviceMount(bool enable, QString pid, QString vid);
    void signalAuthResult(bool success);
    void signalMouseActive(bool active);
    void signalModule(int lamplightModule, int shakeModule, int soundEffectModule, int keyType,
                      QString customerCode, int wiredType, int keyHidModule);
    void signalDpi(int level);
    void signalChangeMouseDpiKey(int level);
    void signalDpiLevelValue(int value1, int value2, int value3);
    void signalDpiThreeLevelFunction();
    void signalCpi(int mouse, int spotlight, int magnifier, int digitallaser);
    void signalLamplight(int enable);
    void signalLowbatReport(bool enable);
    void signalLowbat();
    void signalMinLowbat();
    void signalBatteryValue(int value, int per);
    void signalMouseShutdown();
    void signalDevicePowerPlugIn(bool enable);
    void signalShake(bool enable);
    void signalSoundEffect(bool enable);
    void signalKeyHidMode(int mode);
    void signalAudioBuffer(QByteArray buffer, int type);
    void signalRemoteFlashID(QString);
    void signalDongleFlashID(QString);
    void signalDongleVersion(QString);
    void signalRemoteVersion(QString);
    void signalAudioEnable(bool enable);
    void signalAudioVolume(int volume);
    void signalUSBChange(int vid, int pid, bool enable);
    void signalVolumeAdjust(bool enable, int max, int min);
    // The manager forwards the mode alone, and just for access 2: (2, 5) becomes
    // signalWorkMode(5), while (1, 5) goes nowhere.
    void signalWorkMode(int access, int mode);
    void signalMouseMove(int x, int y);
    void signalCountDownShake(bool status, int time);
    void signalComputerSystemType(int type);
    void signalDeviceSplotlight(bool enbale);
    void signalDeviceMagnifier(bool enable);
    void signalDeviceDigitallaser(bool enable);
    void signalDeviceKeyS6LongPress(bool enable);
    void signalDevicePhysicalLaser(bool enable);
    void signalDeviceMouseOffsets(bool enable);
    void signalDeviceKeyS5OpenMouse(bool enable);
    void signalDevicePhysicalLaserLevel(int level);
    void signalDeviceBleModeActive(int active);
    // Leads to a close as signalError does, but with an empty path, since the bridge link has
    // none.
    void signalBleSendFail();
    void signalRemoteLinkStatus(int status);
    void pointerFunc(bool magnifyingGlass, bool spotlight, bool digitalLaser, bool physicaLaser,
                     bool airMouse, bool alarmClockMotor, bool keyCfg, bool annotation);
    void pointerFuncSwitchEnable(bool magnifyingGlass, bool spotlight, bool digitalLaser, bool physicaLaser,
                                 bool airMouse, bool alarmClockMotor, bool keyCfg, bool annotation);
    void closeAllModelView();
    void openPenCursorView(int model);
    void annotationActive(int active);
    void annotationClear(int active);
    void pointerMouseData(int mode, int x, int y);
    void pointerMouseDataMulti(int mode, int cout, int x1, int y1, int x2, int y2);
    void pointerFuncParamsChanged(int curosrMode, int mode, int size);
    // Until this arrives the manager holds back the extra reads it makes on signalMouseActive,
    // because initDevice has already queued the same ones.
    void signalDeviceInitFinished();

protected:
    // Static, so it has no queue to work on: a caller still has to queue or write the message it
    // returns.
    static ST_SMALL_BASE_COM_MSG request(quint8 kind, quint8 cmdClass, quint8 cmdId, quint8 flags);

    // Has no lock of its own, which is why it must be in place before opening: replacing it while
    // another thread reads it would be a data race.
    KDeviceAuth mAuth;
    // Read by the receive thread, replaced from the GUI thread.
    std::atomic<quint64> mChallenge { 0 };
    std::atomic<bool> mChallengeSent { false };

private:
    void putPlain(MessageInfo::MessageInfoType type, const ST_SMALL_BASE_COM_MSG& msg);
    void putExpecting(MessageInfo::MessageInfoType type, const ST_SMALL_BASE_COM_MSG& msg,
                      const QVariant& value);
    // Leaving the value out passes an invalid QVariant, which isValid() can tell from a real 0 or
    // false. putExpecting() has no such default, so its callers must name a value.
    void putNoReply(MessageInfo::MessageInfoType type, const ST_SMALL_BASE_COM_MSG& msg,
                    const QVariant& value = QVariant());
    void readSwitch(MessageInfo::MessageInfoType type, quint8 number);
    void writeSwitch(MessageInfo::MessageInfoType type, quint8 number, bool enable);
};
