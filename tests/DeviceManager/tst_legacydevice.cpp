/*
 * Drives the DeviceManager, HidManager and BLEManager singletons and a UsbChangeWorker against a
 * simulated HID backend and a fake bridge. Requests go in as method calls and are read back as
 * report bytes with takeOutput(). Device messages go in through dispatch() or the simulated read
 * path and show up as signals or acknowledgements. The singletons, the backend and the captured
 * log outlive a single test, so state is reset or cleared where a test needs a fresh start. Order
 * matters at the beginning: the first slot expects to build the stack, and the heartbeat slot must
 * see the first close().
 */
#include "BLEManager.h"
#include "DeviceManager.h"
#include "FakeBridge.h"
#include "HidManager.h"
#include "KDeviceAuth.h"
#include "LogCapture.h"
#include "SimHidBackend.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>

namespace {
// The first path is opened as link 1 and the second as link 3; both exist only in the simulated
// backend.
const QByteArray kReceiverPath = "/dev/hidraw-legacy0";
const QByteArray kWirelessPath = "/dev/hidraw-legacy1";

// Interfaces built here differ only in path and usage page. The change test relies on that: its
// three share one vendor and product id, so the page alone decides which of them are reported.
SimHidInterface receiver(const QByteArray& path, unsigned short page)
{
    SimHidInterface i;
    i.path = path;
    i.vendorId = 0x0615;
    i.productId = 0x3000;
    i.product = QStringLiteral("Receiver");
    i.usagePage = page;
    i.usage = 1;
    return i;
}

// Each pair is an offset and a value, and bytes not named stay zero. Offsets run from 0 to 63 and
// do not count the report id. A value keeps only its low eight bits.
QByteArray message(std::initializer_list<std::pair<int, int>> bytes)
{
    QByteArray m(64, '\0');
    for (const auto& b : bytes)
        m[b.first] = char(b.second);
    return m;
}

// Bytes 0 to 12 of the message behind the report id of one output report.
QByteArray head(const QByteArray& report)
{
    // An empty report gives an empty array, so a report that was not sent fails the comparison
    // instead of being read out of range.
    return report.mid(1, 13);
}
} // namespace

// Qt Test runs the private slots in the order they are declared, so moving one changes the state
// the later ones find. The helpers stay in the plain private section because a private slot would
// be run as a test.
class TestLegacyDevice : public QObject
{
    Q_OBJECT
private:
    DeviceManager* dm() { return DeviceManager::instance(); }

    // Closes before opening because open() keeps a device that is already open, and the test would
    // then go on with the old handle. A failed check returns from this helper only; the calling
    // test still continues.
    void openReceiver()
    {
        dm()->close();
        SimHidBackend::reset();
        SimHidBackend::addInterface(receiver(kReceiverPath, 0xFF00));
        // The copy supplies a writable pointer, which data() on the const constant would not give.
        QByteArray path = kReceiverPath;
        QVERIFY(dm()->open(path.data(), 1, gDeviceModels.at(0)));
    }

    // Skips the reader and the report id and hands the 64 bytes straight to the decoder. No device
    // has to be open, and tests can look at their spies as soon as this returns.
    void feed(const QByteArray& m)
    {
        dm()->dispatch(reinterpret_cast<const unsigned char*>(m.constData()), m.size());
    }

private slots:
    void initTestCase()
    {
        // Capture has to be in place before the first DeviceManager::instance() call, or the lines
        // logged while the stack is built would be missed.
        LogCapture::install();
        SimHidBackend::reset();
    }

    // The only call the program makes: it builds the stack, logs, sends nothing.
    void firstCountdownShakeBuildsTheStack()
    {
        FakeBridge bridge;
        QVERIFY(bridge.isValid());
        bridge.reset();
        DeviceManager::instance()->setCountDownShakeStatus(true, 30);
        const QStringList lines = LogCapture::lines();
        QVERIFY(lines.contains("setCountDownShakeStatus: 1 30"));
        // The number depends on the machine, so only the form of the line is checked, and that it
        // was logged exactly once.
        QVERIFY(lines.filter(QRegularExpression("^windows Version: \\d+$")).size() == 1);
        QVERIFY(lines.contains("Ravelink load success"));
        QCOMPARE(SimHidBackend::counters().writes, 0);
        // Loading the bridge must not use it: the success line above has to appear with none of
        // these entry points called.
        for (const char* f : { "initializeDevice", "registerBleCallback", "unregisterBleCallback",
                               "writeBleMsg", "closeBleDevice", "isDeviceExist" })
            QCOMPARE(bridge.callCount(f), 0);
        // The log is not cleared in between, so the count of 2 is one line from each call. With no
        // device open there is still nothing to write to.
        DeviceManager::instance()->setCountDownShakeStatus(true, 30);
        QCOMPARE(LogCapture::count("setCountDownShakeStatus: 1 30"), 2);
        QCOMPARE(SimHidBackend::counters().writes, 0);
    }

