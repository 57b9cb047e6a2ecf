#include "XTestDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
Display* display()
{
    static Display* d = XOpenDisplay(nullptr);
    return d;
}
} // namespace

namespace XTestDriver {

bool available()
{
    int a = 0, b = 0, c = 0, e = 0;
    return display() && XTestQueryExtension(display(), &a, &b, &c, &e);
}

void button(int button, bool pressed)
{
    XTestFakeButtonEvent(display(), unsigned(button), pressed ? True : False, CurrentTime);
    XSync(display(), False);
}

void click(int b)
{
    button(b, true);
    button(b, false);
}

void key(unsigned long keysym, bool pressed)
{
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), keysym), pressed ? True : False, CurrentTime);
    XSync(display(), False);
}

void keycode(unsigned code, bool pressed)
{
    XTestFakeKeyEvent(display(), code, pressed ? True : False, CurrentTime);
    XSync(display(), False);
}

bool keyboardGrabbed()
{
    Display* d = display();
    const int status
        = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess)
        XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    return status == AlreadyGrabbed;
}

} // namespace XTestDriver

void XTestDriver::grabKey(unsigned long keysym, bool grab)
{
    Display* d = display();
    const KeyCode code = XKeysymToKeycode(d, keysym);
    if (grab)
        XGrabKey(d, code, AnyModifier, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
    else
        XUngrabKey(d, code, AnyModifier, DefaultRootWindow(d));
    XSync(d, False);
}

void XTestDriver::setAutoRepeat(bool on)
{
    Display* d = display();
    XKeyboardControl control {};
    control.auto_repeat_mode = on ? AutoRepeatModeOn : AutoRepeatModeOff;
    XChangeKeyboardControl(d, KBAutoRepeatMode, &control);
    XSync(d, False);
}

void XTestDriver::setKeyAutoRepeat(unsigned long keysym, bool on)
{
    Display* d = display();
    XKeyboardControl control {};
    control.key = XKeysymToKeycode(d, keysym);
    control.auto_repeat_mode = on ? AutoRepeatModeOn : AutoRepeatModeOff;
    XChangeKeyboardControl(d, KBKey | KBAutoRepeatMode, &control);
    XSync(d, False);
}

void XTestDriver::autoRepeatRate(unsigned* delay, unsigned* interval)
{
    if (!XkbGetAutoRepeatRate(display(), XkbUseCoreKbd, delay, interval)) {
        *delay = 660;
        *interval = 40;
    }
}

bool XTestDriver::lockGroup(int group)
{
    Display* d = display();
    const bool sent = XkbLockGroup(d, XkbUseCoreKbd, unsigned(group));
    XSync(d, False);
    return sent;
}
