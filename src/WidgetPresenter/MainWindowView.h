#pragma once

#include "HttpReply.h"

#include <QColor>
#include <QPixmap>
#include <QString>

// The notice of an upload, shown through MainWindowView::showUploadFileStatus.
enum UploadStatus {
    Success = 0,
    Failed = 1,
    Sended = 2, // no flow produces it
    FilepathIsEmpty = 3,
    FileIsTooBig = 4,
};

// What this desktop session keeps from the program, told to the user once
// through MainWindowView::showSessionNotice.
enum SessionNotice {
    // Custom shortcuts are typed through XTest: native Wayland programs do
    // not get them.
    ShortcutsReachOnlyX11Programs = 0,
};

// What the main window presenter drives; both main-window layouts implement
// it as their second base. The presenter calls it from its own constructor
// on, so a window builds its form before it creates the presenter. Nothing is
// ever deleted through this interface, hence no virtual destructor.
class MainWindowView
{
public:
    virtual void setSplotlightTranspa(int alpha) = 0;
    virtual void setMagnifierMutli(double factor) = 0;
    virtual void setDigitalLaserColor(int position) = 0;
    virtual void setMouseResolution(int value) = 0;
    virtual void showDeviceCpi(int mouseCpi, int pointerCpi) = 0;
    virtual void setIsCountdown(bool isCountdown) = 0;
    virtual void setCountdownTime(const QString& minutes) = 0;
    virtual void setViewLanguage(int language) = 0;
    virtual void setAutoStartChecked(bool isChecked) = 0;
    // 0 the product title, 1 with a failed-to-open text, 2 with an
    // unauthorised-device text.
    virtual void setTrayToolTip(int type) = 0;
    virtual QColor digitalLaserColorAt(int position) = 0;
    virtual void hidePopupMenus() = 0;
    // level 0.0 to 1.0; the first argument is not used.
    virtual void updateBatteryLevel(int unused, double level) = 0;
    virtual void updateDeviceStatus(int status) = 0;
    virtual void updateDeviceStatus1(int status, bool bluetooth) = 0;
    // 0 no receiver, 1 no remote (Bluetooth pairing offered), 2 receiver
    // present, 3 Bluetooth paired, 4 remote connected.
    virtual void updateDeviceStatus2(int status) = 0;
    virtual int deviceStatus() = 0;
    virtual void reserved17(int value) = 0;
    virtual void reserved18(int value) = 0;
    virtual void reserved19(int value) = 0;
    virtual void reserved20(int value) = 0;
    virtual void setVersionInfo(VersionInfo info) = 0;
    // An UpdatePage.
    virtual void showUpdateDialog(int page) = 0;
    // 0 the button offers upload, 1 it offers cancel.
    virtual void setUploadButtonState(int state) = 0;
    virtual void setShareButtonEnabled(bool enabled) = 0;
    // An UploadStatus.
    virtual void showUploadFileStatus(int status) = 0;
    virtual void setQRCodeImage(const QString& path) = 0;
    virtual void showQRCode(const QPixmap& pixmap) = 0;
    // 0 Chinese, 1 English; other values change nothing.
    virtual void changeViewLanguage(int language) = 0;
    // The countdown screen; the countdown keeps running.
    virtual void hideBlackScreen() = 0;
    virtual bool isCursorOnBlackScreenButton() = 0;
    virtual int digitalLaserColorMaximum() = 0;
    virtual void showWorkModeDialog() = 0;
    virtual int mouseResolutionMaximum() = 0;
    virtual void setFunctionImage(const QString& path) = 0;
    virtual void showManualZh(int productType) = 0;
    virtual void showManualEn(int productType) = 0;
    virtual void setSplotlightChecked(bool checked) = 0;
    virtual void setMagnifierChecked(bool checked) = 0;
    virtual void setDigitalLaserChecked(bool checked) = 0;
    virtual void setDigitalLaserEnabled(bool enabled) = 0;
    // Button-function index: 0 default function, 1 disabled, 2 custom shortcut.
    virtual void setS5ClickIndex(int index) = 0;
    virtual void setS5LongPressIndex(int index) = 0;
    virtual void setS6ClickIndex(int index) = 0;
    virtual void setS6LongPressIndex(int index) = 0;
    virtual void printKeyEvent(int key, int status) = 0;
    virtual void printKeyText(const QString& text) = 0;
    // Virtual-key codes joined by "+".
    virtual void setS5ClickShortcut(const QString& keys) = 0;
    virtual void setS5LongPressShortcut(const QString& keys) = 0;
    virtual void setS6ClickShortcut(const QString& keys) = 0;
    virtual void setS6LongPressShortcut(const QString& keys) = 0;
    virtual void setProductTypePage(int productType) = 0;
    virtual void showSelectDeviceDialog() = 0;
    virtual void hideSelectDeviceDialog() = 0;
    virtual void setPhysicalLaserMode(bool physical) = 0;
    virtual void setPhysicalLaserLevel(int level) = 0;
    // The black cover screen.
    virtual void showBlackFullScreen() = 0;
    virtual void hideBlackFullScreen() = 0;
    virtual bool isBlackFullScreenHidden() = 0;
    virtual void setDebugText(const QString& text) = 0;
    virtual void setDevicePenType(int penType) = 0;
    // A SessionNotice.
    virtual void showSessionNotice(int notice) = 0;

protected:
    ~MainWindowView() = default;
};
