#include "PrivateSessionBus.h"
#include "ProgramRig.h"
#include "TopWindows.h"
#include "XTestDriver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// Window ids of a window-list property of the root window, or of one window.
QList<unsigned long> windowList(const QString& property, const QString& of = QString())
{
    QProcess xprop;
    xprop.start(
        QStringLiteral("xprop"),
        (of.isEmpty() ? QStringList { QStringLiteral("-root") } : QStringList { QStringLiteral("-id"), of })
            << QStringLiteral("-notype") << property);
    QList<unsigned long> ids;
    if (!xprop.waitForFinished(10000))
        return ids;
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    if (!text.contains(QLatin1Char('#')))
        return ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    auto it = hex.globalMatch(text.mid(text.indexOf(QLatin1Char('#'))));
    while (it.hasNext()) {
        bool ok = false;
        const unsigned long id = it.next().captured().toULong(&ok, 16);
        if (ok && id != 0)
            ids.append(id);
    }
    return ids;
}

QString windowName(unsigned long id)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                { QStringLiteral("-id"), QString::number(id), QStringLiteral("-notype"),
                  QStringLiteral("_NET_WM_NAME") });
    if (!xprop.waitForFinished(10000))
        return QString();
    const QString text = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const int quote = text.indexOf(QLatin1Char('"'));
    return quote < 0 ? QString() : text.mid(quote + 1).chopped(1);
}

QString windowState(unsigned long id)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                { QStringLiteral("-id"), QString::number(id), QStringLiteral("-notype"),
                  QStringLiteral("_NET_WM_STATE") });
    return xprop.waitForFinished(10000) ? QString::fromLatin1(xprop.readAllStandardOutput()).trimmed()
                                        : QString();
}

unsigned long activeWindow()
{
    const QList<unsigned long> active = windowList(QStringLiteral("_NET_ACTIVE_WINDOW"));
    return active.isEmpty() ? 0 : active.first();
}

// The managed windows bottom to top, by name.
QStringList stacking()
{
    QStringList names;
    for (unsigned long id : windowList(QStringLiteral("_NET_CLIENT_LIST_STACKING")))
        names.append(windowName(id));
    return names;
}

// The window the program's main window is managed as; 0 while none.
unsigned long programWindow()
{
    for (unsigned long id : windowList(QStringLiteral("_NET_CLIENT_LIST"))) {
        if (windowName(id) == QLatin1String("Slidewand"))
            return id;
    }
    return 0;
}

// The slides of a presentation in full screen, as a viewer shows them.
class Slides : public QWidget
{
public:
    int presses = 0;
    // The X server's time of the last press.
    ulong pressedAt = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        pressedAt = event->timestamp();
    }
};

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT

