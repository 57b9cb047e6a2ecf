/*
 * Tests KHidDevice on the simulated HID backend: how it frames what it writes, where a read
 * message starts, when it opens and how it closes. SimHidRemoteLink joins a SimulatedRemote to an
 * interface's path, so the device talks to a remote that answers. endToEnd() runs the whole path
 * from the arrival notice through open() and initDevice() to unplugging. Where a link is used,
 * remote, link and device are declared in that order, so the device is destroyed first and the
 * remote, to which the link points, last.
 */
#include "GlobalTables.h"
#include "KDeviceDiscovery.h"
#include "KDeviceManager.h"
#include "KHidDevice.h"
#include "SimHidBackend.h"
#include "SimHidRemoteLink.h"
#include "SimulatedRemote.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

namespace {

using T = MessageInfo::MessageInfoType;

// The two names are labels only. Several tests put a receiver interface at kWirelessPath, and the
// connect type comes from the usage page, not from the path.
const QByteArray kReceiverPath("/dev/hidraw3");
const QByteArray kWirelessPath("/dev/hidraw4");

// The default length of 65 is one byte for the report ID plus the 64 bytes of a message.
SimHidInterface remoteInterface(const QByteArray& path, int productType, int connectType,
                                unsigned short outputLength = 65)
{
    // Product types count from 1 and the table from 0, so type 2 is gDeviceModels[1]. A type of 0
    // would read before the table.
    const DeviceModelInfo& model = gDeviceModels[productType - 1];
    SimHidInterface i;
    i.path = path;
    i.vendorId = static_cast<unsigned short>(model.vid);
    i.productId = static_cast<unsigned short>(model.pid);
    i.usagePage = connectType == 2 ? 0xFFF0 : 0xFF00;
    i.usage = 1;
    i.product = QStringLiteral("Receiver");
    i.outputReportLength = outputLength;
    return i;
}

// Global because a Qt message handler is a plain function and can't carry state of its own.
QStringList gMessages;

void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gMessages << message;
}

} // namespace

class TestKHidDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void writeFraming_data();
    void writeFraming();
    void readOffset_data();
    void readOffset();
    void openEdgeCases();
    void closeWhileReadBlocks();
    void deleteOpenDeviceClosesFirst();
    void endToEnd_data();
    void endToEnd();
};

void TestKHidDevice::initTestCase()
{
    // The request sequences at a quarter of the real ticks.
    KDevice::setTickPercent(25);
}

// The backend is shared by all tests; each one and each data row starts without interfaces and
// with no open handles.
void TestKHidDevice::init()
{
    SimHidBackend::reset();
}

void TestKHidDevice::writeFraming_data()
{
    QTest::addColumn<int>("connectType");
    QTest::addColumn<int>("outputLength");
    QTest::addColumn<QByteArray>("expected");
    QByteArray message(64, 0);
    // The bytes run from 6 to 69: all different, so a shift shows, and none of them 0, so padding
    // can't be mistaken for content.
    for (int i = 0; i < 64; ++i)
        message[i] = char(i + 6);
    // The first byte depends on the connect type, 0x00 or 0xFB, and is followed by the message, so
    // 65 bytes hold exactly 1 + 64.
    QTest::newRow("receiver: 0x00, then the 64 bytes") << 1 << 65 << QByteArray(1, 0) + message;
    QTest::newRow("wireless: 0xFB, then the 64 bytes") << 2 << 65 << QByteArray(1, char(0xFB)) + message;
    // The interface's report length decides how much is written: 9 bytes hold the first byte and 8
    // of the message. In the next row 70 = 1 + 64 + 5, with five zeros at the end.
    QTest::newRow("short reports cut the message") << 2 << 9 << QByteArray(1, char(0xFB)) + message.left(8);
    QTest::newRow("long reports are zero-filled") << 1 << 70 << QByteArray(1, 0) + message + QByteArray(5, 0);
}

