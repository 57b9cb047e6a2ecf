#pragma once

#include <QVector>

// What the low-level hooks make of one input event, without any window
// system: the signals to emit, whether the event is kept from the system,
// and the flags afterwards.
namespace HookLogic {

enum class Event { MouseDown, MouseUp, KeyDown, KeyUp };

struct Flags
{
    bool captureSystemKey = false;
    bool winKeyHeld = false;
};

struct Emission
{
    enum Signal { Mouse, Keyboard, SystemKey };
    Signal signal;
    int key;
    int status;
    bool operator==(const Emission& o) const
    {
        return signal == o.signal && key == o.key && status == o.status;
    }
};

struct Step
{
    Flags flags;
    QVector<Emission> emissions;
    bool swallow = false;
};

// code: an InputHookBackend::HookButton for mouse events, a virtual-key
// code for key events.
Step step(Flags flags, Event event, int code);

} // namespace HookLogic
