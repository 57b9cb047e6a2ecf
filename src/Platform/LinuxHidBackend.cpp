// The HID library's backend on Linux: hidraw nodes, described by sysfs.

#include "HidBackend.h"
#include "HidDescriptor.h"
#include "LinuxHid.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// One open handle, made by hidBackendOpen and freed by hidBackendClose, which also closes both
// descriptors. The strings are copied in at open, so asking for them later needs no sysfs.
struct HidBackendDevice
{
    int fd = -1;
    // An eventfd that hidBackendWake writes to and hidBackendRead polls beside the node, so a
    // waiting read can be ended from another thread.
    int wakeFd = -1;
    // Set once the node has gone; reads then wait for a wake-up instead of failing at once.
    std::atomic<bool> gone { false };
    // On a node with several top-level collections, the input report ids of
    // the one this handle talks to; empty when every report is wanted.
    std::vector<uint8_t> acceptedIds;
    // Indexed by HidStringKind. hasString tells a string the device lacks from one that is present
    // but empty.
    std::wstring strings[3];
    bool hasString[3] = { false, false, false };
};

namespace {

constexpr unsigned short kBusUsb = 0x03;
// The longest wait for room in one go. Each retry in hidBackendWrite starts a new wait, so this
// does not bound the whole call.
constexpr int kWriteWaitMs = 1000;

// Guards the two settings below. Readers copy the value out and let go of the lock before they
// touch sysfs or open a node.
QMutex gSettingsMutex;
QString gSysfsRoot = QStringLiteral("/sys");
LinuxHid::OpenFunction gOpenFunction;

struct NodeInfo
{
    unsigned short bus = 0;
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    unsigned short release = 0;
    int interfaceNumber = -1;
    std::wstring strings[3];
    bool hasString[3] = { false, false, false };
    // Stays false when the descriptor cannot be read and also when the parser rejects it;
    // primaryOf then ignores the collections.
    bool descriptorRead = false;
    std::vector<HidCollectionInfo> collections;
};

QString root()
{
    QMutexLocker lock(&gSettingsMutex);
    return gSysfsRoot;
}

QByteArray readFile(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

// A sysfs attribute as text without its trailing newline; false when absent.
bool readAttribute(const QString& path, QString* value)
{
    bool ok = false;
    const QByteArray bytes = readFile(path, &ok);
    if (!ok)
        return false;
    *value = QString::fromUtf8(bytes).trimmed();
    return true;
}

void setString(NodeInfo* node, HidStringKind kind, const QString& value)
{
    node->strings[int(kind)] = value.toStdWString();
    node->hasString[int(kind)] = true;
}

bool isNodeName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^hidraw[0-9]+$"));
    return pattern.match(name).hasMatch();
}

// Fills node from sysfs without opening the device. It fails only when the device folder, its
// uevent or a valid HID_ID is missing; absent strings, interface number or descriptor leave the
// defaults in place.
bool readNode(const QString& name, NodeInfo* node)
{
    // The class entry's "device" is a symbolic link. It must be resolved to the real folder
    // because the USB branch below climbs to the parents by path. The result is empty when the
    // target does not exist.
    const QString hidDir
        = QFileInfo(root() + QStringLiteral("/class/hidraw/") + name + QStringLiteral("/device"))
              .canonicalFilePath();
    if (hidDir.isEmpty())
        return false;

    QString uevent;
    if (!readAttribute(hidDir + QStringLiteral("/uevent"), &uevent))
        return false;
    QString hidName;
    QString hidUniq;
    bool haveId = false;
    for (const QString& line : uevent.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("HID_ID="))) {
            // HID_ID=bus:vendor:product, each hexadecimal.
            const QStringList parts = line.mid(7).split(QLatin1Char(':'));
            // "HID_ID=0003:00001234:0000ABCD" splits into three parts and gives bus 3, vendor
            // 0x1234 and product 0xABCD. If one part does not parse, haveId stays false and the
            // node is dropped.
            if (parts.size() == 3) {
                bool okBus = false, okVendor = false, okProduct = false;
                node->bus = static_cast<unsigned short>(parts[0].toUInt(&okBus, 16));
                node->vendorId = static_cast<unsigned short>(parts[1].toUInt(&okVendor, 16));
                node->productId = static_cast<unsigned short>(parts[2].toUInt(&okProduct, 16));
                haveId = okBus && okVendor && okProduct;
            }
        } else if (line.startsWith(QLatin1String("HID_NAME="))) {
            hidName = line.mid(9);
        } else if (line.startsWith(QLatin1String("HID_UNIQ="))) {
            hidUniq = line.mid(9);
        }
    }
    if (!haveId)
        return false;

    if (node->bus == kBusUsb) {
        // hid device -> USB interface -> USB device
        const QString interfaceDir = QFileInfo(hidDir).path();
        // For a HID device under ".../1-2/1-2:1.0/", interfaceDir ends in "1-2:1.0", which holds
        // the interface number, and usbDir ends in "1-2", which holds the strings and the release.
        const QString usbDir = QFileInfo(interfaceDir).path();
        QString value;
        bool ok = false;
        if (readAttribute(interfaceDir + QStringLiteral("/bInterfaceNumber"), &value)) {
            // The attribute is hexadecimal, so "0a" is interface 10. Text that does not parse
            // leaves the -1 that stands for no interface.
            const int number = value.toInt(&ok, 16);
            if (ok)
                node->interfaceNumber = number;
        }
        if (readAttribute(usbDir + QStringLiteral("/bcdDevice"), &value))
            node->release = static_cast<unsigned short>(value.toUInt(&ok, 16));
        if (readAttribute(usbDir + QStringLiteral("/manufacturer"), &value))
            setString(node, HidStringKind::Manufacturer, value);
        if (readAttribute(usbDir + QStringLiteral("/product"), &value))
            setString(node, HidStringKind::Product, value);
        if (readAttribute(usbDir + QStringLiteral("/serial"), &value))
            setString(node, HidStringKind::Serial, value);
    } else {
        // Other buses have no USB folders above the device, so the name and the unique id from
        // uevent serve as product and serial. The manufacturer stays absent, the interface -1 and
        // the release 0.
        if (!hidName.isEmpty())
            setString(node, HidStringKind::Product, hidName);
        if (!hidUniq.isEmpty())
            setString(node, HidStringKind::Serial, hidUniq);
    }

    bool ok = false;
    const QByteArray descriptor = readFile(hidDir + QStringLiteral("/report_descriptor"), &ok);
    if (ok) {
        node->descriptorRead
            = parseHidReportDescriptor(reinterpret_cast<const uint8_t*>(descriptor.constData()),
                                       size_t(descriptor.size()), &node->collections);
    }
    return true;
}

