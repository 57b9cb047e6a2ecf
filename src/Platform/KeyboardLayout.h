#pragma once

#include <QtGlobal>

// What a key carries in the keyboard layout in use. Shift, AltGr and Caps
// Lock change the symbol an X key event reports ('!' for Shift+1); the
// shortcut recorder names keys by the key itself.
class KeyboardLayout
{
public:
    // The layout of the X server unless a test installed another one.
    static KeyboardLayout* instance();
    // Tests: installs a double (nullptr goes back to the real one).
    static void setInstance(KeyboardLayout* layout);

    virtual ~KeyboardLayout() = default;

    // The keysym on the first level of the key with this X keycode, in the
    // layout group that the X event state selects: what the key types with
    // no modifier held. False when there is no X display (logged once) or the
    // key carries nothing.
    virtual bool baseKeysym(quint32 keycode, quint32 state, quint32* keysym) = 0;

    // The lowest keycode whose first-level keysym, in the layout group in
    // use now, is this one: the key that types it with no modifier held.
    // False when no key does, or there is no X display.
    virtual bool plainKeycode(quint32 keysym, quint32* keycode) = 0;

    // A keycode that carries this keysym on any level of any group, as the
    // core keymap lists them. False when none does, or there is no X display.
    virtual bool anyKeycode(quint32 keysym, quint32* keycode) = 0;
};
