#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// What an injector tells the program while it gets ready to type.
class KeyInjectorEvents : public QObject
{
    Q_OBJECT

signals:
    // To keep for the next start, which then needs no consent asked again.
    void restoreTokenChanged(const QString& token);
    // Keys reach only X11 programs in this session. Once per injector.
    void reachesOnlyX11Programs();
};

// Types keys into whatever window has the focus, as if pressed on the
// keyboard. Keys are Windows virtual-key codes (VirtualKeys.h).
class KeyInjector
{
public:
    // The XTest injector unless a test installed another one; in a Wayland
    // session one that types through the desktop's remote-desktop portal
    // once it is granted, through XTest until then or without it.
    static KeyInjector* instance();
    // Tests: installs a double (nullptr goes back to the real injector).
    static void setInstance(KeyInjector* injector);

    virtual ~KeyInjector() = default;

    // The X keycode that typing this code presses on the layout in use now;
    // 0 when the keymap has no key for it.
    static quint32 keycodeFor(int vk);

    // One press or release; false (and one log line) when nothing was sent:
    // no X display, no XTest, or no key for the code in the current keymap.
    virtual bool sendKey(int vk, bool pressed) = 0;

    // Gets ready to type before the keys are needed, since getting ready may
    // ask the user. restoreToken is what restoreTokenChanged gave last time.
    // Nothing for injectors that need nothing.
    virtual void prepare(const QString& restoreToken) { Q_UNUSED(restoreToken) }

    KeyInjectorEvents* events() { return &mEvents; }

private:
    KeyInjectorEvents mEvents;
};
