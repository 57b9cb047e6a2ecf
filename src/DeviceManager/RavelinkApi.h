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

#endif // RAVELINKAPI_H
