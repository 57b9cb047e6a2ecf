// Under a real X server with a real window manager: the countdown screen is
// a tool like the others, so it is neither in the task bar nor in the pager
// and Alt-Tab, while it still covers the screen full screen above the
// slides, takes the focus and hides on Esc.

#include "BlackScreenDialog1920.h"
#include "BlackScreenDialog2k.h"
#include "HideGuard.h"
#include "ScreenPixels.h"
#include "ScreenWatch.h"
#include "Slideshow.h"
#include "XTestDriver.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVector>
#include <QtTest>

#include <memory>

// Xlib's macros clash with Qt's headers: last.
#include "../Platform/TestCompositor.h"
#include "../Platform/TestWindowManager.h"
#include "../Platform/WindowProps.h"

#include <X11/keysym.h>

namespace {

std::unique_ptr<BlackScreenDialogBase> makeCountdown(const QString& family)
{
    if (family == QLatin1String("2k"))
        return std::make_unique<BlackScreenDialog2k>();
    return std::make_unique<BlackScreenDialog1920>();
}

using ScreenPixels::isBlack;
using ScreenPixels::isSlide;

} // namespace

class TestCountdownWm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void outOfTaskbarOnEveryShow_data();
    void outOfTaskbarOnEveryShow();

private:
    TestWindowManager mWm;
};

void TestCountdownWm::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(XTestDriver::available());
    QVERIFY2(mWm.start(), "openbox did not start");
}

void TestCountdownWm::cleanupTestCase()
{
    mWm.stop();
}

void TestCountdownWm::outOfTaskbarOnEveryShow_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("composited");
    QTest::newRow("1920") << "1920" << false;
    QTest::newRow("2k") << "2k" << false;
    QTest::newRow("1920 xcompmgr") << "1920" << true;
    QTest::newRow("2k xcompmgr") << "2k" << true;
}

void TestCountdownWm::outOfTaskbarOnEveryShow()
{
    QFETCH(QString, family);
    QFETCH(bool, composited);
    TestCompositor compositor;
    if (composited)
        QVERIFY(compositor.start());
    WindowProps x;
    QVERIFY(x.ok());
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    const QPoint corner = screenRect.topLeft() + QPoint(20, 20);

    // The slides, full screen and focused, as a talk has them.
    Slideshow slides;
    slides.setGeometry(screenRect);
    slides.showFullScreen();
    slides.activateWindow();
    const unsigned long slidesId = slides.winId();
    QTRY_VERIFY_WITH_TIMEOUT(x.clients().contains(slidesId), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(x.active(), slidesId, 30000);
    QVERIFY(ScreenWatch::runUntil(corner, isSlide, 30000));
    // An ordinary window is listed: the reading below is not blind.
    QVERIFY(!x.states(slidesId).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));

    auto screen = makeCountdown(family);
    QCursor::setPos(screenRect.center());
    screen->setCountdown(30);
    for (int show = 1; show <= 2; ++show) {
        screen->toShow(true);
        const unsigned long id = screen->winId();
        QTRY_VERIFY_WITH_TIMEOUT(x.clients().contains(id), 30000);
        // Managed, full screen and above, yet neither in the task bar nor in the pager.
        QTRY_VERIFY2_WITH_TIMEOUT(x.states(id).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")),
                                  qPrintable(x.states(id).join(' ')), 30000);
        const QString shots = qEnvironmentVariable("SW_COUNTDOWN_SHOTS");
        if (show == 1 && !shots.isEmpty()) {
            QVERIFY(ScreenWatch::runUntil(corner, isBlack, 30000));
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath(
                QStringLiteral("countdown-%1-%2.png").arg(family, composited ? "xcompmgr" : "plain")));
        }
        const QStringList states = x.states(id);
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                 qPrintable(QStringLiteral("show %1: %2").arg(show).arg(states.join(' '))));
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")),
                 qPrintable(QStringLiteral("show %1: %2").arg(show).arg(states.join(' '))));
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")), qPrintable(states.join(' ')));

        // Covers the whole screen, slides included, and has the focus.
        QTRY_COMPARE_WITH_TIMEOUT(x.onScreen(id), screenRect, 30000);
        QVERIFY(ScreenWatch::runUntil(corner, isBlack, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(x.active(), id, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isActiveWindow(), 30000);

        // Esc hides it; the countdown goes on, and the window leaves the manager's list.
        waitOutHideGuard();
        XTestDriver::key(XK_Escape, true);
        XTestDriver::key(XK_Escape, false);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isHidden(), 30000);
        QVERIFY(screen->isCountdownRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!x.clients().contains(id), 30000);
        QVERIFY(ScreenWatch::runUntil(corner, isSlide, 30000));
    }
    screen->toHide(true);
    QVERIFY(!screen->isCountdownRunning());
}

QTEST_MAIN(TestCountdownWm)
#include "tst_countdown_wm.moc"
