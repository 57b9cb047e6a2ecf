#pragma once

#include <QObject>
#include <QString>

// The desktop portal's remote-desktop service: in a Wayland session the one
// way to type into every program, not only into Xwayland's. The desktop asks
// the user before it grants a session; a token that an earlier session left
// lets it skip the question. Everything is asynchronous: nothing here waits
// for the portal, nor for the user.
class RemoteDesktopPortal : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Closed,      // nothing asked yet, or the session ended
        Opening,     // asked; the desktop (or the user) has not answered
        Open,        // keys can be sent
        Refused,     // the user said no
        Unavailable, // no portal, no remote desktop in it, or it failed
    };
    Q_ENUM(State)

    // The portal on the session bus, or on the bus at busAddress (tests).
    static RemoteDesktopPortal* create(QObject* parent = nullptr, const QString& busAddress = QString());

    explicit RemoteDesktopPortal(QObject* parent = nullptr);
    ~RemoteDesktopPortal() override;

    State state() const { return mState; }

    // Asks for a session with a keyboard; nothing while one is open or being
    // asked for. restoreToken is what opened() gave last time; empty asks the
    // user. Ends in opened() or failed().
    virtual void open(const QString& restoreToken) = 0;

    // One press or release on the session's keyboard, by evdev keycode or by
    // keysym. Sent in call order. False (and one log line) when no session
    // is open.
    virtual bool sendKeycode(int evdevKeycode, bool pressed) = 0;
    virtual bool sendKeysym(quint32 keysym, bool pressed) = 0;

signals:
    // The session is open. restoreToken opens the next one without asking;
    // empty when the portal gave none.
    void opened(const QString& restoreToken);
    // Refused or Unavailable: no session this time.
    void failed(RemoteDesktopPortal::State state);
    // The desktop ended an open session.
    void closed();

protected:
    void setState(State state) { mState = state; }

private:
    State mState = State::Closed;
};
