#include "InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "PrivateDir.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class Verdict { Private, Missing, Foreign, Open };

// Looked at through a descriptor opened without following a link, so what is
// checked is the folder itself.
Verdict examine(const QString& path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Verdict::Missing : Verdict::Foreign;
    struct stat info;
    Verdict verdict = Verdict::Foreign;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        verdict = (info.st_mode & 077) == 0 ? Verdict::Private : Verdict::Open;
    ::close(fd);
    return verdict;
}

} // namespace

namespace InstanceFolder {

bool fitsSocketPath(const QString& path)
{
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

QString choose(const QProcessEnvironment& environment, const QString& socketName, QStringList* notes)
{
    const auto say = [notes](const QString& line) {
        if (notes)
            notes->append(line);
    };
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    bool refused = false;
    if (!runtime.isEmpty()) {
        const QString clean = QDir::cleanPath(QDir(runtime).absolutePath());
        switch (examine(clean)) {
        case Verdict::Private:
            if (fitsSocketPath(QDir(clean).filePath(socketName)))
                return clean;
            refused = true;
            say(QStringLiteral("single instance: the runtime folder %1 leaves no room for the socket's name")
                    .arg(clean));
            break;
        case Verdict::Missing:
            break;
        case Verdict::Foreign:
            refused = true;
            say(QStringLiteral("single instance: refusing the runtime folder %1: not a folder of this user's")
                    .arg(clean));
            break;
        case Verdict::Open:
            refused = true;
            say(QStringLiteral("single instance: refusing the runtime folder %1: other users may enter it")
                    .arg(clean));
            break;
        }
    }
    const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    QString cache = environment.value(QStringLiteral("XDG_CACHE_HOME"));
    if (cache.isEmpty() || QDir::isRelativePath(cache))
        cache = QDir(home).filePath(QStringLiteral(".cache"));
    const QString own = QDir::cleanPath(QDir(cache).filePath(QStringLiteral("slidewand")));
    QString why;
    if (!fitsSocketPath(QDir(own).filePath(socketName)))
        why = QStringLiteral("no room for the socket's name");
    else if (PrivateDir::ensure(own, home, &why)) {
        if (refused)
            say(QStringLiteral("single instance: using %1 instead").arg(own));
        return own;
    }
    say(QStringLiteral(
            "single instance: no private folder (tried %1: %2); starting without a check for another copy")
            .arg(own, why));
    return QString();
}

bool isOwnSocket(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid();
}

} // namespace InstanceFolder

namespace InstancePeer {

bool isStopped(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the name in parentheses, which may hold anything.
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'T' || state == 't';
}

bool waitUntilRead(qintptr socket, int timeoutMs, const std::function<qint64()>& holder)
{
    const int fd = int(socket);
    // The end of the message, said at once: the copy takes the hand-over and
    // closes without waiting for this end to go.
    ::shutdown(fd, SHUT_WR);
    QElapsedTimer waited;
    waited.start();
    // Looked up only when the copy is slow to read: finding the holder
    // reads the system's whole lock table.
    qint64 pid = -1;
    for (;;) {
        // What the peer has not read yet is still charged to this end.
        int unread = 0;
        if (::ioctl(fd, SIOCOUTQ, &unread) != 0)
            return true;
        if (unread == 0)
            return true;
        pollfd watch { fd, POLLRDHUP, 0 };
        if (::poll(&watch, 1, 20) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
            return true;
        if (pid < 0)
            pid = holder ? holder() : 0;
        if (isStopped(pid) || waited.elapsed() >= timeoutMs)
            return false;
    }
}

} // namespace InstancePeer

InstanceLock::InstanceLock(const QString& path)
    : mPath(path)
{ }

InstanceLock::~InstanceLock()
{
    // The file stays: unlinking it would let a later start lock a new file
    // while a starting one still waits on the old.
    if (mFd >= 0)
        ::close(mFd);
}

InstanceLock::State InstanceLock::tryLock()
{
    if (mFd >= 0)
        return State::Taken;
    const QByteArray native = QFile::encodeName(mPath);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd
            = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        struct stat info;
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                mFd = fd;
                // For a later launch that finds this copy not answering.
                const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
                if (::ftruncate(fd, 0) != 0
                    || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
                    mNote = QStringLiteral("single instance: cannot write the process id into %1").arg(mPath);
                return State::Taken;
            }
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return State::Held;
            mNote = QStringLiteral("single instance: cannot lock %1: %2")
                        .arg(mPath, QString::fromLocal8Bit(std::strerror(error)));
            return State::Failed;
        }
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        // Something else under the name (a link, a folder, another user's
        // file) can only have come from outside: the folder is ours, so it
        // goes.
        if (fd < 0 && error != ELOOP && error != EACCES && error != EISDIR) {
            mNote = QStringLiteral("single instance: cannot open %1: %2")
                        .arg(mPath, QString::fromLocal8Bit(std::strerror(error)));
            return State::Failed;
        }
        mNote
            = QStringLiteral("single instance: replacing %1, which was not this user's lock file").arg(mPath);
        if (::unlink(native.constData()) != 0 && ::rmdir(native.constData()) != 0)
            break;
    }
    mNote = QStringLiteral("single instance: cannot replace %1").arg(mPath);
    return State::Failed;
}

namespace {

// The kernel's word on who holds a flock() on the file: 0 when nobody does,
// -1 when the system does not tell.
qint64 flockHolder(const struct stat& file)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray where = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(qulonglong(file.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; waiters carry "->".
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == where)
            return fields.at(4).toLongLong();
    }
    return 0;
}

} // namespace

qint64 InstanceLock::holder(const QString& path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat info;
    char text[24] = {};
    ssize_t size = -1;
    const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    if (ours)
        size = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (size <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, int(size)).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return 0;
    // A copy that ended left its id behind, which another process may have
    // by now: the id counts only while its lock is held.
    const qint64 locker = flockHolder(info);
    return locker < 0 || locker == pid ? pid : 0;
}
