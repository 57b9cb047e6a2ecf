#pragma once

// The program's HID access library: plain C functions, exported by name from
// the executable. Failures are reported only by results (-1, 0 or null).

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// One listed HID interface; the list is released with hid_free_enumeration.
typedef struct HidDeviceInfo
{
    char* path;
    unsigned short vendor_id;
    unsigned short product_id;
    wchar_t* serial_number; // null when unreadable
    unsigned short release_number;
    wchar_t* manufacturer_string; // null when unreadable
    wchar_t* product_string; // null when unreadable
    unsigned short usage_page; // 0 when the report descriptor cannot be read
    unsigned short usage;
    int interface_number; // -1 when not a USB interface
    struct HidDeviceInfo* next;
} HidDeviceInfo;

// One open interface; opaque to callers.
typedef struct HidDeviceHandle HidDeviceHandle;

int hid_init(void);
int hid_exit(void);
HidDeviceInfo* hid_enumerate(unsigned short vendor_id, unsigned short product_id);
void hid_free_enumeration(HidDeviceInfo* list);
HidDeviceHandle* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number);
HidDeviceHandle* hid_open_path(const char* path);
int hid_write(HidDeviceHandle* dev, const unsigned char* data, size_t length);
int hid_read_timeout(HidDeviceHandle* dev, unsigned char* data, size_t length, int milliseconds);
int hid_read(HidDeviceHandle* dev, unsigned char* data, size_t length);
int hid_set_nonblocking(HidDeviceHandle* dev, int nonblock);
int hid_send_feature_report(HidDeviceHandle* dev, const unsigned char* data, size_t length);
int hid_get_feature_report(HidDeviceHandle* dev, unsigned char* data, size_t length);
void hid_close(HidDeviceHandle* dev);
int hid_get_manufacturer_string(HidDeviceHandle* dev, wchar_t* string, size_t maxlen);
int hid_get_product_string(HidDeviceHandle* dev, wchar_t* string, size_t maxlen);
int hid_get_serial_number_string(HidDeviceHandle* dev, wchar_t* string, size_t maxlen);
int hid_get_indexed_string(HidDeviceHandle* dev, int string_index, wchar_t* string, size_t maxlen);
const wchar_t* hid_error(HidDeviceHandle* dev);

// Wakes a read blocked on dev (or the next read, when none is waiting); that
// read returns -1 unless a report is already there.
void hid_set_event(HidDeviceHandle* dev);
// Report lengths in bytes, the report-id byte included; 0 for null.
int hid_get_input_report_length(HidDeviceHandle* dev);
int hid_get_output_report_length(HidDeviceHandle* dev);

#ifdef __cplusplus
}
#endif
