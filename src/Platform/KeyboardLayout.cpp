/*
 * Answers which key carries which symbol by asking the X server through the display that
 * X11Connection holds. baseKeysym and plainKeycode fetch a fresh XKB map, read it through
 * firstLevel and free it before they return; anyKeycode leaves the search to Xlib. All three write
 * to their out parameter only on success, so a caller's value survives a false return. Callers
 * come in through instance(), which prefers an installed double to the real layout.
 */
#include "KeyboardLayout.h"

#include "X11Connection.h"

#include <QDebug>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

class XkbKeyboardLayout : public KeyboardLayout
{
public:
    bool baseKeysym(quint32 keycode, quint32 state, quint32* keysym) override
    {
        // X keycodes start at 8 and end at 255. The check also keeps the cast to the one-byte
        // KeyCode from wrapping, which would turn 300 into 44.
        if (keycode < 8 || keycode > 255)
            return false;
        XkbDescPtr xkb = map();
        if (!xkb)
            return false;
        // The event state holds the group in bits 13 and 14 and the modifiers below them: 0x2001,
        // Shift in the second group, gives group 1 and the Shift bit plays no part.
        const quint32 sym = firstLevel(xkb, KeyCode(keycode), int(XkbGroupForCoreState(state)));
        XkbFreeKeyboard(xkb, 0, True);
        if (sym == NoSymbol)
            return false;
        *keysym = sym;
        return true;
    }

    bool plainKeycode(quint32 keysym, quint32* keycode) override
    {
        if (keysym == NoSymbol)
            return false;
        Display* display = this->display();
        if (!display)
            return false;
        // There is no key event to take the group from here, so the server is asked for the one in
        // force now.
        XkbStateRec state {};
        if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
            return false;
        XkbDescPtr xkb = map();
        if (!xkb)
            return false;
        quint32 found = 0;
        // The counter is an int because max_key_code can be 255, where a KeyCode counter would
        // wrap to 0 and never pass the limit.
        for (int code = xkb->min_key_code; code <= xkb->max_key_code && !found; ++code) {
            if (firstLevel(xkb, KeyCode(code), state.group) == keysym)
                found = quint32(code);
        }
        XkbFreeKeyboard(xkb, 0, True);
        if (!found)
            return false;
        *keycode = found;
        return true;
    }

    bool anyKeycode(quint32 keysym, quint32* keycode) override
    {
        Display* display = this->display();
        const KeyCode code = display && keysym != NoSymbol ? XKeysymToKeycode(display, keysym) : 0;
        if (code == 0)
            return false;
        *keycode = code;
        return true;
    }

private:
    Display* display()
    {
        Display* display = X11Connection::instance()->display();
        if (!display && !mToldNoDisplay) {
            qDebug() << "KeyboardLayout: no X display, keys are named as reported";
            mToldNoDisplay = true;
        }
        return display;
    }

    // Fetched for each use: the user may switch layouts at any time, and
    // recorded and played keys are rare enough for the round trip.
    XkbDescPtr map()
    {
        Display* display = this->display();
        if (!display)
            return nullptr;
        XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
        if (!xkb && !mToldNoMap) {
            qDebug() << "KeyboardLayout: the X server gave no keyboard map";
            mToldNoMap = true;
        }
        return xkb;
    }

    static quint32 firstLevel(XkbDescPtr xkb, KeyCode code, int group)
    {
        if (code < xkb->min_key_code || code > xkb->max_key_code)
            return NoSymbol;
        // A key without symbols has no groups, and the modulo below would then divide by zero.
        // With two groups, group 2 becomes 0 and group 3 becomes 1.
        const int groups = XkbKeyNumGroups(xkb, code);
        if (groups <= 0)
            return NoSymbol;
        // A group beyond the key's own wraps around, as the server does.
        return quint32(XkbKeySymEntry(xkb, code, 0, group % groups));
    }

    bool mToldNoDisplay = false;
    bool mToldNoMap = false;
};

KeyboardLayout* gInstalled = nullptr;

} // namespace

KeyboardLayout* KeyboardLayout::instance()
{
    if (gInstalled)
        return gInstalled;
    // Built on the first call that finds no double installed, and kept until the program ends.
    static KeyboardLayout* real = new XkbKeyboardLayout;
    return real;
}

void KeyboardLayout::setInstance(KeyboardLayout* layout)
{
    gInstalled = layout;
}
