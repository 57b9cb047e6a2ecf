// language_switch_ms: one changeViewLanguage of a started main window, the
// median over alternating switches to English and back, in both families.
#include "BenchQuiet.h"
#include "MainWindowRig.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> switchTimes(bool is2k, int switches)
{
    MainWindowRig rig(is2k);
    std::vector<double> ms;
    ms.reserve(switches);
    QElapsedTimer clock;
    for (int i = 0; i < switches; ++i) {
        clock.start();
        rig.view()->changeViewLanguage((i + 1) % 2);
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The events the switch posts (language-change notices, repaints)
        // are handled between rounds, outside the call being timed.
        QCoreApplication::processEvents();
    }
    rig.view()->changeViewLanguage(0);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    quietBenchLog();
    QApplication app(argc, argv);
    const int switches = 60;
    const std::vector<double> small = switchTimes(false, switches);
    const std::vector<double> large = switchTimes(true, switches);
    std::vector<double> all = small;
    all.insert(all.end(), large.begin(), large.end());
    std::printf("language_switch_ms: %.3f ms\n", median(all));
    std::printf("language_switch_1920_ms: %.3f ms\n", median(small));
    std::printf("language_switch_2k_ms: %.3f ms\n", median(large));
    std::fflush(stdout);
    // The overlay tools and the device layer are never torn down.
    std::_Exit(0);
}
