#ifndef IDEVICEMANAGER_H
#define IDEVICEMANAGER_H

#include <QObject>
#include <QString>

// What the main window presenter uses of the device manager: the signals it
// connects and the forwarding methods it calls. KDeviceManager implements it;
// tests of the presenter give it a fake that emits these signals directly.
class IDeviceManager : public QObject
{
    Q_OBJECT

public:
    explicit IDeviceManager(QObject* parent = nullptr)
        : QObject(parent)
    { }
    ~IDeviceManager() override = default;

    // Getters answer these defaults without an open device: false, -1, 0, false.
    virtual bool isOpen() = 0;
    virtual int connectType() = 0;
    virtual int productType() = 0;
    virtual bool isPhysicalLaserOn() = 0;

    // Each queues one request on the open device; without one nothing happens.
    virtual void setCpi(int mouse, int value) = 0;
    virtual void getCurrentCursorFunction() = 0;
    virtual void setCountDownShakeStatus(bool status, int time) = 0;
    virtual void setBleModeActive(bool active) = 0;
    virtual void enableSplotlight(bool enable) = 0;
    virtual void enableMagnifier(bool enable) = 0;
    virtual void enableDigitallaser(bool enable) = 0;
    virtual void enableKeyS6LongPress(bool enable) = 0;
    virtual void enableKeyS5OpenMouse(bool enable) = 0;
    virtual void enableMouseOffsets(bool enable) = 0;
    virtual void setPhysicalLaserLevel(int level) = 0;
    virtual void scanDevice() = 0;

signals:
    void signalQuitCursorView(int key);
    void signalKeyEvent(int key, int status);
    void signalAuthResult(bool success);
    void signalMouseActive(int productType, bool active);
    void signalModule(int lamplightModule, int shakeModule, int soundEffectModule, int keyType,
                      QString customerCode, int wiredType, int keyHidModule);
    void signalCpi(int mouse, int spotlight, int magnifier, int digitallaser);
    void signalLowbat();
    void signalBatteryValue(int value, int per);
    void signalMouseShutdown();
    void signalDongleFlashID(QString flashId);
    void signalDongleVersion(QString version);
    void signalRemoteFlashID(QString flashId);
    void signalRemoteVersion(QString version);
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
    void closeAllModelView();
    void openPenCursorView(int model);
    void annotationActive(int active);
    void annotationClear(int active);
    void pointerMouseDataMulti(int mode, int cout, int x1, int y1, int x2, int y2);
    void pointerFuncParamsChanged(int curosrMode, int mode, int size);
    void signalHasDevice(bool isHas, int type);
    void signalDeviceArrival();
    void signalDeviceRemoved(int connectType);
};

#endif // IDEVICEMANAGER_H
