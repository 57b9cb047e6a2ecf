// Loading of the bridge library. Built three times, each copy in a folder of
// its own: beside the full fake library, beside one that lacks isDeviceExist,
// and beside none at all.

#include "FakeBridge.h"
#include "KBLEInterface.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {
QStringList gLog;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gLog << message;
}
} // namespace

class TestBleInterface : public QObject
{
    Q_OBJECT

    static std::atomic<int> sCalls;
    static std::atomic<bool> sInCallback;
    static std::atomic<bool> sGaveUp;
    static int (*sChangePending)();

    // The first call stays in progress until unregistering has started and
    // waits for it.
    static void heldCallback(const unsigned char*, int)
    {
        sInCallback = true;
        if (sCalls.load() == 0) {
            // The deadline only turns a bridge that never waits into a
            // failure rather than a hang.
            QDeadlineTimer deadline(60000);
            while (!sChangePending() && !deadline.hasExpired())
                QThread::usleep(200);
            if (deadline.hasExpired())
                sGaveUp = true;
        }
        ++sCalls;
        sInCallback = false;
    }

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(captureLog);
#if !defined(BRIDGE_FULL) && !defined(BRIDGE_PARTIAL)
        QFile::remove(KBLEInterface::libraryPath()); // left over from an aborted run
#endif
        KBLEInterface::instance()->init();
    }

    void libraryComesFromExecutableFolderOnly()
    {
        QCOMPARE(KBLEInterface::libraryPath(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/libRavelink.so"));
    }

#if defined(BRIDGE_FULL)
    void loadsAndPassesResultsThrough()
    {
        KBLEInterface* ble = KBLEInterface::instance();
        QVERIFY(ble->isLoaded());
        FakeBridge fake;
        QVERIFY(fake.isValid());
        fake.reset();

        QVERIFY(!ble->isDeviceExist());
        QVERIFY(!ble->initializeDevice());
        fake.setPresent(1);
        QVERIFY(ble->isDeviceExist());
        QVERIFY(ble->initializeDevice());

        const unsigned char msg[20] = { 1, 0, 0, 0, 0, 6, 9, 1 };
        QVERIFY(ble->writeBleMsg(msg, 20));
        fake.setFailWrites(1);
        QVERIFY(!ble->writeBleMsg(msg, 20));
        QCOMPARE(fake.writeCount(), 1);
        QCOMPARE(fake.writtenAt(0), QByteArray(reinterpret_cast<const char*>(msg), 20));

        QVERIFY(ble->closeBleDevice());
        fake.setFailWrites(0);
        QVERIFY(!ble->writeBleMsg(msg, 20)); // closed link refuses writes
    }

    void noCallbackAfterUnregisterReturns()
    {
        // The bridge's contract, which the device's close relies on: a
        // callback in progress finishes before unregistering returns, and no
        // queued delivery runs after it.
        KBLEInterface* ble = KBLEInterface::instance();
        FakeBridge fake;
        fake.reset();
        fake.setPresent(1);
        QVERIFY(ble->initializeDevice());
        sCalls = 0;
        sInCallback = false;
        sGaveUp = false;
        sChangePending = fake.callbackChangePending;
        QVERIFY(sChangePending);
        QVERIFY(ble->registerBleCallback(&TestBleInterface::heldCallback));
        const QByteArray msg(20, '\x0b');
        for (int i = 0; i < 20; ++i)
            fake.inject(msg);
        // The first delivery is held until unregistering waits for it, so the
        // other 19 are still queued then, however slowly either thread runs.
        QTRY_VERIFY_WITH_TIMEOUT(sInCallback.load(), 60000);
        QVERIFY(ble->unregisterBleCallback());
        QVERIFY(!sInCallback.load());
        QCOMPARE(sCalls.load(), 1);
        fake.flush();
        QCOMPARE(sCalls.load(), 1); // the queued ones were dropped
        QVERIFY(!sGaveUp.load());
        ble->closeBleDevice();
    }

    void secondInitDoesNotReload()
    {
        FakeBridge fake;
        fake.reset();
        KBLEInterface::instance()->init();
        QVERIFY(KBLEInterface::instance()->isLoaded());
        QVERIFY(!gLog.join(QLatin1Char('\n')).contains(QLatin1String("load failed")));
    }
#elif defined(BRIDGE_PARTIAL)
    void missingFunctionAnswersFalseAndIsLogged()
    {
        KBLEInterface* ble = KBLEInterface::instance();
        QVERIFY(ble->isLoaded());
        FakeBridge fake;
        fake.reset();
        fake.setPresent(1);
        QVERIFY(!ble->isDeviceExist());
        QVERIFY(ble->initializeDevice()); // the functions that exist still work
        QVERIFY(gLog.contains(QStringLiteral("isDeviceExist load failed")));
        QCOMPARE(gLog.filter(QStringLiteral("load failed")).size(), 1);
    }
#else
    void missingLibraryMakesEveryCallFail()
    {
        KBLEInterface* ble = KBLEInterface::instance();
        QVERIFY(ble->isInitialized());
        QVERIFY(!ble->isLoaded());
        const unsigned char msg[20] = {};
        QVERIFY(!ble->isDeviceExist());
        QVERIFY(!ble->initializeDevice());
        QVERIFY(!ble->registerBleCallback(nullptr));
        QVERIFY(!ble->writeBleMsg(msg, 20));
        QVERIFY(!ble->unregisterBleCallback());
        QVERIFY(!ble->closeBleDevice());
    }

    void failedLoadIsNotRetried()
    {
        // Even once a library appears, a second init leaves the bridge unloaded.
        const QString source = QStringLiteral(FAKE_RAVELINK_FILE);
        const QString target = KBLEInterface::libraryPath();
        QVERIFY(QFile::copy(source, target));
        KBLEInterface::instance()->init();
        const bool loaded = KBLEInterface::instance()->isLoaded();
        QFile::remove(target);
        QVERIFY(!loaded);
        QVERIFY(!KBLEInterface::instance()->isDeviceExist());
    }
#endif
};

std::atomic<int> TestBleInterface::sCalls { 0 };
std::atomic<bool> TestBleInterface::sInCallback { false };
std::atomic<bool> TestBleInterface::sGaveUp { false };
int (*TestBleInterface::sChangePending)() = nullptr;

QTEST_GUILESS_MAIN(TestBleInterface)
#include "tst_bleinterface.moc"
