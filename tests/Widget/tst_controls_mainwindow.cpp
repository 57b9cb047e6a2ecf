// Every user control of the main window, both families, clicked where a
// user clicks it: what it must change (a stored setting, a call to the
// remote, a page, a window) and that it changes no other setting.

#include "AppAutoRunUtils.h"
#include "BlackScreenDialogBase.h"
#include "BleConnectDialogBase.h"
#include "LocalHttpServer.h"
#include "LogCapture.h"
#include "MainWindowRig.h"
#include "RecordingBluetoothSettings.h"
#include "SelectDeviceDialogBase.h"
#include "SystemTray.h"
#include "UpdateDialogBase.h"
#include "UploadFileStatusDialogBase.h"
#include "UserClicks.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

namespace {

// How the remote behind the fake device manager stands during a row.
enum Remote { NoRemote, DigitalLaser, PhysicalLaser };

// One line of the table in clickEachControl_data(), which turns it into a test row for each family
// it applies to. The route runs first, then the control gets a single click, then every expected
// item is probed.
struct Row
{
    const char* only; // "1920", "2k" or null for both families
    // Settings handed to the rig when the window is made, so the window starts with them. Anything
    // not named here begins as the rig leaves it.
    QVariantMap stored;
    // NoRemote leaves the fake device manager as the rig made it. The other two open a model 3
    // remote and differ only in which laser is on.
    Remote remote;
    // Steps before the control: a name is clicked; "name=text" clicks a
    // field and types text over what it holds.
    QStringList route;
    const char* control; // a form widget, or "host/child" inside a chooser
    // A share of the slider's length: 0.0 is its start, 0.5 the middle and 1.0 the end. A negative
    // value also keeps the place out of the row's name.
    double along; // where a slider is pressed; -1 elsewhere
    // "probe=value" (or "probe~number" within 2) after the click.
    QStringList expected;
};

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// Declared ahead because find() needs it before its definition.
QWidget* familyWindow(const MainWindowRig& rig, const QString& name);

// A form widget, "host/child" inside a chooser or inside one of the
// family's windows.
QWidget* find(const MainWindowRig& rig, const QString& name)
{
    // The part before the first slash is the host and the rest is the child:
    // "languageMenu/mButtonEnglish" looks for mButtonEnglish inside the language menu. Without a
    // slash, the whole text is the name of a form widget.
    const int slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return UserClicks::formWidget(rig.window, name);
    // The family's windows are tried first. A name such as stackedWidgetS5Click is none of them,
    // gives null here and is then looked up in the main form.
    QWidget* host = familyWindow(rig, name.left(slash));
    if (!host)
        host = UserClicks::formWidget(rig.window, name.left(slash));
    // Null when either half is not found, so callers have to check before using the result.
    return host ? host->findChild<QWidget*>(name.mid(slash + 1)) : nullptr;
}

// The chooser is expected on page 0 of the stack named by host. An unknown name or another kind of
// widget ends as null instead of a crash, because qobject_cast accepts null.
KeyFuncChooser* chooserIn(const MainWindowRig& rig, const QString& host)
{
    auto* stack = qobject_cast<QStackedWidget*>(UserClicks::formWidget(rig.window, host));
    return stack ? qobject_cast<KeyFuncChooser*>(stack->widget(0)) : nullptr;
}

// These names are labels used by the table, not object names. The same labels serve as hosts in
// find() and as arguments of the "open" probe, so a new window needs just one entry here.
QWidget* familyWindow(const MainWindowRig& rig, const QString& name)
{
    const MainWindowFamily& f = rig.window->family();
    if (name == QLatin1String("countdownScreen"))
        return f.blackScreen();
    if (name == QLatin1String("languageMenu"))
        return f.viewLangButtonMenu();
    if (name == QLatin1String("updateDialog"))
        return f.updateDialog();
    if (name == QLatin1String("uploadStatus"))
        return f.uploadFileStatusDialog();
    if (name == QLatin1String("pairingHelp"))
        return f.bleConnectDialog();
    if (name == QLatin1String("modelDialog"))
        return f.selectDeviceDialog();
    // Looked up among the main window's children each time, so it is null until a file chooser has
    // been created. That is why a row can expect "open:fileChooser=none" and not "no".
    if (name == QLatin1String("fileChooser"))
        return rig.window->findChild<QFileDialog*>();
    return nullptr;
}

// What a probe reads now, as text.
QString probe(const MainWindowRig& rig, const QString& what)
{
    // "stored:CountdownTime" splits into the kind "stored" and the name "CountdownTime". A probe
    // without a colon, such as "countdown", is all kind and has an empty name.
    const int colon = what.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? what : what.left(colon);
    const QString name = colon < 0 ? QString() : what.mid(colon + 1);
    if (kind == QLatin1String("stored")) {
        // A key that is not stored reads "absent", which keeps it apart from a stored empty text.
        // Values are compared in their text form, so true reads "true" and a factor of one and a
        // half reads "1.5".
        const QVariant value = rig.settings->value(name);
        return value.isValid() ? value.toString() : QStringLiteral("absent");
    }
    // Gives every call since the list was last cleared as one text. A row that expects
    // "calls=setCpi(8, 10)" therefore also demands that no other call was made.
    if (kind == QLatin1String("calls"))
        return rig.devices.calls.join(QLatin1String("; "));
    if (kind == QLatin1String("page")) {
        auto* stack = qobject_cast<QStackedWidget*>(UserClicks::formWidget(rig.window, name));
        return stack ? QString::number(stack->currentIndex()) : QStringLiteral("no such stack");
    }
    // Asks whether the widget is really visible, which also depends on its parents: a control on a
    // page that is not current reads "no".
    if (kind == QLatin1String("shown")) {
        QWidget* widget = find(rig, name);
        return widget ? yesNo(widget->isVisible()) : QStringLiteral("no such widget");
    }
    if (kind == QLatin1String("checked")) {
        auto* button = qobject_cast<QAbstractButton*>(find(rig, name));
        return button ? yesNo(button->isChecked()) : QStringLiteral("no such button");
    }
    if (kind == QLatin1String("text")) {
        QWidget* widget = find(rig, name);
        // Buttons are tried before line edits, and other kinds of widget have no text to report
        // here.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text();
        return QStringLiteral("no text widget");
    }
    if (kind == QLatin1String("window"))
        return yesNo(rig.window->isVisible());
    // Leaving the program is recognised by its line in the captured log, so the test can go on
    // afterwards. It depends on the exact words "quit app" and on the log being cleared for each
    // row.
    if (kind == QLatin1String("quit"))
        return yesNo(LogCapture::lines().contains(QStringLiteral("quit app")));
    // "none" means there is no such window object yet, "no" that it exists but is hidden.
    if (kind == QLatin1String("open")) {
        QWidget* window = familyWindow(rig, name);
        return window ? yesNo(window->isVisible()) : QStringLiteral("none");
    }
    // Asks the countdown itself, because it can run while its screen is hidden:
    // mButtonStartCountdown leads to countdown=yes with open:countdownScreen=no.
    if (kind == QLatin1String("countdown"))
        return yesNo(rig.window->family().blackScreen()->isCountdownRunning());
    if (kind == QLatin1String("uploadStatusPage"))
        return QString::number(
            rig.window->family().uploadFileStatusDialog()->findChild<QStackedWidget*>()->currentIndex());
    if (kind == QLatin1String("updatePage"))
        return QString::number(rig.window->family().updateDialog()->findChild<QStackedWidget*>()->currentIndex());
    if (kind == QLatin1String("popup")) {
        KeyFuncChooser* chooser = chooserIn(rig, name);
        return chooser ? yesNo(chooser->isPopupShown()) : QStringLiteral("no chooser");
    }
    // Reads the state from the start-up helper and not from the IsAutoStart setting, so a row can
    // check that both were changed.
    if (kind == QLatin1String("startAtLogin"))
        return yesNo(AppAutoRunUtils::instance()->isAutoRun());
    // A misspelt probe does not pass unnoticed: this text matches no expected value, and the
    // failure message shows the name.
    return QStringLiteral("unknown probe ") + what;
}

// The test screen is smaller than a 2k window: move the window so that
// the control is on a screen, as it is for the user who clicks it.
void bringOnScreen(QWidget* control)
{
    // Compares in global coordinates, since the control's own position is relative to its parent.
    // A control that lies fully on the primary screen leaves its window where it is.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
    if (screen.contains(place))
        return;
    // This may be one of the dialogs and not the main window, as the control can belong to either.
    QWidget* window = control->window();
    // Shifts the window by the distance between the two centres. With the screen's centre at (400,
    // 300) and the control's at (900, 500), the window moves by (-500, -200) and the control ends
    // in the middle.
    window->move(window->pos() + screen.center() - place.center());
}

// The family's windows outlive the main window: put them back as found.
void putAway(const MainWindowFamily& family)
{
    // The countdown is stopped before its screen is hidden, so it does not run on into the next
    // row. The window state is reset because hiding alone would keep it for the next time the
    // screen is shown.
    BlackScreenDialogBase* screen = family.blackScreen();
    screen->stopCountdown();
    screen->setWindowState(Qt::WindowNoState);
    screen->hide();
    // A window left open here would make a later row that expects it closed fail, or let one that
    // expects it open pass without its click.
    family.viewLangButtonMenu()->hide();
    family.updateDialog()->hide();
    family.uploadFileStatusDialog()->hide();
    family.bleConnectDialog()->hide();
    family.selectDeviceDialog()->hide();
}

} // namespace

