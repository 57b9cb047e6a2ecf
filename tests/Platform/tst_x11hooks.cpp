#include "HookManager.h"
#include "VirtualKeys.h"
#include "WinUtils.h"
#include "XTestDriver.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QWidget>
#include <QtTest>

namespace {
QStringList gLog;
QtMessageHandler gPrevious = nullptr;
void keepLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    gLog << text;
    gPrevious(type, context, text);
}
} // namespace

// Keys and clicks played on the X server reach the program through the
// hooks, with the codes the rest of the program expects.
class TestX11Hooks : public QObject
{
    Q_OBJECT
private:
    QStringList mTrace;

    // A left click that the hooks must see; everything before it has arrived.
    void waitForMarker()
    {
        XTestDriver::click(1);
        QTRY_VERIFY_WITH_TIMEOUT(mTrace.endsWith("M1:0"), 20000);
        mTrace.removeLast();
        QCOMPARE(mTrace.takeLast(), QStringLiteral("M1:1"));
    }

    static void type(int vk, bool pressed)
    {
        WinUtils::instance()->keybdEvent(vk, 0, pressed ? 0 : VirtualKeys::KEYEVENTF_KEYUP, 0);
    }

    class KeyWindow : public QWidget
    {
    public:
        QList<int> pressed;
        void keyPressEvent(QKeyEvent* e) override { pressed << e->key(); }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(XTestDriver::available());
        gPrevious = qInstallMessageHandler(keepLog);
        HookManager* m = HookManager::instance();
        connect(m, &HookManager::signalMouseEvent, this,
                [this](int k, int s) { mTrace << QStringLiteral("M%1:%2").arg(k).arg(s); });
        connect(m, &HookManager::signalKeyboardEvent, this,
                [this](int k, int s) { mTrace << QStringLiteral("K%1:%2").arg(k, 0, 16).arg(s); });
        connect(m, &HookManager::signalSystemKeyStatus, this,
                [this](int k, int s) { mTrace << QStringLiteral("S%1:%2").arg(k, 0, 16).arg(s); });
        m->startHooks();
    }
    void init() { mTrace.clear(); }
    void cleanupTestCase()
    {
        for (const QString& line : qAsConst(gLog))
            QVERIFY2(!line.contains("X error"), qPrintable(line));
    }

    // Typed through key injection, read back through the keyboard hook.
    void typedKeys_data()
    {
        QTest::addColumn<int>("vk");
        QTest::addColumn<QString>("trace");
        QTest::newRow("A") << 0x41 << "K41:1 K41:0";
        QTest::newRow("F23") << VirtualKeys::VK_F23 << "K86:1 K86:0";
        QTest::newRow("F24") << VirtualKeys::VK_F24 << "K87:1 K87:0";
        QTest::newRow("right shift") << VirtualKeys::VK_RSHIFT << "Ka1:1 Ka1:0";
        QTest::newRow("right ctrl") << VirtualKeys::VK_RCONTROL << "Ka3:1 Ka3:0";
        QTest::newRow("left win, no capture") << VirtualKeys::VK_LWIN << "K5b:1 K5b:0";
    }
    void typedKeys()
    {
        QFETCH(int, vk);
        QFETCH(QString, trace);
        type(vk, true);
        type(vk, false);
        waitForMarker();
        QCOMPARE(mTrace.join(' '), trace);
    }

    void clicks_data()
    {
        QTest::addColumn<int>("xButton");
        QTest::addColumn<QString>("trace");
        QTest::newRow("left") << 1 << "M1:1 M1:0";
        QTest::newRow("right") << 3 << "M2:1 M2:0";
        QTest::newRow("middle") << 2 << "";
        QTest::newRow("wheel") << 4 << "";
    }
    void clicks()
    {
        QFETCH(int, xButton);
        QFETCH(QString, trace);
        XTestDriver::click(xButton);
        waitForMarker();
        QCOMPARE(mTrace.join(' '), trace);
    }

