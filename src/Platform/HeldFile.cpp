/*
 * Wraps one descriptor and an optional mapping of its file. open() stores the descriptor only once
 * its checks pass, and the later operations go through it rather than the original path. map()
 * creates the mapping on demand; close(), truncate() and a successful dropWriteAccess() end it,
 * and with it the pointers handed out.
 */
#include "HeldFile.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

HeldFile::~HeldFile()
{
    close();
}

bool HeldFile::open(const QString& path, Access access, bool noFollow)
{
    // Whatever was held before is given up first, so a failed open leaves the object closed.
    close();
    const QByteArray native = QFile::encodeName(path);
    int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (noFollow)
        flags |= O_NOFOLLOW;
    const int fd = ::open(native.constData(), flags);
    if (fd < 0) {
        qDebug().noquote() << QStringLiteral("HeldFile: cannot open %1: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info
    {
    };
    // The type is asked of the descriptor, so the path cannot be switched between check and use.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        qDebug().noquote() << QStringLiteral("HeldFile: not a regular file: %1").arg(path);
        ::close(fd);
        return false;
    }
    // Reads of a regular file never wait anyway; the flag only served the open.
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    mFd = fd;
    return true;
}

void HeldFile::close()
{
    if (mMap) {
        ::munmap(mMap, size_t(mMapSize));
        mMap = nullptr;
        mMapSize = 0;
    }
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
}

qint64 HeldFile::size() const
{
    struct stat info
    {
    };
    if (mFd < 0 || ::fstat(mFd, &info) != 0)
        return -1;
    return qint64(info.st_size);
}

QString HeldFile::procPath() const
{
    return mFd < 0 ? QString() : QStringLiteral("/proc/self/fd/%1").arg(mFd);
}

const uchar* HeldFile::map()
{
    // A repeated call returns the first mapping, which keeps its original length even if the file
    // has grown since.
    if (mMap)
        return static_cast<const uchar*>(mMap);
    const qint64 length = size();
    // Covers both -1 from size() and an empty file, as mmap() rejects a length of zero.
    if (length <= 0)
        return nullptr;
    void* address = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, mFd, 0);
    if (address == MAP_FAILED) {
        qDebug().noquote()
            << QStringLiteral("HeldFile: cannot map: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    mMap = address;
    mMapSize = length;
    return static_cast<const uchar*>(mMap);
}

bool HeldFile::truncate(qint64 length)
{
    // Touching mapped pages beyond a shortened file's end raises SIGBUS, so the mapping goes
    // first, even if ftruncate() then fails.
    if (mMap) {
        ::munmap(mMap, size_t(mMapSize));
        mMap = nullptr;
        mMapSize = 0;
    }
    return mFd >= 0 && ::ftruncate(mFd, off_t(length)) == 0;
}

bool HeldFile::makeOwnerExecutable()
{
    return mFd >= 0 && ::fchmod(mFd, S_IRWXU) == 0;
}

bool HeldFile::dropWriteAccess()
{
    if (mFd < 0)
        return false;
    // Opening the descriptor's own name reaches its file, not whatever the
    // path on disk names now.
    const int readOnly = ::open(QFile::encodeName(procPath()).constData(), O_RDONLY | O_CLOEXEC);
    if (readOnly < 0) {
        qDebug().noquote() << QStringLiteral("HeldFile: cannot reopen read-only: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat before
    {
    }, after {};
    // Device and inode number together identify a file; the new descriptor takes over only when
    // both match. Until then the writable one and its mapping stay in place.
    if (::fstat(mFd, &before) != 0 || ::fstat(readOnly, &after) != 0 || before.st_dev != after.st_dev
        || before.st_ino != after.st_ino) {
        ::close(readOnly);
        return false;
    }
    close();
    mFd = readOnly;
    return true;
}
