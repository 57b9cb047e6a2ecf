/*
 * Builds a temporary directory tree shaped like sysfs and points the backend's root and open
 * function at it. Each granted open creates a socket pair: the backend gets one end, and the other
 * is kept under the node's path, where push() writes reports, take() reads them and remove()
 * closes them. One mutex guards the kept sockets, the refusals and the open count, so the backend
 * may open nodes from another thread.
 */
#include "LinuxHidFakeSysfs.h"
#include "LinuxHid.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A null value writes no file, while an empty one writes a file with just the newline.
void writeAttribute(const QString& dir, const char* name, const QString& value)
{
    if (!value.isNull())
        writeFile(dir + QLatin1Char('/') + QLatin1String(name), value.toUtf8() + '\n');
}

} // namespace

LinuxHidFakeSysfs::LinuxHidFakeSysfs()
{
    QDir(mDir.path()).mkpath(QStringLiteral("class/hidraw"));
    LinuxHid::setSysfsRoot(mDir.path());
    LinuxHid::setOpenFunction([this](const char* path) { return open(path); });
}

LinuxHidFakeSysfs::~LinuxHidFakeSysfs()
{
    // Goes first because the installed function captures this and must not be called once the
    // object is gone.
    LinuxHid::setOpenFunction(nullptr);
    LinuxHid::setSysfsRoot(QStringLiteral("/sys"));
    for (const QList<int>& peers : qAsConst(mPeers)) {
        for (int fd : peers)
            ::close(fd);
    }
}

QByteArray LinuxHidFakeSysfs::vendorDescriptor(unsigned short usagePage, unsigned char reportId,
                                               int reportSize)
{
    QByteArray d;
    // Two-byte values go in low byte first: usage page 0xFF00 becomes 00 FF, and a reportSize of
    // 300 further down becomes 2C 01.
    d += QByteArray::fromHex("06") + char(usagePage & 0xFF) + char(usagePage >> 8);
    d += QByteArray::fromHex("0901a101");
    if (reportId)
        d += QByteArray::fromHex("85") + char(reportId);
    d += QByteArray::fromHex("750896") + char(reportSize & 0xFF) + char(reportSize >> 8);
    d += QByteArray::fromHex("0901810209019102c0");
    return d;
}

QByteArray LinuxHidFakeSysfs::add(const FakeHidNode& node)
{
    const QString name = QStringLiteral("hidraw%1").arg(node.number);
    // With the default ids, node 0 gives "0003:0615:3000.0001".
    const QString hidName = QStringLiteral("%1:%2:%3.%4")
                                .arg(node.bus, 4, 16, QLatin1Char('0'))
                                .arg(node.vendorId, 4, 16, QLatin1Char('0'))
                                .arg(node.productId, 4, 16, QLatin1Char('0'))
                                .arg(node.number + 1, 4, 16, QLatin1Char('0'))
                                .toUpper();
    const QString usbDir = mDir.path() + QStringLiteral("/devices/usb1/1-%1").arg(node.number);
    const QString interfaceDir = usbDir + QStringLiteral("/1-%1:1.0").arg(node.number);
    const QString hidDir = interfaceDir + QLatin1Char('/') + hidName;
    const QString nodeDir = hidDir + QStringLiteral("/hidraw/") + name;
    QDir().mkpath(nodeDir);

    writeAttribute(usbDir, "manufacturer", node.manufacturer);
    writeAttribute(usbDir, "product", node.product);
    writeAttribute(usbDir, "serial", node.serial);
    writeAttribute(usbDir, "bcdDevice", node.bcdDevice);
    writeAttribute(interfaceDir, "bInterfaceNumber", node.interfaceNumber);
    QString uevent = QStringLiteral("DRIVER=hid-generic\nHID_ID=%1:%2:%3\n")
                         .arg(node.bus, 4, 16, QLatin1Char('0'))
                         .arg(node.vendorId, 8, 16, QLatin1Char('0'))
                         .arg(node.productId, 8, 16, QLatin1Char('0'))
                         .toUpper();
    uevent += QStringLiteral("HID_NAME=%1\nHID_UNIQ=%2\n").arg(node.hidName, node.hidUniq);
    writeFile(hidDir + QStringLiteral("/uevent"), uevent.toUtf8());
    writeFile(hidDir + QStringLiteral("/report_descriptor"), node.descriptor);
    // The target resolves from nodeDir, so two levels up is hidDir, where uevent and
    // report_descriptor lie.
    QFile::link(QStringLiteral("../.."), nodeDir + QStringLiteral("/device"));
    QFile::link(nodeDir, mDir.path() + QStringLiteral("/class/hidraw/") + name);
    return "/dev/" + name.toLatin1();
}

void LinuxHidFakeSysfs::remove(const QByteArray& path)
{
    const QString name = QString::fromLatin1(path.mid(5));
    // Unlisted before the sockets hang up, so a backend that rescans on the hangup no longer finds
    // the node.
    QFile::remove(mDir.path() + QStringLiteral("/class/hidraw/") + name);
    QMutexLocker lock(&mMutex);
    for (int fd : mPeers.take(path))
        ::close(fd);
}

void LinuxHidFakeSysfs::refuseOpen(const QByteArray& path, int error)
{
    QMutexLocker lock(&mMutex);
    mRefused[path] = error;
}

void LinuxHidFakeSysfs::push(const QByteArray& path, const QByteArray& report)
{
    QMutexLocker lock(&mMutex);
    for (int fd : mPeers.value(path)) {
        // Without MSG_NOSIGNAL, sending to an end the backend has closed would kill the test with
        // SIGPIPE.
        const ssize_t sent = ::send(fd, report.constData(), size_t(report.size()), MSG_NOSIGNAL);
        (void)sent;
    }
}

QByteArray LinuxHidFakeSysfs::take(const QByteArray& path, int timeoutMs)
{
    QList<int> peers;
    {
        // Only the copy is made under the lock; holding it through poll() would block open() for
        // up to timeoutMs.
        QMutexLocker lock(&mMutex);
        peers = mPeers.value(path);
    }
    if (peers.isEmpty())
        return QByteArray();
    pollfd fd = { peers.first(), POLLIN, 0 };
    // A hangup also ends the wait; recv() then returns 0 and the result is empty, as after a
    // timeout.
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return QByteArray();
    QByteArray buffer(4096, 0);
    const ssize_t count = ::recv(peers.first(), buffer.data(), size_t(buffer.size()), 0);
    return count > 0 ? buffer.left(int(count)) : QByteArray();
}

int LinuxHidFakeSysfs::openCalls() const
{
    QMutexLocker lock(&mMutex);
    return mOpenCalls;
}

int LinuxHidFakeSysfs::open(const char* path)
{
    QMutexLocker lock(&mMutex);
    ++mOpenCalls;
    const QByteArray key(path);
    if (mRefused.contains(key)) {
        // Fails as the real open() does, with -1 and errno set. Refused calls have already been
        // counted.
        errno = mRefused.value(key);
        return -1;
    }
    int fds[2];
    // SOCK_SEQPACKET keeps message boundaries, so one send arrives as one report, as on a hidraw
    // node.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
        return -1;
    mPeers[key].append(fds[1]);
    return fds[0];
}
