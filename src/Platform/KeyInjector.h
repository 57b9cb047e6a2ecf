#pragma once

#include <QtGlobal>

// Types keys into whatever window has the focus, as if pressed on the
// keyboard. Keys are Windows virtual-key codes (VirtualKeys.h).
class KeyInjector
{
public:
    // The XTest injector unless a test installed another one.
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
};