void TestKHidDevice::writeFraming()
{
    QFETCH(int, connectType);
    QFETCH(int, outputLength);
    QFETCH(QByteArray, expected);
    SimHidBackend::addInterface(
        remoteInterface(kWirelessPath, 2, connectType, static_cast<unsigned short>(outputLength)));
    KHidDevice device;
    QVERIFY(device.open(QString::fromLatin1(kWirelessPath), 2, connectType));
    QByteArray message(64, 0);
    // Has to build the same pattern as writeFraming_data(), since the expected bytes were made
    // from that one.
    for (int i = 0; i < 64; ++i)
        message[i] = char(i + 6);
    // write() takes a pointer without a length, so the caller must provide a full 64-byte message.
    QVERIFY(device.write(reinterpret_cast<const unsigned char*>(message.constData())));
    QCOMPARE(SimHidBackend::takeOutput(kWirelessPath), expected);
    device.close();
    // After close() a write has to report failure rather than reach the old handle.
    QVERIFY(!device.write(reinterpret_cast<const unsigned char*>(message.constData())));
}

void TestKHidDevice::readOffset_data()
{
    QTest::addColumn<int>("connectType");
    QTest::newRow("receiver") << 1;
    QTest::newRow("wireless") << 2;
}

void TestKHidDevice::readOffset()
{
    QFETCH(int, connectType);
    SimHidBackend::addInterface(remoteInterface(kWirelessPath, 2, connectType));
    SimulatedRemote remote;
    SimHidRemoteLink link(&remote, kWirelessPath, connectType);
    KHidDevice device;
    QSignalSpy keys(&device, &KDevice::signalKeyEvent);
    QVERIFY(device.open(QString::fromLatin1(kWirelessPath), 2, connectType));
    // The message must sit at the start of what the dispatcher gets: a key event
    // is decoded only when its kind, code and key bytes are where they belong.
    remote.sendKey(0x21, 1);
    // The report arrives after sendKey() has returned, so the test runs the event loop until the
    // signal comes. The 10 s are a limit, not a delay.
    QTRY_COMPARE_WITH_TIMEOUT(keys.size(), 1, 10000);
    QCOMPARE(keys.first().at(0).toInt(), 0x21);
    QCOMPARE(keys.first().at(1).toInt(), 1);
}

void TestKHidDevice::openEdgeCases()
{
    SimHidBackend::addInterface(remoteInterface(kReceiverPath, 1, 1));
    KHidDevice device;
    const SimHidBackend::Counters before = SimHidBackend::counters();
    // An empty path is refused before the backend is asked for anything; the counters show neither
    // an enumeration nor an attempt to open.
    QVERIFY(!device.open(QString(), 1, 1));
    QCOMPARE(SimHidBackend::counters().enumerations, before.enumerations);
    QCOMPARE(SimHidBackend::counters().opens + SimHidBackend::counters().failedOpens,
             before.opens + before.failedOpens);

    // The node must still be that model's interface.
    QVERIFY(!device.open(QString::fromLatin1(kReceiverPath), 2, 1));
    QVERIFY(!device.open(QString::fromLatin1(kReceiverPath), 1, 2));
    QVERIFY(!device.open(QStringLiteral("/dev/hidraw9"), 1, 1));
    SimHidBackend::setFailOpen(kReceiverPath, true);
    QVERIFY(!device.open(QString::fromLatin1(kReceiverPath), 1, 1));
    // A failed open must leave the device closed, so that the same object can be opened further
    // down.
    QVERIFY(!device.isOpen());
    SimHidBackend::setFailOpen(kReceiverPath, false);

    QVERIFY(device.open(QString::fromLatin1(kReceiverPath), 1, 1));
    SimHidBackend::addInterface(remoteInterface(kWirelessPath, 2, 2));
    // Opening an open device returns true but changes nothing: path and types stay those of the
    // first interface, and the second one gets no handle. To switch interfaces, close() has to
    // come first.
    QVERIFY(device.open(QString::fromLatin1(kWirelessPath), 2, 2));
    QCOMPARE(device.path(), QString::fromLatin1(kReceiverPath));
    QCOMPARE(device.productType(), 1);
    QCOMPARE(device.connectType(), 1);
    QCOMPARE(SimHidBackend::openHandles(kReceiverPath), 1);
    QCOMPARE(SimHidBackend::openHandles(kWirelessPath), 0);
}

