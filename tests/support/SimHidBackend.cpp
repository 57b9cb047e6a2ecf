/*
 * Implements the hidBackend functions over one in-memory state, so that HID code runs against
 * interfaces a test declares. An open handle copies its interface's record and has an input queue
 * of its own, while written reports gather in one queue per path until takeOutput() removes them.
 * One mutex guards the parts that change, and one condition variable announces new input, output,
 * handles and wakes. A handle lives from hidBackendOpen() to hidBackendClose(); unplug() and
 * reset() merely mark it gone, so its holder must still close it.
 */
#include "SimHidBackend.h"

#include "HidBackend.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

struct HidBackendDevice
{
    QByteArray path;
    std::deque<QByteArray> input;
    // One-shot: the read that sees it clears it. Set while no read is running, it ends the next
    // one.
    bool wake = false;
    bool gone = false;
    // Copied at open and not changed afterwards, so hidBackendString() reads it without the lock,
    // even after the interface is erased.
    SimHidInterface record;
};

namespace {

struct State
{
    std::mutex mutex;
    // Shared by readers, takeOutput() and waitForOpen(), hence notify_all(): waking a single
    // waiter could pick one whose condition is still false.
    std::condition_variable changed;
    std::vector<SimHidInterface> interfaces;
    std::map<QByteArray, bool> failOpen;
    std::map<QByteArray, std::deque<QByteArray>> output;
    std::vector<HidBackendDevice*> open;
    SimHidBackend::Counters counters;
};

State& state()
{
    // Never deleted, so a thread still running while statics are destroyed at exit finds a live
    // mutex.
    static State* s = new State;
    return *s;
}

// A fixed deadline, so notifications meant for other waiters do not restart the timeout.
std::chrono::steady_clock::time_point deadlineAfter(int milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

wchar_t* dupString(const QString& text)
{
    if (text.isNull())
        return nullptr;
    return hidDupWString(text.toStdWString().c_str());
}

} // namespace

void SimHidBackend::reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.interfaces.clear();
    s.failOpen.clear();
    s.output.clear();
    for (HidBackendDevice* dev : s.open)
        dev->gone = true;
    s.counters = Counters();
    s.changed.notify_all();
}

void SimHidBackend::addInterface(const SimHidInterface& interface)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.interfaces.push_back(interface);
}

void SimHidBackend::unplug(const QByteArray& path)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.interfaces.begin(); it != s.interfaces.end();) {
        if (it->path == path)
            it = s.interfaces.erase(it);
        else
            ++it;
    }
    for (HidBackendDevice* dev : s.open) {
        if (dev->path == path)
            dev->gone = true;
    }
    s.changed.notify_all();
}

void SimHidBackend::setFailOpen(const QByteArray& path, bool fail)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failOpen[path] = fail;
}

// Each open handle gets its own copy, gone ones excepted. With none open the report is dropped, so
// a test calls waitForOpen() first.
void SimHidBackend::pushInput(const QByteArray& path, const QByteArray& report)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (HidBackendDevice* dev : s.open) {
        if (dev->path == path && !dev->gone)
            dev->input.push_back(report);
    }
    s.changed.notify_all();
}

// The queue belongs to the path and not to a handle, so reports written before a close can still
// be taken. A report already queued returns without waiting.
QByteArray SimHidBackend::takeOutput(const QByteArray& path, int timeoutMs)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait_until(lock, deadlineAfter(timeoutMs), [&] { return !s.output[path].empty(); });
    auto& queue = s.output[path];
    if (queue.empty())
        return QByteArray();
    const QByteArray report = queue.front();
    queue.pop_front();
    return report;
}

int SimHidBackend::openHandles(const QByteArray& path)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int count = 0;
    for (HidBackendDevice* dev : s.open)
        count += dev->path == path ? 1 : 0;
    return count;
}

bool SimHidBackend::waitForOpen(const QByteArray& path, int timeoutMs)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_until(lock, deadlineAfter(timeoutMs), [&] {
        for (HidBackendDevice* dev : s.open) {
            if (dev->path == path)
                return true;
        }
        return false;
    });
}

SimHidBackend::Counters SimHidBackend::counters()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.counters;
}

int hidBackendInit()
{
    return 0;
}

void hidBackendExit() { }

