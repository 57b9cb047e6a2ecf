// Device status, battery and the settings the remote reports.

#include "MainWindowPresenter.h"

#include "DataManager.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "IDeviceManager.h"
#include "MainWindowView.h"
#include "ZoomView.h"

#include <QDebug>
#include <QTimer>

namespace {

const char* boolText(bool on)
{
    return on ? "true" : "false";
}

// Level of the one-cell battery of models 1 and 2 from its voltage.
double levelFromVoltage(double volts)
{
    // The two tables are read in pairs and the first threshold reached wins, so they must keep
    // equal length and fall from high to low. 3.9 V misses 3.935 but reaches 3.865 and gives 0.7;
    // below 3.15 V the level is 0.
    static const double kThresholds[] = { 4.115, 4.015, 3.935, 3.865, 3.805, 3.74, 3.665, 3.605, 3.52, 3.15 };
    static const double kLevels[] = { 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1 };
    for (int i = 0; i < 10; ++i) {
        if (volts >= kThresholds[i])
            return kLevels[i];
    }
    return 0.0;
}

} // namespace

void MainWindowPresenter::printDeviceInfo(const QString& name, const QString& value)
{
    qDebug().noquote() << name << ":" << value;
}

// A connected device of type 3 overrides the stored choice. In all other cases SelectDeviceType is
// used, and the user is asked only if no device is there and nothing was chosen (0).
void MainWindowPresenter::onHasDevice(bool isHas, int type)
{
    qDebug() << "signalHasDevice " << boolText(isHas) << type;
    const int selected = intValue(QStringLiteral("SelectDeviceType"), 0);
    if (isHas && type == 3) {
        mView->updateDeviceStatus2(1);
        mView->setDevicePenType(3);
    } else if (isHas) {
        mView->setDevicePenType(selected);
    } else if (selected == 0) {
        mView->showSelectDeviceDialog();
    } else {
        mView->setDevicePenType(selected);
    }
}

void MainWindowPresenter::onDeviceArrival()
{
    closeTools();
    const int link = mDeviceManager ? mDeviceManager->connectType() : -1;
    // Connect type 1 shows status 2; any other type, or no device manager, shows 4.
    mView->updateDeviceStatus2(link == 1 ? 2 : 4);
    // Stored for later: once the device is gone, onDeviceRemoved picks the status from this value.
    setProductType(mDeviceManager ? mDeviceManager->productType() : 0);
}

void MainWindowPresenter::onDeviceRemoved(int connectType)
{
    Q_UNUSED(connectType)
    const int model = productType();
    mView->updateDeviceStatus2(model == 3 || model == 4 ? 1 : 0);
    closeTools();
}

void MainWindowPresenter::onDeviceActive(int productType, bool active)
{
    qDebug() << "onDeviceActive: " << boolText(active) << ", productType: " << productType;
    // Forgets the last link status, so the next report is handled even if it repeats the one
    // before this change.
    mLastLinkStatus = -1;
    if (active) {
        mView->setDevicePenType(productType);
        mView->hideSelectDeviceDialog();
        mView->updateDeviceStatus2(4);
        return;
    }
    // Here productType is the parameter, which hides the method of that name. For models below 3 a
    // remote going inactive changes neither the tools nor the status.
    if (productType < 3)
        return;
    closeTools();
    const int link = mDeviceManager ? mDeviceManager->connectType() : -1;
    mView->updateDeviceStatus2(link == 1 ? 2 : 3);
}

void MainWindowPresenter::onRemoteVersion(QString version)
{
    printDeviceInfo(QStringLiteral("onRemoteVersion"), version);
    // A version report counts as a sign of a working link, so the status goes to 4 as it does for
    // an active remote.
    mView->updateDeviceStatus2(4);
}

