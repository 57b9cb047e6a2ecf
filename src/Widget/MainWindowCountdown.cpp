#include "MainWindowBase.h"

void MainWindowBase::setIsCountdown(bool isCountdown)
{
    Q_UNUSED(isCountdown)
}

void MainWindowBase::setCountdownTime(const QString& minutes)
{
    Q_UNUSED(minutes)
}

void MainWindowBase::hideBlackScreen() { }

bool MainWindowBase::isCursorOnBlackScreenButton()
{
    return false;
}

void MainWindowBase::showBlackFullScreen() { }

void MainWindowBase::hideBlackFullScreen() { }

bool MainWindowBase::isBlackFullScreenHidden()
{
    return true;
}

void MainWindowBase::onButtonShowBlackScreen() { }

void MainWindowBase::onButtonStartCountdown() { }

void MainWindowBase::onBlackScreenUpdateTime(int time)
{
    Q_UNUSED(time)
}

void MainWindowBase::onButtonShake() { }

void MainWindowBase::onBlackScreenTimeout() { }

void MainWindowBase::toggleCountdown(const QString& text)
{
    Q_UNUSED(text)
}
