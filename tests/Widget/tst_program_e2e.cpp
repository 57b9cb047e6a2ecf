// The whole program as a user runs it: the Slidewand executable from a
// scratch folder beside the fake bridge library, on a desktop with a
// compositor and a tray host. The first run asks for the model and keeps a
// setting changed in its window; a later one, started from such settings and
// with a simulated remote behind the bridge, reads them back, shows the
// remote in its window and draws each on-screen tool from the remote's keys.
// Both end from the tray menu. Every case runs a program of its own, which
// ends with the case whatever happened.

#include "MainWindowRig.h"
#include "ProgramRig.h"
#include "SelectDeviceDialogBase.h"
#include "ScreenPixels.h"
#include "TopWindows.h"
#include "TrayHost.h"
#include "XTestDriver.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

using ScreenPixels::near;


const QSize kScreen(1920, 1080);
// Where the tools are asked for: left of the centred main window.
const QPoint kSpot(200, 540);
// Far from the spot and from the window.
const QPoint kAway(1700, 540);
// The spotlight's dimming a first run left, well apart from the default.
const int kDimming = 40;

QImage grab(const QRect& area = QRect(QPoint(0, 0), kScreen))
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int grey(const QImage& shot, const QPoint& at)
{
    return qGray(shot.pixel(at));
}

// Pixels of an area near a colour.
int countNear(const QImage& shot, const QRect& area, QRgb colour, int tolerance = 40)
{
    int n = 0;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += near(shot.pixel(x, y), colour, tolerance);
    }
    return n;
}

// The keys whose values differ, for a failure message.
QString differences(const QVariantMap& a, const QVariantMap& b)
{
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    QStringList differing;
    for (const QString& key : keys) {
        if (a.value(key) != b.value(key))
            differing << key + QLatin1Char(' ') + a.value(key).toString() + QStringLiteral(" / ")
                    + b.value(key).toString();
    }
    return differing.join(QStringLiteral(", "));
}

// Shares of the screen (one pixel in every 4x4) near black and near white.
struct Tally
{
    double black = 0;
    double white = 0;
};

Tally tally(const QImage& shot, const QRect& area)
{
    Tally t;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const int g = qGray(shot.pixel(x, y));
            ++n;
            t.black += g < 30;
            t.white += g > 220;
        }
    }
    t.black /= n;
    t.white /= n;
    return t;
}

Tally tally(const QImage& shot)
{
    return tally(shot, shot.rect());
}

// The widest run of dark pixels in the row through a point, within a
// distance of it.
int darkRunAround(const QPoint& at, int reach)
{
    const QImage row = grab(QRect(at.x() - reach, at.y(), 2 * reach + 1, 1));
    int best = 0;
    int run = 0;
    for (int x = 0; x < row.width(); ++x) {
        run = qGray(row.pixel(x, 0)) < 60 ? run + 1 : 0;
        best = qMax(best, run);
    }
    return best;
}

// As a first run in English that chose the third model and turned the
// spotlight's dimming down leaves them.
const QVariantMap kFirstRunSettings { { QStringLiteral("IsAppFirstStart"), false },
                                      { QStringLiteral("IsAutoStart"), false },
                                      { QStringLiteral("ViewLanguage"), 1 },
                                      { QStringLiteral("SelectDeviceType"), 3 },
                                      { QStringLiteral("SplotlightTranspa"), kDimming } };

bool cursorTo(const QPoint& at)
{
    QCursor::setPos(at);
    return QTest::qWaitFor([&] { return QCursor::pos() == at; }, 5000);
}

// White, with a small black square under the spot for the magnifier.
class Desktop : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(kSpot - QPoint(5, 5), QSize(10, 10)), Qt::black);
    }
};

} // namespace

class TestProgramE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstRunAsksForTheModel();
    void firstRunKeepsAChangedSettingAndQuitsFromTheTray();
    void secondRunReadsTheSettingsAndShowsTheRemote();
    void spotlightDarkensAllButADisc();
    void magnifierEnlargesUnderTheCursor();
    void annotationPenDrawsTheRemotesMotion();
    void coverKeyBlacksOutTheScreen();
    void countdownRunsOnTheScreenButton();
    void secondRunQuitsFromTheTrayKeepingItsSettings();

