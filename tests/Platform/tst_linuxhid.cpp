// What the hidraw backend reads from sysfs, and how it treats a node.

#include "HidApi.h"
#include "LinuxHid.h"
#include "LinuxHidFakeSysfs.h"

#include <QtTest>

#include <cerrno>

namespace {

// A null pointer becomes an empty string, so a row can expect QString() whether the backend leaves
// a string out or sets an empty one.
QString text(const wchar_t* string)
{
    return string ? QString::fromWCharArray(string) : QString();
}

QStringList gMessages;

void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gMessages << message;
}

// Usage page 0xFF00, report id 0 and 64 data bytes. The rows in record_data() expect this page
// back as usagePage, so the two have to change together.
const QByteArray kReceiver = LinuxHidFakeSysfs::vendorDescriptor(0xFF00, 0, 64);

} // namespace

// Each test fills a LinuxHidFakeSysfs of its own and then goes through the hid_ functions as a
// caller of the backend would. Where it matters that no node was touched, openCalls() is checked
// as well as the returned value.
class TestLinuxHid : public QObject
{
    Q_OBJECT

private slots:
    void record_data();
    void record();
    void nodesInNumericOrder();
    void nodeWithoutSysfsEntryIsSkipped();
    void twoCollectionsReadOnlyTheirOwnReports();
    void openRejectsOtherPaths_data();
    void openRejectsOtherPaths();
    void permissionFailureLogsOnce();
};

void TestLinuxHid::record_data()
{
    QTest::addColumn<FakeHidNode>("node");
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("usagePage");

    FakeHidNode usb;
    usb.manufacturer = QStringLiteral("Tavik");
    usb.product = QStringLiteral("2.4G Receiver");
    usb.serial = QStringLiteral("0001");
    usb.descriptor = kReceiver;
    // Interface 5 and release 0x0104 are not set above: they come from FakeHidNode's defaults, and
    // changing those breaks this row and the rows copied from it.
    QTest::newRow("usb interface") << usb << 5 << 0x0104 << "Tavik"
                                   << "2.4G Receiver"
                                   << "0001" << 0xFF00;

    // Interface numbers are hexadecimal in sysfs.
    FakeHidNode hex = usb;
    // Read in base 16, "0a" gives 10; a decimal parse would stop at the letter.
    hex.interfaceNumber = QStringLiteral("0a");
    QTest::newRow("hex interface number") << hex << 10 << 0x0104 << "Tavik"
                                          << "2.4G Receiver"
                                          << "0001" << 0xFF00;

    FakeHidNode bare;
    // A missing interface number has to come out as -1, since 0 is a valid interface, while a
    // missing release comes out as 0.
    bare.interfaceNumber = QString();
    bare.bcdDevice = QString();
    bare.descriptor = kReceiver;
    QTest::newRow("no strings, no interface")
        << bare << -1 << 0 << QString() << QString() << QString() << 0xFF00;

    // Not on USB: the HID layer's own name and unique id stand in.
    FakeHidNode bluetooth;
    bluetooth.bus = 5;
    bluetooth.hidName = QStringLiteral("BT Presenter");
    bluetooth.hidUniq = QStringLiteral("aa:bb:cc:dd:ee:ff");
    // The row expects an empty manufacturer, so a backend that read the USB strings on this bus
    // would fail. The node also keeps its default interface number and release, yet -1 and 0 are
    // expected for them.
    bluetooth.manufacturer = QStringLiteral("ignored");
    bluetooth.descriptor = kReceiver;
    QTest::newRow("bluetooth") << bluetooth << -1 << 0 << QString() << "BT Presenter"
                               << "aa:bb:cc:dd:ee:ff" << 0xFF00;

    // Listed, but with no usage to classify it by.
    FakeHidNode broken = usb;
    // Only the usage page falls back to 0; the strings, interface number and release are still
    // expected in full, so a descriptor that cannot be parsed must not drop the node from the
    // list.
    broken.descriptor = QByteArray::fromHex("0600ff0901a101");
    QTest::newRow("malformed descriptor") << broken << 5 << 0x0104 << "Tavik"
                                          << "2.4G Receiver"
                                          << "0001" << 0;
}

void TestLinuxHid::record()
{
    QFETCH(FakeHidNode, node);
    QFETCH(int, interfaceNumber);
    QFETCH(int, release);
    QFETCH(QString, manufacturer);
    QFETCH(QString, product);
    QFETCH(QString, serial);
    QFETCH(int, usagePage);
    LinuxHidFakeSysfs sysfs;
    // Overrides the row's number so that every row can expect the same path, /dev/hidraw7.
    node.number = 7;
    sysfs.add(node);

    // Zero for vendor and product matches any device in hidapi, so the node is listed whatever its
    // ids are.
    HidDeviceInfo* list = hid_enumerate(0, 0);
    QVERIFY(list);
    QCOMPARE(QByteArray(list->path), QByteArray("/dev/hidraw7"));
    QCOMPARE(list->vendor_id, node.vendorId);
    QCOMPARE(list->product_id, node.productId);
    QCOMPARE(list->interface_number, interfaceNumber);
    QCOMPARE(int(list->release_number), release);
    QCOMPARE(text(list->manufacturer_string), manufacturer);
    QCOMPARE(text(list->product_string), product);
    QCOMPARE(text(list->serial_number), serial);
    QCOMPARE(int(list->usage_page), usagePage);
    QVERIFY(!list->next);
    // The path and strings compared above belong to the list, so it is freed only after the last
    // of them is read.
    hid_free_enumeration(list);
    // Listing opens nothing.
    QCOMPARE(sysfs.openCalls(), 0);
}

