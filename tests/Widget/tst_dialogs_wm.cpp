// Under a real X server and real window managers, as a task bar and a pager
// read it: the upload notice that comes and goes by itself has no entry in
// the task bar, the pager or Alt-Tab and takes no focus, and the update
// dialog and the pairing help belong to the main window (transient for it,
// kept above it), with and without a compositing manager.
// SW_DIALOG_SHOTS=DIR keeps a picture of the screen with each window.

#include "BleConnectDialogBase.h"
#include "MainWindowRig.h"
#include "RecordingBluetoothSettings.h"
#include "ScreenPixels.h"
#include "ScreenWatch.h"
#include "UpdateDialogBase.h"
#include "UpdateView.h"
#include "UploadFileStatusDialogBase.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QtTest>

// Xlib's macros clash with Qt's headers: last.
#include "../Platform/TestCompositor.h"
#include "../Platform/TestWindowManager.h"
#include "../Platform/WindowProps.h"

namespace {

using ScreenPixels::near;


const int kWait = 30000;
const QRgb kDesktop = qRgb(0x28, 0xaa, 0x5a);

void saveShot(const QString& name)
{
    const QString dir = qEnvironmentVariable("SW_DIALOG_SHOTS");
    if (!dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(dir).filePath(name + QStringLiteral(".png")));
}

QString describe(WindowProps& x, unsigned long id)
{
    return QStringLiteral("0x%1 states [%2] types [%3] transient for 0x%4 %5")
        .arg(id, 0, 16)
        .arg(x.states(id).join(' '), x.types(id).join(' '))
        .arg(x.transientFor(id), 0, 16)
        .arg(x.isOverrideRedirect(id) ? QStringLiteral("override-redirect") : QStringLiteral("managed"));
}

} // namespace

class TestDialogsWm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsWhereTheUserExpects_data();
    void windowsWhereTheUserExpects();

private:
    // Checks a dialog of the main window as the manager has it.
    void checkOwnedDialog(WindowProps& x, QWidget* dialog, unsigned long owner);

    TestWindowManager mWm;
};

void TestDialogsWm::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestDialogsWm::cleanupTestCase()
{
    mWm.stop();
}

void TestDialogsWm::windowsWhereTheUserExpects_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<bool>("xcompmgr");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("english");
    struct Desktop
    {
        const char* manager;
        bool xcompmgr;
    };
    // kwin runs without its own compositing (no GL on the test server);
    // mutter is a compositing manager itself.
    const Desktop desktops[] = {
        { "openbox", false }, { "openbox", true }, { "kwin_x11", false },
        { "kwin_x11", true }, { "mutter", false }, { "xfwm4", false },
    };
    for (const Desktop& d : desktops) {
        for (const char* family : { "1920", "2k" }) {
            for (bool english : { false, true }) {
                QTest::addRow("%s%s %s %s", d.manager, d.xcompmgr ? " xcompmgr" : "", family,
                              english ? "en" : "zh")
                    << d.manager << d.xcompmgr << family << english;
            }
        }
    }
}

