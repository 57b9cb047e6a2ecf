#pragma once

#include "HttpReply.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class DataManager;
class DigitalLaserView;
class EmphasizeView;
class IDeviceManager;
class KeyInjectorEvents;
class MainWindowView;
class QNetworkReply;
class QrCodeDecoder;
class QTimer;
class ScreenAnnotation;
class ScreenNotice;
class ZoomView;

// The controller behind the main window: reads the settings into the view,
// owns the on-screen tools and keeps them in step with the settings, turns
// the remote's events into tools, keystrokes and view updates, and forwards
// the settings that live in the remote. Created once by the main window; it
// is never deleted while the program runs.
class MainWindowPresenter : public QObject
{
    Q_OBJECT

public:
    // The program's own version, sent to the version check.
    static const char* const kAppVersion;

    explicit MainWindowPresenter(MainWindowView* view);
    // Tests: another device manager and settings store (null: the program's).
    MainWindowPresenter(MainWindowView* view, IDeviceManager* deviceManager, DataManager* dataManager);
    ~MainWindowPresenter() override;

    // Settings kept on the computer.
    void setSplotlightTranspa(int alpha);
    int splotlightTranspa();
    void setMagnifierMutli(double factor);
    void setDigitalLaserColor(int position);
    void setCountdownTime(int minutes);
    void setIsAutoStart(bool on);
    void setViewLanguage(int language);
    int viewLanguage();
    void setProductType(int penType);
    int productType();
    void setS5Click(int index);
    int s5Click();
    void setS5LongPress(int index);
    int s5LongPress();
    void setS6Click(int index);
    int s6Click();
    void setS6LongPress(int index);
    int s6LongPress();
    void setShortcutKeyS5Click(const QString& keys);
    void setShortcutKeyS5LongPress(const QString& keys);
    void setShortcutKeyS6Click(const QString& keys);
    void setShortcutKeyS6LongPress(const QString& keys);

    // Settings kept in the remote; nothing is stored.
    void setDeviceSplotlight(bool on);
    void setDeviceMagnifier(bool on);
    void setDeviceDigitallaser(bool on);
    void setDeviceMouseOffsets(bool on);
    void setDeviceCpi(int mouseCpi, int pointerCpi);
    void setDevicePhysicalLaserLevel(int level);
    void setDeviceDisableLowPower(bool on);
    void setDeviceCountdownTimeShake(int status, int time);
    void setDeviceShake(int seconds);
    bool isDevicePhysicalLaser();
    void deviceInterfaceArrived(const QString& path);
    void deviceInterfaceRemoved(const QString& path);

    // Uploads an existing file for sharing; the result reaches the view.
    void uploadLocalFile(const QString& path);

    // The tools, for the window's previews and for tests.
    DigitalLaserView* digitalLaserView() const { return mDigitalLaserView; }
    EmphasizeView* emphasizeView() const { return mEmphasizeView; }
    ZoomView* zoomView() const { return mZoomView; }
    ScreenAnnotation* screenAnnotation() const { return mScreenAnnotation; }
    // The on-screen notice, null until the first one is shown.
    ScreenNotice* screenNotice() const { return mScreenNotice.get(); }

signals:
    // Emitted by the window's upload button while an upload runs.
    void signalCancelUploadFile();

public slots:
    void onCheckBoxAutoStart(bool isChecked);
    void onCheckAppVersionUpdate();
    void onButtonShareFile();
    // The QR viewer was closed: a picture still on its way is not shown.
    void onQrCodeViewerClosed();

    void onConfigChanged(QString key, QVariant value);

