// The Bluetooth LE device object over the fake bridge library.

#include "FakeBridge.h"
#include "KBLEDevice.h"
#include "KBLEInterface.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
// Builds a 64-byte key message; bytes not set here stay zero.
QByteArray keyEvent(int key, int status)
{
    QByteArray m(64, '\0');
    m[0] = 11; // event
    m[4] = 16; // key
    m[5] = char(key);
    m[6] = char(status);
    return m;
}
} // namespace

class TestBleDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QString>();
        QVERIFY(mFake.isValid());
    }

    void init()
    {
        mFake.reset();
        // Comes after the reset, which takes the remote away; without it initializeDevice would
        // fail.
        mFake.setPresent(1);
    }

    void openAlwaysUsesTheWirelessLink_data()
    {
        QTest::addColumn<int>("askedConnectType");
        QTest::newRow("receiver") << 1;
        QTest::newRow("wireless") << 2;
    }

    void openAlwaysUsesTheWirelessLink()
    {
        QFETCH(int, askedConnectType);
        KBLEDevice device;
        QVERIFY(device.open(QString(), 3, askedConnectType));
        QVERIFY(device.isOpen());
        // Holds for both rows: asking for 1 still gives 2.
        QCOMPARE(device.connectType(), 2);
        QCOMPARE(device.productType(), 3);
        QCOMPARE(device.path(), QString());
        QCOMPARE(mFake.callCount("initializeDevice"), 1);
        QCOMPARE(mFake.callbackRegistered(), 1);
        device.close();
        QVERIFY(!device.isOpen());
        QCOMPARE(mFake.callbackRegistered(), 0);
        QCOMPARE(mFake.isOpen(), 0);
        // Unregistered before the link is closed.
        QCOMPARE(mFake.callCount("unregisterBleCallback"), 1);
        QCOMPARE(mFake.callCount("closeBleDevice"), 1);
    }

    void openingAnOpenDeviceDoesNotInitializeAgain()
    {
        KBLEDevice device;
        QVERIFY(device.open(QString(), 3, 2));
        // The second open succeeds without reaching the bridge, as the counts of 1 show.
        QVERIFY(device.open(QString(), 3, 2));
        QCOMPARE(mFake.callCount("initializeDevice"), 1);
        QCOMPARE(mFake.callCount("registerBleCallback"), 1);
    }

    void failedInitializationLeavesTheDeviceClosed()
    {
        mFake.setInitFails(1);
        KBLEDevice device;
        QVERIFY(!device.open(QString(), 3, 2));
        QVERIFY(!device.isOpen());
        QCOMPARE(mFake.callCount("registerBleCallback"), 0);
        const unsigned char msg[64] = { 1 };
        // The bridge must record nothing, so a closed device cannot pass a write on.
        QVERIFY(!device.write(msg));
        QCOMPARE(mFake.writeCount(), 0);
    }

    void writesCarryTheFirstTwentyBytesOnly()
    {
        KBLEDevice device;
        QVERIFY(device.open(QString(), 3, 2));
        unsigned char msg[64];
        // Gives each byte its own value, 1 to 64, so a shifted or wrongly cut packet would not
        // compare equal to bytes 1 to 20.
        for (int i = 0; i < 64; ++i)
            msg[i] = static_cast<unsigned char>(i + 1);
        QVERIFY(device.write(msg));
        QCOMPARE(mFake.writeCount(), 1);
        QCOMPARE(mFake.writtenAt(0), QByteArray(reinterpret_cast<const char*>(msg), 20));
    }

    void receivedMessagesReachTheDispatcher()
    {
        KBLEDevice device;
        QVERIFY(device.open(QString(), 3, 2));
        QSignalSpy keys(&device, &KDevice::signalKeyEvent);
        // A 20-byte packet, as the bridge delivers them, is decoded zero-padded.
        mFake.inject(keyEvent(5, 1).left(20));
        // Delivery happens on the bridge's thread, so the test waits for the signal instead of
        // checking at once.
        QTRY_COMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), 5);
        QCOMPARE(keys.at(0).at(1).toInt(), 1);
    }

    void nothingArrivesAfterClose()
    {
        // Deliveries held up in the bridge's thread while the device closes
        // must not reach it.
        KBLEDevice device;
        QVERIFY(device.open(QString(), 3, 2));
        QSignalSpy keys(&device, &KDevice::signalKeyEvent);
        // Held 2 s each, so the close comes while they wait on any machine.
        mFake.setCallbackDelayUs(2000000);
        mFake.inject(keyEvent(7, 1));
        mFake.inject(keyEvent(8, 1));
        // Gives the bridge's thread time to take the first message, so that the close meets one
        // message in its delay and one still in the queue.
        QThread::msleep(20);
        device.close();
        // Waits until both messages have gone through their delays, about 4 s in all. Checking the
        // count sooner would prove nothing.
        mFake.flush();
        QCOMPARE(keys.count(), 0);
    }

    void deletingAnOpenDeviceStopsDeliveries()
    {
        auto device = std::make_unique<KBLEDevice>();
        QVERIFY(device->open(QString(), 3, 2));
        mFake.setCallbackDelayUs(50000);
        // Five messages at 50 ms each take about 250 ms, so after the 10 ms pause most are still
        // undelivered when the device is deleted.
        for (int i = 0; i < 5; ++i)
            mFake.inject(keyEvent(i, 1));
        QThread::msleep(10);
        device.reset(); // closes first; a late delivery would touch freed memory
        mFake.flush();
        QCOMPARE(mFake.callbackRegistered(), 0);
        QCOMPARE(mFake.callCount("closeBleDevice"), 1);
    }

    void failedWritesReportBleSendFail()
    {
        KBLEDevice device;
        QSignalSpy fails(&device, &KDevice::signalBleSendFail);
        QVERIFY(device.open(QString(), 3, 2));
        // Switched on after opening, though initializeDevice does not depend on it. From here the
        // bridge refuses the writes that getCpi() leads to.
        mFake.setFailWrites(1);
        device.getCpi();
        QTRY_VERIFY_WITH_TIMEOUT(fails.count() >= 2, 10000); // every failed tick reports
        mFake.setFailWrites(0);
        device.close();
    }

    void requestsGoOutThroughTheBridgeOnTheWriteThread()
    {
        KBLEDevice device;
        QVERIFY(device.open(QString(), 3, 2));
        // The value 0x72 is passed through unchanged and is looked for at byte 8 below.
        device.setRemoteOnlineAck(0x72);
        QTRY_COMPARE_WITH_TIMEOUT(mFake.writeCount(), 1, 10000);
        const QByteArray sent = mFake.writtenAt(0);
        QCOMPARE(sent.size(), 20);
        QCOMPARE(int(sent.at(0)), 1); // to the remote
        QCOMPARE(int(sent.at(6)), 31); // link-status acknowledgement
        QCOMPARE(int(sent.at(8)), 0x72);
        // It expects no reply, so it leaves the queue after one write.
        QThread::msleep(500);
        QCOMPARE(mFake.writeCount(), 1);
    }

private:
    // Shared by all the tests, and so is the loaded library's state, which is why init() resets it
    // before each one.
    FakeBridge mFake;
};

// Needs no display, yet provides the application object for the event loop that the waiting checks
// run.
QTEST_GUILESS_MAIN(TestBleDevice)
#include "tst_bledevice.moc"
