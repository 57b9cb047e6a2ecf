#include "FakeInputHooks.h"
#include "HookManager.h"
#include "VirtualKeys.h"

#include <QtTest>

// The hook manager over a backend double: what it asks of the backend and
// how backend events become its three signals.
class TestHookManager : public QObject
{
    Q_OBJECT
private:
    QStringList mTrace;

    void record(HookManager& m)
    {
        mTrace.clear();
        connect(&m, &HookManager::signalMouseEvent, this,
                [this](int k, int s) { mTrace << QStringLiteral("M%1:%2").arg(k).arg(s); });
        connect(&m, &HookManager::signalKeyboardEvent, this,
                [this](int k, int s) { mTrace << QStringLiteral("K%1:%2").arg(k, 0, 16).arg(s); });
        connect(&m, &HookManager::signalSystemKeyStatus, this,
                [this](int k, int s) { mTrace << QStringLiteral("S%1:%2").arg(k, 0, 16).arg(s); });
    }

private slots:
    void startTwiceInstallsOnce()
    {
        FakeInputHooks hooks;
        HookManager m(&hooks);
        record(m);
        m.startHooks();
        m.startHooks();
        QCOMPARE(hooks.mouseStarts, 1);
        QCOMPARE(hooks.keyboardStarts, 1);
        hooks.pressKey(VirtualKeys::VK_F23);
        hooks.click(InputHookBackend::ButtonRight);
        QCOMPARE(mTrace, QStringList({ "K86:1", "M2:1", "M2:0" }));
    }

    // The device layer re-installs the hooks every few seconds: each round
    // installs both again, and nothing arrives while they are off.
    void reinstallRounds()
    {
        FakeInputHooks hooks;
        HookManager m(&hooks);
        record(m);
        m.startHooks();
        m.stopHooks();
        QVERIFY(!hooks.mouseStarted && !hooks.keyboardStarted);
        hooks.pressKey(0x41);
        m.startHooks();
        QCOMPARE(hooks.mouseStarts, 2);
        QCOMPARE(hooks.keyboardStarts, 2);
        hooks.pressKey(0x42);
        QCOMPARE(mTrace, QStringList({ "K42:1" }));
    }

    // A hook that could not be installed is tried again on the next start.
    void failedStartIsRetried()
    {
        FakeInputHooks hooks;
        hooks.startResult = false;
        HookManager m(&hooks);
        m.startHooks();
        hooks.startResult = true;
        m.startHooks();
        QCOMPARE(hooks.mouseStarts, 2);
        QCOMPARE(hooks.keyboardStarts, 2);
        QVERIFY(hooks.keyboardStarted);
    }

    // The Super grab follows the capture switch and nothing else.
    void captureGrabSurvivesReinstall()
    {
        FakeInputHooks hooks;
        HookManager m(&hooks);
        record(m);
        m.startHooks();
        m.setCaptureSystemKey(true);
        for (int i = 0; i < 3; ++i) {
            m.stopHooks();
            m.startHooks();
        }
        QVERIFY(hooks.keysGrabbed);
        QCOMPARE(hooks.grabChanges, 1);
        hooks.pressKey(VirtualKeys::VK_LWIN);
        hooks.releaseKey(VirtualKeys::VK_LWIN);
        m.setCaptureSystemKey(false);
        QVERIFY(!hooks.keysGrabbed);
        hooks.pressKey(VirtualKeys::VK_LWIN);
        QCOMPARE(mTrace, QStringList({ "K5b:1", "S5b:1", "K5b:0", "S5b:0", "K5b:1" }));
    }
};

QTEST_GUILESS_MAIN(TestHookManager)
#include "tst_hookmanager.moc"