private:
    void chooseTheThirdModel();
    void startWithTheRemote();
    QPoint waitForMainWindow();
    QRect inWindow(QWidget* widget) const;
    QVariantMap storedSettings() const;
    int stored(const QString& key) const;
    void closeToTray();
    int focusLosses() const;
    void quitFromTray();
    void press(int key);

    QProcess mCompositor;
    TrayHost mTray;
    Desktop mDesktop;
    // The same form in this process, for the places of its widgets.
    std::unique_ptr<MainWindowRig> mLayout;
    // Each case runs a program of its own, ended with the case.
    std::unique_ptr<ProgramRig> mRig;
    QPoint mOrigin { -1, -1 };
};

void TestProgramE2e::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
    QVERIFY(XTestDriver::available());

    const QString compositor = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    QVERIFY2(!compositor.isEmpty(), "xcompmgr (scripts/install-deps.sh)");
    mCompositor.start(compositor, QStringList());
    QVERIFY(mCompositor.waitForStarted());

    mDesktop.setWindowTitle(QStringLiteral("e2e desktop"));
    mDesktop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    mDesktop.setGeometry(QRect(QPoint(0, 0), kScreen));
    mDesktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mDesktop));

    // The tray above the desktop. The form's own icon shows where the first
    // icon sits and leaves that place to the program's.
    QVERIFY(mTray.start());
    // With no model stored, its presenter leaves it hidden.
    mLayout = std::make_unique<MainWindowRig>("1920");
    QVERIFY(mTray.learnFirstPlace(mLayout->window->findChild<QSystemTrayIcon*>(), true));
    QVERIFY(mLayout->window->isHidden());
}

void TestProgramE2e::cleanupTestCase()
{
    mRig.reset();
    mLayout.reset();
    mTray.stop();
    mCompositor.kill();
    mCompositor.waitForFinished();
}

void TestProgramE2e::init()
{
    QCOMPARE(mCompositor.state(), QProcess::Running);
    mOrigin = QPoint(-1, -1);
    mRig = std::make_unique<ProgramRig>();
    QVERIFY(mRig->prepare(QStringLiteral(SW_SLIDEWAND)));
}

// Whatever the case left, the next one meets an empty tray and no program.
void TestProgramE2e::cleanup()
{
    mRig.reset();
    QString why;
    QVERIFY2(mTray.settle(&why), qPrintable(why));
}

// The model dialog of a first run, alone and centred on the screen (the main
// window has the same size): its third model's picture is pressed, and the
// main window comes in the dialog's place.
void TestProgramE2e::chooseTheThirdModel()
{
    SelectDeviceDialogBase* form = mLayout->window->family().selectDeviceDialog();
    const QSize dialogSize = form->size();
    QList<TopWindow> dialogs;
    QTRY_VERIFY_WITH_TIMEOUT((dialogs = TopWindows::viewable(dialogSize)).size() == 1, 30000);
    const TopWindow dialog = dialogs.first();
    const QPoint offCentre = dialog.rect.center() - QRect(QPoint(0, 0), kScreen).center();
    QVERIFY2(offCentre.manhattanLength() < 80,
             qPrintable(QStringLiteral("%1,%2").arg(dialog.rect.x()).arg(dialog.rect.y())));

    auto* button = form->findChild<QPushButton*>(QStringLiteral("mButtonTX300"));
    QVERIFY(button);
    QVERIFY(cursorTo(dialog.rect.topLeft() + button->mapTo(form, button->rect().center())));
    XTestDriver::click(1);
    QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("SelectDeviceType")), 3, 10000);

    auto dialogShown = [&] {
        for (const TopWindow& w : TopWindows::viewable()) {
            if (w.id == dialog.id)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!dialogShown(), 10000);
    mOrigin = waitForMainWindow();
    QVERIFY(mOrigin.x() >= 0);
    QCOMPARE(mRig->process().state(), QProcess::Running);
}

// A later run, with settings as a first run that chose the third model left
// them, and the remote behind the bridge: once the remote is authenticated
// its model brings the window up.
void TestProgramE2e::startWithTheRemote()
{
    mRig->writeSettings(kFirstRunSettings);
    QVERIFY(mRig->listenForRemote());
    QVERIFY(mRig->start());
    QTRY_VERIFY_WITH_TIMEOUT(mRig->bridge(), 60000);
    // Authenticated: the last request of the connection's start.
    QTRY_VERIFY_WITH_TIMEOUT(mRig->remote().requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0,
                             30000);
    // Its answer taken in: with the remote's S6 long press off, the program
    // stores a function of its own for it, the start's last write.
    QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("S6LongPress")), 1, 10000);
    mOrigin = waitForMainWindow();
    QVERIFY(mOrigin.x() >= 0);
}