// Each row gets its own main window, while the web server, the Bluetooth recorder and the log
// capture are set up once and shared. Whatever a row reads from a shared object is therefore
// either cleared first or compared with its earlier value.
class TestControlsMainWindow : public QObject
{
    Q_OBJECT

    LocalHttpServer mServer;
    // Its count grows over the whole run, so each row looks at the difference.
    RecordingBluetoothSettings mBluetooth;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clickEachControl_data();
    void clickEachControl();
};

void TestControlsMainWindow::initTestCase()
{
    // The update check asks this server; this version is the newest.
    QVERIFY(mServer.listen());
    // The address is known only once the server is listening, and it has to be in the environment
    // before a window asks for updates.
    qputenv("SLIDEWAND_WEB_BASE", mServer.baseAddress().toUtf8());
    // The answer names the same version as the request path. The update row relies on this when it
    // expects page 0 of the update dialog.
    mServer.setRoute("/Tavik/ver/findByNumber/2.0.4",
                     LocalHttpServer::Response::json(
                         R"({"errCode":0,"data":{"id":7,"updateId":7,"number":"2.0.4"}})"));
    // From here on a request to open the Bluetooth settings is counted by the test's own object.
    BluetoothSettings::setInstance(&mBluetooth);
    LogCapture::install();
}

