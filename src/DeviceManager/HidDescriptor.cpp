/*
 * Walks the items of a HID report descriptor and reduces them to a summary per top-level
 * collection. Global items change a running state, local usages name the collection that follows,
 * and main items open or close collections or add report bits. Bits are summed per report id while
 * a top-level collection is open, and finish turns them into byte lengths when it closes.
 * hidPrimaryCollection picks one collection from the result.
 */
#include "HidDescriptor.h"

#include <algorithm>
#include <map>

namespace {

// Tag numbers repeat between types: 8 is Input as a main item but ReportId as a global one, so the
// type is checked before the tag.
enum ItemType { Main = 0, Global = 1, Local = 2 };
enum MainTag { Input = 8, Output = 9, Collection = 10, Feature = 11, EndCollection = 12 };
enum GlobalTag { UsagePage = 0, ReportSize = 7, ReportId = 8, ReportCount = 9, Push = 10, Pop = 11 };
enum LocalTag { Usage = 0 };

constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr size_t kMaxPushDepth = 32;
// Caps the bit count of one report so that absurd sizes can never overflow.
constexpr uint64_t kMaxReportBits = uint64_t(0xFFFF) * 8;

struct GlobalState
{
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

struct Building
{
    HidCollectionInfo info;
    // Bits per report id, for input, output and feature reports.
    std::map<uint32_t, uint64_t> bits[3];
};

unsigned short lengthOf(const std::map<uint32_t, uint64_t>& bits)
{
    uint64_t longest = 0;
    for (const auto& entry : bits)
        longest = std::max(longest, entry.second);
    if (bits.empty())
        return 0;
    // Rounds up to whole bytes and adds the report-id byte: 512 bits give 64 + 1 = 65. The largest
    // capped count would give 65536, hence the limit to 0xFFFF.
    const uint64_t bytes = (longest + 7) / 8 + 1;
    return static_cast<unsigned short>(std::min<uint64_t>(bytes, 0xFFFF));
}

void finish(Building* building, std::vector<HidCollectionInfo>* out)
{
    building->info.inputReportLength = lengthOf(building->bits[0]);
    building->info.outputReportLength = lengthOf(building->bits[1]);
    building->info.featureReportLength = lengthOf(building->bits[2]);
    for (const auto& entry : building->bits[0]) {
        // Id 0 stands for reports without an id and is left out.
        if (entry.first != 0)
            building->info.inputReportIds.push_back(static_cast<uint8_t>(entry.first));
    }
    out->push_back(building->info);
}

} // namespace

bool parseHidReportDescriptor(const uint8_t* data, size_t size, std::vector<HidCollectionInfo>* out)
{
    out->clear();
    if (!data)
        return size == 0;

    GlobalState global;
    std::vector<GlobalState> stack;
    bool haveUsage = false;
    uint32_t usage = 0;
    bool usageHasPage = false;
    int depth = 0;
    Building current;

    size_t pos = 0;
    while (pos < size) {
        const uint8_t prefix = data[pos];
        if (prefix == kLongItemPrefix) {
            // Long items carry nothing a report length depends on: skip them.
            if (size - pos < 3)
                return false;
            const size_t dataSize = data[pos + 1];
            if (size - pos - 3 < dataSize)
                return false;
            pos += 3 + dataSize;
            continue;
        }
        // The low two bits code the size, with 3 meaning four bytes. The bytes 06 00 FF thus read
        // as size 2, type 1, tag 0, value 0xFF00: a vendor usage page.
        const size_t dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (size - pos - 1 < dataSize)
            return false;
        uint32_t value = 0;
        for (size_t i = 0; i < dataSize; ++i)
            value |= uint32_t(data[pos + 1 + i]) << (8 * i);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        pos += 1 + dataSize;

        if (type == Global) {
            switch (tag) {
            case UsagePage:
                global.usagePage = value;
                break;
            case ReportSize:
                global.reportSize = value;
                break;
            case ReportId:
                global.reportId = value & 0xFF;
                break;
            case ReportCount:
                global.reportCount = value;
                break;
            case Push:
                if (stack.size() >= kMaxPushDepth)
                    return false;
                stack.push_back(global);
                break;
            case Pop:
                if (stack.empty())
                    return false;
                global = stack.back();
                stack.pop_back();
                break;
            default:
                break;
            }
        } else if (type == Local) {
            // The first usage names the collection; later ones before the same main item are
            // ignored.
            if (tag == Usage && !haveUsage) {
                haveUsage = true;
                usage = value;
                usageHasPage = dataSize == 4;
            }
        } else if (type == Main) {
            switch (tag) {
            case Collection:
                if (depth == 0) {
                    current = Building();
                    // A four-byte usage carries its own page in the upper 16 bits, which overrides
                    // the global page.
                    current.info.usagePage
                        = static_cast<unsigned short>(usageHasPage ? usage >> 16 : global.usagePage);
                    current.info.usage = static_cast<unsigned short>(usage & 0xFFFF);
                }
                ++depth;
                break;
            case EndCollection:
                if (depth == 0)
                    return false;
                if (--depth == 0)
                    finish(&current, out);
                break;
            case Input:
            case Output:
            case Feature:
                // Nested collections add to the enclosing top-level one; fields outside any
                // collection are ignored.
                if (depth > 0) {
                    const int kind = tag == Input ? 0 : tag == Output ? 1 : 2;
                    uint64_t& bits = current.bits[kind][global.reportId];
                    // The 64-bit product of two 32-bit values plus the capped sum cannot wrap, so
                    // min sees the true total.
                    bits = std::min(kMaxReportBits, bits + uint64_t(global.reportSize) * global.reportCount);
                }
                break;
            default:
                break;
            }
            // Local state lasts until the next main item, whatever its tag, while global state
            // carries on.
            haveUsage = false;
            usage = 0;
            usageHasPage = false;
        }
    }
    // A top-level collection left open has not been added to out.
    return depth == 0;
}

int hidPrimaryCollection(const std::vector<HidCollectionInfo>& collections)
{
    const auto find = [&](auto predicate) {
        const auto it = std::find_if(collections.begin(), collections.end(), predicate);
        return it == collections.end() ? -1 : int(it - collections.begin());
    };
    // The preferred page wins over position: with pages 0x0001, 0xFF00 and 0xFFF0 in that order,
    // the result is 2.
    int index = find([](const HidCollectionInfo& c) { return c.usagePage == 0xFFF0; });
    if (index < 0)
        index = find([](const HidCollectionInfo& c) { return c.usagePage == 0xFF00; });
    if (index < 0)
        index = find([](const HidCollectionInfo& c) { return c.usagePage >= 0xFF00; });
    if (index < 0 && !collections.empty())
        index = 0;
    return index;
}
