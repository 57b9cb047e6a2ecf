#include "AppAutoRunUtils.h"

#include "Autostart.h"

#include <QCoreApplication>

AppAutoRunUtils* AppAutoRunUtils::instance()
{
    static AppAutoRunUtils* utils = new AppAutoRunUtils;
    return utils;
}

bool AppAutoRunUtils::isAutoRun()
{
    return Autostart::readProgram() == QCoreApplication::applicationFilePath();
}

bool AppAutoRunUtils::setAutoRun(bool on)
{
    if (isAutoRun() == on)
        return true;
    Autostart::writeProgram(on ? QCoreApplication::applicationFilePath() : QString());
    emit signalChangeAutoRun(on);
    return isAutoRun() == on;
}
