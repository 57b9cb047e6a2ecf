/*
 * Runs the HID contract test against the simulated HID backend, by copying each interface
 * description into a backend record under a made-up path. The backend's state is reached through
 * static calls, so it is reset when a rig is created and again when it is destroyed. Two rigs
 * alive at once would therefore wipe each other's interfaces.
 */
#include "HidContractRig.h"
#include "SimHidBackend.h"

namespace {

class SimRig : public HidContractRig
{
public:
    SimRig() { SimHidBackend::reset(); }
    ~SimRig() override { SimHidBackend::reset(); }

    QByteArray add(const HidRigInterface& interface) override
    {
        SimHidInterface record;
        // Counted up before use, so the paths are "sim-1", "sim-2" and so on.
        record.path = "sim-" + QByteArray::number(++mCount);
        record.vendorId = interface.vendorId;
        record.productId = interface.productId;
        record.manufacturer = interface.manufacturer;
        record.product = interface.product;
        record.serial = interface.serial;
        record.usagePage = interface.usagePage;
        record.usage = 1;
        record.interfaceNumber = interface.interfaceNumber;
        // The lengths include one byte for the report ID in front of the payload: 64 payload bytes
        // give 65.
        record.inputReportLength = static_cast<unsigned short>(interface.reportSize + 1);
        record.outputReportLength = static_cast<unsigned short>(interface.reportSize + 1);
        SimHidBackend::addInterface(record);
        return record.path;
    }
    void push(const QByteArray& path, const QByteArray& report) override
    {
        SimHidBackend::pushInput(path, report);
    }
    QByteArray take(const QByteArray& path, int timeoutMs) override
    {
        return SimHidBackend::takeOutput(path, timeoutMs);
    }
    void unplug(const QByteArray& path) override { SimHidBackend::unplug(path); }
    void refuseOpen(const QByteArray& path) override { SimHidBackend::setFailOpen(path, true); }

private:
    int mCount = 0;
};

} // namespace

std::unique_ptr<HidContractRig> HidContractRig::create()
{
    return std::make_unique<SimRig>();
}
