#include "KeyInjector.h"

#include "KeyboardLayout.h"
#include "PortalKeyInjector.h"
#include "RemoteDesktopPortal.h"
#include "SessionPlatform.h"
#include "VirtualKeys.h"
#include "X11Connection.h"

#include <QDebug>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class XTestKeyInjector : public KeyInjector
{
public:
    XTestKeyInjector()
    {
        Display* display = X11Connection::instance()->display();
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        mUsable = display && XTestQueryExtension(display, &event, &error, &major, &minor);
        if (display && !mUsable)
            qDebug() << "KeyInjector: the X server has no XTest, keys cannot be typed";
    }

    bool sendKey(int vk, bool pressed) override
    {
        if (!mUsable) {
            qDebug() << "KeyInjector: cannot type key" << vk << "without XTest";
            return false;
        }
        Display* display = X11Connection::instance()->display();
        const quint32 code = keycodeFor(vk);
        if (code == 0 || code > 255) {
            qDebug() << "KeyInjector: no key for virtual-key code" << vk << "in the keymap";
            return false;
        }
        XTestFakeKeyEvent(display, KeyCode(code), pressed ? True : False, CurrentTime);
        // A round trip: the key is in the server's input queue when this
        // returns, ahead of anything sent later on another connection.
        if (const int error = X11Connection::instance()->syncErrors()) {
            qDebug() << "KeyInjector: X error" << error << "typing virtual-key code" << vk;
            return false;
        }
        return true;
    }

private:
    bool mUsable = false;
};

KeyInjector* gInstalled = nullptr;

KeyInjector* makeRealInjector()
{
    auto* xtest = new XTestKeyInjector;
    // XTest reaches only the X server's own clients, which in a Wayland
    // session are Xwayland's and not the native programs.
    if (!SessionPlatform::inWaylandSession())
        return xtest;
    qDebug() << "KeyInjector: Wayland session, shortcuts go through the remote-desktop portal once granted";
    return new PortalKeyInjector(RemoteDesktopPortal::create(), xtest);
}

} // namespace

quint32 KeyInjector::keycodeFor(int vk)
{
    if (const quint32 fixed = VirtualKeys::keycodeForVk(vk))
        return fixed;
    KeyboardLayout* layout = KeyboardLayout::instance();
    quint32 code = 0;
    // The keypad's - . / + * codes also stand for the main keys of those
    // characters. Slide shows tell the keypad's keys apart ("." blanks the
    // screen, KP_Decimal does not), so the key that types the character
    // unshifted goes first. A character that needs Shift on this layout was
    // recorded from the keypad (a main key records as its unshifted symbol),
    // and pressing Shift for it would type a shortcut the user never pressed:
    // the keypad key it is then.
    const quint32 character = VirtualKeys::characterForVk(vk);
    if (character && layout->plainKeycode(character, &code))
        return code;
    const quint32 sym = VirtualKeys::keysymForVk(vk);
    if (sym && layout->anyKeycode(sym, &code))
        return code;
    return 0;
}

KeyInjector* KeyInjector::instance()
{
    if (gInstalled)
        return gInstalled;
    static KeyInjector* real = makeRealInjector();
    return real;
}

void KeyInjector::setInstance(KeyInjector* injector)
{
    gInstalled = injector;
}
