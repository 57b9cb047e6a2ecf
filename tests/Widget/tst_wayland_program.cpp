// The program in a Wayland session (headless sway, or mutter, with Xwayland,
// Qt's Wayland platform installed), as a user starts it, with a simulated remote
// behind the fake bridge and a native Wayland window holding the focus. It
// runs on the X11 platform: each tool is an override-redirect X window over
// the whole output that the compositor neither tiles nor focuses. The pointer
// is over no X window (the headless seat has none), so a tool starts where it
// was last left, the first time in the middle of the screen.

#include "CursorPosition.h"
#include "ProgramRig.h"
#include "TopWindows.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QRect kOutput(0, 0, 1920, 1080);

const QVariantMap kSettings { { QStringLiteral("IsAppFirstStart"), false },
                              { QStringLiteral("IsAutoStart"), false },
                              { QStringLiteral("ViewLanguage"), 1 },
                              // A pen model: the pen and the cover are on its keys.
                              { QStringLiteral("SelectDeviceType"), 3 } };

struct SwayWindow
{
    QString app; // app_id, or the X window's class
    QString shell; // "xdg_shell" or "xwayland"
    bool focused = false;
};

void collect(const QJsonObject& node, QList<SwayWindow>* out)
{
    if (node.contains(QLatin1String("shell"))) {
        SwayWindow w;
        w.shell = node.value(QLatin1String("shell")).toString();
        w.app = node.value(QLatin1String("app_id")).toString();
        if (w.app.isEmpty())
            w.app = node.value(QLatin1String("window_properties"))
                        .toObject()
                        .value(QLatin1String("class"))
                        .toString();
        w.focused = node.value(QLatin1String("focused")).toBool();
        out->append(w);
    }
    for (const char* key : { "nodes", "floating_nodes" }) {
        for (const QJsonValue& child : node.value(QLatin1String(key)).toArray())
            collect(child.toObject(), out);
    }
}

// The windows the compositor manages; X windows that place themselves
// (override-redirect) are not among them.
QList<SwayWindow> swayWindows()
{
    QList<SwayWindow> windows;
    if (qgetenv("SW_WAYLAND_SESSION") != "sway")
        return windows;
    QProcess msg;
    msg.start(QStringLiteral("swaymsg"),
              { QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r") });
    if (!msg.waitForFinished(30000) || msg.exitCode() != 0)
        return windows;
    collect(QJsonDocument::fromJson(msg.readAllStandardOutput()).object(), &windows);
    return windows;
}

// Empty but under sway.
QString focusedApp()
{
    for (const SwayWindow& w : swayWindows()) {
        if (w.focused)
            return w.app + QLatin1Char('/') + w.shell;
    }
    return QString();
}

QString describeSway()
{
    QStringList lines;
    for (const SwayWindow& w : swayWindows())
        lines << w.app + QLatin1Char('/') + w.shell + (w.focused ? QStringLiteral(" focused") : QString());
    return lines.join(QStringLiteral("; "));
}

// The compositor's own (mutter keeps a "guard window" over the output).
QList<unsigned long> sCompositorWindows;

// Override-redirect X windows over the whole output (a tool leaves at
// most a pixel out).
QList<TopWindow> coveringTools()
{
    QList<TopWindow> found;
    for (const TopWindow& w : TopWindows::viewable()) {
        if (w.overrideRedirect && !sCompositorWindows.contains(w.id) && w.rect.topLeft() == kOutput.topLeft()
            && w.rect.width() >= kOutput.width() - 1 && w.rect.height() >= kOutput.height() - 1)
            found.append(w);
    }
    return found;
}

} // namespace

class TestWaylandProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsOnXwayland();
    void toolStartsWhereItWasLeft();
    void toolsCoverTheOutputAndLeaveTheFocus_data();
    void toolsCoverTheOutputAndLeaveTheFocus();

private:
    void press(int key);
    QByteArray log() const;
    int nativeActivations(int* deactivations) const;

    ProgramRig mRig;
    QTemporaryDir mScratch;
    bool mSway = false;
    // A native window that logs its events, the key logger wev.
    QProcess mNative;
    QString mNativeApp;
};

