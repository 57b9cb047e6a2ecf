#include "PrivateDir.h"

#include "UserGroups.h"

#include <QByteArrayList>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray realHome(const QString& home)
{
    const QByteArray clean = QFile::encodeName(QDir::cleanPath(QDir(home).absolutePath()));
    char resolved[PATH_MAX];
    return ::realpath(clean.constData(), resolved) ? QByteArray(resolved) : clean;
}

// The folders above the home folder are the system's; from the home folder
// down, everything counts.
bool aboveHome(const QByteArray& folder, const QByteArray& home)
{
    if (folder == "/")
        return home != "/";
    return home.startsWith(folder + '/');
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder == "/" ? '/' + name : folder + '/' + name;
}

QByteArray parentOf(const QByteArray& folder)
{
    const int slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

bool othersMayChange(const struct stat& info)
{
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return true;
    if ((info.st_mode & S_ISVTX) != 0)
        return false;
    if ((info.st_mode & S_IWOTH) != 0)
        return true;
    // Under umask 0002 the user's folders are writable by the group made for
    // the user alone, which lets nobody else in.
    return (info.st_mode & S_IWGRP) != 0 && !UserGroups::instance()->isOwnPrivateGroup(info.st_gid);
}

// Empty when nobody but this user and root can change where path leads;
// else what another user could change on the way.
QString changeableByOthers(const QString& path, const QString& home)
{
    const QByteArray homeDir = realHome(home);
    // Resolved one name at a time, as the kernel does, so that every folder
    // passed through and every link followed is looked at, wherever it leads.
    QByteArrayList pending = QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath())).split('/');
    QByteArray current("/");
    int links = 0;
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            current = parentOf(current);
            continue;
        }
        const QByteArray next = joined(current, name);
        struct stat info;
        if (::lstat(next.constData(), &info) != 0)
            return QStringLiteral("%1 cannot be looked at").arg(QFile::decodeName(next));
        if (S_ISLNK(info.st_mode)) {
            // A link in a sticky folder can be swapped by its owner.
            if ((info.st_uid != ::geteuid() && info.st_uid != 0) || ++links > 40)
                return QStringLiteral("the link %1 can be changed by another user")
                    .arg(QFile::decodeName(next));
            char target[PATH_MAX];
            const ssize_t size = ::readlink(next.constData(), target, sizeof target);
            if (size <= 0 || size >= ssize_t(sizeof target))
                return QStringLiteral("the link %1 cannot be read").arg(QFile::decodeName(next));
            const QByteArray to(target, int(size));
            pending = to.split('/') + pending;
            if (to.startsWith('/'))
                current = "/";
            continue;
        }
        if (!S_ISDIR(info.st_mode))
            return QStringLiteral("%1 is not a folder").arg(QFile::decodeName(next));
        if (!aboveHome(next, homeDir) && othersMayChange(info))
            return QStringLiteral("%1 can be changed by another user").arg(QFile::decodeName(next));
        current = next;
    }
    return QString();
}

} // namespace

namespace PrivateDir {

bool ensure(const QString& path, QString* why)
{
    return ensure(path, QDir::homePath(), why);
}

bool ensure(const QString& path, const QString& home, QString* why)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString parent = QFileInfo(clean).absolutePath();
    const auto refuse = [&](const QString& reason) {
        qDebug().noquote() << "PrivateDir: refusing" << clean + QStringLiteral(":") << reason;
        if (why)
            *why = reason;
        return false;
    };
    if (!QDir().mkpath(parent))
        return refuse(QStringLiteral("cannot create %1").arg(parent));
    // Whoever may rename a folder above could move ours away and put one of
    // his own in its place.
    const QString open = changeableByOthers(parent, home);
    if (!open.isEmpty())
        return refuse(open);
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QStringLiteral("cannot create %1").arg(clean));
    // Opened without following a link, so the checks and the chmod act on
    // the same folder.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(QStringLiteral("%1 is a link or not a folder").arg(clean));
    struct stat info;
    const bool ours = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    const bool narrowed = ours && ((info.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (!ours)
        return refuse(QStringLiteral("%1 is another user's folder").arg(clean));
    if (!narrowed)
        return refuse(QStringLiteral("cannot restrict %1 to this user").arg(clean));
    return true;
}

} // namespace PrivateDir
