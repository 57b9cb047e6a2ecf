#pragma once

#include "InputHookBackend.h"

// A hook backend without a window system: tests press keys and buttons into
// it and read back what the hook manager asked of it.
//   FakeInputHooks hooks;
//   InputHookBackend::setInstance(&hooks);   // before HookManager::instance()
//   hooks.pressKey(VirtualKeys::VK_F23);
class FakeInputHooks : public InputHookBackend
{
    Q_OBJECT
public:
    using InputHookBackend::InputHookBackend;

    bool startMouse() override;
    void stopMouse() override;
    bool startKeyboard() override;
    void stopKeyboard() override;
    bool setSystemKeysGrabbed(bool grabbed) override;

    // Delivered only while that kind is started, like the real backend.
    void key(int vk, bool pressed);
    void pressKey(int vk) { key(vk, true); }
    void releaseKey(int vk) { key(vk, false); }
    void button(int button, bool pressed);
    void click(int b)
    {
        button(b, true);
        button(b, false);
    }

    // What to answer the start and grab calls.
    bool startResult = true;
    bool grabResult = true;

    bool mouseStarted = false;
    bool keyboardStarted = false;
    bool keysGrabbed = false;
    int mouseStarts = 0;
    int keyboardStarts = 0;
    int grabChanges = 0; // calls that changed the grab
};