// The pointer leads into node.collections, so it must not outlive the node or a change to that
// vector. Null when the descriptor was not read or no collection qualifies.
const HidCollectionInfo* primaryOf(const NodeInfo& node)
{
    if (!node.descriptorRead)
        return nullptr;
    const int index = hidPrimaryCollection(node.collections);
    return index < 0 ? nullptr : &node.collections[size_t(index)];
}

QStringList nodeNames()
{
    QStringList names;
    const QStringList entries
        = QDir(root() + QStringLiteral("/class/hidraw")).entryList(QDir::Dirs | QDir::System);
    for (const QString& entry : entries) {
        if (isNodeName(entry))
            names << entry;
    }
    // Sorts by the number after the six letters of "hidraw", which puts hidraw2 before hidraw10;
    // sorting as text would reverse them.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.midRef(6).toInt() < b.midRef(6).toInt(); });
    return names;
}

void logPermissionOnce(const char* path)
{
    // One flag for the whole process: exchange lets a single caller through even when several
    // threads fail together, and a later failure on another path stays silent too.
    static std::atomic<bool> logged { false };
    if (!logged.exchange(true)) {
        qDebug() << "hid_open_path: no permission to open" << path
                 << "- install the udev rule 70-slidewand.rules (see README)";
    }
}

int openNode(const char* path)
{
    LinuxHid::OpenFunction function;
    {
        QMutexLocker lock(&gSettingsMutex);
        // Copied so that the call below runs without the mutex held; a replacement may then use
        // the settings itself without a deadlock.
        function = gOpenFunction;
    }
    const int fd = function ? function(path) : ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Set here rather than in the open flags so that it also holds for a descriptor from a
    // replacement function. The read and write loops count on EAGAIN instead of blocking, which
    // would put a read out of reach of hidBackendWake.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The time left for poll. A negative limit means no limit and passes on as -1. Otherwise the
// result stops at 0, since a negative rest would make poll wait forever: with a limit of 1000, 300
// ms gone leaves 700 and 1200 ms gone leaves 0.
int remainingMs(const QElapsedTimer& clock, int milliseconds)
{
    if (milliseconds < 0)
        return -1;
    return std::max<qint64>(0, milliseconds - clock.elapsed());
}

} // namespace