QPoint TestProgramE2e::waitForMainWindow()
{
    const QSize size = mLayout->window->size();
    QList<TopWindow> at;
    if (!QTest::qWaitFor([&] { return (at = TopWindows::viewable(size)).size() == 1; }, 20000))
        return QPoint(-1, -1);
    const QPoint origin = at.first().rect.topLeft();
    // Drawn: the dark frame covers its middle.
    const QRect middle(origin + QPoint(size.width() / 2, size.height() / 2), QSize(20, 20));
    if (!QTest::qWaitFor(
            [&] { return countNear(grab(middle), QRect(0, 0, 20, 20), qRgb(255, 255, 255)) == 0; }, 10000))
        return QPoint(-1, -1);
    return origin;
}

QRect TestProgramE2e::inWindow(QWidget* widget) const
{
    return QRect(mOrigin + widget->mapTo(mLayout->window, QPoint(0, 0)), widget->size());
}

QVariantMap TestProgramE2e::storedSettings() const
{
    return mRig->storedSettings();
}

int TestProgramE2e::focusLosses() const
{
    QFile log(mRig->home() + QStringLiteral("/Log/SlidewandLog.txt"));
    return log.open(QIODevice::ReadOnly) ? log.readAll().count("application inactive") : 0;
}

int TestProgramE2e::stored(const QString& key) const
{
    return mRig->stored(key, -1).toInt();
}

// The window's close button puts it away into the tray; the program runs on.
void TestProgramE2e::closeToTray()
{
    QVERIFY(mOrigin.x() >= 0);
    QVERIFY(cursorTo(inWindow(mLayout->ui.mButtonClose).center()));
    const int losses = focusLosses();
    XTestDriver::click(1);
    QTRY_VERIFY_WITH_TIMEOUT(TopWindows::viewable(mLayout->window->size()).isEmpty(), 10000);
    // The click gave the window the focus, if it had not had it; the window
    // put away takes it along, and Qt tells the program so a moment later,
    // closing any menu opened by then. A user's pointer is slower.
    QTRY_VERIFY_WITH_TIMEOUT(focusLosses() > losses, 10000);
    mOrigin = QPoint(-1, -1);
    QCOMPARE(mRig->process().state(), QProcess::Running);
}

