#pragma once

#include <QByteArray>
#include <QString>

// A regular file held by its open descriptor: what is read, checked, changed
// and started through it is that one file, whatever its path names by then.
class HeldFile
{
public:
    enum class Access { Read, ReadWrite };

    HeldFile() = default;
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Opens without waiting (a FIFO without a writer, a device, a terminal)
    // and keeps the file only when the opened descriptor is a regular file.
    // noFollow: a symbolic link as the last part of the path is refused.
    // False, with a log line, otherwise.
    bool open(const QString& path, Access access, bool noFollow = false);
    bool isOpen() const { return mFd >= 0; }
    void close();

    int descriptor() const { return mFd; }
    qint64 size() const; // -1 when not open
    // "/proc/self/fd/<n>": names this very file for as long as it is held.
    QString procPath() const;

    // The whole file, mapped read-only until close(); null when it cannot be
    // mapped (or is empty).
    const uchar* map();

    bool truncate(qint64 size);
    // rwx for the owner, nothing for anyone else.
    bool makeOwnerExecutable();
    // The same file through a read-only descriptor: a program still open
    // for writing cannot be started.
    bool dropWriteAccess();

private:
    int mFd = -1;
    void* mMap = nullptr;
    qint64 mMapSize = 0;
};
