// The main window's pages in both families, for scripts/screenshots.sh.

#include "DataManager.h"
#include "FakeDeviceManager.h"
#include "MainWindow1920.h"
#include "MainWindow2k.h"
#include "MainWindowForm.h"
#include "UiShots.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// One window per family, over settings of its own and no device layer, in
// the language the photographer installed.
MainWindowBase* window(bool is2k)
{
    static QTemporaryDir dir;
    static FakeDeviceManager devices;
    static MainWindowBase* windows[2] = {};
    MainWindowBase*& slot = windows[is2k ? 1 : 0];
    if (!slot) {
        const QString path = dir.filePath(is2k ? QStringLiteral("ini2k") : QStringLiteral("ini1920"));
        const bool english
            = QCoreApplication::translate("MainWindow1920", "通用设置") != QStringLiteral("通用设置");
        {
            QSettings ini(path, QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("config"));
            ini.setValue(QStringLiteral("IsAppFirstStart"), false);
            ini.setValue(QStringLiteral("IsAutoStart"), false);
            ini.setValue(QStringLiteral("ViewLanguage"), english ? 1 : 0);
            ini.setValue(QStringLiteral("SelectDeviceType"), 3);
            ini.endGroup();
        }
        auto* settings = new DataManager(path);
        if (is2k)
            slot = new MainWindow2k(&devices, settings);
        else
            slot = new MainWindow1920(&devices, settings);
    }
    return slot;
}

// Shows a page as the user reaches it: a tab, then maybe a tool button.
QWidget* showPage(bool is2k, const char* tab, const char* tool = nullptr)
{
    MainWindowBase* w = window(is2k);
    w->move(0, 0);
    w->show();
    if (auto* button = w->findChild<QAbstractButton*>(QLatin1String(tab)))
        button->click();
    if (tool) {
        if (auto* button = w->findChild<QAbstractButton*>(QLatin1String(tool)))
            button->click();
    }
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