void TestControlsMainWindow::cleanupTestCase()
{
    // The recorder is a member of this test object, so the global pointer must be dropped before
    // the object is destroyed.
    BluetoothSettings::setInstance(nullptr);
}

// Builds the table once and multiplies it by the families. A control that behaves differently in
// the two needs one row for each, marked with only.
void TestControlsMainWindow::clickEachControl_data()
{
    // The columns must keep the order and types of the values streamed in at the end of this
    // function, and their names must match those fetched by the test.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("remote");
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("along");
    QTest::addColumn<QStringList>("expected");

    const QVariantMap none;
    const QVariantMap model1 { { "SelectDeviceType", 1 } };
    const QVariantMap model3 { { "SelectDeviceType", 3 } };
    // Takes the map by value and returns the changed copy, so model3 itself stays as it is. Nested
    // calls add several settings, as the row with S5Click, S5LongPress and S6Click does.
    const auto with = [](QVariantMap map, const char* key, const QVariant& value) {
        map.insert(QLatin1String(key), value);
        return map;
    };
    // Pages have to be opened before their controls can be clicked, so these names recur in the
    // routes.
    const QString fileTab = QStringLiteral("mRadioButtonFileShare");
    const QString functionTab = QStringLiteral("mRadioButtonFunction");
    const QString supportTab = QStringLiteral("mRadioButtonSupportAndService");
    const QString magnifierPanel = QStringLiteral("mButtonModeSettingsMagnifierV1");
    const QString laserPanel = QStringLiteral("mButtonModeSettingsDigitalLaserV1");

    // Where a row sets the value that its click changes, it starts from a different one: the
    // factor rows begin at 5 or 1.5, so a stored 2 can come only from the click. The transparency
    // slider runs from 55 to 255, so its middle is 55 + 0.5 * 200 = 155. The route must make the
    // control visible, and each setting that the click changes must be listed as "stored:", even
    // when it is a side effect.
    const Row rows[] = {
        // Title bar: into the tray, or, on a desktop without one, out.
        { nullptr, none, NoRemote, {}, "mButtonClose", -1, { "window=no", "quit=no" } },
        { nullptr, none, NoRemote, { "@noTray" }, "mButtonClose", -1, { "quit=yes" } },

        // Tabs, each reached from another one.
        { nullptr, none, NoRemote, { supportTab }, "mRadioButtonGeneralSettings", -1,
          { "page:stackedWidget=0", "shown:frameDongleRemind=yes", "checked:mRadioButtonGeneralSettings=yes" } },
        { nullptr, none, NoRemote, {}, "mRadioButtonFunction", -1,
          { "page:stackedWidget=1", "shown:frameDongleRemind=no", "checked:mRadioButtonFunction=yes" } },
        { nullptr, none, NoRemote, { functionTab }, "mRadioButtonFileShare", -1,
          { "page:stackedWidget=2", "shown:frameDongleRemind=yes", "checked:mRadioButtonFileShare=yes" } },
        { nullptr, none, NoRemote, {}, "mRadioButtonSupportAndService", -1,
          { "page:stackedWidget=3", "shown:frameDongleRemind=yes", "checked:mRadioButtonSupportAndService=yes" } },

        // Tool panels of models 1 and 2 (no switches)...
        { nullptr, model1, NoRemote, { "mButtonModeSettingsMagnifier" }, "mButtonModeSettingsSplotlight", -1,
          { "page:stackedWidgetModeSettings=0" } },
        { nullptr, model1, NoRemote, {}, "mButtonModeSettingsMagnifier", -1,
          { "page:stackedWidgetModeSettings=1" } },
        { nullptr, model1, NoRemote, {}, "mButtonModeSettingsDigitalLaser", -1,
          { "page:stackedWidgetModeSettings=2" } },
        // ... and of models 3 and 4, where the laser panel follows the laser kind.
        { nullptr, model3, NoRemote, { magnifierPanel }, "mButtonModeSettingsSplotlightV1", -1,
          { "page:stackedWidgetModeSettings=0" } },
        { nullptr, model3, NoRemote, {}, "mButtonModeSettingsMagnifierV1", -1,
          { "page:stackedWidgetModeSettings=1" } },
        { nullptr, model3, DigitalLaser, {}, "mButtonModeSettingsDigitalLaserV1", -1,
          { "page:stackedWidgetModeSettings=2" } },
        { nullptr, model3, PhysicalLaser, {}, "mButtonModeSettingsDigitalLaserV1", -1,
          { "page:stackedWidgetModeSettings=3" } },

        // The remote's tool switches.
        { nullptr, model3, DigitalLaser, {}, "mCheckBoxSplotlight", -1,
          { "calls=enableSplotlight(true)", "checked:mCheckBoxSplotlight=yes" } },
        { nullptr, model3, DigitalLaser, {}, "mCheckBoxMagnifier", -1,
          { "calls=enableMagnifier(true)", "checked:mCheckBoxMagnifier=yes" } },
        { nullptr, model3, DigitalLaser, {}, "mCheckBoxDigitalLaser", -1,
          { "calls=enableDigitallaser(true)", "checked:mCheckBoxDigitalLaser=yes" } },

        // Spotlight transparency: a press jumps to the pressed place.
        { nullptr, with(model3, "SplotlightTranspa", 200), NoRemote, {}, "mSliderSplotlight", 0.0,
          { "stored:SplotlightTranspa~55" } },
        { nullptr, with(model3, "SplotlightTranspa", 200), NoRemote, {}, "mSliderSplotlight", 0.5,
          { "stored:SplotlightTranspa~155" } },
        { nullptr, model3, NoRemote, {}, "mSliderSplotlight", 1.0, { "stored:SplotlightTranspa~255" } },

        // Magnifier factors, each from another stored factor.
        { nullptr, with(model3, "MagnifierMutli", 5), NoRemote, { magnifierPanel }, "mRadioButtonMagnifier0", -1,
          { "stored:MagnifierMutli=1.5", "checked:mRadioButtonMagnifier0=yes" } },
        { nullptr, with(model3, "MagnifierMutli", 5), NoRemote, { magnifierPanel }, "mRadioButtonMagnifier1", -1,
          { "stored:MagnifierMutli=2", "checked:mRadioButtonMagnifier1=yes" } },
        { nullptr, with(model3, "MagnifierMutli", 5), NoRemote, { magnifierPanel }, "mRadioButtonMagnifier2", -1,
          { "stored:MagnifierMutli=3", "checked:mRadioButtonMagnifier2=yes" } },
        { nullptr, with(model3, "MagnifierMutli", 5), NoRemote, { magnifierPanel }, "mRadioButtonMagnifier3", -1,
          { "stored:MagnifierMutli=4", "checked:mRadioButtonMagnifier3=yes" } },
        { nullptr, with(model3, "MagnifierMutli", 1.5), NoRemote, { magnifierPanel }, "mRadioButtonMagnifier4", -1,
          { "stored:MagnifierMutli=5", "checked:mRadioButtonMagnifier4=yes" } },

        // Laser colour: a place on the colour strip (284 and 455 long).
        { "1920", model3, DigitalLaser, { laserPanel }, "mSliderDigitalLaser", 0.5,
          { "stored:DigitalLaserColor~142" } },
        { "2k", model3, DigitalLaser, { laserPanel }, "mSliderDigitalLaser", 0.5,
          { "stored:DigitalLaserColor~227" } },
        { nullptr, with(model3, "DigitalLaserColor", 100), DigitalLaser, { laserPanel }, "mSliderDigitalLaser", 0.0,
          { "stored:DigitalLaserColor~0" } },

        // Physical laser levels.
        { nullptr, model3, PhysicalLaser, { laserPanel }, "mRadioButtonPhysicalLaserLevel1", -1,
          { "calls=setPhysicalLaserLevel(0)" } },
        { nullptr, model3, PhysicalLaser, { laserPanel }, "mRadioButtonPhysicalLaserLevel2", -1,
          { "calls=setPhysicalLaserLevel(1)", "checked:mRadioButtonPhysicalLaserLevel2=yes" } },
        { nullptr, model3, PhysicalLaser, { laserPanel }, "mRadioButtonPhysicalLaserLevel3", -1,
          { "calls=setPhysicalLaserLevel(2)", "checked:mRadioButtonPhysicalLaserLevel3=yes" } },

        // Pointer speed: sent a second after the last move, v and v + 2.
        { nullptr, model3, DigitalLaser, {}, "mSliderMouseResolution", 0.5, { "calls=setCpi(8, 10)" } },

        // Countdown.
        { nullptr, none, NoRemote, { "mEditCountdownTime=12" }, "mButtonStartCountdown", -1,
          { "text:mButtonStartCountdown=关闭倒计时", "countdown=yes", "open:countdownScreen=no",
            "stored:CountdownTime=12" } },
        { nullptr, none, NoRemote, { "mEditCountdownTime=7" }, "mButtonShowBlackScreen", -1,
          { "text:mButtonStartCountdown=关闭倒计时", "countdown=yes", "open:countdownScreen=yes",
            "stored:CountdownTime=7" } },
        { nullptr, none, NoRemote, { "mEditCountdownTime=9", "mButtonStartCountdown" }, "mButtonStartCountdown", -1,
          { "text:mButtonStartCountdown=开启倒计时", "countdown=no", "open:countdownScreen=no",
            "stored:CountdownTime=9", "text:mEditCountdownTime=9", "calls=setCountDownShakeStatus(false, 10)" } },

        // Support page: start at login, language, update check.
        { nullptr, none, NoRemote, { supportTab }, "mCheckBoxAutoStart", -1,
          { "stored:IsAutoStart=true", "startAtLogin=yes", "checked:mCheckBoxAutoStart=yes" } },
        { nullptr, { { "IsAutoStart", true } }, NoRemote, { supportTab }, "mCheckBoxAutoStart", -1,
          { "stored:IsAutoStart=false", "startAtLogin=no", "checked:mCheckBoxAutoStart=no" } },
        { nullptr, none, NoRemote, { supportTab }, "mButtonSelectViewLanguage", -1, { "open:languageMenu=yes" } },
        // The arrow lies under the language button: a click there opens it too.
        { nullptr, none, NoRemote, { supportTab }, "mButtonSelectViewLanguage1", -1,
          { "hit=mButtonSelectViewLanguage", "open:languageMenu=yes" } },
        { nullptr, none, NoRemote, { supportTab, "mButtonSelectViewLanguage" }, "mButtonSelectViewLanguage", -1,
          { "open:languageMenu=no" } },
        { nullptr, none, NoRemote, { supportTab }, "mButtonCheckUpdate", -1,
          { "open:updateDialog=yes", "updatePage=0" } },

        // File sharing.
        { nullptr, none, NoRemote, { fileTab }, "mButtonLocalFileUpload", -1,
          { "open:uploadStatus=yes", "uploadStatusPage=3", "text:mButtonLocalFileUpload=上传" } },
        { nullptr, none, NoRemote, { fileTab }, "mButtonLocalFileAdd", -1, { "open:fileChooser=yes" } },
        // The QR-code switch lies under the file panel: a click there reaches
        // the file-choice button above it (1920) or the path field (2k).
        { "1920", none, NoRemote, { fileTab }, "mCheckBoxLocalFileShowQRCode", -1,
          { "hit=mButtonLocalFileAdd", "open:fileChooser=yes", "checked:mCheckBoxLocalFileShowQRCode=no" } },
        { "2k", none, NoRemote, { fileTab }, "mCheckBoxLocalFileShowQRCode", -1,
          { "hit=qt_scrollarea_viewport", "open:fileChooser=none", "checked:mCheckBoxLocalFileShowQRCode=no" } },

        // Status strip: the pairing help of a Bluetooth model.
        { nullptr, model3, NoRemote, {}, "mButtonUseBleConnect", -1, { "open:pairingHelp=yes" } },

        // The drop-down's and the model dialog's buttons, seen from the window
        // (the switch puts the choosers' stored functions back, and with
        // them S5's to the remote).
        { nullptr, none, NoRemote, { supportTab, "mButtonSelectViewLanguage" }, "languageMenu/mButtonEnglish", -1,
          { "stored:ViewLanguage=1", "open:languageMenu=no", "text:mButtonSelectViewLanguage=English  ",
            "text:mButtonStartCountdown=Start", "calls=enableKeyS5OpenMouse(true)" } },
        { nullptr, { { "ViewLanguage", 1 } }, NoRemote, { supportTab, "mButtonSelectViewLanguage" },
          "languageMenu/mButtonSimChinese", -1,
          { "stored:ViewLanguage=0", "open:languageMenu=no", "text:mButtonSelectViewLanguage=中文",
            "text:mButtonStartCountdown=开启倒计时", "calls=enableKeyS5OpenMouse(true)" } },
        { nullptr, none, NoRemote, { "@modelDialog" }, "modelDialog/mButtonTX100", -1,
          { "stored:productType=1", "open:modelDialog=no", "page:stackedWidgetPenSettings=0",
            "shown:mButtonUseBleConnect=no" } },
        { nullptr, none, NoRemote, { "@modelDialog" }, "modelDialog/mButtonTX200", -1,
          { "stored:productType=2", "open:modelDialog=no", "page:stackedWidgetPenSettings=0" } },
        { nullptr, none, NoRemote, { "@modelDialog" }, "modelDialog/mButtonTX300", -1,
          { "stored:productType=3", "open:modelDialog=no", "page:stackedWidgetPenSettings=1",
            "shown:mButtonUseBleConnect=yes" } },
        { nullptr, model1, NoRemote, { "@modelDialog" }, "modelDialog/mButtonTX400", -1,
          { "stored:productType=4", "open:modelDialog=no", "page:stackedWidgetPenSettings=1" } },

        // Key-function choosers on the function page.
        // The open-menu button spans the collapsed row, over the shown choice.
        { nullptr, model3, NoRemote, { functionTab }, "stackedWidgetS5Click/mButtonContent", -1,
          { "hit=mButtonOpenMenu", "popup:stackedWidgetS5Click=yes" } },
        { nullptr, model3, NoRemote, { functionTab }, "stackedWidgetS5Click/mButtonOpenMenu", -1,
          { "popup:stackedWidgetS5Click=yes", "popup:stackedWidgetS6Click=no" } },
        { nullptr, model3, NoRemote, { functionTab }, "stackedWidgetS6LongPress/mButtonOpenMenu", -1,
          { "popup:stackedWidgetS6LongPress=yes" } },
        { nullptr, model3, NoRemote, { functionTab, "stackedWidgetS5Click/mButtonOpenMenu" },
          "stackedWidgetS5Click/mButtonTop", -1,
          { "popup:stackedWidgetS5Click=no", "calls=enableKeyS5OpenMouse(true)" } },
        { nullptr, model3, NoRemote, { functionTab, "stackedWidgetS5LongPress/mButtonOpenMenu" },
          "stackedWidgetS5LongPress/mButtonMenu2", -1,
          { "popup:stackedWidgetS5LongPress=no", "stored:S5Click=1", "stored:S5LongPress=1",
            "stored:S6Click=1", "calls=enableKeyS5OpenMouse(false)" } },
        { nullptr, with(with(with(model3, "S5Click", 1), "S5LongPress", 1), "S6Click", 1), NoRemote,
          { functionTab, "stackedWidgetS6Click/mButtonOpenMenu" }, "stackedWidgetS6Click/mButtonMenu1", -1,
          { "stored:S5Click=0", "stored:S5LongPress=0", "stored:S6Click=0",
            "calls=enableKeyS5OpenMouse(true)" } },
        { nullptr, model3, NoRemote, { functionTab, "stackedWidgetS6LongPress/mButtonOpenMenu" },
          "stackedWidgetS6LongPress/mButtonMenu2", -1,
          { "stored:S6LongPress=1", "calls=enableKeyS6LongPress(false)" } },
    };

    for (const char* family : { "1920", "2k" }) {
        for (const Row& row : rows) {
            // only is null for rows meant for both families, so it is tested before the
            // comparison.
            if (row.only && qstrcmp(row.only, family) != 0)
                continue;
            // The name collects whatever sets similar rows apart. For the transparency slider
            // pressed in the middle it becomes "1920 mSliderSplotlight at 0.5 from 200". A new row
            // that differs in none of these parts would share its name with another.
            QString name = QStringLiteral("%1 %2").arg(QLatin1String(family), QLatin1String(row.control));
            if (row.along >= 0)
                name += QStringLiteral(" at %1").arg(row.along);
            if (!row.route.isEmpty())
                name += QStringLiteral(" after ") + row.route.join(QLatin1Char(','));
            // Two rows click the same laser button with the same settings and differ only in the
            // remote, so the kind of laser has to be in the name.
            if (row.remote == PhysicalLaser)
                name += QStringLiteral(" physical laser");
            // The table stores this setting only as true, hence the fixed words.
            if (row.stored.contains(QStringLiteral("IsAutoStart")))
                name += QStringLiteral(" from on");
            // The map is sorted by key, so the parts come in the same order on every run. The
            // model is left out because it tells nearly nobody apart, and the start setting
            // because it was added above.
            for (auto it = row.stored.cbegin(); it != row.stored.cend(); ++it) {
                if (it.key() != QLatin1String("SelectDeviceType") && it.key() != QLatin1String("IsAutoStart"))
                    name += QStringLiteral(" from %1").arg(it.value().toString());
            }
            // Values go in by position, in the order of the columns. The remote travels as an int
            // and is compared with the enum again in the test.
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(family) << row.stored << int(row.remote)
                                            << row.route << QString::fromLatin1(row.control) << row.along
                                            << row.expected;
        }
    }
}

