/*
 * Runs KDeviceDiscovery against the simulated HID list of SimHidBackend and watches its arrival
 * and removal signals. A test adds interfaces, calls a check, a rescan or a notice handler, and
 * then compares the signals with the paths that are still recorded. onCheckDevice() records all
 * candidates and announces one of them, while scanDevice() records only the one it announces. The
 * backend's state is static and shared by all tests, so init() clears it before each one. A spy
 * has to be connected before the call it watches, as most signals are emitted within that call.
 */
#include "HidApi.h"
#include "HidDeviceMonitor.h"
#include "KDeviceDiscovery.h"
#include "SimHidBackend.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Usage and product string are the same for all interfaces, so that the ids and the usage page
// alone decide how one is classified. A test that needs no product string clears it afterwards.
SimHidInterface interfaceAt(const char* path, unsigned short vid, unsigned short pid, unsigned short page)
{
    SimHidInterface i;
    i.path = path;
    i.vendorId = vid;
    i.productId = pid;
    i.usagePage = page;
    i.usage = 1;
    i.product = QStringLiteral("Receiver");
    return i;
}

// With these ids and page 0xFF00, classify() yields product type 1 and connect type 1.
SimHidInterface receiver(const char* path)
{
    return interfaceAt(path, 0x0615, 0x3000, 0xFF00);
}

// The ids are those of receiver(); the page 0xFFF0 alone turns the connect type into 2.
SimHidInterface wireless(const char* path)
{
    return interfaceAt(path, 0x0615, 0x3000, 0xFFF0);
}

// "path,pt,ct" per emitted signal.
QStringList rows(const QSignalSpy& spy)
{
    // One string per signal lets a single comparison check the number, the order and the arguments
    // of the signals.
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << QStringLiteral("%1,%2,%3").arg(args[0].toString()).arg(args[1].toInt()).arg(args[2].toInt());
    return out;
}

} // namespace

class TestKDeviceDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void classify_data();
    void classify();
    void checkPrefersWireless_data();
    void checkPrefersWireless();
    void checkAnnouncesRecordedAgain();
    void rescanChoices_data();
    void rescanChoices();
    void removalMatching_data();
    void removalMatching();
    void arrivalNoticesAreDebounced();
    void startFallsBackToEnumeration();
    void reusedNodeIsNotPresent();
};

void TestKDeviceDiscovery::init()
{
    // Interfaces, counters and forced failures left by an earlier test or data row would otherwise
    // change the next one.
    SimHidBackend::reset();
}

void TestKDeviceDiscovery::classify_data()
{
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("hasProduct");
    QTest::addColumn<bool>("candidate");
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("connectType");
    // The ids choose the product type and the usage page chooses the connect type, 0xFF00 for 1
    // and 0xFFF0 for 2. The four rows cover each product type once and both pages twice.
    QTest::newRow("model 1 receiver") << 0x0615 << 0x3000 << 0xFF00 << true << true << 1 << 1;
    QTest::newRow("model 2 wireless") << 0x0618 << 0x3000 << 0xFFF0 << true << true << 2 << 2;
    QTest::newRow("model 3 receiver") << 0x0211 << 0x0001 << 0xFF00 << true << true << 3 << 1;
    QTest::newRow("model 4 wireless") << 0x0211 << 0x0002 << 0xFFF0 << true << true << 4 << 2;
    QTest::newRow("other usage page") << 0x0615 << 0x3000 << 0x0001 << true << false << 0 << 0;
    // 0xFF01 is next to a known page but must be refused: the page is matched exactly, not as a
    // range.
    QTest::newRow("other vendor page") << 0x0615 << 0x3000 << 0xFF01 << true << false << 0 << 0;
    QTest::newRow("no product string") << 0x0615 << 0x3000 << 0xFF00 << false << false << 0 << 0;
    // The product id is one off the supported 0x3000, so the vendor id alone is not enough.
    QTest::newRow("unsupported ids") << 0x0615 << 0x3001 << 0xFF00 << true << false << 0 << 0;
}

void TestKDeviceDiscovery::classify()
{
    QFETCH(int, vid);
    QFETCH(int, pid);
    QFETCH(int, page);
    QFETCH(bool, hasProduct);
    QFETCH(bool, candidate);
    QFETCH(int, productType);
    QFETCH(int, connectType);
    SimHidInterface i = interfaceAt("/dev/hidraw1", static_cast<unsigned short>(vid),
                                    static_cast<unsigned short>(pid), static_cast<unsigned short>(page));
    if (!hasProduct)
        i.product = QString();
    SimHidBackend::addInterface(i);

    // Zero for both ids asks hidapi for all interfaces. The list belongs to the caller and has to
    // be released with hid_free_enumeration(), but not before classify() has read it.
    HidDeviceInfo* list = hid_enumerate(0, 0);
    QVERIFY(list);
    int pt = 0;
    int ct = 0;
    QCOMPARE(KDeviceDiscovery::classify(list, &pt, &ct), candidate);
    // For a refused interface the two outputs are not looked at, so the zeros in those rows are
    // placeholders.
    if (candidate) {
        QCOMPARE(pt, productType);
        QCOMPARE(ct, connectType);
    }
    hid_free_enumeration(list);

    // The check records and announces exactly the candidates.
    KDeviceDiscovery discovery;
    QSignalSpy arrivals(&discovery, &KDeviceDiscovery::signalDeviceArrival);
    discovery.onCheckDevice();
    QCOMPARE(discovery.devicePaths().size(), candidate ? 1 : 0);
    QCOMPARE(arrivals.size(), candidate ? 1 : 0);
}

