/*
 * Tests WinUtils and the parts it works through: key injection, the Bluetooth settings page and
 * the cursor. Recording doubles are installed with setInstance() for one test at a time, and log
 * messages are collected in a list, as the log is often the only trace a call leaves. A first test
 * runs without a double and without a display; the last one watches a helper process exit.
 */
#include "BluetoothSettings.h"
#include "HookManager.h"
#include "InputHookBackend.h"
#include "KeyInjector.h"
#include "RecordingBluetoothSettings.h"
#include "RecordingKeyInjector.h"
#include "VirtualKeys.h"
#include "WinUtils.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

namespace {
// Filled by keepLog() and emptied by init() before each test and row, so counts cover one run
// only.
QStringList gLog;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    gLog << text;
}
} // namespace

using Key = RecordingKeyInjector::Key;
// Lets a QVector of keys be a column of a test table.
Q_DECLARE_METATYPE(Key)

class TestWinUtils : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qInstallMessageHandler(keepLog); }
    void init() { gLog.clear(); }

    // Runs first, before any double is installed: with no X display (the
    // runner unsets DISPLAY) hooks and injection do nothing and say so once.
    void withoutDisplay()
    {
        // QtTest runs the slots in the order they are declared, so this one has to stay on top.
        QVERIFY(!KeyInjector::instance()->sendKey(0x41, true));
        QVERIFY(!InputHookBackend::instance()->startMouse());
        HookManager::instance()->startHooks();
        HookManager::instance()->setCaptureSystemKey(true);
        HookManager::instance()->setCaptureSystemKey(false);
        WinUtils::instance()->keybdEvent(0x41, 0, 0, 0);
        // One message for all the calls above together, not one for each.
        QCOMPARE(gLog.filter("no X display").size(), 1);
    }

    void keybdEvent_data()
    {
        QTest::addColumn<int>("vk");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QVector<Key>>("sent");
        QTest::newRow("press") << 0x41 << 0 << QVector<Key>({ { 0x41, true } });
        QTest::newRow("release") << 0x41 << int(VirtualKeys::KEYEVENTF_KEYUP)
                                 << QVector<Key>({ { 0x41, false } });
        // Flags 3 hold the release bit and one more; the extra bit does not alter the key sent.
        QTest::newRow("extended release") << 0xA3 << 3 << QVector<Key>({ { 0xA3, false } });
        QTest::newRow("F24") << 0x87 << 0 << QVector<Key>({ { 0x87, true } });
        QTest::newRow("zero") << 0 << 0 << QVector<Key>();
        // The low byte of 0x141 is 0x41, a valid key. The code must be refused as a whole, not
        // shortened.
        QTest::newRow("cut to a byte would be 0x41") << 0x141 << 0 << QVector<Key>();
        QTest::newRow("negative") << -1 << 0 << QVector<Key>();
        QTest::newRow("undefined code") << 0x07 << 0 << QVector<Key>();
        QTest::newRow("unmapped marker") << 0xFF << 0 << QVector<Key>();
    }
    void keybdEvent()
    {
        QFETCH(int, vk);
        QFETCH(int, flags);
        QFETCH(QVector<Key>, sent);
        RecordingKeyInjector keys;
        KeyInjector::setInstance(&keys);
        WinUtils::instance()->keybdEvent(vk, 0, ulong(flags), 0);
        // The double lives on the stack, so it is taken out before the checks: a failing QCOMPARE
        // returns at once and would leave a dangling pointer installed.
        KeyInjector::setInstance(nullptr);
        QCOMPARE(keys.sent, sent);
        QCOMPARE(gLog.filter("WinUtils::keybdEvent: skipping").size(), sent.isEmpty() ? 1 : 0);
    }

    void bluetoothSettings()
    {
        RecordingBluetoothSettings settings;
        BluetoothSettings::setInstance(&settings);
        WinUtils::instance()->openBluetoothSettings();
        BluetoothSettings::setInstance(nullptr);
        QCOMPARE(settings.opened, 1);
    }

    // No replacement is active unless one was asked for; recovering then
    // does nothing at all.
    void cursorReplacement()
    {
        WinUtils* u = WinUtils::instance();
        u->recoverCursor();
        QCOMPARE(gLog, QStringList());
        u->hideCursor();
        u->loadPenCursor(); // already replaced: nothing
        QCOMPARE(gLog.filter("hideCursor").size(), 1);
        // The filter minds upper and lower case, so this message, with its capital H, is not
        // counted by the filter for "hideCursor". The replacement counts as active despite the
        // error.
        QCOMPARE(gLog.filter("loadHideCursor Error:").size(), 1);
        QCOMPARE(gLog.filter("loadPenCursor").size(), 0);
        gLog.clear();
        u->recoverCursor();
        u->recoverCursor();
        // The first call ends the replacement and logs it; the second finds none and stays silent.
        QCOMPARE(gLog, QStringList({ "recoverCursor" }));
    }

    // At process exit the object goes and the accessor says so.
    void instanceAfterExit()
    {
        // A test cannot watch its own exit, so a helper program beside it does so and prints what
        // the accessor gives before and after.
        QProcess helper;
        helper.start(QCoreApplication::applicationDirPath() + "/frame_helper", { "winutils-at-exit" });
        QVERIFY(helper.waitForFinished(20000));
        // A crash while objects are torn down would show here even if the output were complete.
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.readAllStandardOutput(), QByteArray("before exit: set\nafter exit: null\n"));
    }
};

QTEST_GUILESS_MAIN(TestWinUtils)
#include "tst_winutils.moc"
