#include "PortalKeyInjector.h"

#include "RemoteDesktopPortal.h"
#include "VirtualKeys.h"

#include <QDebug>

namespace {
// X keycodes are evdev keycodes shifted by 8, in Xwayland as on Xorg.
constexpr quint32 kEvdevOffset = 8;
} // namespace

PortalKeyInjector::PortalKeyInjector(RemoteDesktopPortal* portal, KeyInjector* fallback)
    : mPortal(portal)
    , mFallback(fallback)
{
    QObject::connect(mPortal, &RemoteDesktopPortal::opened, events(), [this](const QString& token) {
        if (!token.isEmpty())
            emit events()->restoreTokenChanged(token);
    });
    QObject::connect(mPortal, &RemoteDesktopPortal::failed, events(), [this](RemoteDesktopPortal::State state) {
        fellBack(state == RemoteDesktopPortal::State::Refused ? "the remote-desktop session was refused"
                                                              : "the desktop offers no remote-desktop session");
    });
    QObject::connect(mPortal, &RemoteDesktopPortal::closed, events(), [this] {
        fellBack("the desktop ended the remote-desktop session");
    });
}

void PortalKeyInjector::prepare(const QString& restoreToken)
{
    mPortal->open(restoreToken);
}

bool PortalKeyInjector::sendKey(int vk, bool pressed)
{
    const bool open = mPortal->state() == RemoteDesktopPortal::State::Open;
    // A release goes where its press went, should the session have opened
    // or ended in between; the desktop releases a session's keys itself
    // when it ends it.
    if (!pressed && mPressedThroughXTest.remove(vk))
        return mFallback->sendKey(vk, false);
    if (!pressed && mPressedThroughPortal.remove(vk) && !open)
        return true;
    if (!open) {
        const bool sent = mFallback->sendKey(vk, pressed);
        if (sent && pressed)
            mPressedThroughXTest.insert(vk);
        return sent;
    }
    // Xwayland takes its keymap from the compositor: the key the X keymap
    // has for the code is the compositor's key for it. A code without one
    // goes by keysym, which the compositor looks up itself.
    const quint32 keycode = keycodeFor(vk);
    bool sent = false;
    if (keycode >= kEvdevOffset && keycode <= 255) {
        sent = mPortal->sendKeycode(int(keycode - kEvdevOffset), pressed);
    } else if (const quint32 keysym = VirtualKeys::keysymForVk(vk)) {
        sent = mPortal->sendKeysym(keysym, pressed);
    } else {
        qDebug() << "KeyInjector: no key for virtual-key code" << vk << "in the keymap";
        return false;
    }
    if (sent && pressed)
        mPressedThroughPortal.insert(vk);
    return sent;
}

void PortalKeyInjector::fellBack(const char* why)
{
    if (mToldFallback)
        return;
    mToldFallback = true;
    qDebug() << "KeyInjector:" << why << "- shortcuts are typed through XTest and reach only X11 programs";
    emit events()->reachesOnlyX11Programs();
}
