#pragma once

#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

// Runs a callback on a thread of its own: once, or repeatedly with a fixed
// pause between calls.
class CustomTimer : public QThread
{
    Q_OBJECT
public:
    CustomTimer(int interval, std::function<void()> callback);
    ~CustomTimer() override;

    void start();
    // A repeating run ends after its current pause.
    void stop();
    void setSingleShot(bool singleShot);
    bool isActive() const;

protected:
    void run() override;

private:
    int mInterval;
    std::function<void()> mCallback;
    std::atomic<bool> mRunning { false };
    bool mSingleShot = false;

    // Guards the hand-over between start() and a loop that is about to end.
    QMutex mStateMutex;
    bool mLoopActive = false;
};