void TestKDeviceDiscovery::checkPrefersWireless_data()
{
    QTest::addColumn<QStringList>("receivers");
    QTest::addColumn<QStringList>("wireless");
    QTest::addColumn<bool>("wirelessFirst");
    QTest::addColumn<QString>("expected");
    // These three rows vary path order and listing order separately. The wireless interface must
    // win in each, so neither order can be what decides.
    QTest::newRow("wireless sorts last, listed last")
        << QStringList { "/dev/hidraw1" } << QStringList { "/dev/hidraw9" } << false << "/dev/hidraw9,1,2";
    QTest::newRow("wireless sorts first, listed last")
        << QStringList { "/dev/hidraw5" } << QStringList { "/dev/hidraw2" } << false << "/dev/hidraw2,1,2";
    QTest::newRow("wireless listed first")
        << QStringList { "/dev/hidraw1" } << QStringList { "/dev/hidraw9" } << true << "/dev/hidraw9,1,2";
    // Without a wireless interface, the first receiver in path order.
    QTest::newRow("receivers only") << QStringList { "/dev/hidraw7", "/dev/hidraw3" } << QStringList {}
                                    << false << "/dev/hidraw3,1,1";
}

void TestKDeviceDiscovery::checkPrefersWireless()
{
    QFETCH(QStringList, receivers);
    QFETCH(QStringList, wireless);
    QFETCH(bool, wirelessFirst);
    QFETCH(QString, expected);
    const auto addAll = [](const QStringList& paths, bool isWireless) {
        for (const QString& path : paths) {
            // Keeps the UTF-8 bytes alive while constData() is in use. The :: in the next line is
            // needed because the fetched list named wireless hides the function of that name.
            const QByteArray p = path.toUtf8();
            SimHidBackend::addInterface(isWireless ? ::wireless(p.constData()) : ::receiver(p.constData()));
        }
    };
    // The flag tells addAll() which kind it is given. With wirelessFirst set, the wireless paths
    // are added first with true, then the receivers with false; otherwise the two calls swap
    // roles.
    addAll(wirelessFirst ? wireless : receivers, wirelessFirst);
    addAll(wirelessFirst ? receivers : wireless, !wirelessFirst);

    KDeviceDiscovery discovery;
    QSignalSpy arrivals(&discovery, &KDeviceDiscovery::signalDeviceArrival);
    discovery.onCheckDevice();
    QCOMPARE(rows(arrivals), QStringList { expected });
    // Just one interface is announced, yet all of them are recorded, so a later removal notice can
    // find any of them.
    QCOMPARE(discovery.devicePaths().size(), receivers.size() + wireless.size());
}

void TestKDeviceDiscovery::checkAnnouncesRecordedAgain()
{
    KDeviceDiscovery discovery;
    QSignalSpy arrivals(&discovery, &KDeviceDiscovery::signalDeviceArrival);
    discovery.onCheckDevice();
    QCOMPARE(arrivals.size(), 0); // nothing ever recorded

    SimHidBackend::addInterface(receiver("/dev/hidraw3"));
    // The second check finds nothing new and still announces the recorded interface, so receivers
    // of the signal must expect repeats.
    discovery.onCheckDevice();
    discovery.onCheckDevice();
    QCOMPARE(rows(arrivals), (QStringList { "/dev/hidraw3,1,1", "/dev/hidraw3,1,1" }));

    // Gone without a notice: still recorded, still announced; the open will fail.
    SimHidBackend::unplug("/dev/hidraw3");
    discovery.onCheckDevice();
    QCOMPARE(arrivals.size(), 3);
    QCOMPARE(discovery.devicePaths(), QStringList { "/dev/hidraw3" });
}

