/*
 * Passes the question on to Qt unless a test has set a fixed answer in sTestState.
 */
#include "SystemTray.h"

#include <QSystemTrayIcon>

namespace {
int sTestState = -1;
} // namespace

namespace SystemTray {

bool available()
{
    if (sTestState >= 0)
        return sTestState == 1;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void setTestAvailable(int state)
{
    sTestState = state;
}

} // namespace SystemTray
