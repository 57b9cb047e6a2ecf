#pragma once

#include "KeyInjector.h"

#include <QVector>

// Records the keys the program types instead of typing them.
//   RecordingKeyInjector keys;
//   KeyInjector::setInstance(&keys);
//   ... keys.sent == { {0x11, true}, {0x43, true}, {0x11, false}, {0x43, false} }
class RecordingKeyInjector : public KeyInjector
{
public:
    struct Key
    {
        int vk;
        bool pressed;
        bool operator==(const Key& o) const { return vk == o.vk && pressed == o.pressed; }
    };

    bool sendKey(int vk, bool pressed) override
    {
        sent.append({ vk, pressed });
        return result;
    }

    QVector<Key> sent;
    bool result = true;
};
