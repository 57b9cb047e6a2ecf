/*
 * Checks that the device stack still comes up when the bridge library cannot be loaded, and that
 * opening, presence queries and writes then fail quietly. The first DeviceManager call produces
 * the load result in the log, so log capture is installed before it.
 */
#include "BLEManager.h"
#include "DeviceManager.h"
#include "LogCapture.h"
#include "SimHidBackend.h"

#include <QtTest>

// The older stack with no bridge library beside the executable.
class TestLegacyNoBridge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }

    void missingBridgeFailsCleanly()
    {
        SimHidBackend::reset();
        DeviceManager::instance()->setCountDownShakeStatus(true, 30);
        const QStringList lines = LogCapture::lines();
        QVERIFY(lines.contains("Ravelink load failed"));
        QVERIFY(!lines.contains("Ravelink load success"));
        QVERIFY(!BLEManager::instance()->open());
        QVERIFY(!BLEManager::instance()->isDeviceExist());
        QVERIFY(!DeviceManager::instance()->isBleDeviceExist());
        // Writes with nothing resolved go nowhere and report nothing.
        QSignalSpy failures(BLEManager::instance(), &BLEManager::signalSendFail);
        // The initializer sets the first byte to 1 and the other 63 to zero.
        unsigned char msg[64] = { 1 };
        BLEManager::instance()->write(msg, 64);
        QCOMPARE(failures.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLegacyNoBridge)
#include "tst_legacydevice_nobridge.moc"
