#include "MainWindowBase.h"

void MainWindowBase::initKeyFuncComboBox() { }

void MainWindowBase::loadKeyFuncSettings() { }

void MainWindowBase::adjustS5ClickHost() { }

void MainWindowBase::adjustS5LongPressHost() { }

void MainWindowBase::adjustS6ClickHost() { }

void MainWindowBase::adjustS6LongPressHost() { }

void MainWindowBase::setS5ClickIndex(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::setS5LongPressIndex(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::setS6ClickIndex(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::setS6LongPressIndex(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::setS5ClickShortcut(const QString& keys)
{
    Q_UNUSED(keys)
}

void MainWindowBase::setS5LongPressShortcut(const QString& keys)
{
    Q_UNUSED(keys)
}

void MainWindowBase::setS6ClickShortcut(const QString& keys)
{
    Q_UNUSED(keys)
}

void MainWindowBase::setS6LongPressShortcut(const QString& keys)
{
    Q_UNUSED(keys)
}

void MainWindowBase::onComboBoxS5Click(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::onComboBoxS5LongPress(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::onComboBoxS6Click(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::onComboBoxS6LongPress(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::onShortcutKeyEditS5Click(QString keys)
{
    Q_UNUSED(keys)
}

void MainWindowBase::onShortcutKeyEditS5LongPress(QString keys)
{
    Q_UNUSED(keys)
}

void MainWindowBase::onShortcutKeyEditS6Click(QString keys)
{
    Q_UNUSED(keys)
}

void MainWindowBase::onShortcutKeyEditS6LongPress(QString keys)
{
    Q_UNUSED(keys)
}