void TestLinuxHid::nodesInNumericOrder()
{
    LinuxHidFakeSysfs sysfs;
    // Added out of order, and with numbers that sort differently as text: that would give 1, 10, 2
    // instead of 1, 2, 10.
    for (int number : { 10, 2, 1 }) {
        FakeHidNode node;
        node.number = number;
        node.descriptor = kReceiver;
        sysfs.add(node);
    }
    QStringList paths;
    HidDeviceInfo* list = hid_enumerate(0, 0);
    // A second pointer walks the list, because the head is still needed to free it.
    for (HidDeviceInfo* info = list; info; info = info->next)
        paths << QString::fromLatin1(info->path);
    hid_free_enumeration(list);
    QCOMPARE(paths, (QStringList { "/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw10" }));
}

void TestLinuxHid::nodeWithoutSysfsEntryIsSkipped()
{
    LinuxHidFakeSysfs sysfs;
    FakeHidNode node;
    node.descriptor = kReceiver;
    const QByteArray path = sysfs.add(node);
    // The path came from the fake itself and is well formed, so the refusal to open it below is
    // due to the missing entry and not to the path's form.
    sysfs.remove(path);
    // An empty result is a null pointer, so there is nothing to free here.
    QVERIFY(!hid_enumerate(0, 0));
    QVERIFY(!hid_open_path(path.constData()));
}

void TestLinuxHid::twoCollectionsReadOnlyTheirOwnReports()
{
    // A keyboard collection (id 1) beside the wireless one (id 0xFB) on one node.
    LinuxHidFakeSysfs sysfs;
    FakeHidNode node;
    node.descriptor = QByteArray::fromHex("05010906a1018501750895088102c0")
        + LinuxHidFakeSysfs::vendorDescriptor(0xFFF0, 0xFB, 64);
    const QByteArray path = sysfs.add(node);

    HidDeviceInfo* list = hid_enumerate(0, 0);
    QVERIFY(list);
    // The wireless collection's page is reported although the keyboard collection comes first in
    // the descriptor.
    QCOMPARE(list->usage_page, 0xFFF0);
    hid_free_enumeration(list);

    HidDeviceHandle* dev = hid_open_path(path.constData());
    QVERIFY(dev);
    // 64 data bytes plus one for the report id in front.
    QCOMPARE(hid_get_input_report_length(dev), 65);
    // The keyboard report is queued first, so the read below has to pass over it to reach the 65
    // bytes that start with 0xFB.
    sysfs.push(path, QByteArray::fromHex("010000040000000000"));
    sysfs.push(path, QByteArray(1, char(0xFB)) + QByteArray(64, 11));
    unsigned char buffer[65];
    QCOMPARE(hid_read_timeout(dev, buffer, sizeof(buffer), 1000), 65);
    QCOMPARE(buffer[0], 0xFB);
    // A return of 0 means the 20 ms ran out with nothing to read: the keyboard report was
    // discarded, not kept for a later read.
    QCOMPARE(hid_read_timeout(dev, buffer, sizeof(buffer), 20), 0);
    hid_close(dev);
}

void TestLinuxHid::openRejectsOtherPaths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("outside /dev") << QByteArray("/tmp/hidraw0");
    // This resolves to the node the test adds, so it must be turned down for how it is written,
    // not because nothing is there.
    QTest::newRow("climbing out") << QByteArray("/dev/../dev/hidraw0");
    QTest::newRow("other device") << QByteArray("/dev/sda");
    QTest::newRow("empty") << QByteArray("");
}

void TestLinuxHid::openRejectsOtherPaths()
{
    QFETCH(QByteArray, path);
    LinuxHidFakeSysfs sysfs;
    FakeHidNode node;
    node.number = 0;
    node.descriptor = kReceiver;
    sysfs.add(node);
    QVERIFY(!hid_open_path(path.constData()));
    // A null handle alone could also come from a failed open; the count shows that the path was
    // refused before any open was tried.
    QCOMPARE(sysfs.openCalls(), 0);
}

void TestLinuxHid::permissionFailureLogsOnce()
{
    LinuxHidFakeSysfs sysfs;
    FakeHidNode node;
    node.descriptor = kReceiver;
    const QByteArray path = sysfs.add(node);
    sysfs.refuseOpen(path, EACCES);
    // The list is shared by the whole program, so it is emptied before the handler starts filling
    // it.
    gMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    QVERIFY(!hid_open_path(path.constData()));
    // The second attempt fails in the same way but must add no message, which keeps a caller that
    // retries from flooding the log.
    QVERIFY(!hid_open_path(path.constData()));
    // Put back before the checks on the messages, so that their own output does not land in the
    // list.
    qInstallMessageHandler(previous);
    QCOMPARE(gMessages.size(), 1);
    QVERIFY2(gMessages.first().contains(QLatin1String("udev rule")), qPrintable(gMessages.first()));
}

QTEST_GUILESS_MAIN(TestLinuxHid)
#include "tst_linuxhid.moc"
