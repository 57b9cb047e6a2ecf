#include "MainWindowBase.h"

void MainWindowBase::changeViewLanguage(int language)
{
    Q_UNUSED(language)
}

void MainWindowBase::onEditCountdownTimeTextChanged(QString text)
{
    Q_UNUSED(text)
}

void MainWindowBase::onButtonSelectViewLanguage() { }

void MainWindowBase::onSwitchToEnglish() { }

void MainWindowBase::onSwitchToChinese() { }

void MainWindowBase::retranslateAll() { }
