#include "CustomTimer.h"

#include "CrashSignals.h"

#include <QDebug>
#include <QMutexLocker>

CustomTimer::CustomTimer(int interval, std::function<void()> callback)
    : QThread(nullptr)
    , mInterval(interval)
    , mCallback(std::move(callback))
{ }

CustomTimer::~CustomTimer()
{
    {
        QMutexLocker lock(&mStateMutex);
        mRunning = false;
    }
    wait();
}

void CustomTimer::start()
{
    QMutexLocker lock(&mStateMutex);
    mRunning = true;
    // A live loop picks the flag up after its pause.
    if (mLoopActive)
        return;
    // A thread whose loop has already decided to end is joined before the
    // next run, so the timer never claims to be active with no thread.
    wait();
    mLoopActive = true;
    QThread::start(QThread::InheritPriority);
}

void CustomTimer::stop()
{
    mRunning = false;
}

void CustomTimer::setSingleShot(bool singleShot)
{
    mSingleShot = singleShot;
}

bool CustomTimer::isActive() const
{
    return mRunning;
}

void CustomTimer::run()
{
    CrashSignals::installThreadStack();
    // An empty callback would throw on the timer thread and end the process.
    const bool callable = static_cast<bool>(mCallback);
    if (!callable)
        qDebug() << "CustomTimer callback is empty, calls skipped";
    const auto invoke = [&] {
        if (callable)
            mCallback();
    };

    if (mSingleShot) {
        invoke();
        QMutexLocker lock(&mStateMutex);
        mRunning = false;
        mLoopActive = false;
        return;
    }
    for (;;) {
        {
            QMutexLocker lock(&mStateMutex);
            if (!mRunning) {
                mLoopActive = false;
                break;
            }
        }
        invoke();
        msleep(static_cast<unsigned long>(qMax(0, mInterval)));
    }
    qDebug() << "CustomTimer over";
}
