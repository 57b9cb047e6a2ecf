// decode_ns: one motion event through the receive dispatcher.
// event_to_gui_us_*: an event handed to the dispatcher on a link thread until
// its signal runs on the GUI thread, one event at a time, 10,000 events.
#include "BenchQuiet.h"
#include "KDevice.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

// Measures what receiving costs without any hardware, by feeding built messages straight into the
// device's onReceiveMessage. The first pass times a tight loop on a device with nothing connected
// to it. In the second, a link thread hands over one message and blocks on a condition variable
// until the slot on the main thread has counted it, so no message queues behind another. The x
// coordinate carries the event's index, which ties each signal to its send time. The key press
// measurement comes last, while the application object still exists.
void benchKeypressToManager(); // bench_device_manager.cpp

namespace {

using Clock = std::chrono::steady_clock;

class BenchLink : public KDevice
{
public:
    // Runs while the object is still a BenchLink; the base destructor could no longer reach this
    // override of close.
    ~BenchLink() override { close(); }
    bool open(const QString& path, int productType, int connectType) override
    {
        setLinkInfo(path, productType, connectType);
        return true;
    }
    void close() override { destoryWriteWorker(); }
    bool isOpen() const override { return true; }
    bool write(const unsigned char*) override { return true; }
};

ST_SMALL_BASE_COM_MSG moveEvent(int x, int y)
{
    ST_SMALL_BASE_COM_MSG msg;
    msg.msgKind = COM_MSG_EVENT;
    msg.eventCode = EVT_MOUSE_MOVE;
    // The cast wraps negative values modulo 65536, so -4 is stored as 65532, while event indices
    // up to 9999 pass unchanged.
    msg.setU16(5, static_cast<quint16>(x));
    msg.setU16(7, static_cast<quint16>(y));
    return msg;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

double decodeNs()
{
    BenchLink device;
    device.open(QStringLiteral("bench"), 2, 1);
    const ST_SMALL_BASE_COM_MSG msg = moveEvent(3, -4);
    const int rounds = 200000;
    // Untimed calls first, to keep one-time costs out of the average.
    for (int i = 0; i < 1000; ++i)
        device.onReceiveMessage(msg.bytes(), kDeviceMessageSize);
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        device.onReceiveMessage(msg.bytes(), kDeviceMessageSize);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    return static_cast<double>(ns) / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    quietBenchLog();
    qInstallMessageHandler(quiet);
    QCoreApplication app(argc, argv);

    std::printf("decode_ns: %.1f ns\n", decodeNs());

    const int events = 10000;
    BenchLink device;
    device.open(QStringLiteral("bench"), 2, 1);
    std::vector<Clock::time_point> sent(events);
    std::vector<double> latencyUs(events, 0.0);
    std::mutex mutex;
    std::condition_variable delivered;
    int received = 0;

    QObject gui;
    // The receiver lives on the main thread, so a signal emitted on the link thread is queued, and
    // the latency includes waking the event loop.
    QObject::connect(&device, &KDevice::signalMouseMove, &gui, [&](int x, int) {
        const auto now = Clock::now();
        latencyUs[static_cast<size_t>(x)]
            = std::chrono::duration<double, std::micro>(now - sent[static_cast<size_t>(x)]).count();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++received;
        }
        delivered.notify_one();
        if (x == events - 1)
            app.quit();
    });

    std::thread link([&] {
        for (int i = 0; i < events; ++i) {
            const ST_SMALL_BASE_COM_MSG msg = moveEvent(i, 0);
            sent[static_cast<size_t>(i)] = Clock::now();
            device.onReceiveMessage(msg.bytes(), kDeviceMessageSize);
            std::unique_lock<std::mutex> lock(mutex);
            delivered.wait(lock, [&] { return received > i; });
        }
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit); // never hang
    app.exec();
    {
        // Let a stalled link thread go if the time limit ended the loop.
        std::lock_guard<std::mutex> lock(mutex);
        // 10000 exceeds every index, so the wait condition holds for all remaining rounds and the
        // join below can finish.
        received = events;
    }
    delivered.notify_all();
    link.join();

    std::sort(latencyUs.begin(), latencyUs.end());
    // Sorted in ascending order, 10000 samples give the median at index 5000 and p99 at 9900.
    std::printf("event_to_gui_us_median: %.1f us\n", latencyUs[events / 2]);
    std::printf("event_to_gui_us_p99: %.1f us\n", latencyUs[events * 99 / 100]);
    benchKeypressToManager();
    return 0;
}