void TestKDeviceDiscovery::rescanChoices_data()
{
    QTest::addColumn<QStringList>("listed"); // "r:path" receiver, "w:path" wireless
    QTest::addColumn<QString>("expected");
    // The walk passes hidraw1, stops at the wireless hidraw2 and never gets to hidraw3 or hidraw4.
    // In the next row no wireless interface ends it, so the later receiver replaces the earlier
    // one.
    QTest::newRow("first wireless ends the walk")
        << QStringList { "r:/dev/hidraw1", "w:/dev/hidraw2", "w:/dev/hidraw3", "r:/dev/hidraw4" }
        << "/dev/hidraw2,1,2";
    QTest::newRow("last receiver") << QStringList { "r:/dev/hidraw1", "r:/dev/hidraw0" }
                                   << "/dev/hidraw0,1,1";
    QTest::newRow("nothing") << QStringList {} << QString();
}

void TestKDeviceDiscovery::rescanChoices()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, expected);
    for (const QString& entry : listed) {
        // Cuts off the two characters of the "r:" or "w:" mark.
        const QByteArray path = entry.mid(2).toUtf8();
        SimHidBackend::addInterface(entry.startsWith('w') ? wireless(path.constData())
                                                          : receiver(path.constData()));
    }
    // It has a receiver's usage page but foreign ids, and it is added last. If the page alone
    // counted, it would replace the receiver chosen before it, and the "nothing" row would find a
    // device.
    SimHidBackend::addInterface(interfaceAt("/dev/hidraw8", 0x046D, 0xC52B, 0xFF00)); // not a remote

    KDeviceDiscovery discovery;
    QSignalSpy arrivals(&discovery, &KDeviceDiscovery::signalDeviceArrival);
    QElapsedTimer clock;
    clock.start();
    discovery.scanDevice();
    QCOMPARE(rows(arrivals), expected.isEmpty() ? QStringList {} : QStringList { expected });
    // Only the announced path may be recorded. section() takes it from the expected text, so
    // "/dev/hidraw2,1,2" gives "/dev/hidraw2".
    QCOMPARE(discovery.devicePaths(),
             expected.isEmpty() ? QStringList {} : QStringList { expected.section(',', 0, 0) });
    // scanDevice() blocks its caller: for at least 300 ms when it announces a wireless interface
    // and at least 100 ms otherwise, even when it finds nothing. Only lower bounds are checked, so
    // a slow machine can't fail this.
    QVERIFY(clock.elapsed() >= (expected.endsWith(",2") ? 300 : 100));
}

void TestKDeviceDiscovery::removalMatching_data()
{
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("removed");
    QTest::newRow("same node") << QByteArray("/dev/hidraw3") << "/dev/hidraw3" << true;
    QTest::newRow("notice case ignored") << QByteArray("/dev/hidraw3") << "/DEV/HIDRAW3" << true;
    // Paths must be equal as a whole. This row and the next would pass a prefix test in one
    // direction or the other, and a notice for hidraw30 must not remove hidraw3.
    QTest::newRow("longer node") << QByteArray("/dev/hidraw3") << "/dev/hidraw30" << false;
    QTest::newRow("prefix") << QByteArray("/dev/hidraw30") << "/dev/hidraw3" << false;
    // The notice is compared in lower case and the record as it stands, so "/dev/hidraw3" is held
    // against "/dev/HidRaw3" and differs, though both began as the same text.
    QTest::newRow("upper-case record never matches") << QByteArray("/dev/HidRaw3") << "/dev/HidRaw3" << false;
}

void TestKDeviceDiscovery::removalMatching()
{
    QFETCH(QByteArray, recorded);
    QFETCH(QString, notice);
    QFETCH(bool, removed);
    SimHidBackend::addInterface(wireless(recorded.constData()));
    KDeviceDiscovery discovery;
    discovery.onCheckDevice();
    QCOMPARE(discovery.devicePaths().size(), 1);

    QSignalSpy removals(&discovery, &KDeviceDiscovery::signalDeviceRemoved);
    discovery.onRemovalNotice(notice);
    QCOMPARE(removals.size(), removed ? 1 : 0);
    // The paths and their infos have to shrink together; an entry left in one of them would
    // describe a device that is gone.
    QCOMPARE(discovery.devicePaths().isEmpty(), removed);
    QCOMPARE(discovery.devicePathInfos().isEmpty(), removed);
    // The signal reports the path as it was recorded, not as the notice spelled it, together with
    // the types found at arrival.
    if (removed)
        QCOMPARE(rows(removals), QStringList { QString::fromUtf8(recorded) + ",1,2" });
}

