#include "ProcessStart.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace ProcessStart {

namespace {

void logFailure(const QString& program, const char* what, int error = 0)
{
    QString line = QStringLiteral("cannot start %1: %2").arg(program, QLatin1String(what));
    if (error != 0)
        line += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    qWarning().noquote() << line;
}

// What the grandchild reports when it cannot run the program.
enum Stage : int { EnterFolder = 1, Run = 2 };

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    // Without waiting: a FIFO at the path must not hold this program up.
    const int fd
        = ::open(QFile::encodeName(program).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        logFailure(program, "cannot open", errno);
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        logFailure(program, "not a regular file");
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    // Everything the new processes need is made before fork: after it only
    // async-signal-safe calls are allowed.
    const QByteArray image = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    const QByteArray folder = QFile::encodeName(workingDir);
    std::vector<QByteArray> args;
    args.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        args.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The grandchild reports why it could not run the program; the pipe
    // closes without a word once it runs.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(fd);
        logFailure(program, "no pipe", error);
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int failure[2] = { EnterFolder, 0 };
            if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
                failure[1] = errno;
            } else {
                // The program's own descriptor stays open across exec: a
                // script's interpreter opens its file by that name.
                ::fcntl(fd, F_SETFD, 0);
                ::execv(image.constData(), argv.data());
                failure[0] = Run;
                failure[1] = errno;
            }
            writeAll(report[1], failure, sizeof failure);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    const int forkError = errno;
    ::close(report[1]);
    ::close(fd);
    if (child < 0) {
        ::close(report[0]);
        logFailure(program, "cannot fork", forkError);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int failure[2] = { 0, 0 };
    ssize_t got = 0;
    do {
        got = ::read(report[0], failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        logFailure(program, "cannot fork");
        return false;
    }
    if (got > 0) {
        logFailure(program, failure[0] == EnterFolder ? "cannot enter the working folder" : "cannot run",
                   failure[1]);
        return false;
    }
    return true;
}

} // namespace ProcessStart
