// The main window's pages in both families, for scripts/screenshots.sh.

#include "MainWindowShots.h"
#include "UiShots.h"

namespace {

using namespace mainwindowshots;

// One window per family, kept for all of its pages.
MainWindowBase* window(bool is2k)
{
    static MainWindowBase* windows[2] = {};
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
    click(w, tab);
    if (tool)
        click(w, tool);
    return w;
}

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

MW_SHOTS(1920, false)
MW_SHOTS(2k, true)

} // namespace