    // Device manager signals.
    void onDeviceAuthResult(bool result);
    void onDeviceActive(int productType, bool active);
    void onDeviceModule(int lamplightModule, int shakeModule, int soundEffectModule, int keyType,
                        QString customerCode, int wiredType, int keyHidModule);
    void onDongleVersion(QString version);
    void onDongleFlashId(QString flashId);
    void onRemoteVersion(QString version);
    void onRemoteFlashId(QString flashId);
    void onKeyEvent(int key, int status);
    void onDeviceWorkMode(int mode);
    void onDeviceBatteryValue(int value, int per);
    void onDeviceMinLowbat();
    void onDeviceShutdown();
    void onDeviceMouseMove(int x, int y);
    void onDevicePointerMouseDataMulti(int mode, int count, int x1, int y1, int x2, int y2);
    void onDeviceMouseCpi(int mouse, int spotlight, int magnifier, int digitallaser);
    void onDeviceCountDownShake(bool status, int time);
    void onDeviceComputerSystemType(int type);
    void onDeviceSplotlight(bool enable);
    void onDeviceMagnifier(bool enable);
    void onDeviceDigitallaser(bool enable);
    void onDeviceKeyS6LongPress(bool enable);
    void onDevicePhysicalLaser(bool enable);
    void onDeviceMouseOffsets(bool enable);
    void onDeviceKeyS5OpenMouse(bool enable);
    void onDevicePhysicalLaserLevel(int level);
    void onDeviceBleModeActive(int active);
    void onDeviceRemoteLinkStatus(int status);
    void onDeviceOpenCursorView(int mode);
    void onDeviceCloseAllCursorView();
    void onDeviceAnnotationActive(int active);
    void onDeviceAnnotationClear(int active);
    void onDeviceFuncParamsChanged(int curosrMode, int mode, int size);
    void onDeviceArrival();
    void onDeviceRemoved(int connectType);

    void onTimerLongPressAdjustParams();
    void onTimerHttpController();

private:
    void initDatas();
    void initConfigs();
    void connectDeviceManager();

    int intValue(const QString& key, int defaultValue) const;
    void stepSetting(const QString& key, int defaultValue, int change, int lower, int upper);

    bool isZoomShown() const;
    bool toolsIdle() const;
    void hideLaserSpotlightMagnifier();
    void closeTools();
    void moveVisibleTools(int dx, int dy);
    void playShortcut(const QString& keys);
    void prepareShortcutTyping();
    void openAnnotationPen();
    void closeAnnotationPen();
    void onQuitCursorView(int key);
    void onHasDevice(bool isHas, int type);
    void printDeviceInfo(const QString& name, const QString& value);
    void onDesktopPictureUnavailable();

    void retryVersionQuery();
    void queryVersionById(int updateId);
    void onVersionNumberAnswer(QNetworkReply* reply);
    void onVersionIdAnswer(QNetworkReply* reply);
    void onUploadAnswer(QNetworkReply* reply);
    void dropRequest(QPointer<QNetworkReply>& reply);

    MainWindowView* mView = nullptr;
    DataManager* mDataManager = nullptr;
    DigitalLaserView* mDigitalLaserView = nullptr;
    EmphasizeView* mEmphasizeView = nullptr;
    ZoomView* mZoomView = nullptr;
    ScreenAnnotation* mScreenAnnotation = nullptr;
    std::unique_ptr<ScreenNotice> mScreenNotice;
    IDeviceManager* mDeviceManager = nullptr;

    int mHeldKey = 0;
    int mHeldKeyStatus = 0;
    bool mClickKeyFlag = false;
    int mLastLinkStatus = -1;
    bool mVersionQueryPending = false;
    int mVersionQueryRetries = 0;
    FileInfo mFileInfo;
    bool mPlayingShortcut = false;
    bool mPictureNoticeGiven = false;
    QPointer<KeyInjectorEvents> mKeyInjectorEvents;

    QrCodeDecoder* mQrCodeDecoder = nullptr;
    // At most one request of each kind under way: a new press ends the last.
    QPointer<QNetworkReply> mVersionReply;
    QPointer<QNetworkReply> mQrCodeReply;

    QTimer* mTimerLongPressAdjust = nullptr;
    QTimer* mTimerLongPressDelay = nullptr;
    QTimer* mTimerHttpController = nullptr;
    QTimer* mTimerWorkModePreview = nullptr;
    QTimer* mTimerWorkModeDebounce = nullptr;
};
