// The real presenter and device layer under an X server, with a simulated
// remote on the simulated HID backend: remote keys show the laser over the
// desktop and type a custom shortcut into the focused window.

#include "CursorPosition.h"
#include "DataManager.h"
#include "DigitalLaserView.h"
#include "FakeMainWindowView.h"
#include "GlobalTables.h"
#include "KDeviceManager.h"
#include "KeySink.h"
#include "MainWindowPresenter.h"
#include "SimulatedReceiver.h"
#include "SimulatedRemote.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kPath("/dev/hidraw-presenter");

} // namespace

class TestPresenterX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void laserKeyShowsTheDotOverTheDesktop();
    void customShortcutIsTypedIntoTheFocusedWindow();
    void keyFloodLeavesTheQueueBounded();

private:
    SimulatedRemote mRemote;
    std::unique_ptr<SimulatedReceiver> mReceiver;
    FakeMainWindowView mView;
    MainWindowPresenter* mPresenter = nullptr;
    QWidget mSlideshow; // a white desktop under the laser
};

void TestPresenterX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    // Model 3 on its receiver, S5 click typing Ctrl+C, a red laser dot.
    DataManager* settings = DataManager::instance();
    settings->setValue("IsAppFirstStart", false);
    settings->setValue("IsAutoStart", false);
    settings->setValue("S5Click", 2);
    settings->setValue("ShortcutKeyS5Click", "162+67");
    settings->setValue("DigitalLaserColor", 0);
    settings->setValue("DigitalLaserRegionSize", 20);
    mView.colorAt = [](int) {
        return QColor(255, 0, 0);
    };

    mSlideshow.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    mSlideshow.setStyleSheet("background: white");
    mSlideshow.setAutoFillBackground(true);
    mSlideshow.setGeometry(0, 0, 1920, 1080);
    mSlideshow.show();
    mSlideshow.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&mSlideshow, 20000));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), mSlideshow.windowHandle(), 20000);

    const DeviceModelInfo* model = SimulatedReceiver::lastModelOfType(3);
    QVERIFY(model);
    mReceiver = std::make_unique<SimulatedReceiver>(&mRemote, kPath, *model);

    // The program's own constructor: the device layer comes up inside it.
    mPresenter = new MainWindowPresenter(&mView);
    QTRY_VERIFY_WITH_TIMEOUT(KDeviceManager::instance()->isOpen(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(settings->value("productType").toInt(), 3, 15000);
    // The start-up requests run to their last one, and its answer is read.
    QTRY_VERIFY_WITH_TIMEOUT(mRemote.requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0, 30000);
    // With the remote's S6 long press off, the answer stores a function of
    // the program's own for it.
    QTRY_COMPARE_WITH_TIMEOUT(settings->value("S6LongPress").toInt(), 1, 15000);
}

void TestPresenterX11::laserKeyShowsTheDotOverTheDesktop()
{
    QVERIFY(CursorPosition::set(QPoint(700, 500)));
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QPoint at;
            return CursorPosition::get(&at) && at == QPoint(700, 500);
        }(),
        10000);
    DigitalLaserView* laser = mPresenter->digitalLaserView();
    QVERIFY(!laser->isVisible());

    mRemote.sendKey(17, 1);
    QTRY_VERIFY_WITH_TIMEOUT(laser->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(laser, 20000));
    QCOMPARE(laser->position(), QPoint(700, 500));
    mRemote.sendKey(17, 0);

    // The motion the remote reports moves the dot.
    mRemote.sendMouseMove(100, 50);
    QTRY_COMPARE_WITH_TIMEOUT(laser->position(), QPoint(800, 550), 10000);

    // Painted there by one of the next repaint ticks.
    QImage shot;
    const auto dotShown = [&shot] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QColor dot = shot.isNull() ? QColor() : shot.pixelColor(800, 550);
        return dot.red() > 200 && dot.green() < 80 && dot.blue() < 80;
    };
    QTRY_VERIFY_WITH_TIMEOUT(dotShown(), 10000);
    const QColor away = shot.pixelColor(300, 300);
    QVERIFY2(away.green() > 200 && away.blue() > 200, qPrintable(away.name()));

    // Key 142 puts the tools away.
    mRemote.sendKey(142, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!laser->isVisible(), 10000);
}

void TestPresenterX11::customShortcutIsTypedIntoTheFocusedWindow()
{
    // The shortcut goes to whichever program has the focus: another process.
    mSlideshow.hide();
    KeySink sink(QStringLiteral(SW_KEYSINK));
    QCOMPARE(sink.start(30000), QByteArray("ready"));

    // The remote reported its own S5 function at start-up; pick the shortcut
    // as the user would.
    mPresenter->setS5Click(2);
    QCOMPARE(DataManager::instance()->value("S5Click").toInt(), 2);

    mRemote.sendKey(25, 1);
    mRemote.sendKey(25, 0);

    // The event loop must run: the remote's key reaches the presenter, and
    // the presenter types, through it.
    const QByteArray ctrlC = "Ctrl+" + QByteArray::number(Qt::Key_C);
    const QByteArrayList keys = sink.keysUntil(ctrlC, 30000, 200);

    // Control first (with or without its own modifier), then C with Control.
    QCOMPARE(keys.size(), 2);
    QVERIFY2(keys.at(0).endsWith(QByteArray::number(Qt::Key_Control)), keys.at(0).constData());
    QCOMPARE(keys.at(1), ctrlC);
}

// Each remote key turns the annotation pen's mouse offsets off on the
// remote; a burst of keys leaves one such request waiting, and a request
// the user makes after the burst goes out right behind it.
void TestPresenterX11::keyFloodLeavesTheQueueBounded()
{
    const int keys = 1000;
    KDeviceManager* manager = KDeviceManager::instance();
    QSignalSpy handled(manager, &KDeviceManager::signalKeyEvent); // after the presenter's handler
    mRemote.clearRequests();
    for (int i = 0; i < keys; ++i)
        mRemote.sendKey(100, i % 2); // a key with no function of its own
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), keys, 60000);
    const int floodEnd = mRemote.requestTypes().size();
    manager->getCurrentCursorFunction();
    QTRY_COMPARE_WITH_TIMEOUT(mRemote.requestCount(MessageInfo::GetCurrentCursorFunction), 1, 30000);
    QVERIFY(mRemote.requestCount(MessageInfo::SetMouseOffsetDataEnable) > 0);

    QVector<MessageInfo::MessageInfoType> after = mRemote.requestTypes().mid(floodEnd);
    after.removeAll(MessageInfo::DeviceHearbeat);
    const int at = after.indexOf(MessageInfo::GetCurrentCursorFunction);
    // Before it at most the switch request in flight, perhaps written again
    // before its reply came in, and the one waiting.
    QVERIFY2(at >= 0 && at <= 3, qPrintable(QString::number(at)));
    for (int i = 0; i < at; ++i)
        QCOMPARE(after.at(i), MessageInfo::SetMouseOffsetDataEnable);
    QVERIFY(!mRemote.switchState(SWITCH_MOUSE_OFFSETS));
}

QTEST_MAIN(TestPresenterX11)
#include "tst_presenter_x11.moc"
