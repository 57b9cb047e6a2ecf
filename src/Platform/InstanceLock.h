#pragma once

#include <functional>

#include <QProcessEnvironment>
#include <QString>

// What keeps the program to one copy per user: a lock file held with flock()
// in a folder that only this user owns and reaches (mode 0700). Nobody else
// can create, hold or replace anything there, and the kernel drops the lock
// however its holder ends, so a crash leaves nothing that keeps the next
// start out.
namespace InstanceFolder {

// The runtime folder (XDG_RUNTIME_DIR) when it is a folder of this user's
// that nobody else may enter and socketName fits in it; otherwise
// "slidewand" under the user's cache folder (XDG_CACHE_HOME, else ~/.cache),
// made private as needed and refused when another user could change a folder
// on the way to it (PrivateDir). Empty when neither can be had. Each refusal
// is added to notes, one line each.
QString choose(const QProcessEnvironment& environment, const QString& socketName,
               QStringList* notes = nullptr);

// True when a local socket can be bound at path (the kernel's limit on its
// length).
bool fitsSocketPath(const QString& path);

// True when path is a socket (not a link to one) that belongs to this user.
bool isOwnSocket(const QString& path);

} // namespace InstanceFolder

// What a launch can learn of the copy it hands over to.
namespace InstancePeer {

// Ends the writing on the connected local socket, so the other end knows the
// message is whole, then waits until that end has read all that was written
// to it, or has closed it. False when it has not within timeoutMs, or at
// once when the process that holder() names (when above 0; asked only once
// the wait goes on) is stopped. True as well when the system cannot tell.
bool waitUntilRead(qintptr socket, int timeoutMs, const std::function<qint64()>& holder);

// True when the process is stopped (a job-control stop or a debugger's).
bool isStopped(qint64 pid);

} // namespace InstancePeer

class InstanceLock
{
public:
    enum class State { Taken, Held, Failed };

    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting and writes this process's id into the
    // file. Held: another live process has it. A file there that is not a
    // plain file of this user's is replaced. Failed: the file cannot be made
    // or locked; why is in note().
    State tryLock();
    // The process id that the holder of the lock at path wrote; 0 when
    // nobody holds the lock, the holder wrote none (an older copy), or there
    // is no plain file of this user's.
    static qint64 holder(const QString& path);
    bool isTaken() const { return mFd >= 0; }
    QString note() const { return mNote; }

private:
    QString mPath;
    QString mNote;
    int mFd = -1;
};
