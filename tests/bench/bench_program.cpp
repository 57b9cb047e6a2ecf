// The program itself as a user runs it, from a scratch folder beside the fake
// bridge library, with a simulated remote behind the bridge in this process
// and trayer as the tray host on this X server.
// startup_to_tray_ms: from starting the process until its tray icon is
// embedded in the tray host (its window reparented into trayer's), median of
// 5 fresh processes.
// program_idle_cpu_pct: CPU time of the whole process over 20 s in the tray
// with the remote connected and no tool shown, in percent of one core.
// program_rss_mib_startup / program_rss_mib: resident size after start-up,
// and after every tool (spotlight, magnifier, laser, annotation) was shown,
// the annotation still open. program_rss_mib_at_rest: once the annotation is
// put away too and the last hidden tool has given its buffer back.
// program_wakeups_per_s_rest: how often the program's threads woke over the
// idle window (voluntary context switches of every thread, per second);
// program_wakeups_per_s_still: the same over 10 s with the spotlight shown
// and still. SW_BENCH_THREADS=1 writes each thread's share to stderr.
// second_launch_ms: from starting a second launch beside the running
// program until it has handed over and ended, median of 5 (last, since each
// one shows the main window).
#include "BenchQuiet.h"
#include "OverlayFrame.h"
#include "ProgramRig.h"
#include "ResidentSize.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {
const int kStartRuns = 5;
const int kIdleSeconds = 20;
const int kStillSeconds = 10;

// The X side: map and reparent notices of top-level windows, read through
// the bench's own connection while Qt's events (the bridge socket) keep going.
class XWatch
{
public:
    bool open()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (!mDisplay)
            return false;
        // A window may be gone before its properties are read; that is no
        // reason to end the bench.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        mRoot = DefaultRootWindow(mDisplay);
        mPidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
        mTrayAtom = XInternAtom(mDisplay, "_NET_SYSTEM_TRAY_S0", False);
        XSelectInput(mDisplay, mRoot, SubstructureNotifyMask);
        XSync(mDisplay, False);
        return true;
    }
    ~XWatch()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    bool trayOwned() const { return XGetSelectionOwner(mDisplay, mTrayAtom) != None; }

    long pidOf(Window w) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, rest = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(mDisplay, w, mPidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &rest,
                               &data)
                == Success
            && data && format == 32 && count == 1)
            pid = long(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    // The child of the root that holds the window.
    Window topLevelOf(Window w) const
    {
        for (;;) {
            Window root = None, parent = None, *children = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(mDisplay, w, &root, &parent, &children, &n))
                return None;
            if (children)
                XFree(children);
            if (parent == mRoot || parent == None)
                return w;
            w = parent;
        }
    }

    void drain()
    {
        while (XPending(mDisplay)) {
            XEvent e;
            XNextEvent(mDisplay, &e);
        }
    }

    // Runs Qt's events and hands each X event to the test until it says
    // done or the time runs out.
    bool waitFor(const std::function<bool(const XEvent&)>& done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            while (XPending(mDisplay)) {
                XEvent e;
                XNextEvent(mDisplay, &e);
                if (done(e))
                    return true;
            }
            pollfd fd { ConnectionNumber(mDisplay), POLLIN, 0 };
            poll(&fd, 1, 1);
        }
        return false;
    }

    Display* mDisplay = nullptr;
    Window mRoot = None;
    Atom mPidAtom = None;
    Atom mTrayAtom = None;
};

// One start of the program with the remote behind the bridge, past its first
// start and quiet, since it logs every request.
std::unique_ptr<ProgramRig> programRun()
{
    auto run = std::make_unique<ProgramRig>();
    if (!run->prepare(QStringLiteral(SLIDEWAND_EXECUTABLE), QStringLiteral(SW_FAKE_BRIDGE),
                      QStringLiteral(SW_TEST_RES))
        || !run->listenForRemote())
        return nullptr;
    run->writeSettings({ { QStringLiteral("IsAppFirstStart"), false },
                         { QStringLiteral("IsAutoStart"), false },
                         { QStringLiteral("SelectDeviceType"), 3 } });
    run->discardOutput();
    return run;
}

bool running(ProgramRig& run)
{
    return run.process().state() == QProcess::Running;
}

long pidOf(ProgramRig& run)
{
    return long(run.process().processId());
}

