#pragma once

#include <QObject>

// System-wide mouse-button and key events, whatever window has the focus.
// Keys arrive as Windows virtual-key codes (VirtualKeys.h); a key without a
// code of its own arrives as VirtualKeys::VK_UNMAPPED. Mouse buttons arrive
// as HookButton values. Signals are emitted on the GUI thread.
class InputHookBackend : public QObject
{
    Q_OBJECT
public:
    enum HookButton { ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 3, ButtonOther = 4 };

    // The X11 backend unless a test installed another one.
    static InputHookBackend* instance();
    // Tests: installs a double (nullptr goes back to the real backend); must
    // come before the first HookManager::instance().
    static void setInstance(InputHookBackend* backend);

    using QObject::QObject;

    // Start or stop delivering one kind of event; false when that is not
    // possible (no X display, no XInput2).
    virtual bool startMouse() = 0;
    virtual void stopMouse() = 0;
    virtual bool startKeyboard() = 0;
    virtual void stopKeyboard() = 0;

    // Keep the Super (Windows) keys from the desktop while on. Independent of
    // the two above. false when the keys cannot be taken.
    virtual bool setSystemKeysGrabbed(bool grabbed) = 0;

signals:
    void signalMouseButton(int button, bool pressed);
    void signalKey(int vk, bool pressed);
};
