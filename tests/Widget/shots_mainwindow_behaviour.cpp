// The main window in the states its status strip, choosers and file sharing
// page take, in both families, for scripts/screenshots.sh.

#include "KeyFuncChooser.h"
#include "MainWindowForm.h"
#include "MainWindowShots.h"
#include "UiShots.h"

#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

namespace {

using namespace mainwindowshots;

// A window per family and state, so that each shot starts from the same
// place whatever the order the photographer takes them in.
MainWindowBase* freshWindow(bool is2k, int model)
{
    MainWindowBase* w = newWindow(is2k,
                                  { { QStringLiteral("SelectDeviceType"), model },
                                    { QStringLiteral("S5Click"), 2 },
                                    { QStringLiteral("S5LongPress"), 1 },
                                    { QStringLiteral("S6Click"), 1 },
                                    { QStringLiteral("ShortcutKeyS5Click"), QStringLiteral("162+67") } });
    w->move(0, 0);
    w->show();
    return w;
}

QWidget* statusShot(bool is2k, int status, double battery)
{
    MainWindowBase* w = freshWindow(is2k, 3);
    w->updateDeviceStatus2(status);
    w->updateBatteryLevel(0, battery);
    return w;
}

QWidget* choosersShot(bool is2k)
{
    MainWindowBase* w = freshWindow(is2k, 4);
    click(w, "mRadioButtonFunction");
    const MainWindowForm ui = MainWindowForm::find(w);
    if (auto* chooser = qobject_cast<KeyFuncChooser*>(ui.stackedWidgetS6Click->widget(0)))
        chooser->showPopup();
    return w;
}

// As a fresh start shows it: the path field empty, with its hint.
QWidget* sharingEmptyShot(bool is2k)
{
    MainWindowBase* w = freshWindow(is2k, 1);
    click(w, "mRadioButtonFileShare");
    return w;
}

QWidget* sharingShot(bool is2k, bool uploading)
{
    MainWindowBase* w = freshWindow(is2k, 1);
    click(w, "mRadioButtonFileShare");
    const MainWindowForm ui = MainWindowForm::find(w);
    ui.mTextEditLocalFileURL->setPlainText(QStringLiteral("/home/user/Desktop/slides.pdf"));
    w->setUploadButtonState(uploading ? 1 : 0);
    w->setShareButtonEnabled(!uploading);
    return w;
}

// A path longer than the field's line, wrapping left of the browse button.
QWidget* sharingLongPathShot(bool is2k)
{
    MainWindowBase* w = freshWindow(is2k, 1);
    click(w, "mRadioButtonFileShare");
    MainWindowForm::find(w).mTextEditLocalFileURL->setPlainText(QStringLiteral(
        "/home/presenter/Documents/Conferences/2026/Keynote/final-slides-with-speaker-notes.pdf"));
    return w;
}

// The language drop-down open on the support page; with a tab, the user's
// press on that tab afterwards (the drop-down must be gone from the picture).
QWidget* languageMenuShot(bool is2k, const char* tab)
{
    MainWindowBase* w = freshWindow(is2k, 1);
    click(w, "mRadioButtonSupportAndService");
    click(w, "mButtonSelectViewLanguage");
    if (tab) {
        QWidget* target = w->findChild<QWidget*>(QLatin1String(tab));
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    }
    return w;
}

UiShotRegistrar s0("mainwindow_status_noreceiver_1920", [] { return statusShot(false, 0, 0.1); });
UiShotRegistrar s1("mainwindow_status_noremote_1920", [] { return statusShot(false, 1, 0.5); });
UiShotRegistrar s2("mainwindow_status_connected_1920", [] { return statusShot(false, 4, 1.0); });
UiShotRegistrar s3("mainwindow_status_noreceiver_2k", [] { return statusShot(true, 0, 0.1); });
UiShotRegistrar s4("mainwindow_status_noremote_2k", [] { return statusShot(true, 1, 0.5); });
UiShotRegistrar s5("mainwindow_status_connected_2k", [] { return statusShot(true, 4, 1.0); });
UiShotRegistrar c0("mainwindow_choosers_1920", [] { return choosersShot(false); });
UiShotRegistrar c1("mainwindow_choosers_2k", [] { return choosersShot(true); });
UiShotRegistrar f0("mainwindow_sharing_ready_1920", [] { return sharingShot(false, false); });
UiShotRegistrar f1("mainwindow_sharing_uploading_1920", [] { return sharingShot(false, true); });
UiShotRegistrar f2("mainwindow_sharing_ready_2k", [] { return sharingShot(true, false); });
UiShotRegistrar f3("mainwindow_sharing_uploading_2k", [] { return sharingShot(true, true); });
UiShotRegistrar f4("mainwindow_sharing_empty_1920", [] { return sharingEmptyShot(false); });
UiShotRegistrar f5("mainwindow_sharing_empty_2k", [] { return sharingEmptyShot(true); });
UiShotRegistrar f6("mainwindow_sharing_longpath_1920", [] { return sharingLongPathShot(false); });
UiShotRegistrar f7("mainwindow_sharing_longpath_2k", [] { return sharingLongPathShot(true); });
UiShotRegistrar l0("mainwindow_langmenu_open_1920", [] { return languageMenuShot(false, nullptr); });
UiShotRegistrar l1("mainwindow_langmenu_open_2k", [] { return languageMenuShot(true, nullptr); });
UiShotRegistrar l2("mainwindow_langmenu_tabclicked_1920",
                   [] { return languageMenuShot(false, "mRadioButtonGeneralSettings"); });
UiShotRegistrar l3("mainwindow_langmenu_tabclicked_2k",
                   [] { return languageMenuShot(true, "mRadioButtonGeneralSettings"); });

} // namespace
