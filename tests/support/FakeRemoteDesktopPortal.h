#pragma once

#include "RemoteDesktopPortal.h"

#include <QStringList>

// A remote-desktop portal the test answers for the user.
//   FakeRemoteDesktopPortal portal;
//   PortalKeyInjector injector(&portal, &xtest);
//   ... portal.opens == { "" }   // asked once, with no token
//   portal.grant("token-2");     // or portal.refuse()
//   ... portal.keys == { "keycode 29 down", "keycode 29 up" }
class FakeRemoteDesktopPortal : public RemoteDesktopPortal
{
public:
    void open(const QString& restoreToken) override
    {
        if (state() == State::Opening || state() == State::Open)
            return;
        opens.append(restoreToken);
        setState(State::Opening);
    }

    bool sendKeycode(int evdevKeycode, bool pressed) override { return record("keycode", evdevKeycode, pressed); }
    bool sendKeysym(quint32 keysym, bool pressed) override { return record("keysym", int(keysym), pressed); }

    void grant(const QString& token)
    {
        setState(State::Open);
        emit opened(token);
    }

    void refuse()
    {
        setState(State::Refused);
        emit failed(State::Refused);
    }

    // The restore token of each request for a session, in order.
    QStringList opens;
    QStringList keys;

private:
    bool record(const char* kind, int code, bool pressed)
    {
        if (state() != State::Open)
            return false;
        keys.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(code).arg(pressed ? "down" : "up"));
        return true;
    }
};
