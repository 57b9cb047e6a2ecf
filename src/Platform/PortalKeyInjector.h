#pragma once

#include "KeyInjector.h"

#include <QSet>

class RemoteDesktopPortal;

// The injector of a Wayland session, where XTest reaches only Xwayland's
// clients: keys go to the remote-desktop portal's keyboard while its session
// is open, to the fallback (XTest) otherwise. Neither is owned.
class PortalKeyInjector : public KeyInjector
{
public:
    PortalKeyInjector(RemoteDesktopPortal* portal, KeyInjector* fallback);

    // Asks for the portal's session unless it is open or being asked for.
    void prepare(const QString& restoreToken) override;
    bool sendKey(int vk, bool pressed) override;

private:
    void fellBack(const char* why);

    RemoteDesktopPortal* mPortal;
    KeyInjector* mFallback;
    // Where each held key was pressed.
    QSet<int> mPressedThroughPortal;
    QSet<int> mPressedThroughXTest;
    bool mToldFallback = false;
};
