#include "InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "PrivateDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

QString choose(const QProcessEnvironment& environment, QStringList* notes)
{
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    bool refused = false;
    if (!runtime.isEmpty()) {
        const QString clean = QDir::cleanPath(QDir(runtime).absolutePath());
        switch (examine(clean)) {
        case Verdict::Private:
            return clean;
        case Verdict::Missing:
            break;
        case Verdict::Foreign:
            refused = true;
            if (notes)
                notes->append(
                    QStringLiteral(
                        "single instance: refusing the runtime folder %1: not a folder of this user's")
                        .arg(clean));
            break;
        case Verdict::Open:
            refused = true;
            if (notes)
                notes->append(QStringLiteral(
                                  "single instance: refusing the runtime folder %1: other users may enter it")
                                  .arg(clean));
            break;
        }
    }
    QString cache = environment.value(QStringLiteral("XDG_CACHE_HOME"));
    if (cache.isEmpty() || QDir::isRelativePath(cache)) {
        const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
        cache = QDir(home).filePath(QStringLiteral(".cache"));
    }
    const QString own = QDir::cleanPath(QDir(cache).filePath(QStringLiteral("slidewand")));
    if (PrivateDir::ensure(own)) {
        if (notes && refused)
            notes->append(QStringLiteral("single instance: using %1 instead").arg(own));
        return own;
    }
    if (notes)
        notes->append(
            QStringLiteral(
                "single instance: no private folder (tried %1); starting without a check for another copy")
                .arg(own));
    return QString();
}

bool isOwnSocket(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid();
}

} // namespace InstanceFolder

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
