#pragma once

// Reading a HID report descriptor: the top-level collections with their usage
// and report lengths, as the HID library reports them for an interface.

#include <cstddef>
#include <cstdint>
#include <vector>

struct HidCollectionInfo
{
    unsigned short usagePage = 0;
    unsigned short usage = 0;
    // Longest report of each kind in bytes, the report-id byte included
    // (an unnumbered 64-byte report counts 65); 0 when there is none.
    unsigned short inputReportLength = 0;
    unsigned short outputReportLength = 0;
    unsigned short featureReportLength = 0;
    // Report ids used by the collection's input reports; empty when unnumbered.
    std::vector<uint8_t> inputReportIds;
};

// Fills out with the top-level collections found. False when the descriptor is
// malformed (a truncated item, an unbalanced push/pop or collection); what was
// read up to the fault is kept.
bool parseHidReportDescriptor(const uint8_t* data, size_t size, std::vector<HidCollectionInfo>* out);

// The collection the program talks to on a node with several: the first on the
// wireless page 0xFFF0, else the first on 0xFF00, else the first on any vendor
// page, else the first. -1 when there is none.
int hidPrimaryCollection(const std::vector<HidCollectionInfo>& collections);