void TestKHidDevice::closeWhileReadBlocks()
{
    SimHidBackend::addInterface(remoteInterface(kWirelessPath, 2, 2));
    SimulatedRemote remote;
    SimHidRemoteLink link(&remote, kWirelessPath, 2);
    // Many rounds, because the outcome depends on how far the reader has got when close() is
    // called. Remote and link outlive the rounds, and each round opens a new device.
    for (int round = 0; round < 200; ++round) {
        KHidDevice device;
        QSignalSpy keys(&device, &KDevice::signalKeyEvent);
        QVERIFY(device.open(QString::fromLatin1(kWirelessPath), 2, 2));
        // Even rounds close directly after open(), when the reader may not have started reading;
        // odd rounds first wait for a counted read.
        if (round % 2)
            QTRY_VERIFY_WITH_TIMEOUT(SimHidBackend::counters().reads > 0,
                                     10000); // the reader is (about to be) blocked
        QElapsedTimer clock;
        clock.start();
        device.close();
        // A close that waited for the read to end by itself would never
        // return; the bound only says it did not hang.
        QVERIFY2(clock.elapsed() < 30000,
                 qPrintable(QStringLiteral("round %1: %2 ms").arg(round).arg(clock.elapsed())));
        QCOMPARE(SimHidBackend::openHandles(kWirelessPath), 0);
        // Nothing is delivered once close has returned.
        remote.sendKey(0x21, 1);
        // Delivers whatever was still posted to this thread, so a key event that slipped past
        // close() would be counted below.
        QCoreApplication::processEvents();
        QCOMPARE(keys.size(), 0);
    }
}

void TestKHidDevice::deleteOpenDeviceClosesFirst()
{
    SimHidBackend::addInterface(remoteInterface(kReceiverPath, 1, 1));
    auto* device = new KHidDevice;
    QVERIFY(device->open(QString::fromLatin1(kReceiverPath), 1, 1));
    gMessages.clear();
    // Installed just around the delete, so that only the messages of the destruction are
    // collected.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    delete device;
    // Put back before the comparisons, so that their output goes to the test log again.
    qInstallMessageHandler(previous);
    QStringList order;
    for (const QString& message : qAsConst(gMessages)) {
        // Other log lines may come in between; just the three whose order matters are kept.
        if (message.startsWith(QLatin1String("KHidDevice::close")) || message == QLatin1String("~KHidDevice"))
            order << message;
    }
    // close() has to run to its end before the destructor's own message. A reader still at work
    // after that would use a device that is being destroyed.
    QCOMPARE(order, (QStringList { "KHidDevice::close start", "KHidDevice::close end", "~KHidDevice" }));
    QCOMPARE(SimHidBackend::openHandles(kReceiverPath), 0);
}

void TestKHidDevice::endToEnd_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("connectType");
    QTest::newRow("model 1 on the receiver") << 1 << 1;
    QTest::newRow("model 2 wireless") << 2 << 2;
    // Model 4 stands for the product types above 2, for which the initialisation asks seven more
    // questions.
    QTest::newRow("model 4 wireless") << 4 << 2;
}

