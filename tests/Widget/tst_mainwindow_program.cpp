// The program itself, as a user starts it: a copy of the executable beside
// the fake bridge library, with a simulated remote behind the bridge that
// lives in this process. A laser key on the remote shows the dot on screen.

#include "CursorPosition.h"
#include "ProgramRig.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace {

bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

} // namespace

class TestMainWindowProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void laserKeyShowsTheDot();

private:
    ProgramRig mRig;
    SimulatedRemote& mRemote = mRig.remote();
};

void TestMainWindowProgram::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(mRig.prepare(QStringLiteral(SLIDEWAND_EXECUTABLE)));

    // Settings as after an earlier run: a red laser dot.
    mRig.writeSettings({ { QStringLiteral("IsAppFirstStart"), false },
                         { QStringLiteral("IsAutoStart"), false },
                         { QStringLiteral("ViewLanguage"), 1 },
                         { QStringLiteral("DigitalLaserColor"), 0 },
                         { QStringLiteral("DigitalLaserRegionSize"), 20 } });

    QVERIFY(mRig.listenForRemote());
    QVERIFY(mRig.start());

    // The program loads the bridge, finds the remote behind it and opens it
    // (model 3 over Bluetooth LE), then reads the remote's settings.
    QTRY_VERIFY_WITH_TIMEOUT(mRig.bridge(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(mRemote.requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0, 60000);
    QCOMPARE(mRig.process().state(), QProcess::Running);
}

void TestMainWindowProgram::cleanupTestCase()
{
    mRig.stop();
}

void TestMainWindowProgram::laserKeyShowsTheDot()
{
    const QPoint spot(300, 800);
    QVERIFY(CursorPosition::set(spot));
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(!isRed(screen->grabWindow(0).toImage().pixelColor(spot)));

    mRemote.sendKey(17, 1);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(screen->grabWindow(0).toImage().pixelColor(spot)), 30000);
    // Only the dot: well away from it the screen is untouched.
    QVERIFY(!isRed(screen->grabWindow(0).toImage().pixelColor(spot + QPoint(200, 0))));
    mRemote.sendKey(17, 0);

    // Key 142 puts the tools away again.
    mRemote.sendKey(142, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(screen->grabWindow(0).toImage().pixelColor(spot)), 30000);
    QCOMPARE(mRig.process().state(), QProcess::Running);
}

QTEST_MAIN(TestMainWindowProgram)
#include "tst_mainwindow_program.moc"
