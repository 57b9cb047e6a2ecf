// Report descriptors come from the device; none may make the parser read out
// of bounds or report a collection it did not close.

#include "HidDescriptor.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<HidCollectionInfo> collections;
    parseHidReportDescriptor(data, size, &collections);
    const int primary = hidPrimaryCollection(collections);
    if (primary >= int(collections.size()) || (primary < 0 && !collections.empty()))
        std::abort();
    for (const HidCollectionInfo& c : collections) {
        if (c.inputReportIds.size() > 255)
            std::abort();
    }
    return 0;
}
