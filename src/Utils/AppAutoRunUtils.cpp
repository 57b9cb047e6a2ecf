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
    if (isAutoRun() == on) {
        // An entry of an earlier version, without TryExec, would outlive the
        // program: written anew, with no change to announce.
        if (on && Autostart::readTryExec().isEmpty())
            return Autostart::writeProgram(QCoreApplication::applicationFilePath());
        return true;
    }
    Autostart::writeProgram(on ? QCoreApplication::applicationFilePath() : QString());
    emit signalChangeAutoRun(on);
    return isAutoRun() == on;
}
