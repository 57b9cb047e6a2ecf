#ifndef KDEVICEMANAGER_H
#define KDEVICEMANAGER_H

#include "IDeviceManager.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

class AccessDeviceWorker;
class HookManager;
class KBLEInterface;
class KDevice;
class KDeviceDiscovery;
class QTimer;

// The one object through which the program reaches the remote. Its first
// use builds the device layer: the access thread and its worker, discovery,
// the bridge interface and the input hooks.
class KDeviceManager : public IDeviceManager
{
    Q_OBJECT

public:
    // The requests queued on a newly opened device, in order.
    static void initDevice(KDevice* device);

    // Intervals of the manager's timers; tests shorten them before the first
    // instance() call (or at any time, for the running timers).
    struct Timing
    {
        int heartbeatTimeoutMs = 3000;
        int hookResetMs = 5000;
        int retryStartMs = 1000; // rescan after the first failed open of a path
        int retryMaxMs = 30000;
    };
    static void setTiming(const Timing& timing);
    static Timing timing();

    static KDeviceManager* instance();

    bool isOpen() override;
    int connectType() override;
    int productType() override;
    bool isPhysicalLaserOn() override;
    void setCpi(int mouse, int value) override;
    void getCurrentCursorFunction() override;
    void setCountDownShakeStatus(bool status, int time) override;
    void setBleModeActive(bool active) override;
    void enableSplotlight(bool enable) override;
    void enableMagnifier(bool enable) override;
    void enableDigitallaser(bool enable) override;
    void enableKeyS6LongPress(bool enable) override;
    void enableKeyS5OpenMouse(bool enable) override;
    void enableMouseOffsets(bool enable) override;
    void setPhysicalLaserLevel(int level) override;
    void scanDevice() override;

signals:
    // Declared for completeness of the device layer's interface; never emitted.
    void signalForeFinishKeyEvent(int key, int status);
    void signalClickListener(int key);
    void signalLongClickListener(int key, int status);
    void signalDoubleClickListener(int key, int status);
    void signalDeviceMount(bool enable, QString pid, QString vid);
    void signalDpi(int level);
    void signalChangeMouseDpiKey(int level);
    void signalDpiLevelValue(int value1, int value2, int value3);
    void signalDpiThreeLevelFunction();
    void signalLamplight(int enable);
    void signalLowbatReport(bool enable);
    void signalMinLowbat();
    void signalDevicePowerPlugIn(bool enable);
    void signalShake(bool enable);
    void signalSoundEffect(bool enable);
    void signalKeyHidMode(int mode);
    void signalAudioBuffer(QByteArray buffer, int type);
    void signalAudioEnable(bool enable);
    void signalAudioVolume(int volume);
    void signalUSBChange(int vid, int pid, bool enable);
    void signalVolumeAdjust(bool enable, int max, int min);
    void pointerFunc(bool magnifyingGlass, bool spotlight, bool digitalLaser, bool physicaLaser,
                     bool airMouse, bool alarmClockMotor, bool keyCfg, bool annotation);
    void pointerFuncSwitchEnable(bool magnifyingGlass, bool spotlight, bool digitalLaser, bool physicaLaser,
                                 bool airMouse, bool alarmClockMotor, bool keyCfg, bool annotation);
    void pointerMouseData(int mode, int x, int y);

    // Requests to the access worker.
    void signalOpenDevice(QString path, int productType, int connectType);
    void signalCloseDevice(QString path);

public slots:
    void onDeviceArrival(QString path, int productType, int connectType);
    void onDeviceRemoved(QString path, int productType, int connectType);
    void onOpenDeviceResult(bool result, KDevice* device, int productType, int connectType);
    void onCloseDevice(int connectType);

private slots:
    void onDeviceReleased(KDevice* device);
    void onHeartbeatTimeout();
    void onMouseHookEvent(int key, int status);
    void onKeyboardHookEvent(int key, int status);

private:
    KDeviceManager();
    ~KDeviceManager() override;
    Q_DISABLE_COPY(KDeviceManager)

    void startupCheck();
    void requestOpen(const QString& path, int productType, int connectType);
    void connectDeviceSignals(KDevice* device);
    void rescan();
    void scheduleRetry(const QString& path);
    bool isFree() const;

    KDeviceDiscovery* mDeviceDiscovery = nullptr;
    HookManager* mHookManager = nullptr;
    KBLEInterface* mBleInterface = nullptr;
    KDevice* mDevice = nullptr;
    QTimer* mTimerCheckHeartbeat = nullptr;
    bool mDeviceInitFinished = false;
    QTimer* mTimerResetHook = nullptr;
    bool mHasDevice = false;
    QThread mAccessThread;
    QString mDevicePath;
    int mProductType = 0;
    int mConnectType = 0;

    AccessDeviceWorker* mWorker = nullptr;
    // The opens sent to the worker whose result has not come back, in
    // request order (the worker answers in that order).
    struct PendingOpen
    {
        QString path;
        int productType = 0;
        int connectType = 0;
    };
    QList<PendingOpen> mPendingOpens;
    // Retry back-off: the delay before the rescan after the next failed open
    // of a path; cleared by a successful open or a fresh arrival notice.
    QHash<QString, int> mRetryDelay;
    QTimer* mTimerRetry = nullptr;
    int mOwnRescans = 0;
};

#endif // KDEVICEMANAGER_H
