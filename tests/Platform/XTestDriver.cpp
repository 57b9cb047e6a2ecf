/*
 * Injects input through the XTest extension and changes or queries keyboard state, all over one X
 * connection shared by the whole process. Calls that inject input or change state end in XSync, so
 * the server has processed the request before they return; the program under test may still have
 * to read the resulting events. Except for available(), the functions use the connection
 * unchecked, so available() must have returned true first.
 */
#include "XTestDriver.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
Display* display()
{
    // Opened on the first call and kept until the process ends. A failed attempt is kept as well:
    // later calls return null without trying again.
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
    // The keysym only selects a physical key. Modifiers are not added, so a keysym on a shifted
    // level needs Shift pressed separately.
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), keysym), pressed ? True : False, CurrentTime);
    XSync(display(), False);
}

void keycode(unsigned code, bool pressed)
{
    XTestFakeKeyEvent(display(), code, pressed ? True : False, CurrentTime);
    XSync(display(), False);
}

// Only AlreadyGrabbed counts as held by another client; other failures, such as a frozen keyboard,
// give false. The final XSync makes sure that our own trial grab is gone before the caller goes
// on.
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
    // AnyModifier covers the key with every modifier combination, so Num Lock or Caps Lock makes
    // no difference; the release has to name the same combination to match.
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
    // KBKey limits the change to control.key; with KBAutoRepeatMode alone, as in setAutoRepeat,
    // the mode applies to the whole keyboard.
    XChangeKeyboardControl(d, KBKey | KBAutoRepeatMode, &control);
    XSync(d, False);
}

void XTestDriver::autoRepeatRate(unsigned* delay, unsigned* interval)
{
    // Both outputs are filled in either way, with fixed values when the server gives no answer.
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

bool XTestDriver::windowManagerAnswers(int timeoutMs)
{
    Display* d = display();
    const Window root = DefaultRootWindow(d);
    // A window of our own, never mapped: the manager answers its request for
    // frame extents by setting them on it, after everything sent before.
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    // Selected before the request goes out, so that the answering property change cannot be
    // missed.
    XSelectInput(d, probe, PropertyChangeMask);
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    // A manager that lists no support for the request (kwin) is not asked.
    bool supported = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data)
            == Success
        && data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        // Xlib hands over format 32 data as an array of longs, whatever their size, which is why
        // it can be read as Atoms.
        supported = format == 32 && std::find(atoms, atoms + count, request) != atoms + count;
    }
    if (data)
        XFree(data);
    if (!supported) {
        XDestroyWindow(d, probe);
        XSync(d, False);
        return true;
    }
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = probe;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    // With these masks the event goes to clients that selected either one on the root, which a
    // window manager does.
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XSync(d, False);
    bool answered = false;
    QElapsedTimer waited;
    waited.start();
    while (!answered && waited.elapsed() < timeoutMs) {
        XEvent event;
        // Takes events off the queue without blocking. Changes to other properties of the probe
        // are dropped, and only the frame extents end the wait.
        while (!answered && XCheckTypedWindowEvent(d, probe, PropertyNotify, &event))
            answered = event.xproperty.atom == extents;
        if (!answered)
            QThread::msleep(20);
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    return answered;
}

bool XTestDriver::superStandsForMeta()
{
    Display* d = display();
    XModifierKeymap* map = XGetModifierMapping(d);
    if (!map)
        return false;
    // The modifier bits that keys carrying each keysym (on any level) set.
    const auto bitsOf = [&](KeySym wanted) {
        // The map has eight rows of max_keypermod keycodes, with 0 for an empty slot. With four
        // keys per modifier, Mod4 (row 6) starts at index 24, and a match there sets bit 1 << 6,
        // or 0x40.
        int bits = 0;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
                for (int level = 0; code && level < 4; ++level) {
                    if (XkbKeycodeToKeysym(d, code, 0, level) == wanted)
                        bits |= 1 << modifier;
                }
            }
        }
        return bits;
    };
    const int super = bitsOf(XK_Super_L);
    const int meta = bitsOf(XK_Meta_L);
    const int alt = bitsOf(XK_Alt_L);
    XFreeModifiermap(map);
    // Super on 0x40 with Meta and Alt both on 0x08 gives true; Meta alone on 0x20 gives false,
    // since it then has a modifier of its own. Without Super on a modifier the result is false.
    return super != 0 && (meta == 0 || meta == alt || meta == super);
}
