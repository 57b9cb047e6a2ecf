/*
 * Keeps a started flag per input kind, which decides whether key() and button() emit or drop an
 * event. A start answered with false leaves its flag false.
 */
#include "FakeInputHooks.h"

bool FakeInputHooks::startMouse()
{
    ++mouseStarts;
    mouseStarted = startResult;
    return startResult;
}

void FakeInputHooks::stopMouse()
{
    mouseStarted = false;
}

bool FakeInputHooks::startKeyboard()
{
    ++keyboardStarts;
    keyboardStarted = startResult;
    return startResult;
}

void FakeInputHooks::stopKeyboard()
{
    keyboardStarted = false;
}

bool FakeInputHooks::setSystemKeysGrabbed(bool grabbed)
{
    // Repeating the current state is not counted: true, true, false from ungrabbed adds 2.
    if (grabbed != keysGrabbed)
        ++grabChanges;
    keysGrabbed = grabbed;
    return grabResult;
}

void FakeInputHooks::key(int vk, bool pressed)
{
    if (keyboardStarted)
        emit signalKey(vk, pressed);
}

void FakeInputHooks::button(int b, bool pressed)
{
    if (mouseStarted)
        emit signalMouseButton(b, pressed);
}
