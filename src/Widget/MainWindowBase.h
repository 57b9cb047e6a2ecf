#pragma once

#include "MainWindowFamily.h"
#include "MainWindowView.h"

#include "MainWindowForm.h"

#include <QMainWindow>
#include <QPoint>
#include <QTranslator>

#include <memory>

class DataManager;
class HidDeviceMonitor;
class IDeviceManager;
class KeyFuncChooser;
class MainWindowPresenter;
class QAction;
class QMenu;
class QFileDialog;
class QSystemTrayIcon;
class QTimer;

// The main window of both layout families: every behaviour lives here once;
// MainWindow1920 and MainWindow2k only bring their family table. The code is
// split by area over MainWindow*.cpp.
class MainWindowBase : public QMainWindow, public MainWindowView
{
    Q_OBJECT
public:
    ~MainWindowBase() override;

    const MainWindowFamily& family() const { return mFamily; }
    // Null until the presenter's own start-up has returned.
    MainWindowPresenter* presenter() const { return mPresenter; }
    // Tests: the pause after the last pointer-speed move before it is sent.
    QTimer* mouseResolutionTimer() const { return mTimerMouseResolution; }

    // MainWindowView, in the interface's order.
    void setSplotlightTranspa(int alpha) override;
    void setMagnifierMutli(double factor) override;
    void setDigitalLaserColor(int position) override;
    void setMouseResolution(int value) override;
    void showDeviceCpi(int mouseCpi, int pointerCpi) override;
    void setIsCountdown(bool isCountdown) override;
    void setCountdownTime(const QString& minutes) override;
    void setViewLanguage(int language) override;
    void setAutoStartChecked(bool isChecked) override;
    void setTrayToolTip(int type) override;
    QColor digitalLaserColorAt(int position) override;
    void hidePopupMenus() override;
    void updateBatteryLevel(int unused, double level) override;
    void updateDeviceStatus(int status) override;
    void updateDeviceStatus1(int status, bool bluetooth) override;
    void updateDeviceStatus2(int status) override;
    int deviceStatus() override;
    void reserved17(int value) override;
    void reserved18(int value) override;
    void reserved19(int value) override;
    void reserved20(int value) override;
    void setVersionInfo(VersionInfo info) override;
    void showUpdateDialog(int page) override;
    void setUploadButtonState(int state) override;
    void setShareButtonEnabled(bool enabled) override;
    void showUploadFileStatus(int status) override;
    void setQRCodeImage(const QString& path) override;
    void showQRCode(const QPixmap& pixmap) override;
    void changeViewLanguage(int language) override;
    void hideBlackScreen() override;
    bool isCursorOnBlackScreenButton() override;
    int digitalLaserColorMaximum() override;
    void showWorkModeDialog() override;
    int mouseResolutionMaximum() override;
    void setFunctionImage(const QString& path) override;
    void showManualZh(int productType) override;
    void showManualEn(int productType) override;
    void setSplotlightChecked(bool checked) override;
    void setMagnifierChecked(bool checked) override;
    void setDigitalLaserChecked(bool checked) override;
    void setDigitalLaserEnabled(bool enabled) override;
    void setS5ClickIndex(int index) override;
    void setS5LongPressIndex(int index) override;
    void setS6ClickIndex(int index) override;
    void setS6LongPressIndex(int index) override;
    void printKeyEvent(int key, int status) override;
    void printKeyText(const QString& text) override;
    void setS5ClickShortcut(const QString& keys) override;
    void setS5LongPressShortcut(const QString& keys) override;
    void setS6ClickShortcut(const QString& keys) override;
    void setS6LongPressShortcut(const QString& keys) override;
    void setProductTypePage(int productType) override;
    void showSelectDeviceDialog() override;
    void hideSelectDeviceDialog() override;
    void setPhysicalLaserMode(bool physical) override;
    void setPhysicalLaserLevel(int level) override;
    void showBlackFullScreen() override;
    void hideBlackFullScreen() override;
    bool isBlackFullScreenHidden() override;
    void setDebugText(const QString& text) override;
    void setDevicePenType(int penType) override;
    void showSessionNotice(int notice) override;

public slots:
    void onButtonShowBlackScreen();
    void onButtonStartCountdown();
    void onSliderDigitalLaserMove(int value);
    void onButtonLocalFileUpload();
    void onButtonLocalFileSelect();
    void onBlackScreenUpdateTime(int time);
    void onButtonShake();
    void onEditCountdownTimeTextChanged(QString text);
    void onSliderMouseResolutionReleased();
    void onSloderMouseResolutionValueChanged(int value);
    void onCheckBoxSplotlight(bool checked);
    void onCheckBoxMagnifier(bool checked);
    void onCheckBoxDigitalLaser(bool checked);
    void onCheckBoxMouseOffsets(bool checked);
    void onComboBoxS5Click(int index);
    void onComboBoxS5LongPress(int index);
    void onComboBoxS6Click(int index);
    void onComboBoxS6LongPress(int index);
    void onShortcutKeyEditS5Click(QString keys);
    void onShortcutKeyEditS5LongPress(QString keys);
    void onShortcutKeyEditS6Click(QString keys);
    void onShortcutKeyEditS6LongPress(QString keys);
    void onSelectDevicePenType(int penType);

protected:
    // devices and settings: tests hand in their own; null takes the program's.
    MainWindowBase(const MainWindowFamily& family, QWidget* parent, IDeviceManager* devices = nullptr,
                   DataManager* settings = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

    // A text set by the shared code, in the family's translation context.
    QString familyText(const char* text) const;

    // MainWindowBase.cpp
    void initTimer();
    void initView();
    void connectLanguageMenu();
    void connectSelectDeviceDialog();
    // The pages of a model, without showing the window.
    void applyPenType(int penType);
    // Shows the window for the program or the user (showNormal also takes
    // it out of a minimised state).
    void bringOnScreen(bool normal);
    DataManager* settings() const { return mSettings; }

    // MainWindowPages.cpp
    void showTab(int page);
    void showToolPanel(int page);

    // MainWindowTools.cpp
    void onSliderSplotlightChanged(int value);
    void onMagnifierFactorClicked(bool checked, double factor);
    void onSliderDigitalLaserChanged(int value);
    void onPhysicalLaserLevelClicked(bool checked, int level);
    void onButtonDigitalLaserV1();
    void refreshSpotlightPreview(int alpha);
    void refreshMagnifierPreview(double factor);
    void showLaserPicture();
    void sendMouseResolution();

    // MainWindowTray.cpp
    void registerUsbNative();
    void initSystemTray();
    void onQuitAction();
    void onCloseToTray();
    void onTrayActivated(int reason); // a QSystemTrayIcon::ActivationReason

    // MainWindowKeyFunc.cpp
    void initKeyFuncComboBox();
    void loadKeyFuncSettings();
    void adjustS5ClickHost();
    void adjustS5LongPressHost();
    void adjustS6ClickHost();
    void adjustS6LongPressHost();

    // MainWindowCountdown.cpp
    void onBlackScreenTimeout();
    void toggleCountdown(const QString& text);

    // MainWindowDialogs.cpp
    void onButtonPrintKeyDlg();
    void onButtonUseBleConnect();

    // MainWindowLanguage.cpp
    void onButtonSelectViewLanguage();
    void onSwitchToEnglish();
    void onSwitchToChinese();
    void applyChosenLanguage(int language);
    void retranslateAll();
    void closeLanguageMenu();
    // A press anywhere in the program outside the drop-down closes it.
    void closeLanguageMenuOnPress(QObject* watched, const QPoint& global);
    // The program no longer active: closed unless the focus is still in one
    // of its windows.
    void closeLanguageMenuOnFocusLoss();

    const MainWindowFamily& mFamily;
    std::unique_ptr<MainWindowUi> ui;
    MainWindowForm mUi;
    MainWindowPresenter* mPresenter = nullptr;
    QSystemTrayIcon* mSystemTrayIcon = nullptr;
    QMenu* mTrayMenu = nullptr;
    QAction* mQuitAction = nullptr;
    QPoint mDragPosition;
    bool mIsDragging = false;
    QTranslator mTranslator;
    QTranslator mQtTranslator; // Qt's own texts, for its dialogs
    // Before any device report the form tells that the remote is not
    // connected, which is status 1.
    int mDeviceStatus = 1;
    bool mIsCountdown = false;
    KeyFuncChooser* mKeyFuncComboBoxS5Click = nullptr;
    KeyFuncChooser* mKeyFuncComboBoxS5LongPress = nullptr;
    KeyFuncChooser* mKeyFuncComboBoxS6Click = nullptr;
    KeyFuncChooser* mKeyFunc2ComboBoxS6LongPress = nullptr;
    bool mIsLangMenuShown = false;
    bool mIsHideToTray = false;
    QTimer* mTimerMouseResolution = nullptr;

    // Window handling, status, choosers and file sharing: helpers and state.
    enum KeyFuncKey { KeyS5Click, KeyS5LongPress, KeyS6Click, KeyS6LongPress };
    KeyFuncChooser* keyFuncChooser(int key) const;
    void collapseKeyFuncHost(int key);
    int storedKeyFunc(int key) const;
    void storeKeyFunc(int key, int index);
    void showKeyFunc(int key, int index);
    void onKeyFuncChosen(int key, int index);
    void onKeyFuncExpanded(int key);
    void setBatteryStyle(int levelClass);
    void placeBleButton();
    // Where the Bluetooth link goes on from the English status text.
    QPoint afterStatusText(int y) const;
    // The status line in one of its two colours, translated for the family.
    void showStatusText(const char* colour, const char* text);
    int currentLanguage() const;
    void showManual(int productType, int language);

    HidDeviceMonitor* mHidMonitor = nullptr;
    QFileDialog* mFileDialog = nullptr;
    int mUploadState = 0;

private:
    DataManager* mSettings = nullptr;
};
