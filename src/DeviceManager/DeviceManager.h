/*
 * Gives the program a single object for opening the device, sending it requests and listening to
 * its answers. Request methods return no result: where an answer is decoded, it arrives later as a
 * signal, possibly on a link thread. Choose the link with setDeviceType() before open(), since the
 * type also decides where each request is written. Key gestures are a separate service, fed
 * through updateKeyState() and reported by the click signals.
 */
#pragma once

#include "GlobalTables.h"
#include "HidManager.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

// Pointers are all this header needs, so forward declarations keep both headers out of its users.
class BLEManager;
class QTimer;

// Presses and releases of one key since its entry was made (the older key
// gesture detector). Times are milliseconds of the manager's clock.
struct KeyState
{
    int key = 0;
    // Starts at 1, because the entry is created by a press.
    int pressCount = 0;
    int releaseCount = 0;
    // Time of the first press; later presses leave it alone.
    qint64 pressTime = 0;
    qint64 releaseTime = -1; // unset until the first release
    // Set once a long press or the start of a double click has been signalled, so that the next
    // ticks do not signal it again.
    bool reported = false;
};

// The older device facade: builds each message on the spot and sends it once,
// decodes what arrives into its own signals, and turns raw key presses into
// click, long-press and double-click signals.
class DeviceManager : public QObject
{
    Q_OBJECT
public:
    // The constructor is private, so this is the way to get the object.
    static DeviceManager* instance();

    // Milliseconds since some fixed point; tests drive the key gestures with their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    // Takes effect on the next call and neither closes nor opens a link. Close the current link
    // first, because close() acts on the type set at that moment.
    void setDeviceType(int type);
    int deviceType() const { return mDeviceType; }
    int connectType() const { return mConnectType; }
    bool open(int vid, int pid);
    bool open(char* path, int connectType, const DeviceModelInfo& info);
    void close();
    bool isOpen();
    bool isBleDeviceExist();
    QList<HidInterfaceEntry> scanDevices();
    DeviceModelInfo deviceInfo() const;
    // Returns the stored result and does not contact the device. Call deviceAuth() and wait for
    // signalAuthResult() to get a new one.
    bool isAuth();
    void log(const QString& text);

    // Requests.
    void deviceAuth();
    void getActive();
    void getDongleVersion();
    void getDongleFlashID();
    void getDevicePowerPlugIn();
    void getAudioEnable();
    void sendAudioEnable(bool enable);
    void sendHeartbeat();
    void queryDongleCommand36();
    void getRemoteVersion();
    void getModule();
    void getRemoteFlashID();
    void setComputerSystemType(int type);
    void getAudioVolume();
    // Depends on the range from the module answer, so call getModule() first if the device may
    // differ from the default limits.
    void setAudioVolume(int volume);
    void getDpi();
    void setDpi(int dpi);
    void getLowbatReport();
    void setLowbatReport(bool enable);
    void getShake();
    void setShake(bool enable);
    void setCountDownShakeStatus(bool status, int time);
    void getLamplight();
    void setLamplight(bool enable);
    void getSoundEffect();
    void setSoundEffect(bool enable);
    void responseAck(int setting);
    void getCpi();
    void setCpi(int mouse, int mode);
    void getDPILevelValue();
    void getMouseKeyHidType();
    void setMouseKeyHidType(int mode);
    void getAirMouseWorkMode();
    void readSplotlightStatus();
    void readMagnifierStatus();
    void readDigitallaserStatus();
    void readKeyS6LongPressStatus();
    void readPhysicalLaserStatus();
    void readKeyS5OpenMouseStatus();
    void enableSplotlight(bool enable);
    void enableMagnifier(bool enable);
    void enableDigitallaser(bool enable);
    void enableKeyS6LongPress(bool enable);
    void enableMouseOffsets(bool enable);
    void enableKeyS5OpenMouse(bool enable);
    void setPhysicalLaserLevel(int level);
    void getPhysicalLaserLevel();
    void setBleModeActive(int active);
    void responsePowerOffAck();
    void setRemoteOnlineAck(int value);
    void getPointerFunc();
    void getPointerFuncSwitchEnable();

    void setAudioEnable(bool enable);
    // Any status other than 0 is a press, and 0 is a release. It changes mKeyStates without a
    // lock, so call it in the thread that runs onKeyCheck().
    void updateKeyState(int key, int status);

    // Every received packet, from whichever link delivered it.
    void dispatch(const unsigned char* data, int len);

    // Number of keys whose gesture is still undecided or unfinished; it falls as onKeyCheck()
    // removes entries.
    int keyStateCount() const { return mKeyStates.size(); }

signals:
    void signalForeFinishKeyEvent(int key, int status);
    void signalKeyEvent(int key, int status);
    void signalClickListener(int key);
    // Status 1 comes while the key is still held, and 0 after its release.
    void signalLongClickListener(int key, int status);
    // Status 1 comes at the second press, and 0 once the key has been quiet for a while after its
    // last release.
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
    void signalWorkMode(int mode);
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

public slots:
    // Normally driven by the timer. As a public slot it can also be called directly, which
    // together with setClock() lets a test step through a gesture without waiting.
    void onKeyCheck();
    void onUSBChange(int vid, int pid, bool enable);

private:
    DeviceManager();

    // Defined in the source file, as only the sending code there uses it.
    struct Request;
    void send(const Request& request, const QString& logText = QString());
    void sendSwitch(int sw, bool read, bool enable, const QString& logText);
    bool volumeAccepted(int volume);

    // The decoders read a full message of kDeviceMessageSize bytes from m, so a shorter buffer
    // must not be passed. dispatch() builds that message from the raw packet first.
    void decodeDongle(const unsigned char* m);
    void decodeRemote(const unsigned char* m);
    void decodeEvent(const unsigned char* m);
    void checkAuthAnswer(const unsigned char* m);

    static void onHidReceive(const unsigned char* data, int len);
    static void onBleReceive(const unsigned char* data, int len);

    HidManager* mHidManager = nullptr;
    // The latest challenge sent; an answer is checked against this one only. It has meaning only
    // when mChallengeSent is true, since 0 is also a possible challenge.
    quint32 mChallenge = 0;
    bool mChallengeSent = false;
    // Raised only by a correct answer. A wrong answer, close() and an isOpen() that finds the link
    // down lower it.
    bool mAuthenticated = false;
    // One entry for each key with a gesture in progress, by key number.
    QHash<int, KeyState> mKeyStates;
    QTimer* mKeyCheckTimer = nullptr;
    QTimer* mAudioTimer = nullptr;
    // The state the caller wants, not the one the device reports. The repeat timer sends this
    // value.
    bool mAudioEnable = false;
    // While false, the two limits below are not used for checking, even if a module answer has
    // filled them.
    bool mVolumeRangeGiven = false;
    int mVolumeMax = 0;
    int mVolumeMin = 0;
    // 1 is HID and 2 is Bluetooth.
    int mDeviceType = 1;
    int mConnectType = 0;
    BLEManager* mBleManager = nullptr;
    DeviceModelInfo mDeviceInfo {};
    // Source of all key gesture times. Never empty after construction, because setClock() replaces
    // an empty function with the built-in timer.
    Clock mClock;
    QElapsedTimer mSteady;
    // Shared with the link threads that run the decoders.
    mutable QMutex mStateMutex;
};
