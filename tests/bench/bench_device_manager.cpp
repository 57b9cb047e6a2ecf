// keypress_to_manager_us_*: a key press sent by a simulated remote behind the
// simulated HID backend until KDeviceManager::signalKeyEvent runs on the GUI
// thread, one press at a time, 10,000 presses.
#include "GlobalTables.h"
#include "KDeviceManager.h"
#include "SimulatedReceiver.h"
#include "SimulatedRemote.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

// Times key presses through the whole simulated path, from the remote to the device manager's
// signal. It needs a live application object, since both the wait for opening and the measurement
// run an event loop on the calling thread. A sender thread issues one press and sleeps until the
// slot has counted it; the mutex guards the counter, the stop flag and the send times. When a
// press never arrives, the timer ends the loop and the figures are printed as nan.
void benchKeypressToManager()
{
    using Clock = std::chrono::steady_clock;
    const QByteArray path("/dev/hidraw-bench");
    SimulatedRemote remote;
    SimulatedReceiver receiver(&remote, path, gDeviceModels.at(0));

    KDeviceManager* manager = KDeviceManager::instance();
    QElapsedTimer wait;
    wait.start();
    if (!SimulatedReceiver::waitForManagerOpen(10000)) {
        std::printf("keypress_to_manager_us_median: nan us\n");
        std::printf("keypress_to_manager_us_p99: nan us\n");
        return;
    }
    // Let the start-up requests finish so that they do not share the link.
    while (wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const int presses = 10000;
    std::vector<Clock::time_point> sent(presses);
    std::vector<double> latencyUs(presses, 0.0);
    std::mutex mutex;
    std::condition_variable delivered;
    int received = 0;
    bool stop = false;

    QEventLoop loop;
    QObject context;
    QObject::connect(manager, &KDeviceManager::signalKeyEvent, &context, [&](int, int) {
        const auto now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        // Signals are paired with presses by arrival order, not by key; the check keeps any
        // surplus signal from writing past the end.
        if (received < presses)
            latencyUs[size_t(received)]
                = std::chrono::duration<double, std::micro>(now - sent[size_t(received)]).count();
        ++received;
        delivered.notify_one();
        if (received == presses)
            loop.quit();
    });

    std::thread sender([&] {
        for (int i = 0; i < presses; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop)
                    return;
                sent[size_t(i)] = Clock::now();
            }
            // Sent with the mutex released, so the slot can take it meanwhile. Keys cycle from 1
            // to 100: i = 99 sends 100 and i = 100 sends 1 again.
            remote.sendKey(1 + i % 100, 1);
            std::unique_lock<std::mutex> lock(mutex);
            delivered.wait(lock, [&] { return stop || received > i; });
        }
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit); // never hang
    loop.exec();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that the sender cannot miss the wake-up between testing its
        // condition and going to sleep.
        stop = true;
    }
    delivered.notify_all();
    sender.join();

    const int n = std::min(received, presses);
    // Only the first n entries hold measured values; the rest are still 0.0 and would distort the
    // order.
    std::sort(latencyUs.begin(), latencyUs.begin() + n);
    if (n < presses) {
        std::printf("keypress_to_manager_us_median: nan us\n");
        std::printf("keypress_to_manager_us_p99: nan us\n");
        return;
    }
    std::printf("keypress_to_manager_us_median: %.1f us\n", latencyUs[presses / 2]);
    std::printf("keypress_to_manager_us_p99: %.1f us\n", latencyUs[presses * 99 / 100]);
}
