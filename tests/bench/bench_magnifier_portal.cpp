// magnifier_key_to_lens_ms_<how>: the magnifier key pressed on a simulated
// remote until the lens window is mapped and exposed, median of several
// presses, with the desktop's picture taken
//   x11              from the X server (an Xvfb: where the picture is there);
//   standin_portal   from a stand-in Screenshot portal on a private bus that
//                    answers at once with a 1920x1080 PNG file (the client's
//                    own cost: the call, the file, the decode);
//   session_portal   from the session's own portal, when run in a Wayland
//                    session (tests/support/run-test.sh --wayland with
//                    SW_WAYLAND_PIPEWIRE=1: sway and xdg-desktop-portal-wlr).
#include "BenchLoop.h"
#include "BenchPresenterRig.h"
#include "BenchQuiet.h"
#include "DataManager.h"
#include "FakeMainWindowView.h"
#include "MainWindowPresenter.h"
#include "PortalTestBus.h"
#include "ScreenshotPortal.h"
#include "SimulatedReceiver.h"
#include "SimulatedRemote.h"
#include "StandInScreenshotPortal.h"
#include "ZoomView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
const int kPresses = 9;

// Median ms from the key to the exposed lens; -1 when it never showed.
double keyToLens(SimulatedRemote& remote, ZoomView* zoom, const std::function<void()>& beforePress)
{
    std::vector<double> ms;
    for (int i = 0; i < kPresses; ++i) {
        if (beforePress)
            beforePress();
        QElapsedTimer clock;
        clock.start();
        remote.sendKey(138, 1);
        while (!exposed(zoom) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!exposed(zoom))
            return -1;
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        remote.sendKey(138, 0);
        remote.sendKey(139, 1);
        remote.sendKey(139, 0);
        spin(300);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void row(const char* how, double ms)
{
    if (ms < 0)
        std::printf("magnifier_key_to_lens_ms_%s: nan ms\n", how);
    else
        std::printf("magnifier_key_to_lens_ms_%s: %.1f ms\n", how, ms);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    quietBenchLog();
    QApplication app(argc, argv);
    BenchPresenterRig rig;
    if (!rig.start(QByteArray("/dev/hidraw-bench-magnifier")))
        return 1;
    SimulatedRemote& remote = rig.remote;
    MainWindowPresenter* presenter = rig.presenter;
    ZoomView* zoom = presenter->zoomView();
    bool ok = true;

    if (!qEnvironmentVariableIsEmpty("SW_WAYLAND_SESSION")) {
        // The session decides: Xwayland's picture comes from its portal.
        const double ms = keyToLens(remote, zoom, nullptr);
        row("session_portal", ms);
        ok &= ms >= 0;
    } else {
        const double x11 = keyToLens(remote, zoom, nullptr);
        row("x11", x11);
        ok &= x11 >= 0;

        PortalTestBus bus;
        QTemporaryDir dir;
        if (!bus.start() || !dir.isValid()) {
            std::fprintf(stderr, "bench_magnifier_portal: no private bus: %s\n", qPrintable(bus.error()));
            return 1;
        }
        StandInScreenshotPortal standIn(bus.connect(QStringLiteral("bench-portal")));
        bus.connect(QStringLiteral("bench-client"));
        std::unique_ptr<ScreenshotPortal> client(
            createDBusScreenshotPortal(QStringLiteral("bench-client"), 20000));
        ScreenshotPortal::setTestPortal(client.get());
        // A desktop-like picture: flat areas and some detail, as PNG.
        QImage desktop(1920, 1080, QImage::Format_RGB32);
        desktop.fill(qRgb(40, 90, 160));
        for (int y = 100; y < 1000; y += 40)
            for (int x = 100; x < 1800; ++x)
                desktop.setPixel(x, y + (x % 7), qRgb(x & 0xff, y & 0xff, 200));
        const QString file = dir.filePath(QStringLiteral("out.png"));
        standIn.answerWith(0, QUrl::fromLocalFile(file).toString());
        const double portal = keyToLens(remote, zoom, [&] { desktop.save(file, "PNG"); });
        row("standin_portal", portal);
        ok &= portal >= 0;
        ScreenshotPortal::clearTestPortal();
    }
    // The device layer is never torn down; leave without running its destructors.
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
