// The program itself with a simulated remote behind the fake bridge library:
// what the remote reports shows in the program's window, its cover key
// covers the desktop, its spotlight key veils it, and its S5 click types a
// shortcut into another program.

#include "KeySink.h"
#include "MainWindowRig.h"
#include "ProgramRig.h"
#include "ScreenPixels.h"
#include "TopWindows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QtTest>

namespace {

using ScreenPixels::countNear;
using ScreenPixels::grab;

// The widest column run of a colour in one row of the area.
int runOf(const QRect& area, const QColor& colour)
{
    const QImage shot = grab(area);
    int best = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int run = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const bool near = qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40;
            run = near ? run + 1 : 0;
            best = qMax(best, run);
        }
    }
    return best;
}

} // namespace

class TestMainWindowRemote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void batteryReportShowsOnTheGauge();
    void linkDownShowsNotConnected();
    void coverKeyShowsAndHidesTheCover();
    void spotlightKeyVeilsAllButTheDisc();
    void s5ClickTypesItsShortcutIntoAnotherProgram();

private:
    QPoint windowOrigin();
    QRect inWindow(QWidget* widget);

    // Each case runs a program of its own, ended with the case.
    std::unique_ptr<ProgramRig> mRig;
    SimulatedRemote* mRemote = nullptr;
    QWidget mDesktop; // a white desktop under the program
    std::unique_ptr<MainWindowRig> mLayout; // the same form, for its geometry
    QPoint mOrigin;
};

void TestMainWindowRemote::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), 1920); // the 1920 family
    mLayout = std::make_unique<MainWindowRig>("1920");

    mDesktop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    mDesktop.setStyleSheet("background: white");
    mDesktop.setAutoFillBackground(true);
    mDesktop.setGeometry(0, 0, 1920, 1080);
    mDesktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mDesktop, 20000));
}