HidDeviceInfo* hidBackendEnumerate()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.counters.enumerations;
    HidDeviceInfo* head = nullptr;
    // Points at the link to fill next, first head and then the last node's next, so the list keeps
    // insertion order and stays null when there are no interfaces.
    HidDeviceInfo** tail = &head;
    for (const SimHidInterface& record : s.interfaces) {
        HidDeviceInfo* info = hidNewDeviceInfo();
        info->path = hidDupString(record.path.constData());
        info->vendor_id = record.vendorId;
        info->product_id = record.productId;
        info->release_number = record.release;
        info->manufacturer_string = dupString(record.manufacturer);
        info->product_string = dupString(record.product);
        info->serial_number = dupString(record.serial);
        info->usage_page = record.usagePage;
        info->usage = record.usage;
        info->interface_number = record.interfaceNumber;
        *tail = info;
        tail = &info->next;
    }
    return head;
}

HidBackendOpenResult hidBackendOpen(const char* path)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    HidBackendOpenResult result;
    const QByteArray key(path);
    const SimHidInterface* record = nullptr;
    // Without a break, the last of several interfaces with the same path is opened.
    for (const SimHidInterface& candidate : s.interfaces) {
        if (candidate.path == key)
            record = &candidate;
    }
    if (!record || s.failOpen[key]) {
        ++s.counters.failedOpens;
        return result;
    }
    auto* dev = new HidBackendDevice;
    dev->path = key;
    dev->record = *record;
    s.open.push_back(dev);
    ++s.counters.opens;
    s.changed.notify_all();
    result.device = dev;
    result.inputReportLength = record->inputReportLength;
    result.outputReportLength = record->outputReportLength;
    return result;
}

// Returns the bytes copied, 0 on timeout, or -1 when woken or gone. A negative timeout waits
// without limit.
int hidBackendRead(HidBackendDevice* dev, unsigned char* data, size_t length, int milliseconds)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.counters.reads;
    const auto ready = [&] {
        return dev->wake || (!dev->gone && !dev->input.empty());
    };
    if (milliseconds < 0)
        s.changed.wait(lock, ready);
    else
        s.changed.wait_until(lock, deadlineAfter(milliseconds), ready);
    // Checked before the input, which stays queued for the next read.
    if (dev->wake) {
        dev->wake = false;
        return -1;
    }
    if (dev->gone)
        return -1;
    if (dev->input.empty())
        return 0;
    const QByteArray report = dev->input.front();
    dev->input.pop_front();
    // A longer report is cut and its rest lost: 65 bytes read into a 64-byte buffer return 64.
    const size_t count = std::min(length, size_t(report.size()));
    std::memcpy(data, report.constData(), count);
    return int(count);
}

void hidBackendWake(HidBackendDevice* dev)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.counters.wakes;
    dev->wake = true;
    s.changed.notify_all();
}

int hidBackendWrite(HidBackendDevice* dev, const unsigned char* data, size_t length)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (dev->gone)
        return -1;
    ++s.counters.writes;
    s.output[dev->path].push_back(QByteArray(reinterpret_cast<const char*>(data), int(length)));
    s.changed.notify_all();
    return int(length);
}

// Accepts feature reports without keeping them; takeOutput() does not see them.
int hidBackendSendFeature(HidBackendDevice* dev, const unsigned char* data, size_t length)
{
    (void)data;
    std::lock_guard<std::mutex> lock(state().mutex);
    return dev->gone ? -1 : int(length);
}

int hidBackendGetFeature(HidBackendDevice* dev, unsigned char* data, size_t length)
{
    (void)dev;
    (void)data;
    (void)length;
    return -1;
}

bool hidBackendString(HidBackendDevice* dev, HidStringKind kind, std::wstring* out)
{
    const QString& text = kind == HidStringKind::Manufacturer ? dev->record.manufacturer
        : kind == HidStringKind::Product                      ? dev->record.product
                                                              : dev->record.serial;
    if (text.isNull())
        return false;
    *out = text.toStdWString();
    return true;
}

// The handle leaves the open list under the lock before it is deleted, so pushInput() and unplug()
// cannot reach freed memory. No read may still be waiting on it, as it would resume with a
// dangling dev.
void hidBackendClose(HidBackendDevice* dev)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.counters.closes;
    for (auto it = s.open.begin(); it != s.open.end(); ++it) {
        if (*it == dev) {
            s.open.erase(it);
            break;
        }
    }
    delete dev;
    s.changed.notify_all();
}