void TestKDeviceDiscovery::arrivalNoticesAreDebounced()
{
    SimHidBackend::addInterface(receiver("/dev/hidraw3"));
    KDeviceDiscovery discovery;
    QSignalSpy arrivals(&discovery, &KDeviceDiscovery::signalDeviceArrival);
    // The count is compared with this starting value, so enumerations made before don't matter.
    const int before = SimHidBackend::counters().enumerations;

    // Unrelated devices start nothing.
    discovery.onArrivalNotice(
        QStringLiteral("/sys/devices/usb1/1-2/1-2:1.0/0003:046d:c52b.0001/hidraw/hidraw0"));
    // Longer than the 500 ms pause, so a check started by the unrelated notice would have shown by
    // now.
    QTest::qWait(600);
    QCOMPARE(SimHidBackend::counters().enumerations, before);

    // A burst of notices: one check, 500 ms after the last. The pause is
    // held long while the notices come, each of which starts it over.
    auto* pause = discovery.findChild<QTimer*>(QStringLiteral("mTimerCheckDevice"));
    QVERIFY(pause);
    QCOMPARE(pause->interval(), 500);
    QVERIFY(pause->isSingleShot());
    // (Precise, as Qt counts a coarse timer this long in whole seconds.)
    const Qt::TimerType type = pause->timerType();
    pause->setTimerType(Qt::PreciseTimer);
    // Ten minutes: the check can't run while the notices come, even if the machine stalls.
    pause->setInterval(600000);
    const QString name = QStringLiteral("/sys/devices/usb1/1-1/1-1:1.5/0003:0615:3000.0007/hidraw/hidraw3");
    for (int i = 0; i < 5; ++i) {
        // On the first turn the timer isn't running yet and there is nothing to compare, hence -1.
        const int left = pause->isActive() ? pause->remainingTime() : -1;
        discovery.onArrivalNotice(i % 2 ? name.toUpper() : name);
        QVERIFY(pause->isActive());
        // After 90 ms about 599910 ms are left. Only a restart can bring that back up towards
        // 600000; a timer left running would show the same or less.
        if (left >= 0)
            QVERIFY2(pause->remainingTime() > left, qPrintable(QString::number(left)));
        QTest::qWait(90);
    }
    QCOMPARE(SimHidBackend::counters().enumerations, before);
    QCOMPARE(arrivals.size(), 0);
    pause->setTimerType(type);
    pause->setInterval(500); // restarts it
    // Waits for the single check. The further 600 ms after it would reveal a second one, started
    // by a notice that was not merged into the first.
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 1, 10000);
    QTest::qWait(600);
    QCOMPARE(SimHidBackend::counters().enumerations, before + 1);
    QCOMPARE(arrivals.size(), 1);
}

void TestKDeviceDiscovery::startFallsBackToEnumeration()
{
    SimHidBackend::addInterface(receiver("/dev/hidraw3"));
    // The source has to be set before start(). It is a static setting, so it is put back to "udev"
    // below for the tests that follow.
    HidDeviceMonitor::setEventSource("no-such-source");
    KDeviceDiscovery discovery;
    QSignalSpy arrivals(&discovery, &KDeviceDiscovery::signalDeviceArrival);
    QTest::ignoreMessage(QtDebugMsg, "registerUsbNotification");
    QTest::ignoreMessage(QtDebugMsg, "注册失败");
    // With no event source, start() enumerates once and announces what it finds before it returns,
    // so the arrival can be checked without an event loop.
    discovery.start();
    discovery.start(); // only once
    HidDeviceMonitor::setEventSource("udev");
    QCOMPARE(rows(arrivals), QStringList { "/dev/hidraw3,1,1" });
    // Notices still work when they are handed over by other means, and rescans do.
    QSignalSpy removals(&discovery, &KDeviceDiscovery::signalDeviceRemoved);
    discovery.onRemovalNotice(QStringLiteral("/dev/hidraw3"));
    QCOMPARE(removals.size(), 1);
    // The removal has emptied the record, and the interface is still listed, so the rescan
    // announces it a second time.
    discovery.scanDevice();
    QCOMPARE(arrivals.size(), 2);
}

void TestKDeviceDiscovery::reusedNodeIsNotPresent()
{
    SimHidBackend::addInterface(receiver("/dev/hidraw3"));
    // The path, the product type and the connect type must all agree. This is the matching case;
    // each of the next two lines changes one part.
    QVERIFY(KDeviceDiscovery::isPresent(QStringLiteral("/dev/hidraw3"), 1, 1));
    QVERIFY(!KDeviceDiscovery::isPresent(QStringLiteral("/dev/hidraw3"), 1, 2));
    QVERIFY(!KDeviceDiscovery::isPresent(QStringLiteral("/dev/hidraw4"), 1, 1));
    // The number now belongs to another device.
    SimHidBackend::unplug("/dev/hidraw3");
    // The path is the same, but 0x0618 makes it product type 2. Asking by path alone would take it
    // for the old device.
    SimHidBackend::addInterface(interfaceAt("/dev/hidraw3", 0x0618, 0x3000, 0xFF00));
    QVERIFY(!KDeviceDiscovery::isPresent(QStringLiteral("/dev/hidraw3"), 1, 1));
}

QTEST_GUILESS_MAIN(TestKDeviceDiscovery)
#include "tst_kdevicediscovery.moc"