    // A held device gets a heartbeat every second until the first close();
    // nothing starts it again.
    void heartbeatStopsForGoodAfterClose()
    {
        // This slot has to run before any other that closes the device. After an earlier close()
        // no beat would come and the loop below would run to its limit.
        SimHidBackend::reset();
        SimHidBackend::addInterface(receiver(kReceiverPath, 0xFF00));
        QByteArray path = kReceiverPath;
        QVERIFY(HidManager::instance()->open(path.data(), 1));
        QByteArray beat;
        QElapsedTimer waited;
        waited.start();
        // The beat comes by itself, so the loop polls, and qWait() keeps events running between
        // polls. The 10 second limit is far above the one second period, which leaves room for a
        // slow machine.
        while (beat.isEmpty() && waited.elapsed() < 10000) {
            QTest::qWait(20);
            beat = SimHidBackend::takeOutput(kReceiverPath, 0);
        }
        // The same bytes that the sendHeartbeat row of requestBytes() expects.
        QCOMPARE(head(beat), message({ { 0, 6 }, { 5, 1 }, { 6, 35 }, { 8, 1 } }).left(13));
        HidManager::instance()->close();
        QVERIFY(HidManager::instance()->open(path.data(), 1));
        // 1300 ms is longer than one period, so a heartbeat that had started again with the second
        // open() would have left a report by now.
        QTest::qWait(1300);
        QVERIFY(SimHidBackend::takeOutput(kReceiverPath, 0).isEmpty());
        HidManager::instance()->close();
    }

    // onCheck() compares the present interfaces with those it saw last time. Calling it by hand
    // puts each comparison at a known point, with no timer involved.
    void changeWorkerPrimesThenReportsEachInterface()
    {
        SimHidBackend::reset();
        SimHidInterface a = receiver("/dev/hidraw-w0", 0xFF00);
        SimHidInterface b = receiver("/dev/hidraw-w1", 0xFF00);
        SimHidInterface wireless = receiver("/dev/hidraw-w2", 0xFFF0);
        SimHidBackend::addInterface(a);
        SimHidBackend::addInterface(b);
        SimHidBackend::addInterface(wireless);

        UsbChangeWorker worker;
        QSignalSpy changes(&worker, &UsbChangeWorker::signalChange);
        worker.onCheck();
        QCOMPARE(changes.count(), 0); // already plugged in: only primes

        // Dropped here so that the line counts below cover only the changes that follow.
        LogCapture::clear();
        SimHidBackend::unplug(a.path);
        SimHidBackend::unplug(b.path);
        SimHidBackend::unplug(wireless.path);
        worker.onCheck();
        // Three interfaces went away but two changes are reported: the one on page 0xFFF0 is left
        // out. The other two are reported separately although their ids are equal.
        QCOMPARE(changes.count(), 2);
        // qAsConst keeps the range loop from detaching the spy's list.
        for (const auto& args : qAsConst(changes))
            QCOMPARE(args, (QVariantList { 0x0615, 0x3000, false }));
        // The log writes the ids in hex without leading zeros, so 0x0615 appears as 615.
        QCOMPARE(LogCapture::count(QStringLiteral("设备拔出 vid:615, pid:3000")), 2);

        worker.onCheck();
        QCOMPARE(changes.count(), 2); // reported once

        changes.clear();
        SimHidBackend::addInterface(a);
        SimHidBackend::addInterface(wireless);
        worker.onCheck();
        // Only the first interface counts. The second stays unplugged, and the 0xFFF0 one is left
        // out on arrival just as it was on removal.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first(), (QVariantList { 0x0615, 0x3000, true }));
        QCOMPARE(LogCapture::count(QStringLiteral("设备插入 vid:615, pid:3000")), 1);
        QCOMPARE(SimHidBackend::counters().opens, 0); // listing opens nothing
    }

