/*
 * Drives a KDevice against a SimulatedRemote and checks both ends: the requests that reached the
 * remote and the signals the device emitted. Requests wait in the device's queue until a write
 * tick sends them. Most tests call runWriteTick themselves, so they can count ticks exactly, while
 * the two threaded tests let the device tick on its own and poll with a timeout. Each test builds
 * the remote first, then the device on top of it, opens the device, attaches its spies or slots
 * and only then queues requests or sends events.
 */
#include "SimulatedLinkDevice.h"

#include <QSignalSpy>
#include <QThread>

#include <QtTest>
#include <atomic>

using T = MessageInfo;

namespace {

// The start-up sequence the device manager queues on a freshly opened device.
QVector<T::MessageInfoType> queueStartup(KDevice& d)
{
    QVector<T::MessageInfoType> expected;
    // Only model 3 over link 2 gets this acknowledgement. It is queued before authentication, so
    // it must also be the first entry in the expected list.
    if (d.productType() == 3 && d.connectType() == 2) {
        d.setRemoteOnlineAck(0x72);
        expected << T::SetRemoteBLELinkStatusAck;
    }
    d.deviceAuth();
    d.getActive();
    d.getModule();
    d.getDongleVersion();
    d.getDongleFlashID();
    d.getRemoteVersion();
    d.getRemoteFlashID();
    d.getCurrentCursorFunction();
    d.getCpi();
    // Must list the types in the order of the calls above, because the tests compare the whole
    // sequence, not just its contents.
    expected << T::AuthDevice << T::GetDeviceActive << T::GetModule << T::GetDongleVersion
             << T::GetDongleFlashId << T::GetDeviceVersion << T::GetDeviceFlashId
             << T::GetCurrentCursorFunction << T::GetCpi;
    // Models 3 and 4 add seven requests to the nine above. A model 2 run thus expects 9 entries,
    // model 4 expects 16, and model 3 on link 2 expects 17 with its leading acknowledgement.
    if (d.productType() > 2) {
        d.readSplotlightStatus();
        d.readMagnifierStatus();
        d.readDigitallaserStatus();
        d.readPhysicalLaserStatus();
        d.getPhysicalLaserLevel();
        d.readKeyS5OpenMouseStatus();
        d.readKeyS6LongPressStatus();
        expected << T::GetSpotlightStatus << T::GetMagnifierStatus << T::GetDigitalLaserStatus
                 << T::GetPhysicalLaserStatus << T::GetPhysicalLaserLevel << T::GetKeyS5FuncEnable
                 << T::GetKeyS6LongPressFuncEnable;
    }
    // Queued last, so its signal marks that everything before it has been worked off. It takes a
    // tick of its own but sends no request, so it has no entry in the expected list.
    d.putInitFinished();
    return expected;
}

// Heartbeats mix with the queued requests without being part of the start-up list, so they are
// dropped before an exact comparison. The list is taken by value, which leaves the caller's copy
// as it was.
QVector<T::MessageInfoType> withoutHeartbeats(QVector<T::MessageInfoType> types)
{
    types.removeAll(T::DeviceHearbeat);
    return types;
}

// Ticks until the start-up sequence reports its end, at most `limit` ticks.
int tickUntilFinished(KDevice& device, QSignalSpy& finished, int limit)
{
    // Counts from 1, so the result is the number of ticks used, including the one that raised the
    // signal. The spy records during the tick itself, so no event loop has to run in between.
    for (int i = 1; i <= limit; ++i) {
        device.runWriteTick();
        if (finished.count() > 0)
            return i;
    }
    // No tick count can be -1, so callers can tell a stuck sequence from a slow one.
    return -1;
}

} // namespace