// The remote opened and asked for its settings: start-up is done with it.
bool remoteReady(ProgramRig& run)
{
    return run.remote().requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0;
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

// User plus system time of the whole process, in seconds.
double cpuSeconds(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which sits in parentheses.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return -1;
    return (f[11].toDouble() + f[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Voluntary context switches of each thread of the process, by thread id;
// each is the thread going to sleep, so the count is its wake-ups.
struct ThreadSwitches
{
    QMap<QString, qint64> count;
    QMap<QString, QString> name;
};

ThreadSwitches threadSwitches(long pid)
{
    ThreadSwitches t;
    const QString dir = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(dir + QLatin1Char('/') + tid + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                t.name[tid] = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:"))
                t.count[tid] = line.mid(24).trimmed().toLongLong();
        }
    }
    return t;
}

// Wake-ups per second of the whole process while `wait` runs; -1 when the
// process is gone.
double wakeupsPerSecond(long pid, const char* what, const std::function<void()>& wait)
{
    const ThreadSwitches before = threadSwitches(pid);
    QElapsedTimer clock;
    clock.start();
    wait();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const ThreadSwitches after = threadSwitches(pid);
    if (after.count.isEmpty())
        return -1;
    const bool perThread = qEnvironmentVariableIntValue("SW_BENCH_THREADS") == 1;
    qint64 total = 0;
    for (auto it = after.count.cbegin(); it != after.count.cend(); ++it) {
        const qint64 n = it.value() - before.count.value(it.key(), 0);
        total += n;
        if (perThread && n > 0)
            std::fprintf(stderr, "%s: thread %s (%s): %.2f/s\n", what, qPrintable(it.key()),
                         qPrintable(after.name.value(it.key())), double(n) / seconds);
    }
    return double(total) / seconds;
}

double residentMib(long pid)
{
    return residentMib(QStringLiteral("/proc/%1/status").arg(pid));
}

// From the exec of the program to its icon embedded in trayer; -1 on failure.
double startToTray(ProgramRig& run, XWatch& x, long trayerPid)
{
    x.drain();
    QElapsedTimer clock;
    clock.start();
    if (!run.start())
        return -1;
    const bool embedded = x.waitFor(
        [&](const XEvent& e) {
            if (e.type != ReparentNotify || e.xreparent.parent == x.mRoot || !running(run))
                return false;
            if (x.pidOf(e.xreparent.window) != pidOf(run))
                return false;
            // Into trayer's own window, not some other host's.
            return x.pidOf(x.topLevelOf(e.xreparent.parent)) == trayerPid;
        },
        20000);
    return embedded ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// Presses a key that shows a tool and waits for a window of the program to
// be mapped; then presses the key that puts it away.
bool showTool(ProgramRig& run, XWatch& x, const char* name, const std::function<void()>& show,
              const std::function<void()>& hide)
{
    x.drain();
    show();
    Window shown = None;
    const bool mapped = x.waitFor(
        [&](const XEvent& e) {
            if (e.type != MapNotify || x.pidOf(e.xmap.window) != pidOf(run))
                return false;
            shown = e.xmap.window;
            return true;
        },
        10000);
    if (!mapped) {
        std::fprintf(stderr, "bench_program: no window shown for the %s\n", name);
        return false;
    }
    spin(300); // let it draw
    if (hide) {
        hide();
        x.waitFor([&](const XEvent& e) { return e.type == UnmapNotify && e.xunmap.window == shown; }, 5000);
    }
    return true;
}

void press(SimulatedRemote& remote, int key, int status = 1)
{
    remote.sendKey(key, status);
    remote.sendKey(key, 0);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    quietBenchLog();
    QCoreApplication app(argc, argv);

    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty()) {
        std::fprintf(stderr, "bench_program: trayer (scripts/install-deps.sh) is needed as the tray host\n");
        return 1;
    }
    XWatch x;
    if (!x.open()) {
        std::fprintf(stderr, "bench_program: no X server\n");
        return 1;
    }
    QProcess host;
    host.setStandardErrorFile(QProcess::nullDevice());
    host.start(trayer,
               { "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "200", "--heighttype",
                 "pixel", "--height", "32", "--expand", "false" });
    if (!host.waitForStarted(5000) || !waitUntil([&] { return x.trayOwned(); }, 10000)) {
        std::fprintf(stderr, "bench_program: the tray host did not start\n");
        return 1;
    }

    int failures = 0;
    std::vector<double> trayMs;
    std::unique_ptr<ProgramRig> run;
    for (int i = 0; i < kStartRuns; ++i) {
        run.reset(); // the earlier instance ends before the next starts
        run = programRun();
        if (!run) {
            std::fprintf(stderr, "bench_program: could not lay out the program\n");
            return 1;
        }
        const double ms = startToTray(*run, x, long(host.processId()));
        if (ms < 0)
            ++failures;
        else
            trayMs.push_back(ms);
    }
    if (trayMs.empty())
        std::printf("startup_to_tray_ms: nan ms\n");
    else
        std::printf("startup_to_tray_ms: %.1f ms\n", median(trayMs));
    std::fflush(stdout);

    // The last instance stays for the rest.
    if (!running(*run) || !waitUntil([&] { return remoteReady(*run); }, 20000)) {
        std::fprintf(stderr, "bench_program: the remote was not opened\n");
        return 1;
    }
    spin(3000); // the rest of the start-up requests
    const long pid = pidOf(*run);
    const double startRss = residentMib(pid);

    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuSeconds(pid);
    const double restWakeups = wakeupsPerSecond(pid, "rest", [] { spin(kIdleSeconds * 1000); });
    const double cpuAfter = cpuSeconds(pid);
    const double idlePct = (cpuAfter - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9) * 100.0;
    if (cpuBefore < 0 || cpuAfter < 0 || !running(*run))
        std::printf("program_idle_cpu_pct: nan %%\n");
    else
        std::printf("program_idle_cpu_pct: %.2f %%\n", idlePct);
    std::printf("program_rss_mib_startup: %.1f MiB\n", startRss);
    if (restWakeups < 0 || !running(*run))
        std::printf("program_wakeups_per_s_rest: nan /s\n");
    else
        std::printf("program_wakeups_per_s_rest: %.2f /s\n", restWakeups);
    std::fflush(stdout);

    SimulatedRemote& remote = run->remote();
    {
        // The spotlight shown, painted and then left still.
        x.drain();
        press(remote, 140);
        const bool mapped = x.waitFor(
            [&](const XEvent& e) { return e.type == MapNotify && x.pidOf(e.xmap.window) == pidOf(*run); }, 10000);
        spin(1000);
        const double still = mapped ? wakeupsPerSecond(pid, "still", [] { spin(kStillSeconds * 1000); }) : -1;
        if (still < 0 || !running(*run))
            std::printf("program_wakeups_per_s_still: nan /s\n");
        else
            std::printf("program_wakeups_per_s_still: %.2f /s\n", still);
        std::fflush(stdout);
        press(remote, 141);
        spin(500);
    }
    bool allShown = true;
    allShown &= showTool(
        *run, x, "spotlight", [&] { press(remote, 140); }, [&] { press(remote, 141); });
    allShown &= showTool(
        *run, x, "magnifier", [&] { press(remote, 138); }, [&] { press(remote, 139); });
    allShown &= showTool(
        *run, x, "laser", [&] { press(remote, 17); }, [&] { press(remote, 142); });
    allShown &= showTool(
        *run, x, "annotation", [&] { remote.sendKey(25, 0); }, nullptr);
    if (allShown && running(*run))
        std::printf("program_rss_mib: %.1f MiB\n", residentMib(pid));
    else
        std::printf("program_rss_mib: nan MiB\n");
    std::fflush(stdout);

    press(remote, 141); // any tool key but the pen's puts the pen away
    spin(OverlayFrame::bufferKeepMs() + 1000);
    if (allShown && running(*run))
        std::printf("program_rss_mib_at_rest: %.1f MiB\n", residentMib(pid));
    else
        std::printf("program_rss_mib_at_rest: nan MiB\n");
    std::fflush(stdout);

    std::vector<double> secondMs;
    for (int i = 0; i < kStartRuns && running(*run); ++i) {
        QProcess second;
        second.setProcessEnvironment(run->environment());
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer launched;
        launched.start();
        second.start(run->programPath(), QStringList());
        if (second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit)
            secondMs.push_back(double(launched.nsecsElapsed()) / 1e6);
        else
            ++failures;
        spin(500);
    }
    if (secondMs.empty())
        std::printf("second_launch_ms: nan ms\n");
    else
        std::printf("second_launch_ms: %.1f ms\n", median(secondMs));
    std::fflush(stdout);

    run.reset();
    host.kill();
    host.waitForFinished(5000);
    return failures == 0 && allShown ? 0 : 1;
}
