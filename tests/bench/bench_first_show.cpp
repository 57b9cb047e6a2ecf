// first_show_ms: in a fresh process started as the program starts (no GL
// integration unless QT_XCB_GL_INTEGRATION says otherwise), a spotlight key
// pressed on a simulated remote until the spotlight window is mapped and
// exposed; the first translucent window is what costs.
// tools_rss_mib: that process's resident size once every tool has been shown.
// Both are medians over several fresh processes.
// first_show_ms_nocompositor_<screen> / first_show_ms_compositor_<screen>:
// first_show_ms on an Xvfb of its own at 1080p and at 2160p, without and with
// the xcompmgr compositing manager.
#include "BenchLoop.h"
#include "BenchPresenterRig.h"
#include "BenchQuiet.h"
#include "BenchXvfb.h"
#include "DataManager.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "FakeMainWindowView.h"
#include "GlIntegration.h"
#include "MainWindowPresenter.h"
#include "OverlayWindow.h"
#include "ResidentSize.h"
#include "ScreenAnnotation.h"
#include "SimulatedReceiver.h"
#include "SimulatedRemote.h"
#include "ZoomView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
const int kRuns = 5;

bool waitExposed(QWidget* w)
{
    QElapsedTimer t;
    t.start();
    while (!exposed(w) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return exposed(w);
}

void press(SimulatedRemote& remote, int key, int status = 1)
{
    remote.sendKey(key, status);
    remote.sendKey(key, 0);
}

// One fresh process: prints "first_show <ms>" and "rss <MiB>".
int child(int argc, char** argv)
{
    GlIntegration::skipUnlessChosen();
    QApplication app(argc, argv);
    BenchPresenterRig rig;
    if (!rig.start(QByteArray("/dev/hidraw-bench-first-show")))
        return 1;
    SimulatedRemote& remote = rig.remote;
    MainWindowPresenter* presenter = rig.presenter;
    // "--child 0|1": the compositing manager is off or on by then.
    if (argc > 2) {
        const bool wanted = qstrcmp(argv[2], "1") == 0;
        QElapsedTimer wait;
        wait.start();
        while (OverlayWindow::hasCompositor() != wanted && wait.elapsed() < 10000)
            spin(50);
        if (OverlayWindow::hasCompositor() != wanted)
            return 1;
    }

    QElapsedTimer clock;
    clock.start();
    remote.sendKey(140, 1);
    if (!waitExposed(presenter->emphasizeView()))
        return 1;
    const double firstShowMs = double(clock.nsecsElapsed()) / 1e6;
    remote.sendKey(140, 0);
    press(remote, 141);

    press(remote, 138);
    if (!waitExposed(presenter->zoomView()))
        return 1;
    press(remote, 139);
    press(remote, 17);
    if (!waitExposed(presenter->digitalLaserView()))
        return 1;
    press(remote, 142);
    press(remote, 25, 0);
    if (!waitExposed(presenter->screenAnnotation()))
        return 1;
    spin(300);

    std::printf("first_show %.3f\n", firstShowMs);
    std::printf("rss %.3f\n", residentMib(QStringLiteral("/proc/self/status")));
    std::fflush(stdout);
    // The device layer is never torn down; leave without running its destructors.
    std::_Exit(0);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
struct Figures
{
    std::vector<double> showMs, rssMib;
};

// kRuns fresh processes on the display, each pressing the key once.
Figures runChildren(const QString& display, const QStringList& extra)
{
    Figures figures;
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        p.setStandardErrorFile(QProcess::nullDevice()); // the presenter logs a lot
        if (!display.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            p.setProcessEnvironment(env);
        }
        p.start(QCoreApplication::applicationFilePath(), QStringList { QStringLiteral("--child") } + extra);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            continue;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 2 && f[0] == "first_show")
                figures.showMs.push_back(f[1].toDouble());
            else if (f.size() == 2 && f[0] == "rss")
                figures.rssMib.push_back(f[1].toDouble());
        }
    }
    return figures;
}

// On a screen of its own, without and with the compositing manager.
bool screenRows(const char* name, const char* size)
{
    QProcess server;
    const QString display = startBenchXvfb(server, QString::fromLatin1(size));
    if (display.size() < 2) {
        std::fprintf(stderr, "bench_first_show: Xvfb %s did not start\n", size);
        return false;
    }
    bool ok = true;
    for (const bool composited : { false, true }) {
        QProcess compositor;
        if (composited) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            compositor.setProcessEnvironment(env);
            compositor.setStandardErrorFile(QProcess::nullDevice());
            compositor.start(QStandardPaths::findExecutable(QStringLiteral("xcompmgr")), QStringList());
            if (!compositor.waitForStarted(5000)) {
                std::fprintf(stderr, "bench_first_show: xcompmgr (scripts/install-deps.sh) did not start\n");
                ok = false;
                break;
            }
        }
        const Figures f = runChildren(display, { QLatin1String(composited ? "1" : "0") });
        const char* row = composited ? "compositor" : "nocompositor";
        if (f.showMs.empty()) {
            std::printf("first_show_ms_%s_%s: nan ms\n", row, name);
            ok = false;
        } else {
            std::printf("first_show_ms_%s_%s: %.1f ms\n", row, name, median(f.showMs));
        }
        std::fflush(stdout);
        if (composited) {
            compositor.kill();
            compositor.waitForFinished(5000);
        }
    }
    server.kill();
    server.waitForFinished(5000);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    quietBenchLog();
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const Figures f = runChildren(QString(), QStringList());
    if (f.showMs.empty() || f.rssMib.empty()) {
        std::printf("first_show_ms: nan ms\n");
        std::printf("tools_rss_mib: nan MiB\n");
        return 1;
    }
    std::printf("first_show_ms: %.1f ms\n", median(f.showMs));
    std::printf("tools_rss_mib: %.1f MiB\n", median(f.rssMib));
    std::fflush(stdout);
    bool ok = screenRows("1080p", "1920x1080");
    ok &= screenRows("2160p", "3840x2160");
    return ok ? 0 : 1;
}
