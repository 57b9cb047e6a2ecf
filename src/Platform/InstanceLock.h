#pragma once

#include <QProcessEnvironment>
#include <QString>

// What keeps the program to one copy per user: a lock file held with flock()
// in a folder that only this user owns and reaches (mode 0700). Nobody else
// can create, hold or replace anything there, and the kernel drops the lock
// however its holder ends, so a crash leaves nothing that keeps the next
// start out.
namespace InstanceFolder {

// The runtime folder (XDG_RUNTIME_DIR) when it is a folder of this user's
// that nobody else may enter; otherwise "slidewand" under the user's cache
// folder (XDG_CACHE_HOME, else ~/.cache), made private as needed. Empty when
// neither can be had. Each refusal is added to notes, one line each.
QString choose(const QProcessEnvironment& environment, QStringList* notes = nullptr);

// True when path is a socket (not a link to one) that belongs to this user.
bool isOwnSocket(const QString& path);

} // namespace InstanceFolder

class InstanceLock
{
public:
    enum class State { Taken, Held, Failed };

    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. Held: another live process has it.
    // A file there that is not a plain file of this user's is replaced.
    // Failed: the file cannot be made or locked; why is in note().
    State tryLock();
    bool isTaken() const { return mFd >= 0; }
    QString note() const { return mNote; }

private:
    QString mPath;
    QString mNote;
    int mFd = -1;
};
