// Feeds arbitrary packets to a device's receive path, with requests of every
// kind in flight, and ticks the queue between packets.
//
// Input: byte 0 picks the model, link and the request put first; then
// packets, each a length byte (0-255, so reports longer than a message occur)
// followed by that many bytes; a length byte with the top bit set also ticks
// the write step first, its low bit deciding whether the link write succeeds.
#include "KDevice.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class FuzzLink : public KDevice
{
public:
    ~FuzzLink() override { close(); }
    bool open(const QString& path, int productType, int connectType) override
    {
        setLinkInfo(path, productType, connectType);
        mOpen = true;
        return true;
    }
    void close() override
    {
        destoryWriteWorker();
        mOpen = false;
    }
    bool isOpen() const override { return mOpen; }
    bool write(const unsigned char*) override { return mWriteOk; }
    bool mWriteOk = true;

private:
    bool mOpen = false;
};

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

void putRequest(KDevice& d, int which)
{
    switch (which % 24) {
    case 0:
        d.deviceAuth();
        break;
    case 1:
        d.getActive();
        break;
    case 2:
        d.getDongleVersion();
        break;
    case 3:
        d.getDongleFlashID();
        break;
    case 4:
        d.getRemoteVersion();
        break;
    case 5:
        d.getRemoteFlashID();
        break;
    case 6:
        d.getModule();
        break;
    case 7:
        d.setComputerSystemType(which);
        break;
    case 8:
        d.getCpi();
        break;
    case 9:
        d.setCpi(which, 1, 2, 3);
        break;
    case 10:
        d.getCurrentCursorFunction();
        break;
    case 11:
        d.setCountDownShakeStatus(which & 1, which * 7);
        break;
    case 12:
        d.setBleModeActive(which & 1);
        break;
    case 13:
        d.getPhysicalLaserLevel();
        break;
    case 14:
        d.setPhysicalLaserLevel(which);
        break;
    case 15:
        d.responseAck(which, which);
        break;
    case 16:
        d.responsePowerOffAck();
        break;
    case 17:
        d.setRemoteOnlineAck(0x72);
        break;
    case 18:
        d.readSplotlightStatus();
        break;
    case 19:
        d.enableKeyS6LongPress(which & 1);
        break;
    case 20:
        d.enableKeyS5OpenMouse(which & 1);
        break;
    case 21:
        d.readPhysicalLaserStatus();
        break;
    case 22:
        d.enableMouseOffsets(which & 1);
        break;
    default:
        d.putInitFinished();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const KDeviceAuth auth = [] {
        KDeviceAuth::Table table {};
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = 0x9E3779B9u * static_cast<quint32>(i + 1);
        return KDeviceAuth::fromValues(251, table);
    }();

    FuzzLink device;
    device.setAuth(auth);
    const int setup = data[0];
    const int productType = 1 + (setup & 3);
    const int connectType = 1 + ((setup >> 2) & 1);
    device.open(QStringLiteral("fuzz"), productType, connectType);
    putRequest(device, setup >> 3);
    putRequest(device, setup);
    device.runWriteTick();

    size_t pos = 1;
    while (pos < size) {
        const uint8_t lenByte = data[pos++];
        if (lenByte & 0x80) {
            device.mWriteOk = lenByte & 1;
            device.runWriteTick();
        }
        size_t len = lenByte;
        if (len > size - pos)
            len = size - pos;
        // A copy of exactly len bytes, so any read past them is caught.
        std::vector<unsigned char> packet(data + pos, data + pos + len);
        device.onReceiveMessage(packet.empty() ? nullptr : packet.data(), static_cast<int>(len));
        pos += len;
        const MessageInfo::MessageInfoType head = device.currentMessageType();
        if (head != MessageInfo::End && device.queuedCount() == 0)
            __builtin_trap(); // something in flight with an empty queue
    }
    device.close();
    if (device.queuedCount() != 0)
        __builtin_trap();
    return 0;
}
