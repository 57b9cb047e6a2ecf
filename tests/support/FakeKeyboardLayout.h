#pragma once

#include "KeyboardLayout.h"

#include <QHash>
#include <QPair>

// A keyboard layout the test writes: the first-level keysym of each keycode
// per layout group (the group is bits 13-14 of the X event state), and the
// group in use now.
//   FakeKeyboardLayout layout;
//   layout.set(10, 0x31); // keycode 10 carries '1' in group 0
//   KeyboardLayout::setInstance(&layout);
class FakeKeyboardLayout : public KeyboardLayout
{
public:
    void set(quint32 keycode, quint32 keysym, int group = 0) { mSyms.insert({ keycode, group }, keysym); }
    // A keysym the key carries on a level other than the first (Shift's).
    void setShifted(quint32 keycode, quint32 keysym, int group = 0)
    {
        mShifted.insert({ keycode, group }, keysym);
    }
    void setGroup(int group) { mGroup = group; }

    bool baseKeysym(quint32 keycode, quint32 state, quint32* keysym) override
    {
        const auto found = mSyms.constFind({ keycode, int((state >> 13) & 3) });
        if (found == mSyms.constEnd())
            return false;
        *keysym = *found;
        return true;
    }

    bool plainKeycode(quint32 keysym, quint32* keycode) override
    {
        return lowest(mSyms, keysym, mGroup, keycode);
    }

    bool anyKeycode(quint32 keysym, quint32* keycode) override
    {
        for (int group = 0; group < 4; ++group) {
            if (lowest(mSyms, keysym, group, keycode) || lowest(mShifted, keysym, group, keycode))
                return true;
        }
        return false;
    }

private:
    using Map = QHash<QPair<quint32, int>, quint32>;

    static bool lowest(const Map& map, quint32 keysym, int group, quint32* keycode)
    {
        quint32 best = 0;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it.value() == keysym && it.key().second == group && (best == 0 || it.key().first < best))
                best = it.key().first;
        }
        if (best == 0)
            return false;
        *keycode = best;
        return true;
    }

    Map mSyms;
    Map mShifted;
    int mGroup = 0;
};