void TestProgramE2e::quitFromTray()
{
    QString why;
    QVERIFY2(mTray.quitProgram(mRig->process(), &why), qPrintable(why));
    QFile log(mRig->home() + QStringLiteral("/Log/SlidewandLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("quit app"));
}

void TestProgramE2e::press(int key)
{
    mRig->remote().sendKey(key, 1);
    mRig->remote().sendKey(key, 0);
}

void TestProgramE2e::firstRunAsksForTheModel()
{
    QVERIFY(!QFile::exists(mRig->home() + QStringLiteral("/Data/ini")));
    QVERIFY(mRig->start());
    chooseTheThirdModel();
}

void TestProgramE2e::firstRunKeepsAChangedSettingAndQuitsFromTheTray()
{
    QVERIFY(mRig->start());
    chooseTheThirdModel();
    QVERIFY(mOrigin.x() >= 0);
    QSlider* slider = mLayout->ui.mSliderSplotlight;
    QVERIFY(slider && slider->isVisibleTo(mLayout->window));
    const QRect place = inWindow(slider);
    // Not stored yet, or the default.
    const int before = stored(QStringLiteral("SplotlightTranspa"));
    QVERIFY2(before < 0 || before > 100, qPrintable(QString::number(before)));

    // A press on the groove's left end jumps the spotlight's dimming down
    // to its least.
    QVERIFY(cursorTo(QPoint(place.left() + 2, place.center().y())));
    XTestDriver::click(1);
    QTRY_VERIFY_WITH_TIMEOUT(qBound(0, stored(QStringLiteral("SplotlightTranspa")), 60)
                                 == stored(QStringLiteral("SplotlightTranspa")),
                             20000);

    const QVariantMap kept = storedSettings();
    QVERIFY(!kept.isEmpty());
    // What a later run is started with here.
    for (auto it = kFirstRunSettings.cbegin(); it != kFirstRunSettings.cend(); ++it) {
        if (it.key() != QLatin1String("SplotlightTranspa"))
            QVERIFY2(kept.value(QStringLiteral("config/") + it.key()).toInt() == it.value().toInt(),
                     qPrintable(it.key() + QLatin1Char('=')
                                + kept.value(QStringLiteral("config/") + it.key()).toString()));
    }
    closeToTray();
    quitFromTray();
    QVERIFY2(storedSettings() == kept, qPrintable(differences(kept, storedSettings())));
}

void TestProgramE2e::secondRunReadsTheSettingsAndShowsTheRemote()
{
    // The model is known, so no dialog asks for it; the active remote's
    // model brings the window up, and its status strip reads green.
    startWithTheRemote();
    SimulatedRemote& remote = mRig->remote();
    const QRgb green = qRgb(0x01, 0xD6, 0xC0);
    const QRect frame = inWindow(mLayout->ui.frameDongleRemind);
    const QRect strip
        = inWindow(mLayout->ui.mLabelDeviceStatus) & QRect(frame.topLeft(), QSize(225, frame.height()));
    QTRY_VERIFY_WITH_TIMEOUT(countNear(grab(), strip, green) > 20, 10000);
    // A low battery shows a short red bar, a full one fills the gauge.
    const QRect gauge = inWindow(mLayout->ui.mLabelBatteryImage1);
    const QRect gaugeRow(gauge.x(), gauge.center().y(), gauge.width(), 1);
    const QRgb red = qRgb(0xF3, 0x00, 0x00);
    remote.sendBattery(3700, 10);
    QTRY_VERIFY_WITH_TIMEOUT(countNear(grab(), gaugeRow, red) > 0, 10000);
    QVERIFY(countNear(grab(), gaugeRow, red) <= 4);
    remote.sendBattery(4100, 100);
    QTRY_VERIFY_WITH_TIMEOUT(countNear(grab(), gaugeRow, green) >= gauge.width() - 1, 10000);
    QCOMPARE(countNear(grab(), gaugeRow, red), 0);

    QCOMPARE(stored(QStringLiteral("SelectDeviceType")), 3);
    QCOMPARE(stored(QStringLiteral("SplotlightTranspa")), kDimming);
    closeToTray();
}

void TestProgramE2e::spotlightDarkensAllButADisc()
{
    startWithTheRemote();
    closeToTray();
    QVERIFY(cursorTo(kSpot));
    const QPoint inside = kSpot + QPoint(0, 40);
    const QPoint outside[] = { kSpot + QPoint(0, 300), kAway, QPoint(960, 1000) };
    QImage shot = grab();
    QCOMPARE(grey(shot, inside), 255);
    for (const QPoint& p : outside)
        QCOMPARE(grey(shot, p), 255);

    press(140);
    // The dimming kept from the first run, over the white desktop; the
    // default would be far darker.
    const int dimmed = 255 - kDimming;
    QTRY_VERIFY_WITH_TIMEOUT((shot = grab(), qAbs(grey(shot, outside[0]) - dimmed) < 20), 10000);
    for (const QPoint& p : outside)
        QVERIFY2(qAbs(grey(shot, p) - dimmed) < 20, qPrintable(QString::number(grey(shot, p))));
    // The disc at the cursor stays clear, its square included.
    QVERIFY2(grey(shot, inside) > 245, qPrintable(QString::number(grey(shot, inside))));
    QVERIFY(grey(shot, kSpot + QPoint(40, 0)) > 245);
    QVERIFY(grey(shot, kSpot) < 30);

    press(141);
    QTRY_COMPARE_WITH_TIMEOUT(grey(grab(), outside[0]), 255, 10000);
}

void TestProgramE2e::magnifierEnlargesUnderTheCursor()
{
    startWithTheRemote();
    closeToTray();
    QVERIFY(cursorTo(kSpot));
    QCOMPARE(darkRunAround(kSpot, 40), 10);

    press(138);
    // The square under the cursor, enlarged; the desktop beyond the lens
    // only veiled, never black.
    QTRY_VERIFY_WITH_TIMEOUT(darkRunAround(kSpot, 40) >= 16, 10000);
    const QImage shot = grab();
    QVERIFY(grey(shot, kSpot + QPoint(0, 300)) > 100);
    QVERIFY(grey(shot, kAway) > 100);

    press(139);
    QTRY_COMPARE_WITH_TIMEOUT(darkRunAround(kSpot, 40), 10, 10000);
    QCOMPARE(grey(grab(), kAway), 255);
}

void TestProgramE2e::annotationPenDrawsTheRemotesMotion()
{
    startWithTheRemote();
    closeToTray();
    QVERIFY(cursorTo(kSpot));
    const QRgb red = qRgb(255, 0, 0);
    const QRect track(kSpot + QPoint(20, -4), QSize(150, 9));
    QCOMPARE(countNear(grab(), track, red, 30), 0);

    // The S5 click opens the pen while no other tool is up; the pen key
    // starts drawing and the remote's motion leaves a line.
    // Nearly the whole screen: the tools' windows leave a pixel out.
    auto penShown = [this] {
        for (const TopWindow& w : TopWindows::viewable()) {
            if (w.name != mDesktop.windowTitle() && w.rect.width() >= kScreen.width() - 1
                && w.rect.height() >= kScreen.height() - 1)
                return true;
        }
        return false;
    };
    QVERIFY(!penShown());
    press(25);
    QTRY_VERIFY_WITH_TIMEOUT(penShown(), 10000);
    // The key and the motion travel in order over the one link.
    press(79);
    for (int i = 0; i < 20; ++i)
        mRig->remote().sendMouseMove(10, 0);
    QTRY_VERIFY_WITH_TIMEOUT(countNear(grab(), track, red, 30) > 100, 10000);
    QCOMPARE(countNear(grab(), QRect(kAway, QSize(50, 50)), red, 30), 0);
    QCOMPARE(mRig->process().state(), QProcess::Running);

    // Any other tool key puts it away, line and all.
    press(141);
    QTRY_COMPARE_WITH_TIMEOUT(countNear(grab(), track, red, 30), 0, 10000);
    QVERIFY(!penShown());
}

void TestProgramE2e::coverKeyBlacksOutTheScreen()
{
    // The window stays up, and the cover goes over it too. (Put away just
    // before, the window's loss of the focus could reach the program after
    // the key and close the cover, a popup, as a switch to another program
    // does.)
    startWithTheRemote();
    QCOMPARE(grey(grab(), kAway), 255);
    press(61);
    if (!QTest::qWaitFor([] { return tally(grab()).black > 0.999; }, 10000))
        QFAIL(qPrintable(QStringLiteral("black %1; ").arg(tally(grab()).black) + TopWindows::describe()));

    press(61);
    QTRY_COMPARE_WITH_TIMEOUT(grey(grab(), kAway), 255, 10000);
}

void TestProgramE2e::countdownRunsOnTheScreenButton()
{
    startWithTheRemote();
    closeToTray();
    // A second launch brings the window up from the tray.
    QCOMPARE(mRig->launchAgain(), 0);
    mOrigin = waitForMainWindow();
    QVERIFY(mOrigin.x() >= 0);

    const QRgb green = qRgb(0x01, 0xD6, 0xC0);

    // Start: the button turns grey and the minutes are stored.
    QPushButton* start = mLayout->ui.mButtonStartCountdown;
    const QRect startPlace = inWindow(start);
    const QRgb grey = qRgb(0xAD, 0xAD, 0xAD);
    QVERIFY(cursorTo(startPlace.center()));
    QTRY_VERIFY_WITH_TIMEOUT(countNear(grab(), startPlace, green) > 100, 10000);
    XTestDriver::click(1);
    QTRY_VERIFY_WITH_TIMEOUT(countNear(grab(), startPlace, grey, 20) > 100, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("CountdownTime")), 30, 10000);

    // The remote's click key on the screen button: black all over but for
    // the white digits of the time left, which go on counting.
    QPushButton* button = mLayout->ui.mButtonShowBlackScreen;
    QVERIFY(cursorTo(inWindow(button).center()));
    mRig->remote().sendKey(18, 1);
    XTestDriver::click(1);
    mRig->remote().sendKey(18, 0);
    const QRect digits(QPoint(kScreen.width() / 4, kScreen.height() / 3),
                       kScreen / 2 - QSize(0, kScreen.height() / 6));
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT((shot = grab(), tally(shot).black > 0.9 && tally(shot, digits).white > 0.005),
                             10000);
    QVERIFY2(tally(shot).white < 0.05, qPrintable(QString::number(tally(shot).white)));
    QTRY_VERIFY_WITH_TIMEOUT(grab(digits) != shot.copy(digits), 30000);

    // Away from the button, the next key takes it down; the countdown goes on.
    QVERIFY(cursorTo(kAway));
    press(142);
    QTRY_VERIFY_WITH_TIMEOUT(tally(grab()).black < 0.5, 10000);
    QVERIFY(countNear(grab(), startPlace, grey, 20) > 100);
    QCOMPARE(mRig->process().state(), QProcess::Running);
}

void TestProgramE2e::secondRunQuitsFromTheTrayKeepingItsSettings()
{
    startWithTheRemote();
    const QVariantMap kept = storedSettings();
    closeToTray();
    quitFromTray();
    QVERIFY2(storedSettings() == kept, qPrintable(differences(kept, storedSettings())));
    QCOMPARE(stored(QStringLiteral("SelectDeviceType")), 3);
    QCOMPARE(stored(QStringLiteral("SplotlightTranspa")), kDimming);
}

QTEST_MAIN(TestProgramE2e)
#include "tst_program_e2e.moc"
