#include "HookLogic.h"

#include "InputHookBackend.h"
#include "VirtualKeys.h"

namespace HookLogic {

Step step(Flags flags, Event event, int code)
{
    Step out;
    out.flags = flags;
    switch (event) {
    case Event::MouseDown:
    case Event::MouseUp: {
        // Only the left and right buttons count; mouse input is never kept.
        int key = 0;
        if (code == InputHookBackend::ButtonLeft)
            key = 1;
        else if (code == InputHookBackend::ButtonRight)
            key = 2;
        if (key)
            out.emissions.append({ Emission::Mouse, key, event == Event::MouseDown ? 1 : 0 });
        return out;
    }
    case Event::KeyDown:
    case Event::KeyUp: {
        if (code == VirtualKeys::VK_PACKET)
            return out;
        const bool down = event == Event::KeyDown;
        out.emissions.append({ Emission::Keyboard, code, down ? 1 : 0 });
        const bool winKey = code == VirtualKeys::VK_LWIN || code == VirtualKeys::VK_RWIN;
        if (!flags.captureSystemKey || !winKey)
            return out;
        // One flag for both Windows keys: only the first press and the
        // release that follows it are reported; every captured one is kept.
        out.swallow = true;
        if (down && !flags.winKeyHeld) {
            out.flags.winKeyHeld = true;
            out.emissions.append({ Emission::SystemKey, code, 1 });
        } else if (!down && flags.winKeyHeld) {
            out.flags.winKeyHeld = false;
            out.emissions.append({ Emission::SystemKey, code, 0 });
        }
        return out;
    }
    }
    return out;
}

} // namespace HookLogic
