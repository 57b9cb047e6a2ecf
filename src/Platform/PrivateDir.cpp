#include "PrivateDir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateDir {

bool ensure(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString parent = QFileInfo(clean).absolutePath();
    if (!QDir().mkpath(parent)) {
        qDebug() << "PrivateDir: cannot create" << parent;
        return false;
    }
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qDebug() << "PrivateDir: cannot create" << clean;
        return false;
    }
    // Opened without following a link, so the checks and the chmod act on
    // the same folder.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        qDebug() << "PrivateDir: refusing" << clean;
        return false;
    }
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (!ok)
        qDebug() << "PrivateDir: refusing" << clean;
    else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        qDebug() << "PrivateDir: cannot restrict" << clean;
        ok = false;
    }
    ::close(fd);
    return ok;
}

} // namespace PrivateDir
