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
        Display* display = X11Connection::instance()->display();
        if (!display) {
            if (!mToldNoDisplay)
                qDebug() << "KeyboardLayout: no X display, keys are named as reported";
            mToldNoDisplay = true;
            return false;
        }
        if (keycode < 8 || keycode > 255)
            return false;
        // Fetched for each key: the user may switch layouts at any time, and
        // a recorded key is rare enough for the round trip.
        XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
        if (!xkb) {
            if (!mToldNoMap)
                qDebug() << "KeyboardLayout: the X server gave no keyboard map";
            mToldNoMap = true;
            return false;
        }
        quint32 sym = 0;
        const KeyCode code = KeyCode(keycode);
        if (code >= xkb->min_key_code && code <= xkb->max_key_code) {
            const int groups = XkbKeyNumGroups(xkb, code);
            if (groups > 0) {
                // A group beyond the key's own wraps around, as the server does.
                const int group = int(XkbGroupForCoreState(state)) % groups;
                sym = quint32(XkbKeySymEntry(xkb, code, 0, group));
            }
        }
        XkbFreeKeyboard(xkb, 0, True);
        if (sym == NoSymbol)
            return false;
        *keysym = sym;
        return true;
    }

private:
    bool mToldNoDisplay = false;
    bool mToldNoMap = false;
};

KeyboardLayout* gInstalled = nullptr;

} // namespace

KeyboardLayout* KeyboardLayout::instance()
{
    if (gInstalled)
        return gInstalled;
    static KeyboardLayout* real = new XkbKeyboardLayout;
    return real;
}

void KeyboardLayout::setInstance(KeyboardLayout* layout)
{
    gInstalled = layout;
}