namespace LinuxHid {

void setSysfsRoot(const QString& rootPath)
{
    QMutexLocker lock(&gSettingsMutex);
    gSysfsRoot = rootPath;
}

QString sysfsRoot()
{
    return root();
}

void setOpenFunction(OpenFunction function)
{
    QMutexLocker lock(&gSettingsMutex);
    gOpenFunction = std::move(function);
}

} // namespace LinuxHid

int hidBackendInit()
{
    return 0;
}

void hidBackendExit() { }

HidDeviceInfo* hidBackendEnumerate()
{
    HidDeviceInfo* head = nullptr;
    // Points at the link to fill next, first head and then the last entry's next, so entries keep
    // the order of nodeNames() without a special case for the first.
    HidDeviceInfo** tail = &head;
    for (const QString& name : nodeNames()) {
        NodeInfo node;
        if (!readNode(name, &node))
            continue;
        HidDeviceInfo* info = hidNewDeviceInfo();
        // Without memory for another entry the list ends here, and the caller still gets the
        // entries made so far.
        if (!info)
            break;
        info->path = hidDupString(QByteArray("/dev/" + name.toLatin1()).constData());
        info->vendor_id = node.vendorId;
        info->product_id = node.productId;
        info->release_number = node.release;
        info->interface_number = node.interfaceNumber;
        // A string the device lacks becomes null, while one that is present but empty becomes an
        // empty string.
        const auto string = [&](HidStringKind kind) {
            return node.hasString[int(kind)] ? hidDupWString(node.strings[int(kind)].c_str()) : nullptr;
        };
        info->manufacturer_string = string(HidStringKind::Manufacturer);
        info->product_string = string(HidStringKind::Product);
        info->serial_number = string(HidStringKind::Serial);
        if (const HidCollectionInfo* primary = primaryOf(node)) {
            info->usage_page = primary->usagePage;
            info->usage = primary->usage;
        }
        *tail = info;
        tail = &info->next;
    }
    return head;
}

HidBackendOpenResult hidBackendOpen(const char* path)
{
    HidBackendOpenResult result;
    const QString text = QString::fromLocal8Bit(path);
    // Only "/dev/hidrawN" is accepted, because the part after the five characters of "/dev/" is
    // also the name looked up in sysfs.
    if (!text.startsWith(QLatin1String("/dev/")) || !isNodeName(text.mid(5)))
        return result;
    NodeInfo node;
    if (!readNode(text.mid(5), &node))
        return result;

    const int fd = openNode(path);
    if (fd < 0) {
        // errno still comes from the failed open in openNode, so nothing that could change it may
        // be put between the two.
        if (errno == EACCES || errno == EPERM)
            logPermissionOnce(path);
        return result;
    }
    // Non-blocking, so that neither emptying the counter in a read nor adding to it in a wake can
    // hang.
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        ::close(fd);
        return result;
    }

    auto* dev = new HidBackendDevice;
    dev->fd = fd;
    dev->wakeFd = wakeFd;
    for (int i = 0; i < 3; ++i) {
        dev->strings[i] = node.strings[i];
        dev->hasString[i] = node.hasString[i];
    }
    if (const HidCollectionInfo* primary = primaryOf(node)) {
        result.inputReportLength = primary->inputReportLength;
        result.outputReportLength = primary->outputReportLength;
        // With a single collection the list stays empty and every report passes. With several,
        // hidBackendRead compares each report's first byte, its id, with this list.
        if (node.collections.size() > 1)
            dev->acceptedIds = primary->inputReportIds;
    }
    result.device = dev;
    return result;
}

