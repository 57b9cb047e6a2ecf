#ifndef KBLEDEVICE_H
#define KBLEDEVICE_H

#include "KDevice.h"

#include <atomic>

class KBLEInterface;

// The device object of the Bluetooth LE link (model 3, link 2, empty path):
// writes go out through the bridge library, received messages come in
// through its callback on a thread of the library's own.
class KBLEDevice : public KDevice
{
    Q_OBJECT

public:
    KBLEDevice();
    ~KBLEDevice() override;

    bool open(const QString& path, int productType, int connectType) override;
    void close() override;
    bool isOpen() const override;
    bool write(const unsigned char* data) override;

    // The plain function handed to the bridge; feeds the current device.
    static void onBleData(const unsigned char* data, int len);

private:
    KBLEInterface* mInterface = nullptr;
    std::atomic<bool> mOpen { false };
};

#endif // KBLEDEVICE_H