void TestWaylandProgram::initTestCase()
{
    const QByteArray session = qgetenv("SW_WAYLAND_SESSION");
    if (session != "sway" && session != "mutter")
        QSKIP("needs a session of tests/support/wayland-session.sh (label wayland)");
    // sway tells which window it manages and focuses; under mutter the
    // native window's own events tell whether it lost the focus.
    mSway = session == "sway";
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // What lets Qt pick its Wayland platform by itself.
    const QString plugin = QLibraryInfo::location(QLibraryInfo::PluginsPath)
        + QStringLiteral("/platforms/libqwayland-generic.so");
    QVERIFY2(QFile::exists(plugin), "qtwayland5 (scripts/install-deps.sh test)");
    const QString wev = QStandardPaths::findExecutable(QStringLiteral("wev"));
    QVERIFY2(!wev.isEmpty(), "wev (scripts/install-deps.sh test)");

    for (const TopWindow& w : coveringTools())
        sCompositorWindows << w.id;
    QList<unsigned long> before;
    for (const TopWindow& w : TopWindows::viewable())
        before << w.id;
    QVERIFY(mRig.prepare(QStringLiteral(SW_SLIDEWAND)));
    mRig.writeSettings(kSettings);
    QVERIFY(mRig.listenForRemote());
    QVERIFY(mRig.start());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.bridge(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(mRig.remote().requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mRig.stored(QStringLiteral("S6LongPress"), -1).toInt(), 1, 10000);
    // Without a tray host its window opens, an X window that sway manages
    // and focuses.
    if (mSway)
        QTRY_VERIFY2_WITH_TIMEOUT(focusedApp().endsWith(QLatin1String("/xwayland")),
                                  qPrintable(describeSway()), 30000);
    // Its window: a new managed X window (a window manager's frame may hold it).
    auto windowShown = [&before] {
        for (const TopWindow& w : TopWindows::viewable()) {
            if (!w.overrideRedirect && !before.contains(w.id))
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(windowShown(), qPrintable(TopWindows::describe()), 30000);

    // The native window the presenter works in takes the focus from it.
    mNative.setProgram(QStringLiteral("stdbuf"));
    mNative.setArguments(
        { QStringLiteral("-oL"), wev, QStringLiteral("-f"), QStringLiteral("xdg_toplevel") });
    mNative.setStandardOutputFile(mScratch.filePath(QStringLiteral("wev.log")));
    mNative.start();
    QVERIFY(mNative.waitForStarted());
    mNativeApp = mSway ? QStringLiteral("wev/xdg_shell") : QString();
    if (mSway)
        QTRY_COMPARE_WITH_TIMEOUT(focusedApp(), mNativeApp, 30000);
    int deactivations = 0;
    QTRY_VERIFY_WITH_TIMEOUT(nativeActivations(&deactivations) > 0, 30000);
    QCOMPARE(deactivations, 0);
    QVERIFY2(coveringTools().isEmpty(), qPrintable(TopWindows::describe()));
}

// The native window's configure events: how many tell it that it is the
// active window, and after the first of those, how many that it is not.
int TestWaylandProgram::nativeActivations(int* deactivations) const
{
    *deactivations = 0;
    QFile file(mScratch.filePath(QStringLiteral("wev.log")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    int activations = 0;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines.at(i).contains("xdg_toplevel] configure:"))
            continue;
        // The states follow on an indented line of their own, if any.
        const QByteArray& next = lines.at(i + 1);
        const bool active = next.startsWith(' ') && next.contains("activated");
        if (active)
            ++activations;
        else if (activations > 0)
            ++*deactivations;
    }
    return activations;
}

void TestWaylandProgram::cleanupTestCase()
{
    mRig.stop();
    if (mNative.state() != QProcess::NotRunning) {
        mNative.kill();
        mNative.waitForFinished();
    }
}

void TestWaylandProgram::press(int key)
{
    mRig.remote().sendKey(key, 1);
    mRig.remote().sendKey(key, 0);
}

QByteArray TestWaylandProgram::log() const
{
    QFile file(mRig.home() + QStringLiteral("/Log/SlidewandLog.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestWaylandProgram::startsOnXwayland()
{
    // Qt alone would have taken its Wayland platform here.
    const QByteArray text = log();
    QVERIFY2(text.contains("session wayland, platform xcb through Xwayland on " + qgetenv("DISPLAY")),
             text.left(2000).constData());
    QVERIFY(!text.contains("Setting cursor position is not possible"));
    // Only the native window and the program's own window are managed.
    const QList<SwayWindow> windows = swayWindows();
    QCOMPARE(windows.size(), mSway ? 2 : 0);
    for (const SwayWindow& w : windows)
        QVERIFY2(w.shell == QLatin1String("xwayland") || w.app == QLatin1String("wev"),
                 qPrintable(describeSway()));
}

// Each show logs "DigitalLaserView show X Y".
void TestWaylandProgram::toolStartsWhereItWasLeft()
{
    const QRegularExpression shown(QStringLiteral("DigitalLaserView show (-?\\d+) (-?\\d+)"));
    auto shows = [&] {
        QList<QPoint> at;
        auto it = shown.globalMatch(QString::fromUtf8(log()));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            at << QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        }
        return at;
    };
    // No seat moves Xwayland's pointer here: it rests in the output's middle.
    // Where a compositor places the program's window there, the pointer is
    // over one of its windows and a tool rightly starts at it.
    QPoint pointer;
    bool overXWindow = false;
    QVERIFY(CursorPosition::get(&pointer, &overXWindow));
    if (overXWindow)
        QSKIP("Xwayland's resting pointer is over the program's window in this session");
    QCOMPARE(shows().size(), 0);
    press(17);
    QTRY_COMPARE_WITH_TIMEOUT(shows().size(), 1, 10000);
    QCOMPARE(shows().first(), QPoint(960, 540));
    QTRY_COMPARE_WITH_TIMEOUT(coveringTools().size(), 1, 10000);
    // The remote's motion takes it 200 pixels right, where it is put away.
    for (int i = 0; i < 20; ++i)
        mRig.remote().sendMouseMove(10, 0);
    press(142);
    QTRY_VERIFY_WITH_TIMEOUT(coveringTools().isEmpty(), 10000);
    press(17);
    QTRY_COMPARE_WITH_TIMEOUT(shows().size(), 2, 10000);
    QCOMPARE(shows().last(), QPoint(1160, 540));
    QTRY_COMPARE_WITH_TIMEOUT(coveringTools().size(), 1, 10000);
    press(142);
    QTRY_VERIFY_WITH_TIMEOUT(coveringTools().isEmpty(), 10000);
    QCOMPARE(focusedApp(), mNativeApp);
}

void TestWaylandProgram::toolsCoverTheOutputAndLeaveTheFocus_data()
{
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    QTest::newRow("laser") << 17 << 142;
    QTest::newRow("spotlight") << 140 << 141;
    QTest::newRow("magnifier") << 138 << 139;
    // The S5 click opens the pen, any other tool key puts it away.
    QTest::newRow("pen") << 25 << 141;
    QTest::newRow("cover") << 61 << 61;
}

void TestWaylandProgram::toolsCoverTheOutputAndLeaveTheFocus()
{
    QFETCH(int, on);
    QFETCH(int, off);
    QVERIFY(coveringTools().isEmpty());
    int deactivations = 0;
    nativeActivations(&deactivations);
    QCOMPARE(deactivations, 0);
    const int managed = swayWindows().size();
    // The lens needs the desktop's picture from the portal, which this
    // machine has a backend for under sway (-wlr) but not under mutter: there
    // the magnifier stays hidden and says why.
    if (on == 138 && qEnvironmentVariable("SW_WAYLAND_SESSION") == QLatin1String("mutter")) {
        press(on);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("The desktop's picture is not available in this session"), 90000);
        QVERIFY(coveringTools().isEmpty());
        QCOMPARE(focusedApp(), mNativeApp);
        press(off);
        nativeActivations(&deactivations);
        QCOMPARE(deactivations, 0);
        return;
    }
    press(on);
    QList<TopWindow> tools;
    if (!QTest::qWaitFor([&] { return (tools = coveringTools()).size() == 1; }, 10000))
        QFAIL(qPrintable(TopWindows::describe() + QStringLiteral(" / sway: ") + describeSway()));
    // Placed by itself, over everything: no new managed window, and the
    // native window keeps the focus.
    QCOMPARE(swayWindows().size(), managed);
    QCOMPARE(focusedApp(), mNativeApp);
    press(off);
    QTRY_VERIFY_WITH_TIMEOUT(coveringTools().isEmpty(), 10000);
    QCOMPARE(focusedApp(), mNativeApp);
    // Not for a moment either.
    nativeActivations(&deactivations);
    QCOMPARE(deactivations, 0);
    QCOMPARE(mRig.process().state(), QProcess::Running);
}

QTEST_MAIN(TestWaylandProgram)
#include "tst_wayland_program.moc"