void TestMainWindowRemote::init()
{
    mRig = std::make_unique<ProgramRig>();
    mRemote = &mRig->remote();
    QVERIFY(mRig->prepare(QStringLiteral(SW_SLIDEWAND)));

    // Model 3 chosen earlier; its S5 click types Ctrl+C.
    mRig->writeSettings({ { QStringLiteral("IsAppFirstStart"), false },
                          { QStringLiteral("IsAutoStart"), false },
                          { QStringLiteral("ViewLanguage"), 0 },
                          { QStringLiteral("SelectDeviceType"), 3 },
                          { QStringLiteral("S5Click"), 2 },
                          { QStringLiteral("S5LongPress"), 1 },
                          { QStringLiteral("S6Click"), 1 },
                          { QStringLiteral("ShortcutKeyS5Click"), QStringLiteral("162+67") } });

    QVERIFY(mRig->listenForRemote());
    QVERIFY(mRig->start());
    QTRY_VERIFY_WITH_TIMEOUT(mRig->bridge(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(mRemote->requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0, 60000);

    // Its answer taken in: with the remote's S6 long press off, the program
    // stores a function of its own for it, the start's last write.
    QTRY_COMPARE_WITH_TIMEOUT(mRig->stored(QStringLiteral("S6LongPress")).toInt(), 1, 60000);

    // The active remote's model brings the window up by itself. (A second
    // launch would too, but its raise may come late, over the cover.)
    QTRY_VERIFY_WITH_TIMEOUT(windowOrigin().x() >= 0, 30000);
    mOrigin = windowOrigin();
    // The window is drawn: its dark frame covers its middle.
    QTRY_VERIFY_WITH_TIMEOUT(
        countNear(QRect(mOrigin + QPoint(390, 290), QSize(20, 20)), QColor(255, 255, 255)) == 0, 10000);
}

void TestMainWindowRemote::cleanup()
{
    mRemote = nullptr;
    mRig.reset();
}

void TestMainWindowRemote::cleanupTestCase()
{
    mLayout.reset();
}

QPoint TestMainWindowRemote::windowOrigin()
{
    // The program's main window is its only top-level window of the form's size.
    const QList<TopWindow> at = TopWindows::viewable(mLayout->window->size());
    return at.size() == 1 ? at.first().rect.topLeft() : QPoint(-1, -1);
}

QRect TestMainWindowRemote::inWindow(QWidget* widget)
{
    return QRect(mOrigin + widget->mapTo(mLayout->window, QPoint(0, 0)), widget->size());
}

void TestMainWindowRemote::batteryReportShowsOnTheGauge()
{
    // The middle row of the bar at its full size, inside the outline.
    const QRect full = inWindow(mLayout->ui.mLabelBatteryImage1);
    const QRect row(full.x(), full.center().y(), full.width(), 1);
    const QColor green(0x01, 0xD6, 0xC0);
    const QColor red(0xF3, 0x00, 0x00);

    mRemote->sendBattery(3700, 10);
    QTRY_VERIFY_WITH_TIMEOUT(runOf(row, red) > 0, 30000);
    // A tenth of the bar, in red.
    QVERIFY2(runOf(row, red) <= 4, qPrintable(QString::number(runOf(row, red))));
    QCOMPARE(runOf(row, green), 0);

    mRemote->sendBattery(4100, 100);
    QTRY_VERIFY_WITH_TIMEOUT(runOf(row, green) >= full.width() - 1, 30000);
    QCOMPARE(countNear(row, red), 0);
}

void TestMainWindowRemote::linkDownShowsNotConnected()
{
    // The status text, left of where the Bluetooth link button appears.
    const QRect frame = inWindow(mLayout->ui.frameDongleRemind);
    const QRect strip
        = inWindow(mLayout->ui.mLabelDeviceStatus) & QRect(frame.topLeft(), QSize(225, frame.height()));
    const QColor orange(0xFF, 0x9E, 0x00);
    const QColor green(0x01, 0xD6, 0xC0);
    // Connected: the status reads green.
    QTRY_VERIFY_WITH_TIMEOUT(countNear(strip, green) > 20, 10000);
    QCOMPARE(countNear(strip, orange), 0);

    mRemote->sendLinkStatus(0);
    QTRY_VERIFY_WITH_TIMEOUT(countNear(strip, orange) > 20, 30000);
    QCOMPARE(countNear(strip, green) > 20, false);
}

void TestMainWindowRemote::coverKeyShowsAndHidesTheCover()
{
    // A spot of the white desktop away from the window.
    const QRect spot(1700, 900, 10, 10);
    QCOMPARE(countNear(spot, Qt::white), 100);

    mRemote->sendKey(61, 1);
    mRemote->sendKey(61, 0);
    QTRY_COMPARE_WITH_TIMEOUT(countNear(spot, Qt::black), 100, 30000);
    // The whole desktop, the window included.
    QCOMPARE(countNear(QRect(mOrigin + QPoint(390, 290), QSize(10, 10)), Qt::black), 100);

    mRemote->sendKey(61, 1);
    mRemote->sendKey(61, 0);
    QTRY_COMPARE_WITH_TIMEOUT(countNear(spot, Qt::white), 100, 30000);
}

// Without a compositing manager the program paints the desktop's picture
// itself: under the disc the white desktop as it was, elsewhere the veil,
// which is neither the desktop nor the black of a failed picture.
void TestMainWindowRemote::spotlightKeyVeilsAllButTheDisc()
{
    const QPoint cursor(1700, 250);
    QCursor::setPos(cursor);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), cursor, 20000);
    const QRect disc(cursor - QPoint(5, 5), QSize(10, 10));
    const QRect away(1700, 900, 10, 10);
    QCOMPARE(countNear(away, Qt::white), 100);

    mRemote->sendKey(140, 1);
    mRemote->sendKey(140, 0);
    QTRY_VERIFY_WITH_TIMEOUT(countNear(away, Qt::white) == 0 && countNear(away, Qt::black) == 0, 30000);
    QCOMPARE(countNear(disc, Qt::white), 100);

    mRemote->sendKey(141, 1);
    mRemote->sendKey(141, 0);
    QTRY_COMPARE_WITH_TIMEOUT(countNear(away, Qt::white), 100, 30000);
}

void TestMainWindowRemote::s5ClickTypesItsShortcutIntoAnotherProgram()
{
    KeySink sink(QStringLiteral(SW_KEYSINK));
    QCOMPARE(sink.start(30000), QByteArray("ready"));

    mRemote->sendKey(25, 1);
    mRemote->sendKey(25, 0);

    const QByteArray ctrlC = "Ctrl+" + QByteArray::number(Qt::Key_C);
    const QByteArrayList keys = sink.keysUntil(ctrlC, 30000);
    QVERIFY2(keys.contains(ctrlC), keys.join(' ').constData());
    QVERIFY2(keys.first().endsWith(QByteArray::number(Qt::Key_Control)), keys.join(' ').constData());
    QCOMPARE(mRig->process().state(), QProcess::Running);
}

QTEST_MAIN(TestMainWindowRemote)
#include "tst_mainwindow_remote.moc"
