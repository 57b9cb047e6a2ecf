// The main window's pages in both families, for scripts/screenshots.sh.

#include "MainWindowShots.h"
#include "UiShots.h"

namespace {

using namespace mainwindowshots;

// One window per family, kept for all of its pages.
MainWindowBase* window(bool is2k)
{
    // Slot 0 holds the 1920 window and slot 1 the 2k one, each empty until its first shot. As the
    // window is reused, a shot starts from whatever page and panel the one before it left open.
    static MainWindowBase* windows[2] = {};
    // A reference to the pointer, so that the assignment below fills the static array and the next
    // call finds the window.
    MainWindowBase*& slot = windows[is2k ? 1 : 0];
    if (!slot)
        slot = newWindow(is2k, { { QStringLiteral("SelectDeviceType"), 3 } });
    return slot;
}

// Shows a page as the user reaches it: a tab, then maybe a tool button.
QWidget* showPage(bool is2k, const char* tab, const char* tool = nullptr)
{
    MainWindowBase* w = window(is2k);
    w->move(0, 0);
    w->show();
    // The tab comes first and the tool button second, so the tool's panel opens on the page
    // already chosen. Function, file sharing and support pass no tool and stop after the tab.
    click(w, tab);
    if (tool)
        click(w, tool);
    return w;
}

// The family is both pasted into the variable names and turned into text for the shot names:
// MW_SHOTS(2k, true) declares general2k, registered as "mw_2k_general". The second argument
// replaces is2k inside the lambdas, which therefore capture nothing. A window is first built when
// a shot's function runs, not when it is registered.
#define MW_SHOTS(family, is2k)                                                                               \
    const UiShotRegistrar general##family("mw_" #family "_general", [] {                                     \
        return showPage(is2k, "mRadioButtonGeneralSettings", "mButtonModeSettingsSplotlightV1");             \
    });                                                                                                      \
    const UiShotRegistrar magnifier##family("mw_" #family "_magnifier", [] {                                 \
        return showPage(is2k, "mRadioButtonGeneralSettings", "mButtonModeSettingsMagnifierV1");              \
    });                                                                                                      \
    const UiShotRegistrar laser##family("mw_" #family "_laser", [] {                                         \
        return showPage(is2k, "mRadioButtonGeneralSettings", "mButtonModeSettingsDigitalLaserV1");           \
    });                                                                                                      \
    const UiShotRegistrar function##family("mw_" #family "_function",                                        \
                                           [] { return showPage(is2k, "mRadioButtonFunction"); });           \
    const UiShotRegistrar fileShare##family("mw_" #family "_fileshare",                                      \
                                            [] { return showPage(is2k, "mRadioButtonFileShare"); });         \
    const UiShotRegistrar support##family("mw_" #family "_support",                                          \
                                          [] { return showPage(is2k, "mRadioButtonSupportAndService"); });

// Six shots for each family, twelve in all. The family has to differ between the two uses, or the
// variable names would clash.
MW_SHOTS(1920, false)
MW_SHOTS(2k, true)

MainWindowBase* shownWindow(bool is2k, int model)
{
    // Unlike window(), this makes a new window on each call, so a model or a physical laser set
    // for one shot does not carry over into another.
    MainWindowBase* w = newWindow(is2k, { { QStringLiteral("SelectDeviceType"), model } });
    w->move(0, 0);
    w->show();
    return w;
}

// The function page of each model, the laser models with either laser kind
// (no remote here, so the physical kind is set as the remote would report it).
QWidget* modelFunctionPage(bool is2k, int model, bool physicalLaser)
{
    // The laser kind is set before the tab is pressed, so the function page opens with the kind
    // already known. When physicalLaser is false nothing is set and the window keeps the kind it
    // starts with.
    MainWindowBase* w = shownWindow(is2k, model);
    if (physicalLaser)
        w->setPhysicalLaserMode(true);
    click(w, "mRadioButtonFunction");
    return w;
}

// The laser panel open when the remote reports its physical laser.
QWidget* physicalLaserPanel(bool is2k, int model)
{
    MainWindowBase* w = shownWindow(is2k, model);
    // The reverse order of modelFunctionPage: the panel is opened first and the physical laser
    // reported afterwards, so the picture shows how an open panel takes the change.
    click(w, "mButtonModeSettingsDigitalLaserV1");
    w->setPhysicalLaserMode(true);
    return w;
}

// Eight shots for each family. The model number is the digit in the shot's name, and only models 3
// and 4 come with both laser kinds: MODEL_SHOTS(2k, true) registers
// "mw_2k_function_tx300_physical", which calls modelFunctionPage(true, 3, true). The p in tx300p
// and tx400p keeps those variables apart from the digital ones.
#define MODEL_SHOTS(family, is2k)                                                                            \
    const UiShotRegistrar tx100##family("mw_" #family "_function_tx100",                                     \
                                        [] { return modelFunctionPage(is2k, 1, false); });                   \
    const UiShotRegistrar tx200##family("mw_" #family "_function_tx200",                                     \
                                        [] { return modelFunctionPage(is2k, 2, false); });                   \
    const UiShotRegistrar tx300##family("mw_" #family "_function_tx300_digital",                             \
                                        [] { return modelFunctionPage(is2k, 3, false); });                   \
    const UiShotRegistrar tx300p##family("mw_" #family "_function_tx300_physical",                           \
                                         [] { return modelFunctionPage(is2k, 3, true); });                   \
    const UiShotRegistrar tx400##family("mw_" #family "_function_tx400_digital",                             \
                                        [] { return modelFunctionPage(is2k, 4, false); });                   \
    const UiShotRegistrar tx400p##family("mw_" #family "_function_tx400_physical",                           \
                                         [] { return modelFunctionPage(is2k, 4, true); });                   \
    const UiShotRegistrar laser300##family("mw_" #family "_physical_laser_tx300",                            \
                                           [] { return physicalLaserPanel(is2k, 3); });                      \
    const UiShotRegistrar laser400##family("mw_" #family "_physical_laser_tx400",                            \
                                           [] { return physicalLaserPanel(is2k, 4); });

MODEL_SHOTS(1920, false)
MODEL_SHOTS(2k, true)

} // namespace