void TestDialogsWm::checkOwnedDialog(WindowProps& x, QWidget* dialog, unsigned long owner)
{
    const unsigned long id = dialog->winId();
    QTRY_VERIFY2_WITH_TIMEOUT(x.clients().contains(id), qPrintable(describe(x, id)), kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(
        x.transientFor(id) == owner,
        qPrintable(describe(x, id) + QStringLiteral(", main window 0x%1").arg(owner, 0, 16)), kWait);
    // Above the window it belongs to.
    QTRY_VERIFY2_WITH_TIMEOUT(x.stacking().indexOf(id) > x.stacking().indexOf(owner),
                              qPrintable(describe(x, id)), kWait);
    QVERIFY(!x.states(id).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")));
}

void TestDialogsWm::windowsWhereTheUserExpects()
{
    QFETCH(QString, manager);
    QFETCH(bool, xcompmgr);
    QFETCH(QString, family);
    QFETCH(bool, english);
    if (mWm.name() != manager) {
        QString why;
        if (!mWm.start(manager, &why))
            QSKIP(qPrintable(why));
    }
    TestCompositor compositor;
    if (xcompmgr)
        QVERIFY(compositor.start());
    WindowProps x;
    QVERIFY(x.ok());

    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(":/res_lang/lang_En.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    const auto untranslate = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    RecordingBluetoothSettings bluetooth;
    BluetoothSettings::setInstance(&bluetooth);
    const auto noBluetooth = qScopeGuard([] { BluetoothSettings::setInstance(nullptr); });

    // A plain desktop under everything.
    QWidget desktop;
    desktop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    desktop.setStyleSheet(QStringLiteral("background: #28aa5a;"));
    desktop.setAttribute(Qt::WA_StyledBackground);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop, kWait));

    MainWindowRig rig(family, { { QStringLiteral("ViewLanguage"), english ? 1 : 0 } });
    // The family's windows outlive the main window: each case leaves them hidden.
    const MainWindowFamily& windows = rig.window->family();
    const auto hideAll = qScopeGuard([&windows] {
        windows.uploadFileStatusDialog()->hide();
        windows.updateDialog()->hide();
        windows.bleConnectDialog()->hide();
    });
    rig.window->move(40, 40);
    rig.window->show();
    const unsigned long main = rig.window->winId();
    QTRY_VERIFY_WITH_TIMEOUT(x.clients().contains(main), kWait);
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, kWait));
    const QString shot = QStringLiteral("%1%2-%3-%4")
                             .arg(manager, xcompmgr ? "-xcompmgr" : "", family, english ? "en" : "zh");

    // The upload notice: on screen, yet no window of the task bar, the
    // pager or Alt-Tab, and never focused.
    UploadFileStatusDialogBase* badge = rig.window->family().uploadFileStatusDialog();
    // Over the plain desktop, away from the main window, as if the user had
    // dragged it there.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    badge->move(screen.bottomRight() - QPoint(badge->width(), badge->height()) - QPoint(40, 40));
    QVERIFY(ScreenWatch::runUntil(
        badge->geometry().center(), [](QRgb c) { return near(c, kDesktop, 16); }, kWait));
    rig.view()->showUploadFileStatus(0);
    // Held up while it is looked at.
    badge->hideTimer()->stop();
    const unsigned long badgeId = badge->winId();
    QTRY_VERIFY_WITH_TIMEOUT(x.isViewable(badgeId), kWait);
    if (!x.isOverrideRedirect(badgeId)) {
        // A managed badge has to say so on its own window.
        QTRY_VERIFY2_WITH_TIMEOUT(x.clients().contains(badgeId), qPrintable(describe(x, badgeId)), kWait);
        const QStringList states = x.states(badgeId);
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))
                     && states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")),
                 qPrintable(describe(x, badgeId)));
    } else {
        QVERIFY2(!x.clients().contains(badgeId), qPrintable(describe(x, badgeId)));
    }
    // What it says reaches the screen, over the plain desktop.
    const QPoint body = x.onScreen(badgeId).topLeft() + QPoint(badge->width() / 20, badge->height() / 2);
    QVERIFY2(ScreenWatch::runUntil(
                 body, [](QRgb c) { return !near(c, kDesktop, 16); }, kWait),
             qPrintable(describe(x, badgeId)));
    QVERIFY(!badge->isActiveWindow());
    QVERIFY(x.active() != badgeId);
    saveShot(shot + QStringLiteral("-upload"));
    badge->hideTimer()->start();
    QTRY_VERIFY_WITH_TIMEOUT(badge->isHidden(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(badgeId), kWait);

    // The update dialog, as the check for a new version opens it.
    rig.view()->showUpdateDialog(Newest);
    UpdateDialogBase* update = rig.window->family().updateDialog();
    checkOwnedDialog(x, update, main);
    if (QTest::currentTestFailed())
        return;
    saveShot(shot + QStringLiteral("-update"));
    update->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!x.clients().contains(update->winId()), kWait);

    // The pairing help, from its link on the main window.
    rig.window->updateDeviceStatus2(1);
    QVERIFY(!rig.ui.mButtonUseBleConnect->isHidden());
    BleConnectDialogBase* help = rig.window->family().bleConnectDialog();
    help->hide();
    rig.ui.mButtonUseBleConnect->click();
    QCOMPARE(bluetooth.opened, 1);
    checkOwnedDialog(x, help, main);
    if (QTest::currentTestFailed())
        return;
    saveShot(shot + QStringLiteral("-pairing"));
    help->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!x.clients().contains(help->winId()), kWait);
}

QTEST_MAIN(TestDialogsWm)
#include "tst_dialogs_wm.moc"
