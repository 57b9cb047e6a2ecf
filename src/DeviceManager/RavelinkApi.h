#ifndef RAVELINKAPI_H
#define RAVELINKAPI_H

// The six plain C entry points of the Bluetooth LE bridge library. Results
// are read as bool: non-zero means success (or "present").
extern "C" {
typedef void (*RavelinkDataCallback)(const unsigned char* data, int len);

typedef int (*RavelinkInitializeDevice)();
typedef int (*RavelinkRegisterBleCallback)(RavelinkDataCallback callback);
typedef int (*RavelinkUnregisterBleCallback)();
typedef int (*RavelinkWriteBleMsg)(const unsigned char* data, int len);
typedef int (*RavelinkCloseBleDevice)();
typedef int (*RavelinkIsDeviceExist)();
}

class QLibrary;

// The six entry points as found in one loaded library; a missing one stays null.
struct RavelinkApi
{
    RavelinkInitializeDevice initializeDevice = nullptr;
    RavelinkRegisterBleCallback registerBleCallback = nullptr;
    RavelinkUnregisterBleCallback unregisterBleCallback = nullptr;
    RavelinkWriteBleMsg writeBleMsg = nullptr;
    RavelinkCloseBleDevice closeBleDevice = nullptr;
    RavelinkIsDeviceExist isDeviceExist = nullptr;

    // Looks the six up in a loaded library, logging "<name> load failed" for
    // each one it lacks.
    static RavelinkApi resolve(QLibrary* library);
};

#endif // RAVELINKAPI_H
