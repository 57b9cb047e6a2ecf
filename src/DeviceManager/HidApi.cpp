/*
 * Implements the C HID functions on top of a linked backend, adding argument checks, filtering,
 * padding and buffering. hid_init must succeed before other backend calls, and enumeration and
 * opening by path call it themselves. Opening wraps the backend's device in a handle that reads,
 * writes and string queries then use until hid_close frees it. Listed records are malloc'ed by the
 * helpers here and released by hid_free_enumeration.
 */
#include "HidApi.h"
#include "HidBackend.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

// The backend is referenced weakly: every program that uses the device layer
// pulls this file in (through the layer's meta-object code), but only the
// application and the tests link a backend. Without one the library fails
// cleanly: hid_init returns -1, so no handle can exist.
#define SW_WEAK __attribute__((weak))
SW_WEAK int hidBackendInit();
SW_WEAK void hidBackendExit();
SW_WEAK HidDeviceInfo* hidBackendEnumerate();
SW_WEAK HidBackendOpenResult hidBackendOpen(const char* path);
SW_WEAK int hidBackendRead(HidBackendDevice* dev, unsigned char* data, size_t length, int milliseconds);
SW_WEAK void hidBackendWake(HidBackendDevice* dev);
SW_WEAK int hidBackendWrite(HidBackendDevice* dev, const unsigned char* data, size_t length);
SW_WEAK int hidBackendSendFeature(HidBackendDevice* dev, const unsigned char* data, size_t length);
SW_WEAK int hidBackendGetFeature(HidBackendDevice* dev, unsigned char* data, size_t length);
SW_WEAK bool hidBackendString(HidBackendDevice* dev, HidStringKind kind, std::wstring* out);
SW_WEAK void hidBackendClose(HidBackendDevice* dev);
#undef SW_WEAK

// Owns the backend device until hid_close. readBuffer is shared by reads on the handle without a
// lock, so one thread at a time may read from it.
struct HidDeviceHandle
{
    HidBackendDevice* device = nullptr;
    bool blocking = true;
    unsigned short outputReportLength = 0;
    unsigned short inputReportLength = 0;
    std::vector<unsigned char> readBuffer;
};

namespace {

std::atomic<bool> gReady { false };

// Reads are taken whole into the handle's buffer, so a caller's short buffer
// never splits a report; a backend without lengths gets a generous buffer.
constexpr size_t kFallbackReadSize = 4096;
constexpr size_t kMaxStringChars = 4095;

// An id of 0 matches anything, so (0, 0) keeps every interface.
bool matches(const HidDeviceInfo* info, unsigned short vendorId, unsigned short productId)
{
    return (vendorId == 0 || info->vendor_id == vendorId)
        && (productId == 0 || info->product_id == productId);
}

int copyString(HidDeviceHandle* dev, HidStringKind kind, wchar_t* string, size_t maxlen)
{
    if (!dev || !string || maxlen == 0)
        return -1;
    std::wstring text;
    if (!hidBackendString(dev->device, kind, &text))
        return -1;
    // One place is kept for the terminator: with maxlen 16, a 20-character string is cut to 15
    // characters, and the call still returns 0.
    const size_t count = std::min({ text.size(), maxlen - 1, kMaxStringChars });
    std::copy_n(text.data(), count, string);
    string[count] = L'\0';
    return 0;
}

} // namespace

HidDeviceInfo* hidNewDeviceInfo()
{
    // Zeroed memory leaves the string pointers and next null, so a partly filled record can still
    // go to hid_free_enumeration.
    auto* info = static_cast<HidDeviceInfo*>(std::calloc(1, sizeof(HidDeviceInfo)));
    if (info)
        info->interface_number = -1;
    return info;
}