private:
    PrivateSessionBus mBus;
    QProcess mWindowManager;
    QString mRunning;
    QByteArray mWindowManagerLog;

    // Puts the named window manager in charge of the screen, replacing the
    // one before; says why not when it cannot.
    bool manageWith(const QString& name, QString* why)
    {
        if (mRunning == name && mWindowManager.state() == QProcess::Running)
            return true;
        stopWindowManager();
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty()) {
            *why = name + QStringLiteral(" is not installed (scripts/install-deps.sh)");
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), mBus.address());
        // The test's X server has no GL for a compositor.
        environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
        mWindowManager.setProcessEnvironment(environment);
        mWindowManagerLog.clear();
        QStringList args { QStringLiteral("--replace") };
        if (name == QLatin1String("mutter"))
            args << QStringLiteral("--x11") << QStringLiteral("--sm-disable");
        mWindowManager.start(program, args);
        if (!mWindowManager.waitForStarted(10000)) {
            *why = name + QStringLiteral(" did not start");
            return false;
        }
        // The root names the manager's check window, which names the
        // manager; the name a stopped one left behind does not count.
        const QString brand
            = name == QLatin1String("mutter") ? QStringLiteral("mutter") : QStringLiteral("kwin");
        const bool managing = QTest::qWaitFor(
            [&] {
                const QList<unsigned long> check = windowList(QStringLiteral("_NET_SUPPORTING_WM_CHECK"));
                return mWindowManager.state() == QProcess::Running && !check.isEmpty()
                    && windowName(check.first()).contains(brand, Qt::CaseInsensitive);
            },
            60000);
        if (!managing) {
            *why = name + QStringLiteral(" does not manage the screen: ")
                + QString::fromLocal8Bit(mWindowManagerLog.right(2000));
            stopWindowManager();
            return false;
        }
        mRunning = name;
        return true;
    }

    void stopWindowManager()
    {
        if (mWindowManager.state() != QProcess::NotRunning) {
            mWindowManager.kill();
            mWindowManager.waitForFinished(10000);
        }
        mRunning.clear();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(XTestDriver::available());
        mWindowManager.setProcessChannelMode(QProcess::MergedChannels);
        connect(&mWindowManager, &QProcess::readyRead, this,
                [this] { mWindowManagerLog += mWindowManager.readAll(); });
        // A session bus of its own: the window managers will not run without one.
        if (!mBus.start(PrivateSessionBus::Services::Machine))
            QSKIP(qPrintable(mBus.error()));
    }

    void cleanupTestCase()
    {
        stopWindowManager();
        mBus.stop();
    }

    // The presenter is in the slides, full screen with the focus, and has
    // just clicked them. Launching the program again (its menu entry, a
    // launcher, a terminal) brings its window over the slides with the
    // focus, whether it was in the tray or open behind the slides: mutter
    // and kwin let no window take the focus with a time older than that
    // click.
    void secondLaunchComesOverFullScreenSlides_data()
    {
        QTest::addColumn<QString>("windowManager");
        QTest::addColumn<bool>("openBehind");
        QTest::addColumn<bool>("startupId");
        for (const char* manager : { "mutter", "kwin_x11" }) {
            QTest::addRow("%s, from the tray", manager) << manager << false << false;
            QTest::addRow("%s, open behind the slides", manager) << manager << true << false;
            QTest::addRow("%s, from a launcher with a startup id", manager) << manager << false << true;
        }
    }
    void secondLaunchComesOverFullScreenSlides()
    {
        QFETCH(QString, windowManager);
        QFETCH(bool, openBehind);
        QFETCH(bool, startupId);
        QString why;
        if (!manageWith(windowManager, &why))
            QSKIP(qPrintable(why));
        ProgramRig rig;
        QVERIFY(rig.prepare(QStringLiteral(SW_SLIDEWAND)));
        rig.writeSettings({ { QStringLiteral("IsAppFirstStart"), false },
                            { QStringLiteral("IsAutoStart"), false },
                            { QStringLiteral("ViewLanguage"), 1 },
                            { QStringLiteral("SelectDeviceType"), 3 } });
        QVERIFY(rig.start());
        // Its start-up is over once its event loop has told the window
        // whether a remote is there; the window may show for a moment before.
        const auto log = [&rig] {
            QFile file(rig.home() + QStringLiteral("/Log/SlidewandLog.txt"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("signalHasDevice"), 60000);
        if (openBehind) {
            QCOMPARE(rig.launchAgain(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(programWindow() != 0, 30000);
        }

        Slides slides;
        slides.setWindowTitle(QStringLiteral("Slides"));
        slides.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&slides, 30000));
        slides.raise();
        const unsigned long slidesWindow = slides.winId();
        QTRY_VERIFY_WITH_TIMEOUT(
            windowState(slidesWindow).contains(QLatin1String("_NET_WM_STATE_FULLSCREEN")), 30000);
        QCOMPARE(rig.process().state(), QProcess::Running);
        // mutter drops a click that comes before it has dealt with the slides'
        // arrival, even with them on top: the click waits for the manager to
        // have named an active window and to answer a request sent after that
        // (kwin is not asked; it lists no support for the request).
        QTRY_VERIFY_WITH_TIMEOUT(activeWindow() != 0, 30000);
        QVERIFY2(XTestDriver::windowManagerAnswers(30000), "the window manager does not answer");

        // The program's window is up once a launch reached a copy that
        // has it; a launch during its start-up would find none yet.
        unsigned long program = 0;
        for (int launch = 0; launch < 5 && program == 0; ++launch) {
            const int pressed = slides.presses;
            // mutter 48 may still drop the first click on a window it has
            // just taken in; the presenter then clicks again.
            for (int attempt = 0; attempt < 10 && slides.presses == pressed; ++attempt) {
                XTestDriver::click(1);
                if (QTest::qWaitFor([&] { return slides.presses > pressed; }, 3000))
                    break;
            }
            QVERIFY(slides.presses > pressed);
            QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), slidesWindow, 10000);
            if (!QTest::qWaitFor(
                    [] { return stacking().value(stacking().size() - 1) == QLatin1String("Slides"); }, 10000))
                QFAIL(qPrintable(stacking().join(", ") + "\n" + TopWindows::describe()
                                 + windowState(programWindow())));
            QProcess again;
            QProcessEnvironment environment = rig.environment();
            // As a launcher names the launch it started on a click of its own.
            if (startupId)
                environment.insert(
                    QStringLiteral("DESKTOP_STARTUP_ID"),
                    QStringLiteral("test-launcher-%1_TIME%2").arg(launch).arg(slides.pressedAt));
            again.setProcessEnvironment(environment);
            again.start(rig.programPath(), QStringList());
            QVERIFY(again.waitForFinished(30000));
            QCOMPARE(again.exitCode(), 0);
            if (!QTest::qWaitFor([&program] { return (program = programWindow()) != 0; }, 15000))
                qInfo("launch %d: no window yet", launch + 1);
        }
        QVERIFY2(program != 0, "the program's window never came up");

        const auto onTop = [&] {
            const QStringList order = stacking();
            return activeWindow() == program && !order.isEmpty()
                && order.last() == QLatin1String("Slidewand");
        };
        if (!QTest::qWaitFor(onTop, 30000)) {
            QFAIL(qPrintable(
                QStringLiteral("active 0x%1 (the program 0x%2, the slides 0x%3); stacking %4; program %5")
                    .arg(activeWindow(), 0, 16)
                    .arg(program, 0, 16)
                    .arg(slidesWindow, 0, 16)
                    .arg(stacking().join(QStringLiteral(", ")), windowState(program))));
        }
        QVERIFY(!windowState(program).contains(QLatin1String("DEMANDS_ATTENTION")));
    }
};

QTEST_MAIN(TestActivation)
#include "tst_activation.moc"