    // A held key is reported again and again, as the server repeats it for
    // the focused window, until it is released; keys the server does not
    // repeat are reported once.
    void heldKey_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("repeats");
        QTest::newRow("letter") << "" << true;
        QTest::newRow("letter, repeat off for it") << "key off" << false;
        QTest::newRow("letter, repeat off") << "all off" << false;
        QTest::newRow("letter held with shift") << "shift" << true;
    }
    void heldKey()
    {
        QFETCH(QString, setup);
        QFETCH(bool, repeats);
        KeyWindow window; // the server's own repeat, for comparison
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, 20000));
        if (setup == QLatin1String("key off"))
            XTestDriver::setKeyAutoRepeat('a', false);
        if (setup == QLatin1String("all off"))
            XTestDriver::setAutoRepeat(false);
        const auto restore = qScopeGuard([] {
            XTestDriver::setKeyAutoRepeat('a', true);
            XTestDriver::setAutoRepeat(true);
        });
        const auto downs = [this](const QString& key) {
            return mTrace.count(key + ":1");
        };

        const bool shift = setup == QLatin1String("shift");
        if (shift)
            XTestDriver::key(0xFFE1, true); // Shift_L, which the server never repeats
        XTestDriver::key('a', true);
        if (repeats) {
            QTRY_VERIFY_WITH_TIMEOUT(downs("K41") >= 5, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(window.pressed.size() >= 5, 20000);
        } else {
            // Nothing to wait for: hold for the delay and several repeats.
            unsigned delay = 0;
            unsigned interval = 0;
            XTestDriver::autoRepeatRate(&delay, &interval);
            QTest::qWait(int(delay + 8 * interval));
            QCOMPARE(window.pressed.size(), 1);
        }
        XTestDriver::key('a', false);
        if (shift)
            XTestDriver::key(0xFFE1, false);
        waitForMarker();
        const int released = mTrace.indexOf("K41:0");
        QVERIFY(released > 0);
        QCOMPARE(mTrace.lastIndexOf("K41:1"), released - 1); // nothing after the release
        QCOMPARE(downs("K41") > 1, repeats);
        if (!repeats)
            QCOMPARE(downs("K41"), 1);
        if (shift) {
            QCOMPARE(mTrace.first(), QStringLiteral("Ka0:1"));
            QCOMPARE(downs("Ka0"), 1);
            QCOMPARE(mTrace.last(), QStringLiteral("Ka0:0"));
        }
    }

    // A key held while the keyboard hook is removed is not repeated.
    void heldKeyAfterHookStops()
    {
        XTestDriver::key('a', true);
        QTRY_COMPARE_WITH_TIMEOUT(mTrace, QStringList { "K41:1" }, 20000);
        HookManager::instance()->stopKeyboardHook();
        unsigned delay = 0;
        unsigned interval = 0;
        XTestDriver::autoRepeatRate(&delay, &interval);
        QTest::qWait(int(delay + 8 * interval));
        XTestDriver::key('a', false);
        HookManager::instance()->startKeyboardHook();
        waitForMarker();
        QCOMPARE(mTrace, QStringList { "K41:1" });
    }

    // Codes that map to no key are never sent, each with a log line.
    void invalidCodesAreSkipped()
    {
        gLog.clear();
        for (int vk : { 0, 0x141, VirtualKeys::VK_UNMAPPED, 0x07 }) {
            type(vk, true);
            type(vk, false);
        }
        waitForMarker();
        QCOMPARE(mTrace, QStringList());
        QCOMPARE(gLog.filter("WinUtils::keybdEvent: skipping").size(), 8);
    }

    // While captured, a Super press stays with us; keys pressed with it and
    // Super itself after the capture still reach the focused window.
    void superCapture()
    {
        KeyWindow window;
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, 20000));

        // What the window gets for Super before any capture. Qt names it
        // Key_Super_L, or Key_Meta where the keymap leaves Meta only on Alt's
        // modifier, so that Super's modifier stands for Meta (Qt 5.15.15
        // renames the key then, 5.15.8 does not).
        XTestDriver::key(0xFFEB, true); // Super_L
        XTestDriver::key(0xFFEB, false);
        QTRY_COMPARE_WITH_TIMEOUT(window.pressed.size(), 1, 20000);
        const int super = window.pressed.takeFirst();
        if (XTestDriver::superStandsForMeta())
            QVERIFY2(super == Qt::Key_Super_L || super == Qt::Key_Meta,
                     qPrintable(QString::number(super, 16)));
        else
            QCOMPARE(super, int(Qt::Key_Super_L));
        waitForMarker();
        mTrace.clear();

        HookManager::instance()->setCaptureSystemKey(true);
        XTestDriver::key(0xFFEB, true); // Super_L
        QTRY_VERIFY_WITH_TIMEOUT(mTrace.contains("S5b:1"), 20000);
        XTestDriver::key('a', true);
        XTestDriver::key('a', false);
        XTestDriver::key(0xFFEB, false);
        waitForMarker();
        QCOMPARE(mTrace.join(' '), QStringLiteral("K5b:1 S5b:1 K41:1 K41:0 K5b:0 S5b:0"));
        QTRY_COMPARE_WITH_TIMEOUT(window.pressed, QList<int>({ Qt::Key_A }), 20000);

        HookManager::instance()->setCaptureSystemKey(false);
        mTrace.clear();
        XTestDriver::key(0xFFEB, true);
        XTestDriver::key(0xFFEB, false);
        waitForMarker();
        QCOMPARE(mTrace.join(' '), QStringLiteral("K5b:1 K5b:0"));
        QTRY_COMPARE_WITH_TIMEOUT(window.pressed, QList<int>({ Qt::Key_A, super }), 20000);
    }

    // When the desktop holds a Super key, capture says so once and the
    // hooks go on working.
    void superKeyHeldByDesktop()
    {
        XTestDriver::grabKey(0xFFEB, true);
        gLog.clear();
        HookManager* m = HookManager::instance();
        for (int i = 0; i < 3; ++i) {
            m->setCaptureSystemKey(true);
            m->setCaptureSystemKey(false);
        }
        QCOMPARE(gLog,
                 QStringList({ "InputHooks: the desktop holds the Super keys, they are not captured" }));
        type(VirtualKeys::VK_F23, true);
        type(VirtualKeys::VK_F23, false);
        waitForMarker();
        QCOMPARE(mTrace.join(' '), QStringLiteral("K86:1 K86:0"));
        XTestDriver::grabKey(0xFFEB, false);
    }
};

QTEST_MAIN(TestX11Hooks)
#include "tst_x11hooks.moc"