// The copy comes from malloc because hid_free_enumeration releases it with free.
char* hidDupString(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

wchar_t* hidDupWString(const wchar_t* text)
{
    if (!text)
        return nullptr;
    const size_t size = (std::wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

extern "C" {

int hid_init(void)
{
    if (gReady.load())
        return 0;
    // The weak symbol's address is null when no backend is linked, so it is tested before the
    // call. A failure leaves gReady false and the next call tries again.
    if (!hidBackendInit || hidBackendInit() != 0)
        return -1;
    gReady.store(true);
    return 0;
}

int hid_exit(void)
{
    // The exchange lets one caller run the shutdown even if several arrive together, and skips it
    // when initialisation has not succeeded.
    if (gReady.exchange(false))
        hidBackendExit();
    return 0;
}

void hid_free_enumeration(HidDeviceInfo* list)
{
    while (list) {
        HidDeviceInfo* next = list->next;
        std::free(list->path);
        std::free(list->serial_number);
        std::free(list->manufacturer_string);
        std::free(list->product_string);
        std::free(list);
        list = next;
    }
}

HidDeviceInfo* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    if (hid_init() != 0)
        return nullptr;
    HidDeviceInfo* head = nullptr;
    // tail points at the link to fill next, so matches are appended without a special case for the
    // first. With A, B, C where B does not match, the result is A, C in the backend's order.
    HidDeviceInfo** tail = &head;
    HidDeviceInfo* info = hidBackendEnumerate();
    while (info) {
        HidDeviceInfo* next = info->next;
        // Detached first, so that freeing a mismatch releases this record alone and the last match
        // ends the list.
        info->next = nullptr;
        if (matches(info, vendor_id, product_id)) {
            *tail = info;
            tail = &info->next;
        } else {
            hid_free_enumeration(info);
        }
        info = next;
    }
    return head;
}

HidDeviceHandle* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number)
{
    HidDeviceInfo* list = hid_enumerate(vendor_id, product_id);
    const char* path = nullptr;
    for (HidDeviceInfo* info = list; info; info = info->next) {
        // Here 0 is no wildcard: hid_enumerate may return everything, but the ids must be equal.
        if (info->vendor_id != vendor_id || info->product_id != product_id)
            continue;
        if (serial_number && (!info->serial_number || std::wcscmp(info->serial_number, serial_number) != 0))
            continue;
        path = info->path;
        break;
    }
    // path points into the list, so the device is opened before the list is freed.
    HidDeviceHandle* dev = path ? hid_open_path(path) : nullptr;
    hid_free_enumeration(list);
    return dev;
}

HidDeviceHandle* hid_open_path(const char* path)
{
    if (!path || hid_init() != 0)
        return nullptr;
    const HidBackendOpenResult opened = hidBackendOpen(path);
    if (!opened.device)
        return nullptr;
    auto* dev = new HidDeviceHandle;
    dev->device = opened.device;
    dev->inputReportLength = opened.inputReportLength;
    dev->outputReportLength = opened.outputReportLength;
    dev->readBuffer.resize(opened.inputReportLength ? opened.inputReportLength : kFallbackReadSize);
    return dev;
}

int hid_write(HidDeviceHandle* dev, const unsigned char* data, size_t length)
{
    if (!dev || !data || length == 0)
        return -1;
    // With a 65-byte output report, 9 bytes are handed to the backend as 65. Data of the full
    // length or longer is passed on unchanged.
    if (length < dev->outputReportLength) {
        // A short report is sent at full length, zero-padded.
        std::vector<unsigned char> padded(dev->outputReportLength, 0);
        std::memcpy(padded.data(), data, length);
        return hidBackendWrite(dev->device, padded.data(), padded.size());
    }
    return hidBackendWrite(dev->device, data, length);
}

int hid_read_timeout(HidDeviceHandle* dev, unsigned char* data, size_t length, int milliseconds)
{
    if (!dev || !data)
        return -1;
    std::fill(dev->readBuffer.begin(), dev->readBuffer.end(), 0);
    const int count
        = hidBackendRead(dev->device, dev->readBuffer.data(), dev->readBuffer.size(), milliseconds);
    // 0 for a timeout and -1 for a failure or wake-up go straight back to the caller, leaving data
    // untouched.
    if (count <= 0)
        return count;
    // A 65-byte report read into 20 bytes returns 20; the other 45 are lost, since the next read
    // overwrites the buffer.
    const size_t copied = std::min(length, static_cast<size_t>(count));
    std::memcpy(data, dev->readBuffer.data(), copied);
    return static_cast<int>(copied);
}

int hid_read(HidDeviceHandle* dev, unsigned char* data, size_t length)
{
    if (!dev)
        return -1;
    // -1 waits without limit, and 0 returns at once when no report is there.
    return hid_read_timeout(dev, data, length, dev->blocking ? -1 : 0);
}

int hid_set_nonblocking(HidDeviceHandle* dev, int nonblock)
{
    if (!dev)
        return -1;
    dev->blocking = (nonblock == 0);
    return 0;
}

int hid_send_feature_report(HidDeviceHandle* dev, const unsigned char* data, size_t length)
{
    if (!dev || !data || length == 0)
        return -1;
    return hidBackendSendFeature(dev->device, data, length);
}

int hid_get_feature_report(HidDeviceHandle* dev, unsigned char* data, size_t length)
{
    if (!dev || !data || length == 0)
        return -1;
    return hidBackendGetFeature(dev->device, data, length);
}

// No thread may still be reading from dev: wake it with hid_set_event and let it finish first,
// because the handle and its buffer are deleted here.
void hid_close(HidDeviceHandle* dev)
{
    if (!dev)
        return;
    hidBackendClose(dev->device);
    delete dev;
}

int hid_get_manufacturer_string(HidDeviceHandle* dev, wchar_t* string, size_t maxlen)
{
    return copyString(dev, HidStringKind::Manufacturer, string, maxlen);
}

int hid_get_product_string(HidDeviceHandle* dev, wchar_t* string, size_t maxlen)
{
    return copyString(dev, HidStringKind::Product, string, maxlen);
}

int hid_get_serial_number_string(HidDeviceHandle* dev, wchar_t* string, size_t maxlen)
{
    return copyString(dev, HidStringKind::Serial, string, maxlen);
}

int hid_get_indexed_string(HidDeviceHandle* dev, int string_index, wchar_t* string, size_t maxlen)
{
    // hidraw offers no way to fetch a string descriptor by index.
    (void)dev;
    (void)string_index;
    (void)string;
    (void)maxlen;
    return -1;
}

const wchar_t* hid_error(HidDeviceHandle* dev)
{
    (void)dev;
    return nullptr;
}

void hid_set_event(HidDeviceHandle* dev)
{
    if (dev)
        hidBackendWake(dev->device);
}

int hid_get_input_report_length(HidDeviceHandle* dev)
{
    return dev ? dev->inputReportLength : 0;
}

int hid_get_output_report_length(HidDeviceHandle* dev)
{
    return dev ? dev->outputReportLength : 0;
}

} // extern "C"