// Each private slot is a test, and a slot with a matching _data function runs once per row. Remote
// and device are locals of the slot, so no queue, fault or setting carries over from one run to
// the next.
class TestKDeviceRemote : public QObject
{
    Q_OBJECT

private slots:
    // Every model on every link it uses works off the whole start-up sequence,
    // one request per tick, and reports what the remote answered.
    void startupSequenceCompletes_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<int>("connectType");
        QTest::newRow("model 1 receiver") << 1 << 1;
        QTest::newRow("model 2 wireless") << 2 << 2;
        QTest::newRow("model 3 receiver") << 3 << 1;
        QTest::newRow("model 3 bridge") << 3 << 2;
        QTest::newRow("model 4 receiver") << 4 << 1;
        QTest::newRow("model 4 wireless") << 4 << 2;
    }
    void startupSequenceCompletes()
    {
        QFETCH(int, productType);
        QFETCH(int, connectType);
        SimulatedRemote remote;
        remote.setWorkMode(2);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("path", productType, connectType));
        QSignalSpy finished(&device, &KDevice::signalDeviceInitFinished);
        QSignalSpy auth(&device, &KDevice::signalAuthResult);
        QSignalSpy module(&device, &KDevice::signalModule);
        QSignalSpy dongleVersion(&device, &KDevice::signalDongleVersion);
        QSignalSpy workMode(&device, &KDevice::signalWorkMode);
        QSignalSpy cpi(&device, &KDevice::signalCpi);
        QSignalSpy laserLevel(&device, &KDevice::signalDevicePhysicalLaserLevel);
        QSignalSpy heartbeats(&device, &KDevice::signalHeartbeatMsg);

        const QVector<T::MessageInfoType> expected = queueStartup(device);
        const int ticks = tickUntilFinished(device, finished, 100);
        // The extra tick is the end marker's: model 1 queues 9 requests and finishes on tick 10,
        // model 3 on link 2 queues 17 and finishes on tick 18. A resent or skipped request would
        // change the count.
        QCOMPARE(ticks, expected.size() + 1);
        QCOMPARE(withoutHeartbeats(remote.requestTypes()), expected);
        QCOMPARE(device.queuedCount(), 0);

        QCOMPARE(auth.count(), 1);
        QCOMPARE(auth.first().first().toBool(), true);
        QCOMPARE(module.count(), 1);
        QCOMPARE(module.first().at(4).toString(), QStringLiteral("A1B2C3"));
        QCOMPARE(dongleVersion.first().first().toString(),
                 QStringLiteral("101112131415161718191A1B1C1D1E1F"));
        QCOMPARE(workMode.first(), QVariantList({ 1, 2 }));
        QCOMPARE(cpi.first(), QVariantList({ 3, 3, 3, 3 }));
        // The level is asked for only in the part of the start-up sequence meant for models above
        // 2, so the smaller models must not report one.
        QCOMPARE(laserLevel.count(), productType > 2 ? 1 : 0);
        // Checks both directions: model 4 has to emit heartbeats during start-up, and the other
        // models must emit none.
        QCOMPARE(heartbeats.count() > 0, productType == 4);
    }

    // Settings written to the remote come back echoed and change its state.
    void settingsRoundTrip()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("path", 3, 2));
        QSignalSpy cpi(&device, &KDevice::signalCpi);
        QSignalSpy s5(&device, &KDevice::signalDeviceKeyS5OpenMouse);
        QSignalSpy level(&device, &KDevice::signalDevicePhysicalLaserLevel);
        QSignalSpy shake(&device, &KDevice::signalCountDownShake);
        device.setCpi(9, 8, 8, 8);
        device.enableKeyS5OpenMouse(true);
        device.setPhysicalLaserLevel(4);
        device.setCountDownShakeStatus(true, 600);
        // Four settings were queued and each takes one tick, so the queue must be empty after
        // exactly four.
        for (int i = 0; i < 4; ++i)
            device.runWriteTick();
        QCOMPARE(device.queuedCount(), 0);
        QCOMPARE(cpi.first(), QVariantList({ 9, 8, 8, 8 }));
        QCOMPARE(s5.first(), QVariantList({ true }));
        QCOMPARE(level.first(), QVariantList({ 4 }));
        QCOMPARE(shake.first(), QVariantList({ true, 600 }));
        QCOMPARE(remote.cpi()[0], 9);
        QVERIFY(remote.switchState(SWITCH_KEY_S5));
        QCOMPARE(remote.laserLevel(), 4);
    }

    // Scripted faults hold the sequence where a genuine remote's fault would.
    void faultsHoldTheSequence_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<int>("stuckAt"); // the request left in flight when it does not
        QTest::addColumn<int>("authFailures");
        // Rows that complete use T::End only as a filler, since stuckAt is read only when the
        // sequence does not finish.
        QTest::newRow("wrong answer twice") << "wrong2" << true << int(T::End) << 2;
        // The 30 equals the tick limit given to tickUntilFinished below: authentication is retried
        // on every tick and fails each time. Change both together.
        QTest::newRow("wrong answer always") << "wrong" << false << int(T::AuthDevice) << 30;
        // Unlike a wrong answer, this fault produces no authentication result at all, so no
        // failures are counted although the request stays in flight.
        QTest::newRow("index out of range") << "index" << false << int(T::AuthDevice) << 0;
        QTest::newRow("silent on GetModule") << "silentModule" << false << int(T::GetModule) << 0;
        QTest::newRow("silent altogether") << "silent" << false << int(T::AuthDevice) << 0;
        QTest::newRow("three failed writes") << "writes" << true << int(T::End) << 0;
    }
    void faultsHoldTheSequence()
    {
        QFETCH(QString, fault);
        QFETCH(bool, completes);
        QFETCH(int, stuckAt);
        QFETCH(int, authFailures);
        SimulatedRemote remote;
        if (fault == "wrong2")
            remote.setAuthFault(SimulatedRemote::AuthFault::WrongAnswer, 2);
        else if (fault == "wrong")
            remote.setAuthFault(SimulatedRemote::AuthFault::WrongAnswer);
        else if (fault == "index")
            remote.setAuthFault(SimulatedRemote::AuthFault::IndexOutOfRange);
        else if (fault == "silentModule")
            remote.setSilentFor(T::GetModule, true);
        else if (fault == "silent")
            remote.setSilent(true);
        else if (fault == "writes")
            remote.failNextWrites(3);
        // The fault is already set on the remote here, so it applies from the first request on.
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("path", 2, 1));
        QSignalSpy finished(&device, &KDevice::signalDeviceInitFinished);
        QSignalSpy auth(&device, &KDevice::signalAuthResult);
        const int requests = queueStartup(device).size();
        const int ticks = tickUntilFinished(device, finished, 30);
        if (completes) {
            // Each failed write or wrong answer costs one more tick. With 9 requests, two wrong
            // answers finish on tick 9 + 1 + 2 = 12, and three failed writes on tick 13. Failed
            // writes never reach authentication's result, so they add ticks but no failures.
            const int extra = fault == "writes" ? 3 : authFailures;
            QCOMPARE(ticks, requests + 1 + extra);
            QCOMPARE(auth.count(), authFailures + 1);
            QCOMPARE(auth.last().first().toBool(), true);
        } else {
            QCOMPARE(ticks, -1);
            QCOMPARE(int(device.currentMessageType()), stuckAt);
        }
        // Counted for stuck rows too, where the number of authentication signals is not checked
        // otherwise.
        int failures = 0;
        for (const QVariantList& a : auth)
            failures += a.first().toBool() ? 0 : 1;
        QCOMPARE(failures, authFailures);
    }

    // A reply that does not match the value sent must not be reported as a new setting. The
    // request stays at the head of the queue and is sent again on each tick, so three ticks give
    // three requests and no signal. Once the echo is right, the fourth tick delivers the signal
    // and empties the queue.
    void wrongEchoKeepsTheSetting()
    {
        SimulatedRemote remote;
        remote.setWrongEcho(T::SetCpi, true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("path", 2, 2));
        QSignalSpy cpi(&device, &KDevice::signalCpi);
        device.setCpi(5, 5, 5, 5);
        for (int i = 0; i < 3; ++i)
            device.runWriteTick();
        QCOMPARE(cpi.count(), 0);
        QCOMPARE(remote.requestCount(T::SetCpi), 3);
        remote.setWrongEcho(T::SetCpi, false);
        device.runWriteTick();
        QCOMPARE(cpi.count(), 1);
        QCOMPARE(device.queuedCount(), 0);
    }

    // Every event kind the remote sends reaches its signal; acknowledgements
    // go back to the remote.
    void eventsAndAcks()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("path", 3, 2));
        QSignalSpy move(&device, &KDevice::signalMouseMove);
        QSignalSpy battery(&device, &KDevice::signalBatteryValue);
        QSignalSpy multi(&device, &KDevice::pointerMouseDataMulti);
        QSignalSpy link(&device, &KDevice::signalRemoteLinkStatus);
        QSignalSpy level(&device, &KDevice::signalDevicePhysicalLaserLevel);
        remote.sendMouseMove(-7, 12);
        remote.sendMouseMove2(300, -300);
        remote.sendBattery(3700, 64);
        remote.sendPointerMulti(2, 2, -1, 1, 1000, -1000);
        remote.sendSettingChanged(5, 3);
        remote.sendLinkStatus(0);
        // Both move messages arrive through the same signal, in sending order. The second uses 300
        // and -300, which would not fit in a signed byte. No write tick has run yet, so incoming
        // events do not depend on the queue.
        QCOMPARE(move.at(0), QVariantList({ -7, 12 }));
        QCOMPARE(move.at(1), QVariantList({ 300, -300 }));
        QCOMPARE(battery.first(), QVariantList({ 3700, 64 }));
        QCOMPARE(multi.first(), QVariantList({ 2, 2, -1, 1, 1000, -1000 }));
        QCOMPARE(level.first(), QVariantList({ 3 }));
        QCOMPARE(link.first(), QVariantList({ 0 }));
        device.runWriteTick();
        device.runWriteTick();
        QCOMPARE(remote.requestTypes(),
                 QVector<T::MessageInfoType>({ T::ResponseAck, T::ResponsePowerOffAck }));
        QCOMPARE(device.queuedCount(), 0);
    }

    // The access thread opens, closes and lets go of a device while the GUI
    // thread still holds it: the GUI's calls stay safe and write nothing, and
    // the object dies on the access thread once the GUI lets go too.
    void sharedOwnershipAcrossThreads()
    {
        SimulatedRemote remote;
        QThread access;
        access.start();
        QObject worker;
        worker.moveToThread(&access);
        // Blocks until the function has run on the access thread, so captured locals stay valid
        // and the results can be read afterwards without a lock. Calling it from the access thread
        // itself would deadlock.
        auto onAccess = [&](std::function<void()> f) {
            QMetaObject::invokeMethod(&worker, std::move(f), Qt::BlockingQueuedConnection);
        };

        KDevicePtr held;
        KDevicePtr gui;
        onAccess([&] {
            // Created on the access thread, so the device belongs to it. The deleteLater deleter
            // passes destruction to that thread, whichever thread drops the last reference.
            held = KDevicePtr(new SimulatedLinkDevice(&remote, true), &QObject::deleteLater);
            held->open(QStringLiteral("path"), 1, 1);
        });
        gui = held;
        std::atomic<QThread*> diedOn { nullptr };
        // The direct connection runs the lambda on the thread that destroys the device, which is
        // what the test records. It writes there while this thread polls, hence the atomic.
        connect(
            gui.data(), &QObject::destroyed, gui.data(), [&] { diedOn = QThread::currentThread(); },
            Qt::DirectConnection);
        gui->getCpi();
        QTRY_COMPARE_WITH_TIMEOUT(remote.requestCount(T::GetCpi), 1, 10000);

        onAccess([&] {
            held->close();
            held.reset();
        });
        QVERIFY(!gui->isOpen());
        gui->setCpi(1, 1, 1, 1);
        // Waits longer than two 100 ms ticks, so a request that had wrongly been queued after
        // closing would have had time to go out.
        QTest::qWait(250);
        QCOMPARE(remote.requestCount(T::SetCpi), 0);
        QCOMPARE(diedOn.load(), nullptr);

        gui.reset();
        // The access thread is stopped only after this wait, so its event loop is still running to
        // carry out the deferred deletion.
        QTRY_COMPARE_WITH_TIMEOUT(diedOn.load(), &access, 10000);
        access.quit();
        access.wait();
    }

    // The real threads: the write thread ticks on its own and replies come
    // back on a reader thread; signals reach this thread queued.
    void startupOverRealThreads()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote, true, SimulatedLinkDevice::Delivery::ReaderThread);
        int finished = 0;
        QVector<bool> auth;
        // These need no lock: with this as the receiver, the lambdas run on the test's thread,
        // when the waits below process events.
        QVector<int> keys;
        // Receivers on this thread: the signals come from the device's threads, queued.
        connect(&device, &KDevice::signalDeviceInitFinished, this, [&] { ++finished; });
        connect(&device, &KDevice::signalAuthResult, this, [&](bool ok) { auth.append(ok); });
        connect(&device, &KDevice::signalKeyEvent, this, [&](int key, int) { keys.append(key); });
        QVERIFY(device.open("path", 1, 1));
        const int requests = queueStartup(device).size();
        // One request per 100 ms tick.
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 10000);
        QCOMPARE(auth, QVector<bool>({ true }));
        QCOMPARE(remote.requestTypes().size(), requests);
        remote.sendKey(126, 1);
        QTRY_COMPARE_WITH_TIMEOUT(keys.size(), 1, 10000);
        QVERIFY(device.isPhysicalLaserOn());
        device.close();
        remote.sendKey(2, 1);
        // Gives a key event sent after close time to arrive. Only the earlier key 126 may be in
        // the list.
        QTest::qWait(50);
        QCOMPARE(keys, QVector<int>({ 126 }));
    }
};

// Supplies a main with an event loop but no GUI, so the tests need no display. The queued signals
// and timed waits above rely on that loop.
QTEST_GUILESS_MAIN(TestKDeviceRemote)
#include "tst_kdevice_remote.moc"
