// The program itself over a settings file whose every numeric setting holds
// the same hostile number: it comes up, the simulated remote shows the laser,
// the spotlight and the magnifier and steps their sizes and veils, and the
// program stays up (the sanitizers end it on any overflow). Each step stores
// a value within the setting's range; what was not stepped keeps its text.

#include "ProgramRig.h"
#include "ScreenPixels.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <cmath>

namespace {

const char* const kNumericKeys[] = {
    "SelectDeviceType",
    "productType",
    "ViewLanguage",
    "S5Click",
    "S5LongPress",
    "S6Click",
    "S6LongPress",
    "SplotlightTranspa",
    "SplotlightRegionSize",
    "MagnifierMutli",
    "MagnifierRegionSize",
    "MagnifierTranspa",
    "DigitalLaserRegionSize",
    "DigitalLaserColor",
    "CountdownTime",
    "MouseResolution",
};

// A stepping key pair of the remote: the setting, its range as read, the
// default, the step and the bounds of the step down and up.
struct Stepped
{
    int upKey;
    const char* key;
    int lowest;
    int highest;
    int fallback;
    int step;
    int lower;
    int upper;
};

const Stepped kStepped[] = {
    { 128, "MagnifierRegionSize", 50, 500, 90, 5, 50, 500 },
    { 130, "MagnifierTranspa", 0, 255, 0, 10, 55, 255 },
    { 132, "SplotlightRegionSize", 50, 500, 90, 5, 50, 500 },
    { 134, "SplotlightTranspa", 0, 255, 155, 10, 55, 255 },
    { 136, "DigitalLaserRegionSize", 8, 36, 12, 2, 8, 36 },
};

using ScreenPixels::countNear;

} // namespace

class TestHostileSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toolsAndStepsStayInRange_data();
    void toolsAndStepsStayInRange();

private:
    QWidget mDesktop; // a white desktop under the program
};

void TestHostileSettings::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    mDesktop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    mDesktop.setStyleSheet("background: white");
    mDesktop.setAutoFillBackground(true);
    mDesktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    mDesktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mDesktop, 20000));
}

void TestHostileSettings::toolsAndStepsStayInRange_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::newRow("int max") << "2147483647";
    QTest::newRow("int min") << "-2147483648";
    QTest::newRow("1e308") << "1e308";
    QTest::newRow("nan") << "nan";
    QTest::newRow("zero") << "0";
}

void TestHostileSettings::toolsAndStepsStayInRange()
{
    QFETCH(QString, hostile);
    ProgramRig rig;
    SimulatedRemote& remote = rig.remote();
    QVERIFY(rig.prepare(QStringLiteral(SW_SLIDEWAND)));
    QVariantMap settings { { QStringLiteral("IsAppFirstStart"), false },
                           { QStringLiteral("IsAutoStart"), false } };
    for (const char* key : kNumericKeys)
        settings.insert(QLatin1String(key), hostile);
    rig.writeSettings(settings);

    QVERIFY(rig.listenForRemote());
    QVERIFY(rig.start());
    QTRY_VERIFY_WITH_TIMEOUT(rig.bridge(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(remote.requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0, 60000);

    // Each key of the remote is sent once the program has taken in the one
    // before, as its log reports: a loaded machine slows every step, and a
    // wait for all of them at once would have to guess their sum.
    const auto press = [&](int key, int status) {
        const QByteArray taken
            = "key: " + QByteArray::number(key) + " , status: " + QByteArray::number(status);
        const auto count = [&] {
            QFile log(rig.home() + QStringLiteral("/Log/SlidewandLog.txt"));
            return log.open(QIODevice::ReadOnly) ? log.readAll().count(taken) : 0;
        };
        const int before = count();
        remote.sendKey(key, status);
        QTRY_VERIFY2_WITH_TIMEOUT(count() > before, taken.constData(), 60000);
    };

    // The laser shows its dot at the pointer, over the white desktop.
    const QPoint cursor(1750, 150); // beside the main window
    QCursor::setPos(cursor);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), cursor, 20000);
    const QRect dot(cursor - QPoint(3, 3), QSize(6, 6));
    press(17, 1);
    press(17, 0);
    QTRY_VERIFY_WITH_TIMEOUT(countNear(dot, Qt::white) < 36, 30000);
    // Then the spotlight and the magnifier over it.
    for (int key : { 140, 138 }) {
        press(key, 1);
        press(key, 0);
    }

    // Each stepping key once up and once down, while the tools are shown.
    const double number = hostile.toDouble();
    for (const Stepped& s : kStepped) {
        press(s.upKey, 0);
        press(s.upKey + 1, 0);
        const int read = std::isnan(number) ? s.fallback : int(qBound<double>(s.lowest, number, s.highest));
        const int up = qMin(read + s.step, s.upper);
        const int down = qMax(up - s.step, s.lower);
        QTRY_COMPARE_WITH_TIMEOUT(rig.stored(QLatin1String(s.key)).toString(), QString::number(down), 30000);
    }

    // Key 142 puts the tools away; the program is still there to do it, and
    // nothing it did rewrote the settings it only read.
    press(142, 1);
    press(142, 0);
    QTRY_COMPARE_WITH_TIMEOUT(countNear(dot, Qt::white), 36, 30000);
    QCOMPARE(rig.process().state(), QProcess::Running);
    for (const char* key : { "MagnifierMutli", "ViewLanguage", "MouseResolution" })
        QCOMPARE(rig.stored(QLatin1String(key)).toString(), hostile);
}

QTEST_MAIN(TestHostileSettings)
#include "tst_hostile_settings.moc"
