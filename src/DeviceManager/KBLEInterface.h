#ifndef KBLEINTERFACE_H
#define KBLEINTERFACE_H

#include "RavelinkApi.h"

#include <QLibrary>
#include <QString>

// Loads the Bluetooth LE bridge library once and wraps its six functions.
// Every wrapper answers false (0) when the library or the function is missing.
class KBLEInterface
{
public:
    static KBLEInterface* instance();

    // Loads the library from the executable's own folder; only the first call acts.
    void init();
    void destory();

    bool isInitialized() const { return mInitialized; }
    bool isLoaded() const { return mLoaded; }
    // The one file the bridge is loaded from: "libRavelink.so" beside the executable.
    static QString libraryPath();

    bool initializeDevice();
    bool registerBleCallback(RavelinkDataCallback callback);
    bool unregisterBleCallback();
    bool writeBleMsg(const unsigned char* data, int len);
    bool closeBleDevice();
    bool isDeviceExist();

private:
    KBLEInterface() = default;
    ~KBLEInterface() = default;
    Q_DISABLE_COPY(KBLEInterface)

    bool mInitialized = false;
    bool mLoaded = false;
    QLibrary mLibrary;
    RavelinkApi mApi;
};

#endif // KBLEINTERFACE_H
