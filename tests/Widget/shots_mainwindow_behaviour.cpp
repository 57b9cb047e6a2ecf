// The main window in the states its status strip, choosers and file sharing
// page take, in both families, for scripts/screenshots.sh.

#include "KeyFuncChooser.h"
#include "MainWindowForm.h"
#include "MainWindowShots.h"
#include "UiShots.h"

#include <QStackedWidget>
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

} // namespace
