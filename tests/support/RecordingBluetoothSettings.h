#pragma once

#include "BluetoothSettings.h"

// Counts the openings of the Bluetooth settings.
class RecordingBluetoothSettings : public BluetoothSettings
{
public:
    bool open() override
    {
        ++opened;
        return result;
    }
    int opened = 0;
    bool result = true;
};