    // Link 3 frames with 0xFB and the decoder sees the bytes after it.
    void wirelessFramingAndCallbackOffset()
    {
        dm()->close();
        SimHidBackend::reset();
        SimHidBackend::addInterface(receiver(kWirelessPath, 0xFFF0));
        QByteArray path = kWirelessPath;
        QVERIFY(dm()->open(path.data(), 3, gDeviceModels.at(2)));
        QVERIFY(dm()->open(path.data(), 3, gDeviceModels.at(2))); // already open: kept
        // A single open in the backend shows that the second call kept the existing handle and did
        // not reopen the device.
        QCOMPARE(SimHidBackend::counters().opens, 1);

        dm()->getRemoteVersion();
        const QByteArray out = SimHidBackend::takeOutput(kWirelessPath);
        // 65 bytes are one report id and the 64 byte message.
        QCOMPARE(out.size(), 65);
        QCOMPARE(quint8(out.at(0)), quint8(0xFB));
        QCOMPARE(head(out), message({ { 0, 1 }, { 5, 4 }, { 6, 4 }, { 7, 1 } }).left(13));

        QSignalSpy keys(dm(), &DeviceManager::signalKeyEvent);
        // This input takes the whole read path, so it needs the id byte in front. The decoder then
        // finds 11 at its offset 0, and bytes 5 and 6 become the key 7 and the state 1.
        QByteArray report(1, char(0xFB));
        report += message({ { 0, 11 }, { 4, 16 }, { 5, 7 }, { 6, 1 } });
        SimHidBackend::pushInput(kWirelessPath, report);
        // The report arrives through the reader and not within pushInput(), so the test has to
        // wait for the signal.
        QTRY_COMPARE(keys.count(), 1);
        QCOMPARE(keys.first(), (QVariantList { 7, 1 }));
        dm()->close();
    }

