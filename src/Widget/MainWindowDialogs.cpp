#include "MainWindowBase.h"

void MainWindowBase::setViewLanguage(int language)
{
    Q_UNUSED(language)
}

void MainWindowBase::setAutoStartChecked(bool isChecked)
{
    Q_UNUSED(isChecked)
}

void MainWindowBase::hidePopupMenus() { }

void MainWindowBase::reserved17(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::reserved18(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::reserved19(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::reserved20(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::setVersionInfo(VersionInfo info)
{
    Q_UNUSED(info)
}

void MainWindowBase::showUpdateDialog(int page)
{
    Q_UNUSED(page)
}

void MainWindowBase::showWorkModeDialog() { }

void MainWindowBase::printKeyEvent(int key, int status)
{
    Q_UNUSED(key)
    Q_UNUSED(status)
}

void MainWindowBase::printKeyText(const QString& text)
{
    Q_UNUSED(text)
}

void MainWindowBase::showSelectDeviceDialog() { }

void MainWindowBase::hideSelectDeviceDialog() { }

void MainWindowBase::setDebugText(const QString& text)
{
    Q_UNUSED(text)
}

void MainWindowBase::onButtonPrintKeyDlg() { }

void MainWindowBase::onButtonUseBleConnect() { }
