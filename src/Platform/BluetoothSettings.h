#pragma once

// Opens the desktop's Bluetooth settings.
class BluetoothSettings
{
public:
    // The desktop launcher unless a test installed another one.
    static BluetoothSettings* instance();
    // Tests: installs a double (nullptr goes back to the real launcher).
    static void setInstance(BluetoothSettings* settings);

    virtual ~BluetoothSettings() = default;

    // false (and one log line) when no known settings program is installed
    // or it cannot be started.
    virtual bool open() = 0;
};