// Returns the byte count of one report, 0 when the time runs out, and -1 on a wake-up, a poll
// error or a node that has gone. The clock starts once, so interrupted waits and skipped reports
// use up the caller's time instead of renewing it.
int hidBackendRead(HidBackendDevice* dev, unsigned char* data, size_t length, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool gone = dev->gone.load();
        // The wake descriptor comes first so that a count of 1 leaves out the node. Once gone, the
        // node would report its hang-up at every poll and the loop would spin.
        pollfd fds[2] = { { dev->wakeFd, POLLIN, 0 }, { dev->fd, POLLIN, 0 } };
        const int ready = ::poll(fds, gone ? 1 : 2, remainingMs(clock, milliseconds));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A timeout on a live node just means no report came. After the node has gone it is an
        // error, and without a time limit only a wake-up or a poll error ends the wait.
        if (ready == 0)
            return gone ? -1 : 0;
        // Checked before the node, so a wake-up wins over a waiting report. The read resets the
        // counter: several wakes before this point end one read, and a wake sent while nobody
        // reads ends the next one at once.
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            const ssize_t ignored = ::read(dev->wakeFd, &count, sizeof(count));
            (void)ignored;
            return -1;
        }
        if (gone)
            continue;
        // Input comes before the hang-up check below, so reports still queued when the device
        // leaves are delivered first.
        if (fds[1].revents & POLLIN) {
            const ssize_t count = ::read(dev->fd, data, length);
            if (count > 0) {
                if (!dev->acceptedIds.empty()
                    && std::find(dev->acceptedIds.begin(), dev->acceptedIds.end(), data[0])
                        == dev->acceptedIds.end())
                    continue; // another collection's report
                return int(count);
            }
            // Nothing was there after all, or a signal came in. The node is still good, so wait
            // again with the time that is left.
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            dev->gone.store(true); // end of file, or the node has been removed
            continue;
        }
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            dev->gone.store(true);
    }
}

void hidBackendWake(HidBackendDevice* dev)
{
    // The kernel adds this to the eventfd's counter, which stays above zero until a read takes it,
    // so a wake that arrives just before the poll is not lost.
    const uint64_t one = 1;
    const ssize_t ignored = ::write(dev->wakeFd, &one, sizeof(one));
    (void)ignored;
}

int hidBackendWrite(HidBackendDevice* dev, const unsigned char* data, size_t length)
{
    if (dev->gone.load())
        return -1;
    for (;;) {
        // A socket stands in for the node in tests; a closed peer must not raise SIGPIPE.
        ssize_t count = ::send(dev->fd, data, length, MSG_NOSIGNAL);
        // A real hidraw node is not a socket, so send fails with ENOTSOCK without sending anything
        // and write does the work. The errno tests below then see the error of whichever call ran
        // last.
        if (count < 0 && errno == ENOTSOCK)
            count = ::write(dev->fd, data, length);
        if (count >= 0)
            return int(count);
        if (errno == EINTR)
            continue;
        // No room at the moment: wait for the node to accept data and try again, or give up when
        // it does not within kWriteWaitMs.
        if (errno == EAGAIN) {
            pollfd fd = { dev->fd, POLLOUT, 0 };
            if (::poll(&fd, 1, kWriteWaitMs) > 0 && (fd.revents & POLLOUT))
                continue;
            return -1;
        }
        // These errors mean the device is gone. The flag makes later writes fail at once and keeps
        // later reads from polling the node; other errors leave the handle usable.
        if (errno == ENODEV || errno == EPIPE || errno == EIO)
            dev->gone.store(true);
        return -1;
    }
}

int hidBackendSendFeature(HidBackendDevice* dev, const unsigned char* data, size_t length)
{
    // The length is encoded in the request number itself. On success the caller gets back the full
    // length it passed, not the ioctl's own result.
    const int result = ::ioctl(dev->fd, HIDIOCSFEATURE(length), data);
    return result < 0 ? -1 : int(length);
}

// The first byte of data must hold the wanted report id on entry, 0 for a device without numbered
// reports; the kernel reads it to choose the report and then fills the buffer.
int hidBackendGetFeature(HidBackendDevice* dev, unsigned char* data, size_t length)
{
    // The kernel's count already includes the report-id byte.
    const int result = ::ioctl(dev->fd, HIDIOCGFEATURE(length), data);
    return result < 0 ? -1 : result;
}

bool hidBackendString(HidBackendDevice* dev, HidStringKind kind, std::wstring* out)
{
    if (!dev->hasString[int(kind)])
        return false;
    *out = dev->strings[int(kind)];
    return true;
}

// No other thread may still be using dev: both descriptors are closed and the memory is freed
// here. A waiting read must be woken and have returned first.
void hidBackendClose(HidBackendDevice* dev)
{
    ::close(dev->fd);
    ::close(dev->wakeFd);
    delete dev;
}