// Turns status, model and connect type into the status shown, once per change. Model 3 over type 2
// shows 3 for status 1 and 4 for status 114; over type 1 with the device open it shows 2 for
// status 0. Combinations without a rule, such as 114 over type 1, leave shown at -1 and the view
// as it was.
void MainWindowPresenter::onDeviceRemoteLinkStatus(int status)
{
    if (status == mLastLinkStatus)
        return;
    mLastLinkStatus = status;
    qDebug() << "onDeviceRemoteLinkStatus:" << status;

    const int model = mDeviceManager ? mDeviceManager->productType() : 0;
    const int link = mDeviceManager ? mDeviceManager->connectType() : -1;
    const bool open = mDeviceManager && mDeviceManager->isOpen();
    int shown = -1;
    if (status == 0 || status == 2) {
        if (model != 3)
            shown = 0;
        else if (link != 1)
            shown = 1;
        else
            shown = open ? 2 : 1;
    } else if (status == 1) {
        if (model != 3)
            shown = 2;
        else if (link == 1)
            shown = 2;
        else if (link == 2)
            shown = 3;
    } else if (status == 114) {
        if (link == 2)
            shown = 4;
    }
    if (shown >= 0)
        mView->updateDeviceStatus2(shown);
}

void MainWindowPresenter::onDeviceBatteryValue(int value, int per)
{
    mView->setDebugText(QStringLiteral("bat:%1mv, per:%2%").arg(value).arg(per));
    // Models 1 and 2 are judged by voltage, in millivolts: 3900 becomes 3.9 V and level 0.7. Other
    // models use their own percentage, so 85 gives 0.85.
    const int model = productType();
    double level = 0.0;
    if (model == 1 || model == 2)
        level = levelFromVoltage(value / 1000.0);
    else
        level = per / 100.0;
    // A remote reporting more than 100 % (or less than 0) must not overfill the gauge.
    mView->updateBatteryLevel(0, qBound(0.0, level, 1.0));
}

void MainWindowPresenter::onDeviceMouseCpi(int mouse, int spotlight, int magnifier, int digitallaser)
{
    qDebug() << "onDeviceMouseCpi:" << mouse << spotlight << magnifier << digitallaser;
    mView->setMouseResolution(mouse);
    // Only the mouse and spotlight values reach the view; the other two are just logged.
    mView->showDeviceCpi(mouse, spotlight);
}

void MainWindowPresenter::onDeviceSplotlight(bool enable)
{
    qDebug() << "onDeviceSplotlight:" << boolText(enable);
    mView->setSplotlightChecked(enable);
}

void MainWindowPresenter::onDeviceMagnifier(bool enable)
{
    qDebug() << "onDeviceMagnifier:" << boolText(enable);
    mView->setMagnifierChecked(enable);
}

void MainWindowPresenter::onDeviceDigitallaser(bool enable)
{
    qDebug() << "onDeviceDigitallaser:" << boolText(enable);
    // While the physical laser is on, onDevicePhysicalLaser keeps the box ticked and locked; this
    // report must not untick it.
    if (mDeviceManager && mDeviceManager->isPhysicalLaserOn())
        return;
    mView->setDigitalLaserChecked(enable);
}

void MainWindowPresenter::onDevicePhysicalLaser(bool enable)
{
    qDebug() << "onDevicePhysicalLaser:" << boolText(enable);
    // During a preview the tools stay up, and the preview timer hides them when it ends.
    if (!mTimerWorkModePreview->isActive())
        hideLaserSpotlightMagnifier();
    if (enable) {
        mView->setDigitalLaserChecked(true);
        mView->setDigitalLaserEnabled(false);
        mView->setPhysicalLaserMode(true);
    } else {
        // Unlocks the box but leaves its tick alone; the next onDeviceDigitallaser report can set
        // it again.
        mView->setDigitalLaserEnabled(true);
        mView->setPhysicalLaserMode(false);
    }
}

