#pragma once

#include <QObject>

class InputHookBackend;

// The program's two system-wide input hooks, mouse and keyboard, turned into
// three signals. Emitted on the GUI thread; receivers must do little work.
class HookManager : public QObject
{
    Q_OBJECT
public:
    static HookManager* instance();

    // Tests: a manager over another backend (the flags below stay shared).
    explicit HookManager(InputHookBackend* backend, QObject* parent = nullptr);
    ~HookManager() override;

    // Installs whichever hook is not installed, the mouse hook first.
    void startHooks();
    // Removes both installed hooks.
    void stopHooks();

    void startMouseHook();
    void startKeyboardHook();
    void stopMouseHook();
    void stopKeyboardHook();

    // While on, the Windows (Super) keys are kept from the desktop and
    // reported through signalSystemKeyStatus.
    void setCaptureSystemKey(bool capture);

signals:
    // key 1 left, 2 right button; status 1 pressed, 0 released.
    void signalMouseEvent(int key, int status);
    // key: Windows virtual-key code; status 1 down, 0 up.
    void signalKeyboardEvent(int key, int status);
    // A captured Windows key (VK_LWIN or VK_RWIN); status 1 pressed, 0 released.
    void signalSystemKeyStatus(int key, int status);

private:
    // Return whether the event is kept from the system.
    bool mouseHookProc(int button, bool pressed);
    bool keyboardHookProc(int vk, bool pressed);

    bool installMouseHook();
    bool installKeyboardHook();

    bool mMouseHook = false;
    bool mKeyboardHook = false;
    InputHookBackend* mBackend = nullptr;

    static bool sCaptureSystemKey;
    static bool sWinKeyHeld;
};