void TestControlsMainWindow::clickEachControl()
{
    QFETCH(QString, family);
    QFETCH(QVariantMap, stored);
    QFETCH(int, remote);
    QFETCH(QStringList, route);
    QFETCH(QString, control);
    QFETCH(double, along);
    QFETCH(QStringList, expected);

    // A desktop with a tray, unless the row says otherwise.
    SystemTray::setTestAvailable(1);
    // Runs on every way out, including the early return of a failed check. The guard needs a name:
    // an unnamed one would reset the tray at once. It is declared before the rig, so the window is
    // gone before the tray setting changes back.
    const auto realTray = qScopeGuard([] { SystemTray::setTestAvailable(-1); });
    // The settings are passed in here and not set later, so the window reads them while it is
    // being built.
    MainWindowRig rig(family, stored);
    // Declared after the rig and so run before the rig is destroyed, while the window can still be
    // asked for its family.
    const auto cleanup = qScopeGuard([&rig] { putAway(rig.window->family()); });
    // Lines of earlier rows would still be there, and an old "quit app" would spoil "quit=no".
    // Clearing after the rig is made also drops what its construction logged.
    LogCapture::lines().clear();
    // Start at login as stored, the way the program's start-up leaves it.
    QVERIFY(AppAutoRunUtils::instance()->setAutoRun(rig.settings->value("IsAutoStart").toBool()));
    // Set before the window is shown, so that it comes up with the remote already connected. The
    // model matches the stored type 3 of every row that has a remote.
    if (remote != NoRemote) {
        rig.devices.open = true;
        rig.devices.model = 3;
        rig.devices.link = 1;
        rig.devices.physicalLaserOn = remote == PhysicalLaser;
    }
    rig.window->show();
    // The window is given up to 20 seconds to appear, and the row ends here if it does not.
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));

    for (const QString& step : route) {
        // Steps that begin with @ are instructions and not widget names, so they are handled
        // before any lookup.
        if (step == QLatin1String("@noTray")) {
            // The window has started with a tray and loses it only now, just before the click. The
            // guard above restores the real state.
            SystemTray::setTestAvailable(0);
            continue;
        }
        if (step == QLatin1String("@modelDialog")) {
            // What the presenter does when no model is known.
            rig.view()->showSelectDeviceDialog();
            continue;
        }
        // "mEditCountdownTime=12" names the field before the sign and the text 12 after it. A step
        // without the sign is a plain click.
        const int equals = step.indexOf(QLatin1Char('='));
        // Looked up step by step, because one step may open what the next one needs: the tab comes
        // before the chooser's button, and that button before an entry of its list.
        QWidget* widget = find(rig, equals < 0 ? step : step.left(equals));
        QVERIFY2(widget && widget->isVisible(), qPrintable(step));
        if (equals < 0)
            UserClicks::click(widget);
        else
            UserClicks::typeInto(widget, step.mid(equals + 1));
    }

    // Found only now, since the route may have created or opened the window that holds it.
    QWidget* widget = find(rig, control);
    QVERIFY2(widget, "no such control");
    // Has to come before the click, which is aimed at a place on the screen.
    bringOnScreen(widget);
    QVERIFY2(widget->isVisible(), "the control is not on screen");
    // Taken after the route, so that settings changed on the way there are not blamed on the
    // control. The count of Bluetooth calls and the emptied list of remote calls mark the same
    // moment.
    const QVariantMap before = rig.settings->values();
    const int bluetoothBefore = mBluetooth.opened;
    rig.devices.calls.clear();

    // Returns the widget that really received the click, which need not be the one aimed at when
    // another lies on top.
    QWidget* hit = UserClicks::click(widget, along);
    // Most rows have no such item and accept the control itself or one of its children. With
    // "hit=mButtonLocalFileAdd" the name of the widget reached must be exactly that, and mid(4)
    // cuts off "hit=".
    const QStringList hitAt = expected.filter(QRegularExpression(QStringLiteral("^hit=")));
    if (hitAt.isEmpty())
        QVERIFY2(hit == widget || widget->isAncestorOf(hit), "the click reached another widget");
    else
        QCOMPARE(hit->objectName(), hitAt.first().mid(4));

    // Gathers the settings the row allows to change while the items are checked, for the
    // comparison at the end.
    QStringList storedKeys;
    bool callsExpected = false;
    for (const QString& item : expected) {
        if (item.startsWith(QLatin1String("hit=")))
            continue;
        // A tilde wins over an equals sign, so the expected text of an exact item must not contain
        // one. In "stored:DigitalLaserColor~142" the part before the tilde is the probe and 142
        // the number.
        const int tilde = item.indexOf(QLatin1Char('~'));
        const int equals = item.indexOf(QLatin1Char('='));
        const int cut = tilde >= 0 ? tilde : equals;
        const QString what = item.left(cut);
        // mid(7) drops "stored:" and leaves the bare key, the form used in the settings map.
        if (what.startsWith(QLatin1String("stored:")))
            storedKeys << what.mid(7);
        callsExpected = callsExpected || what == QLatin1String("calls");
        if (tilde >= 0) {
            // Slider places are allowed to be off by 2 either way, so 142 accepts 140 to 144. The
            // probe is repeated for a while, because the value may arrive after the click.
            const int want = item.mid(tilde + 1).toInt();
            QTRY_VERIFY2(qAbs(probe(rig, what).toDouble() - want) <= 2,
                         qPrintable(what + QStringLiteral(" is ") + probe(rig, what)));
        } else {
            // Repeats the probe until the text matches or 20 seconds pass. Some effects come late:
            // the pointer speed is sent a second after the last move, and the update page waits
            // for the server's answer.
            QTRY_COMPARE_WITH_TIMEOUT(probe(rig, what), item.mid(equals + 1), 20000);
        }
    }

    // Nothing else stored, nothing else sent to the remote.
    const QVariantMap after = rig.settings->values();
    // Compares each setting with its value before the click. A key that was not there before reads
    // as an invalid value and so counts as changed. Listed keys may change, and their values were
    // checked above.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            QVERIFY2(storedKeys.contains(it.key()), qPrintable(QStringLiteral("also stored: ") + it.key()));
    }
    // A row without a "calls=" item must leave the remote alone. Rows with one have already
    // compared the whole list in the probe.
    if (!callsExpected)
        QCOMPARE(rig.devices.calls.join(QLatin1String("; ")), QString());
    // The pairing help is the only control that opens the Bluetooth settings.
    QCOMPARE(mBluetooth.opened - bluetoothBefore, control == QLatin1String("mButtonUseBleConnect") ? 1 : 0);
}

// The tests need real widgets, so this starts a QApplication and runs the slots of the class.
QTEST_MAIN(TestControlsMainWindow)
#include "tst_controls_mainwindow.moc"