void MainWindowPresenter::onDevicePhysicalLaserLevel(int level)
{
    qDebug() << "onDevicePhysicalLaserLevel:" << level;
    mView->setPhysicalLaserLevel(level);
}

void MainWindowPresenter::onDeviceKeyS5OpenMouse(bool enable)
{
    qDebug() << "onDeviceKeyS5OpenMouse:" << boolText(enable);
    if (enable) {
        mView->setS5ClickIndex(0);
        mView->setS5LongPressIndex(0);
        mView->setS6ClickIndex(0);
        // Written straight to the store, because setS5Click would send another command to the
        // remote in answer to its own report.
        mDataManager->setValue(QStringLiteral("S5Click"), 0);
        mDataManager->setValue(QStringLiteral("S5LongPress"), 0);
        mDataManager->setValue(QStringLiteral("S6Click"), 0);
        return;
    }
    // The remote has its own function off, so a default choice is shown as
    // disabled.
    const auto shown = [](int index) {
        return index == 0 ? 1 : index;
    };
    // Changes the view only: a stored 0 is shown as 1 but remains 0 in the store, while 2 is shown
    // as 2.
    mView->setS5ClickIndex(shown(s5Click()));
    mView->setS5LongPressIndex(shown(s5LongPress()));
    mView->setS6ClickIndex(shown(s6Click()));
}

void MainWindowPresenter::onDeviceKeyS6LongPress(bool enable)
{
    qDebug() << "onDeviceKeyS6LongPress:" << boolText(enable);
    if (enable) {
        mView->setS6LongPressIndex(0);
        return;
    }
    int index = s6LongPress();
    if (index == 0) {
        // Unlike the three choices above, the replacement for 0 is stored as well, so
        // s6LongPress() returns 1 from then on.
        index = 1;
        mDataManager->setValue(QStringLiteral("S6LongPress"), 1);
    }
    mView->setS6LongPressIndex(index);
}

void MainWindowPresenter::onDeviceAuthResult(bool result)
{
    printDeviceInfo(QStringLiteral("onDeviceAuthResult"), result ? QStringLiteral("1") : QStringLiteral("0"));
}

void MainWindowPresenter::onDongleVersion(QString version)
{
    printDeviceInfo(QStringLiteral("onDongleVersion"), version);
}

void MainWindowPresenter::onDongleFlashId(QString flashId)
{
    printDeviceInfo(QStringLiteral("onDongleFlashId"), flashId);
}

void MainWindowPresenter::onRemoteFlashId(QString flashId)
{
    printDeviceInfo(QStringLiteral("onRemoteFlashId"), flashId);
}

void MainWindowPresenter::onDeviceModule(int lamplightModule, int shakeModule, int soundEffectModule,
                                         int keyType, QString customerCode, int wiredType, int keyHidModule)
{
    // Only the customer code is used, and only for the log.
    Q_UNUSED(lamplightModule)
    Q_UNUSED(shakeModule)
    Q_UNUSED(soundEffectModule)
    Q_UNUSED(keyType)
    Q_UNUSED(wiredType)
    Q_UNUSED(keyHidModule)
    qDebug() << "onDeviceModule: " << customerCode;
}

// This report and the three after it are logged and change neither store nor view.
void MainWindowPresenter::onDeviceCountDownShake(bool status, int time)
{
    qDebug() << "onDeviceCountDownShake:" << boolText(status) << time;
}

void MainWindowPresenter::onDeviceComputerSystemType(int type)
{
    qDebug() << "ComputerSystemType:" << type;
}

void MainWindowPresenter::onDeviceMouseOffsets(bool enable)
{
    qDebug() << "onDeviceMouseOffsets:" << boolText(enable);
}

void MainWindowPresenter::onDeviceBleModeActive(int active)
{
    qDebug() << "onDeviceBleModeActive:" << active;
}

void MainWindowPresenter::onDeviceMinLowbat() { }

void MainWindowPresenter::onDeviceShutdown() { }
