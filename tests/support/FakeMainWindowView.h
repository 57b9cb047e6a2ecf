#pragma once

#include "MainWindowView.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

// A main view that records every call with its arguments, for tests of the
// presenter and of anything else that drives a MainWindowView.
//
//   FakeMainWindowView view;
//   MainWindowPresenter presenter(&view, &devices, &settings);
//   QCOMPARE(view.journal("setCountdownTime"), QStringList{ "setCountdownTime(30)" });
//   view.clear();
//
// Calls are kept in order; journal() prints them as "name(arg, arg)" with
// numbers in their shortest form, bools as true/false, colours by name,
// pixmaps as "QPixmap(WxH)" and version records as "VersionInfo(id, number)".
// The answering operations give what the fields below hold; the black cover
// and the device status follow the calls as a window's would.
class FakeMainWindowView : public MainWindowView
{
public:
    struct Call
    {
        QString name;
        QVariantList args;
        QString text() const;
    };

    FakeMainWindowView() = default;
    virtual ~FakeMainWindowView() = default;

    QList<Call> calls() const { return mCalls; }
    void clear() { mCalls.clear(); }
    // Every call, or those with one of the given names, as text.
    QStringList journal() const;
    QStringList journal(const QString& name) const;
    QStringList journal(const QStringList& names) const;
    // Names only, in call order.
    QStringList names() const;
    int count(const QString& name) const;
    // The arguments of the last call of that name; empty when never called.
    QVariantList lastArgs(const QString& name) const;

    // Answers of the reading operations.
    int colorMaximum = 359;
    std::function<QColor(int)> colorAt = [](int position) {
        return QColor::fromHsv(position % 360, 255, 255);
    };
    bool cursorOnBlackScreenButton = false;
    bool blackFullScreenHidden = true;
    int lastDeviceStatus = 0;
    int mouseResolutionMax = 10;
    // Runs after each call is recorded.
    std::function<void(const Call&)> onCall;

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

private:
    void record(const char* name, const QVariantList& args = {});

    QList<Call> mCalls;
};
