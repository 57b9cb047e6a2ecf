/*
 * Runs the HID contract test against a fake sysfs tree, by turning each interface description into
 * a numbered node with a matching report descriptor. The path returned by add() is the key that
 * push, take, unplug and refuseOpen hand on to the tree.
 */
#include "HidContractRig.h"
#include "LinuxHidFakeSysfs.h"

#include <cerrno>

namespace {

class LinuxRig : public HidContractRig
{
public:
    QByteArray add(const HidRigInterface& interface) override
    {
        FakeHidNode node;
        node.number = mNext++;
        node.vendorId = interface.vendorId;
        node.productId = interface.productId;
        // Written in hexadecimal: 5 gives "5", while 10 would give "a".
        node.interfaceNumber = QString::number(interface.interfaceNumber, 16);
        node.manufacturer = interface.manufacturer;
        node.product = interface.product;
        node.serial = interface.serial;
        node.descriptor = LinuxHidFakeSysfs::vendorDescriptor(interface.usagePage, interface.reportId,
                                                              interface.reportSize);
        return mSysfs.add(node);
    }
    void push(const QByteArray& path, const QByteArray& report) override { mSysfs.push(path, report); }
    QByteArray take(const QByteArray& path, int timeoutMs) override { return mSysfs.take(path, timeoutMs); }
    void unplug(const QByteArray& path) override { mSysfs.remove(path); }
    void refuseOpen(const QByteArray& path) override { mSysfs.refuseOpen(path, ENOENT); }

private:
    LinuxHidFakeSysfs mSysfs;
    int mNext = 0;
};

} // namespace

// The simulated rig defines this same function, so an executable can link just one of the two.
std::unique_ptr<HidContractRig> HidContractRig::create()
{
    return std::make_unique<LinuxRig>();
}
