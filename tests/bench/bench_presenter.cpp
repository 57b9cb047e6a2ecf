// keypress_to_tool_shown_ms_median: a laser key pressed on a simulated remote
// behind the simulated HID backend, through the device layer and the main
// window presenter, until the laser window is shown and exposed.
#include "BenchLoop.h"
#include "BenchPresenterRig.h"
#include "BenchQuiet.h"
#include "DataManager.h"
#include "DigitalLaserView.h"
#include "FakeMainWindowView.h"
#include "GlobalTables.h"
#include "MainWindowPresenter.h"
#include "SimulatedReceiver.h"
#include "SimulatedRemote.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    quietBenchLog();
    QApplication app(argc, argv);

    BenchPresenterRig rig;
    if (!rig.start(QByteArray("/dev/hidraw-bench-presenter"))) {
        std::printf("keypress_to_tool_shown_ms_median: nan ms\n");
        return 1;
    }
    SimulatedRemote& remote = rig.remote;
    MainWindowPresenter* presenter = rig.presenter;

    DigitalLaserView* laser = presenter->digitalLaserView();
    const int presses = 300;
    std::vector<double> latencyMs;
    latencyMs.reserve(presses);
    QElapsedTimer clock;
    for (int i = 0; i < presses; ++i) {
        clock.start();
        remote.sendKey(17, 1);
        while (!exposed(laser) && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!laser->isVisible())
            break;
        latencyMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        remote.sendKey(17, 0);
        remote.sendKey(142, 1); // puts the tools away
        while (laser->isVisible() && clock.elapsed() < 4000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        remote.sendKey(142, 0);
        spin(10);
    }
    if (latencyMs.empty()) {
        std::printf("keypress_to_tool_shown_ms_median: nan ms\n");
        return 1;
    }
    std::sort(latencyMs.begin(), latencyMs.end());
    std::printf("keypress_to_tool_shown_ms_median: %.3f ms\n", latencyMs[latencyMs.size() / 2]);
    std::printf("keypress_to_tool_shown_ms_p99: %.3f ms\n", latencyMs[(latencyMs.size() * 99) / 100]);
    std::fflush(stdout);
    // The device layer is never torn down; leave without running its destructors.
    std::_Exit(0);
}
