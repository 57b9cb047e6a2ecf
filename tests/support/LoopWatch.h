#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

// The longest the event loop went without serving a short timer, from
// construction on.
class LoopWatch
{
public:
    LoopWatch()
    {
        mClock.start();
        mTimer.setInterval(10);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            const qint64 now = mClock.elapsed();
            mLongest = qMax(mLongest, now - mLast);
            mLast = now;
        });
        mTimer.start();
    }
    qint64 longestGapMs() const { return mLongest; }

private:
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
};

// The process's peak resident size so far, in KiB (VmHWM); -1 if unknown.
inline qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