    // The rows hold callables and live in the test function, so the data column carries only an
    // index. A new row there needs this count and the size check raised with it.
    void requestBytes_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < 17; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    // Each row opens a fresh receiver, makes one call and compares the whole report: the id,
    // message bytes 0 to 12 against the row, and the rest against zero.
    void requestBytes()
    {
        QFETCH(int, row);
        struct Row
        {
            // Shown when a check fails, since the data tag is only the row number.
            const char* name;
            std::function<void(DeviceManager*)> call;
            QByteArray expected;
        };
        // Several rows pin how arguments are narrowed. A countdown of 70000 keeps 16 bits: 70000 -
        // 65536 = 4464 = 0x1170, sent as 0x70 in byte 10 and 0x11 in byte 11. setCpi() sends 0x1FE
        // as 0xFE, three times over, and laser level 258 goes out as 2. The lamplight row is
        // inverted: false sends 1 in byte 8.
        const QList<Row> rows = {
            { "getActive", [](DeviceManager* d) { d->getActive(); },
              message({ { 0, 6 }, { 5, 3 }, { 6, 10 }, { 7, 1 } }) },
            { "getDevicePowerPlugIn", [](DeviceManager* d) { d->getDevicePowerPlugIn(); },
              message({ { 0, 6 }, { 5, 8 }, { 6, 2 } }) },
            { "sendHeartbeat", [](DeviceManager* d) { d->sendHeartbeat(); },
              message({ { 0, 6 }, { 5, 1 }, { 6, 35 }, { 8, 1 } }) },
            { "countdown 70000", [](DeviceManager* d) { d->setCountDownShakeStatus(true, 70000); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 4 }, { 10, 4464 & 0xFF }, { 11, 4464 >> 8 }, { 12, 1 } }) },
            { "setShake(true)", [](DeviceManager* d) { d->setShake(true); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 4 } }) },
            { "setLamplight(false)", [](DeviceManager* d) { d->setLamplight(false); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 5 }, { 8, 1 } }) },
            { "setSoundEffect(true)", [](DeviceManager* d) { d->setSoundEffect(true); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 6 } }) },
            { "setCpi", [](DeviceManager* d) { d->setCpi(3, 0x1FE); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 9 }, { 8, 3 }, { 9, 0xFE }, { 10, 0xFE }, { 11, 0xFE } }) },
            { "setMouseKeyHidType", [](DeviceManager* d) { d->setMouseKeyHidType(3); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 12 }, { 8, 1 } }) },
            { "getAirMouseWorkMode", [](DeviceManager* d) { d->getAirMouseWorkMode(); },
              message({ { 0, 1 }, { 1, 1 }, { 5, 6 }, { 6, 26 }, { 7, 1 } }) },
            { "readPhysicalLaser", [](DeviceManager* d) { d->readPhysicalLaserStatus(); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 27 }, { 7, 1 }, { 8, 4 } }) },
            { "enableMouseOffsets", [](DeviceManager* d) { d->enableMouseOffsets(true); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 27 }, { 8, 5 }, { 9, 1 } }) },
            { "enableKeyS5OpenMouse off", [](DeviceManager* d) { d->enableKeyS5OpenMouse(false); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 27 }, { 8, 6 } }) },
            { "setPhysicalLaserLevel", [](DeviceManager* d) { d->setPhysicalLaserLevel(258); },
              message({ { 0, 1 }, { 5, 6 }, { 6, 28 }, { 8, 2 } }) },
            { "setComputerSystemType", [](DeviceManager* d) { d->setComputerSystemType(2); },
              message({ { 0, 1 }, { 5, 4 }, { 6, 26 }, { 8, 2 } }) },
            { "getPointerFuncSwitchEnable", [](DeviceManager* d) { d->getPointerFuncSwitchEnable(); },
              message({ { 0, 1 }, { 5, 7 }, { 6, 49 }, { 7, 1 } }) },
            { "queryDongleCommand36", [](DeviceManager* d) { d->queryDongleCommand36(); },
              message({ { 0, 6 }, { 5, 1 }, { 6, 36 }, { 7, 1 } }) },
        };
        QCOMPARE(rows.size(), 17);
        openReceiver();
        const Row& r = rows.at(row);
        r.call(dm());
        const QByteArray out = SimHidBackend::takeOutput(kReceiverPath);
        // Link 1 puts 0x00 in front of the message where link 3 puts 0xFB.
        QCOMPARE(quint8(out.at(0)), quint8(0x00));
        QVERIFY2(head(out) == r.expected.left(13), r.name);
        // Report byte 14 is message byte 13. Comparing with exactly 51 zeros also fixes the report
        // length at 65.
        QVERIFY2(out.mid(14) == QByteArray(51, '\0'), r.name);
        dm()->close();
    }

    // Checks the volume limits in both directions, first with the range in force at the start and
    // then with the one a device message brings.
    void volumeRange()
    {
        openReceiver();
        LogCapture::clear();
        // 41 is above the limit of 40, so nothing may reach the device; 28 is sent in byte 8.
        dm()->setAudioVolume(41);
        QVERIFY(SimHidBackend::takeOutput(kReceiverPath, 50).isEmpty());
        dm()->setAudioVolume(28);
        QCOMPARE(head(SimHidBackend::takeOutput(kReceiverPath)),
                 message({ { 0, 1 }, { 5, 3 }, { 6, 24 }, { 8, 28 } }).left(13));
        QCOMPARE(LogCapture::lines().filter("setAudioVolume"),
                 (QStringList { "setAudioVolume 0", "setAudioVolume 0", "setAudioVolume 1" }));

        QSignalSpy volumes(dm(), &DeviceManager::signalAudioVolume);
        // Builds a volume message with the reply bit 0x10 set in byte 7 and the volume in byte 8.
        auto reply = [this](int v) {
            feed(message({ { 0, 1 }, { 5, 3 }, { 6, 24 }, { 7, 0x10 }, { 8, v } }));
        };
        // 41 is dropped while 28 and 40 pass, so the upper limit itself is still accepted.
        reply(41);
        reply(28);
        reply(40);
        QCOMPARE(volumes.count(), 2);
        // The module reply gives a range of its own.
        QSignalSpy adjust(dm(), &DeviceManager::signalVolumeAdjust);
        // Byte 13 carries 10 and byte 14 carries 20, and the signal passes them on in the opposite
        // order.
        feed(message({ { 0, 1 }, { 5, 4 }, { 6, 10 }, { 7, 0x10 }, { 11, 0x08 }, { 13, 10 }, { 14, 20 } }));
        QCOMPARE(adjust.first(), (QVariantList { true, 20, 10 }));
        // The limit is now 20. 15 still passes, but 25, which the earlier limit of 40 allowed, is
        // dropped.
        volumes.clear();
        reply(15);
        reply(25);
        QCOMPARE(volumes.count(), 1);
        QCOMPARE(volumes.first().first().toInt(), 15);
        dm()->close();
    }

    // Decoder rows: the reply bit required, ignored or required clear; what
    // each one emits, or that it emits nothing.
    void decoders_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("signal");
        // A list holding one invalid QVariant marks a signal that must come but has no arguments,
        // which an empty list could not express.
        QTest::addColumn<QVariantList>("args"); // empty: the signal must not come

        // Signals are named by their SIGNAL() text so that one column can hold signals of
        // different signatures.
        const QByteArray dpi = SIGNAL(signalDpi(int));
        QTest::newRow("dpi with reply bit")
            << message({ { 0, 1 }, { 5, 6 }, { 6, 2 }, { 7, 0x10 }, { 8, 5 } }) << dpi << QVariantList { 5 };
        QTest::newRow("dpi without reply bit")
            << message({ { 0, 1 }, { 5, 6 }, { 6, 2 }, { 8, 5 } }) << dpi << QVariantList {};
        // Only the low nibble of byte 5 selects the class: 0x36 & 0x0F is 6, so this decodes like
        // the first row.
        QTest::newRow("class in low nibble")
            << message({ { 0, 1 }, { 5, 0x36 }, { 6, 2 }, { 7, 0x10 }, { 8, 4 } }) << dpi
            << QVariantList { 4 };
        QTest::newRow("active, bit ignored")
            << message({ { 0, 6 }, { 5, 3 }, { 6, 10 }, { 8, 2 } })
            << QByteArray(SIGNAL(signalMouseActive(bool))) << QVariantList { true };
        const QByteArray three = SIGNAL(signalDpiThreeLevelFunction());
        // The opposite of the dpi rows: here the message counts only while 0x10 is clear in byte
        // 7.
        QTest::newRow("three-level, bit clear")
            << message({ { 0, 1 }, { 5, 6 }, { 6, 10 } }) << three << QVariantList { QVariant() };
        QTest::newRow("three-level, bit set")
            << message({ { 0, 1 }, { 5, 6 }, { 6, 10 }, { 7, 0x10 } }) << three << QVariantList {};
        const QByteArray laser = SIGNAL(signalDevicePhysicalLaser(bool));
        // Byte 8 picks the switch and byte 9 holds its state. The 2 shows that a value other than
        // 1 also reads as on.
        QTest::newRow("switch 4") << message(
            { { 0, 1 }, { 5, 6 }, { 6, 27 }, { 7, 0x10 }, { 8, 4 }, { 9, 2 } })
                                  << laser << QVariantList { true };
        QTest::newRow("switch 7 dropped")
            << message({ { 0, 1 }, { 5, 6 }, { 6, 27 }, { 7, 0x10 }, { 8, 7 }, { 9, 1 } })
            << QByteArray(SIGNAL(signalDeviceKeyS5OpenMouse(bool))) << QVariantList {};
        // The value is inverted, as in the setLamplight request: 0 in byte 8 is reported as 1.
        QTest::newRow("lamplight 0 is on") << message({ { 0, 1 }, { 5, 6 }, { 6, 5 }, { 7, 0x10 } })
                                           << QByteArray(SIGNAL(signalLamplight(int))) << QVariantList { 1 };
        QTest::newRow("sound 0 is off")
            << message({ { 0, 1 }, { 5, 6 }, { 6, 6 }, { 7, 0x10 } })
            << QByteArray(SIGNAL(signalSoundEffect(bool))) << QVariantList { false };
        QTest::newRow("class 6 above 49")
            << message({ { 0, 1 }, { 5, 6 }, { 6, 50 }, { 7, 0x10 } }) << dpi << QVariantList {};
        // The text has 32 hex digits for the 16 bytes from offset 8: AB and 01 give the first
        // four, and 14 zero bytes give the other 28.
        QTest::newRow("flash id text")
            << message({ { 0, 6 }, { 5, 2 }, { 6, 11 }, { 7, 0x10 }, { 8, 0xAB }, { 9, 0x01 } })
            << QByteArray(SIGNAL(signalDongleFlashID(QString)))
            << QVariantList { QStringLiteral("AB01") + QString(28, '0') };
        // Each coordinate is a signed 16 bit value with the low byte first: FE FF is 0xFFFE, that
        // is -2, and 03 00 is 3.
        QTest::newRow("move, signed")
            << message({ { 0, 11 }, { 4, 17 }, { 5, 0xFE }, { 6, 0xFF }, { 7, 3 } })
            << QByteArray(SIGNAL(signalMouseMove(int, int))) << QVariantList { -2, 3 };
        // Code 18 has its coordinates one byte further on than code 17: x from byte 6, y from byte
        // 8.
        QTest::newRow("move2 offset")
            << message({ { 0, 11 }, { 4, 18 }, { 6, 0xFF }, { 7, 0xFF }, { 8, 5 } })
            << QByteArray(SIGNAL(signalMouseMove(int, int))) << QVariantList { -1, 5 };
        QTest::newRow("cursor view closes")
            << message({ { 0, 11 }, { 4, 19 }, { 5, 2 } }) << QByteArray(SIGNAL(closeAllModelView()))
            << QVariantList { QVariant() };
        // The low byte comes first, so 10 0E is 0x0E10. The second argument is taken from byte 8.
        QTest::newRow("battery") << message({ { 0, 11 }, { 4, 123 }, { 5, 0x10 }, { 6, 0x0E }, { 8, 80 } })
                                 << QByteArray(SIGNAL(signalBatteryValue(int, int)))
                                 << QVariantList { 0x0E10, 80 };
        // This row and the next differ only in bit 0x04 of byte 7: set, it gives the shutdown
        // signal; clear, the low battery one.
        QTest::newRow("shutdown") << message({ { 0, 11 }, { 4, 124 }, { 5, 2 }, { 7, 0x04 } })
                                  << QByteArray(SIGNAL(signalMouseShutdown())) << QVariantList { QVariant() };
        QTest::newRow("min lowbat") << message({ { 0, 11 }, { 4, 124 }, { 5, 2 } })
                                    << QByteArray(SIGNAL(signalMinLowbat())) << QVariantList { QVariant() };
        // The rest of the message is a valid class 6 reply, so only the 2 in byte 0 keeps the
        // signal from coming.
        QTest::newRow("other kind") << message({ { 0, 2 }, { 5, 6 }, { 6, 2 }, { 7, 0x10 } }) << dpi
                                    << QVariantList {};
    }
    void decoders()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, signal);
        QFETCH(QVariantList, args);
        QSignalSpy spy(dm(), signal.constData());
        // A misspelt signature would leave a spy that records nothing, and the rows that expect no
        // signal would then pass without testing a thing.
        QVERIFY(spy.isValid());
        feed(input);
        if (args.isEmpty()) {
            QCOMPARE(spy.count(), 0);
        } else {
            QCOMPARE(spy.count(), 1);
            // With the invalid marker only the count is checked, because the recorded argument
            // list is empty and would not equal a list of one element.
            if (!(args.size() == 1 && !args.first().isValid()))
                QCOMPARE(spy.first(), args);
        }
    }

    // Setting-changed and power-off events are acknowledged at once.
    void acknowledgements()
    {
        openReceiver();
        QSignalSpy lamp(dm(), &DeviceManager::signalLamplight);
        // The acknowledgement is command 7 with the event's byte 5 repeated in byte 8. Setting 7
        // gives no lamplight signal but must still be acknowledged.
        feed(message({ { 0, 11 }, { 4, 120 }, { 5, 7 }, { 6, 1 } }));
        QCOMPARE(lamp.count(), 0);
        QCOMPARE(head(SimHidBackend::takeOutput(kReceiverPath)),
                 message({ { 0, 1 }, { 5, 6 }, { 6, 7 }, { 8, 7 } }).left(13));

        feed(message({ { 0, 11 }, { 4, 120 }, { 5, 3 }, { 6, 1 } }));
        QCOMPARE(lamp.count(), 1);
        QCOMPARE(head(SimHidBackend::takeOutput(kReceiverPath)),
                 message({ { 0, 1 }, { 5, 6 }, { 6, 7 }, { 8, 3 } }).left(13));

        // Event 127 with 0 in byte 5 is answered with command 30; with 1 it must send nothing.
        QSignalSpy link(dm(), &DeviceManager::signalRemoteLinkStatus);
        feed(message({ { 0, 11 }, { 4, 127 }, { 5, 0 } }));
        QCOMPARE(link.count(), 1);
        QCOMPARE(head(SimHidBackend::takeOutput(kReceiverPath)),
                 message({ { 0, 1 }, { 5, 6 }, { 6, 30 } }).left(13));
        feed(message({ { 0, 11 }, { 4, 127 }, { 5, 1 } }));
        QVERIFY(SimHidBackend::takeOutput(kReceiverPath, 50).isEmpty());
        dm()->close();
    }

    // Walks through one exchange: an answer with no challenge, the challenge itself, a wrong
    // answer, the right one and an index out of range. takeFirst() removes each result, so the
    // next check sees only what came after it.
    void authentication()
    {
        const KDeviceAuth& auth = KDeviceAuth::shared();
        QVERIFY(auth.isValid());
        openReceiver();
        QSignalSpy results(dm(), &DeviceManager::signalAuthResult);

        // Before any challenge an answer proves nothing.
        feed(message({ { 0, 6 }, { 5, 2 }, { 6, 5 }, { 8, 0 } }));
        QCOMPARE(results.takeFirst(), (QVariantList { false }));

        dm()->deviceAuth();
        // Dropping the report id makes the indices below equal to the message offsets.
        const QByteArray out = SimHidBackend::takeOutput(kReceiverPath).mid(1);
        QCOMPARE(out.left(8), message({ { 0, 6 }, { 5, 2 }, { 6, 5 }, { 7, 1 } }).left(8));
        // The challenge has its low byte first: bytes 1, 2, 3, 4 would give 0x04030201. The quint8
        // casts stop a byte of 0x80 or more from being sign extended into the higher ones.
        const quint32 challenge = quint32(quint8(out[9])) | quint32(quint8(out[10])) << 8
            | quint32(quint8(out[11])) << 16 | quint32(quint8(out[12])) << 24;
        QCOMPARE(quint8(out[8]), auth.challengeByte(challenge));

        // Sends the index in byte 8 and the value in bytes 9 to 12, low byte first like the
        // challenge.
        auto answer = [this](int index, quint32 value) {
            feed(message({ { 0, 6 },
                           { 5, 2 },
                           { 6, 5 },
                           { 8, index },
                           { 9, int(value & 0xFF) },
                           { 10, int((value >> 8) & 0xFF) },
                           { 11, int((value >> 16) & 0xFF) },
                           { 12, int(value >> 24) } }));
        };
        // Flipping one bit is enough to be refused. The challenge survives the wrong answer, as
        // the right one for the same challenge is accepted next.
        answer(3, auth.answerFor(challenge, 3) ^ 1);
        QCOMPARE(results.takeFirst(), (QVariantList { false }));
        QVERIFY(!dm()->isAuth());
        answer(3, auth.answerFor(challenge, 3));
        QCOMPARE(results.takeFirst(), (QVariantList { true }));
        QVERIFY(dm()->isAuth());
        answer(16, 0);
        QCOMPARE(results.count(), 0);
        QVERIFY(dm()->isAuth()); // index 16 leaves it as it was
        dm()->close();
        // Authentication belongs to the open device and ends with close().
        QVERIFY(!dm()->isAuth());
    }

    // Runs on a simulated clock with onKeyCheck() called by hand, so the time limits can be tested
    // to the exact 10 ms step without waiting.
    void keyGestures()
    {
        qint64 now = 0;
        dm()->setClock([&now] { return now; });
        QSignalSpy clicks(dm(), &DeviceManager::signalClickListener);
        QSignalSpy longs(dm(), &DeviceManager::signalLongClickListener);
        QSignalSpy doubles(dm(), &DeviceManager::signalDoubleClickListener);
        // Checks after every 10 ms step, so a gesture is reported at the first multiple of 10 that
        // reaches its limit.
        auto advance = [&](qint64 to) {
            while (now < to) {
                now += 10;
                dm()->onKeyCheck();
            }
        };

        // Click: released after 100 ms, reported at the first check past 450 ms.
        dm()->updateKeyState(5, 1);
        advance(100);
        dm()->updateKeyState(5, 0);
        advance(440);
        QCOMPARE(clicks.count(), 0);
        advance(450);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(dm()->keyStateCount(), 0);

        // Long press: held 600 ms.
        const qint64 start = now;
        dm()->updateKeyState(6, 1);
        advance(start + 440);
        QCOMPARE(longs.count(), 0);
        advance(start + 450);
        QCOMPARE(longs.takeFirst(), (QVariantList { 6, 1 }));
        // The release at 600 ms is reported by the next check, at 610, and must not count as a
        // click as well.
        advance(start + 600);
        dm()->updateKeyState(6, 0);
        advance(start + 610);
        QCOMPARE(longs.takeFirst(), (QVariantList { 6, 0 }));
        QCOMPARE(clicks.count(), 1);

        // Double click: press, release, press within 450 ms.
        const qint64 d = now;
        dm()->updateKeyState(7, 1);
        advance(d + 80);
        dm()->updateKeyState(7, 0);
        advance(d + 160);
        dm()->updateKeyState(7, 1);
        // The second press at 160 ms falls inside the 450 ms, so the check at 170 already reports
        // the double click.
        advance(d + 170);
        QCOMPARE(doubles.takeFirst(), (QVariantList { 7, 1 }));
        dm()->updateKeyState(7, 0);
        const qint64 released = now;
        // The end of a double click is reported only 800 ms after the last release.
        advance(released + 790);
        QCOMPARE(doubles.count(), 0);
        advance(released + 800);
        QCOMPARE(doubles.takeFirst(), (QVariantList { 7, 0 }));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(dm()->keyStateCount(), 0);

        // A release without a press is ignored.
        dm()->updateKeyState(9, 0);
        QCOMPARE(dm()->keyStateCount(), 0);
        // The clock holds a reference to the local variable now, so it has to be removed before
        // this function returns.
        dm()->setClock({});
    }

    void bleWritesTwentyBytes()
    {
        FakeBridge bridge;
        bridge.reset();
        bridge.setPresent(1);
        BLEManager* ble = BLEManager::instance();
        QVERIFY(ble->open());
        // The values 1 to 64 are all different and not zero, so a shifted or padded write would
        // show.
        QByteArray full(64, '\0');
        for (int i = 0; i < 64; ++i)
            full[i] = char(i + 1);
        ble->write(full.data(), 64);
        QCOMPARE(bridge.writeCount(), 1);
        QCOMPARE(bridge.writtenAt(0), full.left(20));

        // A short message is not read past its end.
        QByteArray shortMsg(8, char(0x55));
        ble->write(shortMsg.data(), shortMsg.size());
        // Eight bytes of 0x55 are filled up with twelve zeros to the fixed size of 20.
        QCOMPARE(bridge.writtenAt(1), shortMsg + QByteArray(12, '\0'));

        // Failed writes: each one logged, reported and closing the link.
        LogCapture::clear();
        bridge.setFailWrites(1);
        QSignalSpy failed(dm(), &DeviceManager::signalBleSendFail);
        ble->write(full.data(), 64);
        ble->write(full.data(), 64);
        // The spy is on DeviceManager although the write was made on BLEManager, so this also
        // covers the passing on of the failure.
        QCOMPARE(failed.count(), 2);
        QCOMPARE(LogCapture::count("ble send fail..."), 2);
        QCOMPARE(bridge.callCount("closeBleDevice"), 2);
        QVERIFY(ble->isOpen()); // a failed write leaves the flag set
        ble->close();
        QVERIFY(!ble->isOpen());
        bridge.reset();
    }

    // A blocked read never keeps close() waiting.
    void closeWhileReading()
    {
        SimHidBackend::reset();
        SimHidBackend::addInterface(receiver(kReceiverPath, 0xFF00));
        // Even rounds close right after open(), odd ones give the reader 500 microseconds first,
        // so close() meets it at different stages.
        for (int i = 0; i < 50; ++i) {
            QByteArray path = kReceiverPath;
            QVERIFY(HidManager::instance()->open(path.data(), 1));
            if (i % 2)
                QThread::usleep(500);
            QElapsedTimer t;
            t.start();
            HidManager::instance()->close();
            // A close left waiting on the read would never return; this
            // bound only says it did not hang.
            QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
            QVERIFY(!HidManager::instance()->isRunning());
        }
        // After 50 rounds no handle may be left, so each open() has been matched by a release.
        QCOMPARE(SimHidBackend::openHandles(kReceiverPath), 0);
    }

    // An unplugged device makes reads fail; the reader must back off, not spin.
    void failedReadsDoNotSpin()
    {
        SimHidBackend::reset();
        SimHidBackend::addInterface(receiver(kReceiverPath, 0xFF00));
        QByteArray path = kReceiverPath;
        QVERIFY(HidManager::instance()->open(path.data(), 1));
        // Unplugged while held open, so the reader keeps running and its reads fail.
        SimHidBackend::unplug(kReceiverPath);
        const int before = SimHidBackend::counters().reads;
        QElapsedTimer span;
        span.start();
        QTest::qWait(200);
        const int reads = SimHidBackend::counters().reads - before;
        // Each failed read is followed by a 20 ms pause, which is never
        // short: however long the wait really took, no more reads than that.
        const qint64 spanMs = span.elapsed();
        // The divisor 15 is below the real pause of 20 ms to leave some slack, and the 2 covers
        // reads at the edges. For 200 ms the limit is 13 + 2 = 15, where about 10 are expected.
        QVERIFY2(reads <= spanMs / 15 + 2,
                 qPrintable(QStringLiteral("%1 reads in %2 ms").arg(reads).arg(spanMs)));
        HidManager::instance()->close();
    }
};

// The waits above need an event loop, which the core application made here provides without a
// display.
QTEST_GUILESS_MAIN(TestLegacyDevice)
#include "tst_legacydevice.moc"