void TestKHidDevice::endToEnd()
{
    QFETCH(int, productType);
    QFETCH(int, connectType);
    KDeviceDiscovery discovery;
    QSignalSpy arrivals(&discovery, &KDeviceDiscovery::signalDeviceArrival);
    // With no interface present the check must stay silent, so the arrival below can only come
    // from the notice.
    discovery.onCheckDevice();
    QCOMPARE(arrivals.size(), 0);

    // The remote's interface appears and udev says so.
    SimHidBackend::addInterface(remoteInterface(kWirelessPath, productType, connectType));
    SimulatedRemote remote;
    SimHidRemoteLink link(&remote, kWirelessPath, connectType);
    const DeviceModelInfo& model = gDeviceModels[productType - 1];
    // The ids are written as four hex digits with leading zeros: product id 2 becomes "0002", the
    // form the notice has to have to be recognised.
    discovery.onArrivalNotice(QStringLiteral("/sys/devices/usb1/1-1/1-1:1.5/0003:%1:%2.0009/hidraw/hidraw4")
                                  .arg(model.vid, 4, 16, QLatin1Char('0'))
                                  .arg(model.pid, 4, 16, QLatin1Char('0')));
    // The notice only starts the pause before the check, so the arrival comes later and through
    // the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 1, 10000);
    const QString path = arrivals.first().at(0).toString();
    QCOMPARE(path, QString::fromLatin1(kWirelessPath));
    QCOMPARE(arrivals.first().at(1).toInt(), productType);
    QCOMPARE(arrivals.first().at(2).toInt(), connectType);

    KHidDevice device;
    QSignalSpy finished(&device, &KDevice::signalDeviceInitFinished);
    QSignalSpy auth(&device, &KDevice::signalAuthResult);
    // Opens with what the signal announced, so the signal's arguments are tested as the input of
    // open().
    QVERIFY(device.open(path, arrivals.first().at(1).toInt(), arrivals.first().at(2).toInt()));
    KDeviceManager::initDevice(&device);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    // A request still in flight at the next tick is written again, and its
    // reply comes again; on a busy machine that happens.
    QVERIFY(!auth.isEmpty());
    // A repeated request brings a repeated result, so the number isn't fixed, but each result has
    // to be a success.
    for (const QList<QVariant>& result : qAsConst(auth))
        QCOMPARE(result.at(0).toBool(), true);

    QVector<T> expected { T::AuthDevice,       T::GetDeviceActive,          T::GetModule,
                          T::GetDongleVersion, T::GetDongleFlashId,         T::GetDeviceVersion,
                          T::GetDeviceFlashId, T::GetCurrentCursorFunction, T::GetCpi };
    // Product types 1 and 2 get the nine requests above; the higher ones get seven more, 16 in
    // all, in this order.
    if (productType > 2) {
        expected += { T::GetSpotlightStatus,         T::GetMagnifierStatus,    T::GetDigitalLaserStatus,
                      T::GetPhysicalLaserStatus,     T::GetPhysicalLaserLevel, T::GetKeyS5FuncEnable,
                      T::GetKeyS6LongPressFuncEnable };
    }
    // Heartbeats of model 4 may come in between, and a request may be
    // written again until its reply is read; in order, each in its turn.
    QVector<T> requests = remote.requestTypes();
    // Foreign types have to go before std::unique(), which merges neighbours only: GetCpi,
    // DeviceHearbeat, GetCpi becomes one GetCpi this way and would stay two the other way round. A
    // request that comes again out of its turn isn't merged and fails the comparison.
    requests.erase(
        std::remove_if(requests.begin(), requests.end(), [&](T type) { return !expected.contains(type); }),
        requests.end());
    requests.erase(std::unique(requests.begin(), requests.end()), requests.end());
    QCOMPARE(requests, expected);
    QCOMPARE(link.misframedReports(), 0);

    // Unplugged: the removal notice names the node, and the device is closed.
    QSignalSpy removals(&discovery, &KDeviceDiscovery::signalDeviceRemoved);
    SimHidBackend::unplug(kWirelessPath);
    discovery.onRemovalNotice(path);
    QCOMPARE(removals.size(), 1);
    // Discovery only reports the removal; closing the device that was opened on that path is left
    // to whoever opened it.
    device.close();
    QCOMPARE(SimHidBackend::openHandles(kWirelessPath), 0);
}

QTEST_GUILESS_MAIN(TestKHidDevice)
#include "tst_khiddevice.moc"
