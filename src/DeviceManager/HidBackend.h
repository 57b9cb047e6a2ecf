#pragma once

// What a HID backend provides to the library in HidApi.cpp. Exactly one
// backend is linked into a program: the hidraw one into the application, a
// simulated one into the tests of the layers above.

#include "HidApi.h"

#include <string>

struct HidBackendDevice;

struct HidBackendOpenResult
{
    HidBackendDevice* device = nullptr;
    unsigned short inputReportLength = 0; // report-id byte included
    unsigned short outputReportLength = 0;
};

enum class HidStringKind { Manufacturer, Product, Serial };

// 0 when the backend can be used.
int hidBackendInit();
void hidBackendExit();
// Every interface present, in the backend's order; records made with hidNewDeviceInfo.
HidDeviceInfo* hidBackendEnumerate();
HidBackendOpenResult hidBackendOpen(const char* path);
// One input report into data (at most length bytes): bytes read; 0 when the
// time ran out (negative milliseconds: no limit); -1 on failure, on a wake-up,
// or on a device that has gone (which then waits instead of failing at once).
int hidBackendRead(HidBackendDevice* dev, unsigned char* data, size_t length, int milliseconds);
void hidBackendWake(HidBackendDevice* dev);
int hidBackendWrite(HidBackendDevice* dev, const unsigned char* data, size_t length);
int hidBackendSendFeature(HidBackendDevice* dev, const unsigned char* data, size_t length);
int hidBackendGetFeature(HidBackendDevice* dev, unsigned char* data, size_t length);
// False when the device has no such string.
bool hidBackendString(HidBackendDevice* dev, HidStringKind kind, std::wstring* out);
void hidBackendClose(HidBackendDevice* dev);

// Record helpers shared by the backends (HidApi.cpp).
HidDeviceInfo* hidNewDeviceInfo();
// A malloc'ed copy of text, or null for null.
char* hidDupString(const char* text);
wchar_t* hidDupWString(const wchar_t* text);
