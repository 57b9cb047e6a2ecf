#include "KeyInjector.h"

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
        KeyCode code = KeyCode(VirtualKeys::keycodeForVk(vk));
        if (code == 0) {
            const quint32 sym = VirtualKeys::keysymForVk(vk);
            code = sym ? XKeysymToKeycode(display, sym) : 0;
        }
        if (code == 0) {
            qDebug() << "KeyInjector: no key for virtual-key code" << vk << "in the keymap";
            return false;
        }
        XTestFakeKeyEvent(display, code, pressed ? True : False, CurrentTime);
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

} // namespace

KeyInjector* KeyInjector::instance()
{
    if (gInstalled)
        return gInstalled;
    static KeyInjector* real = new XTestKeyInjector;
    return real;
}

void KeyInjector::setInstance(KeyInjector* injector)
{
    gInstalled = injector;
}
