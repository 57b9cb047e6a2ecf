#include "MainWindowBase.h"

void MainWindowBase::setTrayToolTip(int type)
{
    Q_UNUSED(type)
}

void MainWindowBase::updateBatteryLevel(int unused, double level)
{
    Q_UNUSED(unused)
    Q_UNUSED(level)
}

void MainWindowBase::updateDeviceStatus(int status)
{
    mDeviceStatus = status;
}

void MainWindowBase::updateDeviceStatus1(int status, bool bluetooth)
{
    Q_UNUSED(bluetooth)
    mDeviceStatus = status;
}

void MainWindowBase::updateDeviceStatus2(int status)
{
    mDeviceStatus = status;
}

int MainWindowBase::deviceStatus()
{
    return mDeviceStatus;
}

void MainWindowBase::setFunctionImage(const QString& path)
{
    Q_UNUSED(path)
}

void MainWindowBase::showManualZh(int productType)
{
    Q_UNUSED(productType)
}

void MainWindowBase::showManualEn(int productType)
{
    Q_UNUSED(productType)
}

void MainWindowBase::setProductTypePage(int productType)
{
    Q_UNUSED(productType)
}

void MainWindowBase::setDevicePenType(int penType)
{
    onSelectDevicePenType(penType);
}
