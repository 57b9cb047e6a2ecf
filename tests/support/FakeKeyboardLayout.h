#pragma once

#include "KeyboardLayout.h"

#include <QHash>
#include <QPair>

// A keyboard layout the test writes: the first-level keysym of each keycode
// per layout group (the group is bits 13-14 of the X event state).
//   FakeKeyboardLayout layout;
//   layout.set(10, 0x31); // keycode 10 carries '1' in group 0
//   KeyboardLayout::setInstance(&layout);
class FakeKeyboardLayout : public KeyboardLayout
{
public:
    void set(quint32 keycode, quint32 keysym, int group = 0) { mSyms.insert({ keycode, group }, keysym); }

    bool baseKeysym(quint32 keycode, quint32 state, quint32* keysym) override
    {
        const auto found = mSyms.constFind({ keycode, int((state >> 13) & 3) });
        if (found == mSyms.constEnd())
            return false;
        *keysym = *found;
        return true;
    }

private:
    QHash<QPair<quint32, int>, quint32> mSyms;
};
