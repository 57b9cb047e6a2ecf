#include "MainWindowBase.h"

#include "MainWindowPresenter.h"

#include <QColor>
#include <QTimer>

void MainWindowBase::setSplotlightTranspa(int alpha)
{
    refreshSpotlightPreview(alpha);
}

void MainWindowBase::setMagnifierMutli(double factor)
{
    refreshMagnifierPreview(factor);
}

void MainWindowBase::setDigitalLaserColor(int position)
{
    onSliderDigitalLaserMove(position);
}

void MainWindowBase::setMouseResolution(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::showDeviceCpi(int mouseCpi, int pointerCpi)
{
    Q_UNUSED(mouseCpi)
    Q_UNUSED(pointerCpi)
}

QColor MainWindowBase::digitalLaserColorAt(int position)
{
    Q_UNUSED(position)
    return QColor();
}

int MainWindowBase::digitalLaserColorMaximum()
{
    return 0;
}

int MainWindowBase::mouseResolutionMaximum()
{
    return 16;
}

void MainWindowBase::setSplotlightChecked(bool checked)
{
    Q_UNUSED(checked)
}

void MainWindowBase::setMagnifierChecked(bool checked)
{
    Q_UNUSED(checked)
}

void MainWindowBase::setDigitalLaserChecked(bool checked)
{
    Q_UNUSED(checked)
}

void MainWindowBase::setDigitalLaserEnabled(bool enabled)
{
    Q_UNUSED(enabled)
}

void MainWindowBase::setPhysicalLaserMode(bool physical)
{
    Q_UNUSED(physical)
}

void MainWindowBase::setPhysicalLaserLevel(int level)
{
    Q_UNUSED(level)
}

void MainWindowBase::onSliderDigitalLaserMove(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::onSliderMouseResolutionReleased() { }

void MainWindowBase::onSloderMouseResolutionValueChanged(int value)
{
    Q_UNUSED(value)
    if (mTimerMouseResolution)
        mTimerMouseResolution->start();
}

void MainWindowBase::onCheckBoxSplotlight(bool checked)
{
    mPresenter->setDeviceSplotlight(checked);
}

void MainWindowBase::onCheckBoxMagnifier(bool checked)
{
    mPresenter->setDeviceMagnifier(checked);
}

void MainWindowBase::onCheckBoxDigitalLaser(bool checked)
{
    mPresenter->setDeviceDigitallaser(checked);
}

void MainWindowBase::onCheckBoxMouseOffsets(bool checked)
{
    mPresenter->setDeviceMouseOffsets(checked);
}

void MainWindowBase::onSliderSplotlightChanged(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::onMagnifierFactorClicked(bool checked, double factor)
{
    Q_UNUSED(checked)
    Q_UNUSED(factor)
}

void MainWindowBase::onSliderDigitalLaserChanged(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::onPhysicalLaserLevelClicked(bool checked, int level)
{
    Q_UNUSED(checked)
    Q_UNUSED(level)
}

void MainWindowBase::onButtonDigitalLaserV1() { }

void MainWindowBase::refreshSpotlightPreview(int alpha)
{
    Q_UNUSED(alpha)
}

void MainWindowBase::refreshMagnifierPreview(double factor)
{
    Q_UNUSED(factor)
}

void MainWindowBase::showLaserPicture() { }

void MainWindowBase::sendMouseResolution() { }
