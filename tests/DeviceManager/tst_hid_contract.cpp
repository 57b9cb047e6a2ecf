// The HID library's contract, run once per backend (the executable links one).

#include "HidApi.h"
#include "HidContractRig.h"

#include <QElapsedTimer>
#include <QtTest>

#include <future>
#include <thread>

namespace {

// Runs the HID library against a rig of simulated interfaces and pins down what callers may rely
// on: enumeration, opening, reading, writing, waking a blocked read, and failure results. Each
// test adds interfaces to the rig, uses the returned paths to open them through the library, then
// pushes input reports or takes written ones on the rig side. The library and the rig meet only
// through these paths, so an interface must be added before it can be opened. Reads that may block
// run on a second thread, with the wake-up sent from the test thread.
QByteArray pattern(char first, int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + i);
    return bytes;
}

// Closes the device when a test returns, including the early return of a failed check. The
// constructor doesn't report failure, so a test has to check dev before relying on it.
struct Handle
{
    explicit Handle(const QByteArray& path)
        : dev(hid_open_path(path.constData()))
    { }
    ~Handle() { hid_close(dev); }
    HidDeviceHandle* dev;
};

int count(HidDeviceInfo* list)
{
    int n = 0;
    for (; list; list = list->next)
        ++n;
    return n;
}

// A null pointer and an empty string compare equal after this conversion, so tests for an absent
// string check the raw pointer instead.
QString text(const wchar_t* string)
{
    return string ? QString::fromWCharArray(string) : QString();
}

} // namespace

class TestHidContract : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enumerateFilters_data();
    void enumerateFilters();
    void enumerateRecord();
    void openFailures_data();
    void openFailures();
    void openByIds();
    void readReport_data();
    void readReport();
    void readTimeoutZeroKeepsTheReport();
    void shortBufferTakesOneReport();
    void wakeBeforeRead();
    void wakeDuringRead();
    void writePadsToReportLength_data();
    void writePadsToReportLength();
    void unpluggedDeviceFailsWithoutSpinning();
    void nullHandles();
    void strings();

private:
    // Rebuilt for each data row as well as each test, so exact device counts hold and no queued
    // report leaks into the next run.
    std::unique_ptr<HidContractRig> mRig;
};

// Qt calls this before every test row, so hid_init has to succeed when called repeatedly.
void TestHidContract::init()
{
    QCOMPARE(hid_init(), 0);
    mRig = HidContractRig::create();
}

// Runs after the test function has returned, when its Handle has already closed the device, so the
// rig outlives open handles.
void TestHidContract::cleanup()
{
    mRig.reset();
}

void TestHidContract::enumerateFilters_data()
{
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("expected");
    // Zero matches any id. Two of the three interfaces keep the rig's default ids 0x0615 and
    // 0x3000, hence 2 for either of those alone.
    QTest::newRow("any") << 0 << 0 << 3;
    QTest::newRow("vendor only") << 0x0615 << 0 << 2;
    QTest::newRow("product only") << 0 << 0x3000 << 2;
    QTest::newRow("both") << 0x0211 << 0x0001 << 1;
    QTest::newRow("no match") << 0x1234 << 0 << 0;
}

void TestHidContract::enumerateFilters()
{
    QFETCH(int, vendorId);
    QFETCH(int, productId);
    QFETCH(int, expected);
    mRig->add({});
    HidRigInterface wireless;
    wireless.usagePage = 0xFFF0;
    wireless.reportId = 0xFB;
    mRig->add(wireless);
    HidRigInterface other;
    other.vendorId = 0x0211;
    other.productId = 0x0001;
    mRig->add(other);

    HidDeviceInfo* list
        = hid_enumerate(static_cast<unsigned short>(vendorId), static_cast<unsigned short>(productId));
    QCOMPARE(count(list), expected);
    // The count alone would accept the right number of wrong records, so each entry is checked
    // against the filter too.
    for (HidDeviceInfo* info = list; info; info = info->next) {
        QVERIFY(vendorId == 0 || info->vendor_id == vendorId);
        QVERIFY(productId == 0 || info->product_id == productId);
    }
    hid_free_enumeration(list);
}

void TestHidContract::enumerateRecord()
{
    HidRigInterface receiver;
    // Interface 5 is added before interface 4, so a list sorted by interface number would fail the
    // checks below.
    receiver.interfaceNumber = 5;
    const QByteArray receiverPath = mRig->add(receiver);
    HidRigInterface wireless;
    wireless.usagePage = 0xFFF0;
    wireless.reportId = 0xFB;
    wireless.interfaceNumber = 4;
    // A null QString stands for a device without this string; the record must then hold a null
    // pointer, not an empty string.
    wireless.manufacturer = QString();
    wireless.serial = QStringLiteral("A1B2");
    const QByteArray wirelessPath = mRig->add(wireless);

    HidDeviceInfo* list = hid_enumerate(0, 0);
    QCOMPARE(count(list), 2);
    // Listed in the backend's order, with the fields the classification reads.
    QCOMPARE(QByteArray(list->path), receiverPath);
    QCOMPARE(list->vendor_id, 0x0615);
    QCOMPARE(list->product_id, 0x3000);
    QCOMPARE(list->usage_page, 0xFF00);
    QCOMPARE(list->usage, 1);
    QCOMPARE(list->interface_number, 5);
    QCOMPARE(text(list->manufacturer_string), QStringLiteral("Tavik"));
    QCOMPARE(text(list->product_string), QStringLiteral("Receiver"));
    QVERIFY(!list->serial_number);
    HidDeviceInfo* second = list->next;
    QCOMPARE(QByteArray(second->path), wirelessPath);
    QCOMPARE(second->usage_page, 0xFFF0);
    QCOMPARE(second->interface_number, 4);
    QVERIFY(!second->manufacturer_string);
    QCOMPARE(text(second->serial_number), QStringLiteral("A1B2"));
    QVERIFY(!second->next);
    hid_free_enumeration(list);
}

void TestHidContract::openFailures_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("null path") << "null";
    QTest::newRow("unknown path") << "unknown";
    QTest::newRow("refused") << "refused";
    QTest::newRow("unplugged") << "unplugged";
}

void TestHidContract::openFailures()
{
    QFETCH(QString, which);
    const QByteArray path = mRig->add({});
    // The interface stays added in both this case and the next, so the path itself is valid and
    // only the open can fail.
    if (which == QLatin1String("refused"))
        mRig->refuseOpen(path);
    if (which == QLatin1String("unplugged"))
        mRig->unplug(path);
    const char* name = which == QLatin1String("null") ? nullptr
        : which == QLatin1String("unknown")           ? "/dev/hidraw77"
                                                      : path.constData();
    HidDeviceHandle* dev = hid_open_path(name);
    QVERIFY(!dev);
    // Closing the null result of a failed open must be harmless, which lets callers close without
    // checking.
    hid_close(dev);
}

void TestHidContract::openByIds()
{
    // Both interfaces share the default ids and differ only in serial, so only the serial can
    // select the second one.
    HidRigInterface first;
    first.serial = QStringLiteral("111");
    mRig->add(first);
    HidRigInterface second;
    second.serial = QStringLiteral("222");
    const QByteArray secondPath = mRig->add(second);

    HidDeviceHandle* dev = hid_open(0x0615, 0x3000, L"222");
    QVERIFY(dev);
    // The literal holds a zero byte followed by 'x'. The explicit length of 2 is needed because
    // the leading zero would end a C string.
    QVERIFY(hid_write(dev, reinterpret_cast<const unsigned char*>("\0x"), 2) > 0);
    // Shows which device was really opened: the bytes must arrive at the second path. Only two
    // bytes are compared because the write is padded to the full report length.
    QCOMPARE(mRig->take(secondPath).left(2), QByteArray("\0x", 2));
    hid_close(dev);
    QVERIFY(!hid_open(0x0615, 0x3000, L"333"));
    // Zero is a wildcard for hid_enumerate but not here.
    QVERIFY(!hid_open(0x0615, 0, nullptr)); // ids must both match
}

void TestHidContract::readReport_data()
{
    QTest::addColumn<int>("reportId");
    QTest::addColumn<int>("usagePage");
    // The kernel hands unnumbered reports over without an id byte and numbered
    // ones with it; the library passes both on unchanged, each counted in the
    // report length.
    QTest::newRow("unnumbered receiver") << 0 << 0xFF00;
    QTest::newRow("numbered wireless") << 0xFB << 0xFFF0;
}

void TestHidContract::readReport()
{
    QFETCH(int, reportId);
    QFETCH(int, usagePage);
    HidRigInterface interface;
    interface.reportId = static_cast<unsigned char>(reportId);
    interface.usagePage = static_cast<unsigned short>(usagePage);
    const QByteArray path = mRig->add(interface);
    Handle h(path);
    QVERIFY(h.dev);
    // The length is 65 in both rows, although a read of the unnumbered report returns only 64
    // bytes.
    QCOMPARE(hid_get_input_report_length(h.dev), 65);
    QCOMPARE(hid_get_output_report_length(h.dev), 65);

    // A payload starting with 0 must keep that byte.
    QByteArray report = pattern(0, 64);
    // The numbered report becomes 65 bytes and fills the buffer exactly; the unnumbered one stays
    // at 64.
    if (reportId)
        report.prepend(char(reportId));
    mRig->push(path, report);
    unsigned char buffer[65] = {};
    QCOMPARE(hid_read(h.dev, buffer, sizeof(buffer)), report.size());
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), report.size()), report);
}

void TestHidContract::readTimeoutZeroKeepsTheReport()
{
    const QByteArray path = mRig->add({});
    Handle h(path);
    QVERIFY(h.dev);
    unsigned char buffer[65];
    // A read that runs out of time returns 0, not -1, and neither of these two may swallow the
    // report pushed afterwards.
    QCOMPARE(hid_read_timeout(h.dev, buffer, sizeof(buffer), 0), 0);
    QCOMPARE(hid_read_timeout(h.dev, buffer, sizeof(buffer), 20), 0);
    mRig->push(path, pattern(1, 64));
    QCOMPARE(hid_read_timeout(h.dev, buffer, sizeof(buffer), 1000), 64);
    QCOMPARE(buffer[0], 1);
    // Non-blocking mode makes hid_read a 0 ms read.
    QCOMPARE(hid_set_nonblocking(h.dev, 1), 0);
    // The only report was consumed above, so a read still in blocking mode would hang here.
    QCOMPARE(hid_read(h.dev, buffer, sizeof(buffer)), 0);
}

void TestHidContract::shortBufferTakesOneReport()
{
    const QByteArray path = mRig->add({});
    Handle h(path);
    QVERIFY(h.dev);
    // Both reports are queued before the first read, with values 10 to 73 and 90 to 153, so the
    // first byte of a read tells which report it came from.
    mRig->push(path, pattern(10, 64));
    mRig->push(path, pattern(90, 64));
    unsigned char buffer[8];
    QCOMPARE(hid_read_timeout(h.dev, buffer, sizeof(buffer), 1000), 8);
    // The eighth byte of the first report is 10 + 7 = 17. A leftover handed out next would begin
    // with 18 instead of 90.
    QCOMPARE(buffer[7], 17);
    // The rest of the first report is not handed out as a report of its own.
    QCOMPARE(hid_read_timeout(h.dev, buffer, sizeof(buffer), 1000), 8);
    QCOMPARE(buffer[0], 90);
}

void TestHidContract::wakeBeforeRead()
{
    const QByteArray path = mRig->add({});
    Handle h(path);
    QVERIFY(h.dev);
    unsigned char buffer[65];
    // No read is waiting yet, so the wake-up has to be remembered until one starts.
    hid_set_event(h.dev);
    // The blocking read returns at once; one that missed the wake-up would
    // wait for data for good, so data released after a generous bound ends it.
    auto reader = std::async(std::launch::async, [&] { return hid_read(h.dev, buffer, sizeof(buffer)); });
    const bool released = reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // This must come before the check below: a failed check returns, and the future's destructor
    // then waits for the thread, which would never end without data.
    if (!released)
        mRig->push(path, pattern(7, 64));
    QVERIFY2(released, "the read missed the wake-up set before it");
    // A woken read returns -1, which sets it apart from a timeout (0) and from data.
    QCOMPARE(reader.get(), -1);
    // The wake-up is used up: the next read waits for data again.
    QCOMPARE(hid_read_timeout(h.dev, buffer, sizeof(buffer), 30), 0);
    mRig->push(path, pattern(3, 64));
    QCOMPARE(hid_read(h.dev, buffer, sizeof(buffer)), 64);
}

void TestHidContract::wakeDuringRead()
{
    const QByteArray path = mRig->add({});
    Handle h(path);
    QVERIFY(h.dev);
    // One handle serves all rounds, so a wake-up must leave it fit for the next read. The delay
    // cycles through 0 to 3 ms to hit both sides of the race.
    for (int round = 0; round < 20; ++round) {
        auto reader = std::async(std::launch::async, [&] {
            unsigned char buffer[65];
            return hid_read(h.dev, buffer, sizeof(buffer));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(
            round % 4)); // sometimes before the read starts waiting, sometimes during
        hid_set_event(h.dev);
        QVERIFY2(reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready, "read not released");
        QCOMPARE(reader.get(), -1);
    }
}

void TestHidContract::writePadsToReportLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("written");
    // The return value counts the padding: 10 bytes in, 65 reported, with 55 zero bytes after the
    // data.
    QTest::newRow("short report padded") << 10 << 65;
    QTest::newRow("full report") << 65 << 65;
    QTest::newRow("one byte") << 1 << 65;
}

void TestHidContract::writePadsToReportLength()
{
    QFETCH(int, length);
    QFETCH(int, written);
    const QByteArray path = mRig->add({});
    Handle h(path);
    QVERIFY(h.dev);
    QByteArray data = pattern(1, length);
    // The first byte is the report id, and zero marks an unnumbered report; it counts towards the
    // length.
    data[0] = 0;
    QCOMPARE(hid_write(h.dev, reinterpret_cast<const unsigned char*>(data.constData()), size_t(length)),
             written);
    const QByteArray out = mRig->take(path);
    QCOMPARE(out.size(), written);
    QCOMPARE(out.left(length), data);
    QCOMPARE(out.mid(length), QByteArray(written - length, 0));
}

void TestHidContract::unpluggedDeviceFailsWithoutSpinning()
{
    const QByteArray path = mRig->add({});
    Handle h(path);
    QVERIFY(h.dev);
    // The device disappears after a successful open, so the handle stays valid while its reads and
    // writes fail.
    mRig->unplug(path);
    unsigned char buffer[65];
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(hid_read_timeout(h.dev, buffer, sizeof(buffer), 40), -1);
    // Each failed read waited out its time instead of returning at once.
    QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
    const unsigned char report[2] = { 0, 1 };
    QCOMPARE(hid_write(h.dev, report, sizeof(report)), -1);
    QVERIFY(!hid_error(h.dev));

    // A blocked read on the gone device is still released by the wake-up.
    auto reader = std::async(std::launch::async, [&] { return hid_read(h.dev, buffer, sizeof(buffer)); });
    // Gives the reader time to start waiting, so the wake-up normally meets a blocked read.
    QTest::qSleep(20);
    hid_set_event(h.dev);
    QVERIFY(reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
    QCOMPARE(reader.get(), -1);
}

void TestHidContract::nullHandles()
{
    unsigned char buffer[8] = {};
    wchar_t string[8];
    QCOMPARE(hid_read(nullptr, buffer, sizeof(buffer)), -1);
    QCOMPARE(hid_read_timeout(nullptr, buffer, sizeof(buffer), 0), -1);
    QCOMPARE(hid_write(nullptr, buffer, sizeof(buffer)), -1);
    // The length getters answer 0 for a null handle, while the calls that transfer data or change
    // state answer -1.
    QCOMPARE(hid_get_input_report_length(nullptr), 0);
    QCOMPARE(hid_get_output_report_length(nullptr), 0);
    QCOMPARE(hid_set_nonblocking(nullptr, 1), -1);
    QCOMPARE(hid_send_feature_report(nullptr, buffer, sizeof(buffer)), -1);
    QCOMPARE(hid_get_feature_report(nullptr, buffer, sizeof(buffer)), -1);
    QCOMPARE(hid_get_product_string(nullptr, string, 8), -1);
    QVERIFY(!hid_error(nullptr));
    // These three return nothing to compare; the test passes if they come back without crashing.
    hid_set_event(nullptr);
    hid_close(nullptr);
    hid_free_enumeration(nullptr);
    QVERIFY(!hid_open_path(nullptr));
}

void TestHidContract::strings()
{
    HidRigInterface interface;
    interface.product = QStringLiteral("Presenter Receiver");
    interface.manufacturer = QString();
    const QByteArray path = mRig->add(interface);
    Handle h(path);
    QVERIFY(h.dev);
    wchar_t string[64];
    QCOMPARE(hid_get_product_string(h.dev, string, 64), 0);
    QCOMPARE(QString::fromWCharArray(string), QStringLiteral("Presenter Receiver"));
    // Cut to the buffer, always terminated.
    QCOMPARE(hid_get_product_string(h.dev, string, 5), 0);
    QCOMPARE(QString::fromWCharArray(string), QStringLiteral("Pres"));
    // A string the device lacks is an error, not an empty success; the serial was never set on
    // this interface.
    QCOMPARE(hid_get_manufacturer_string(h.dev, string, 64), -1);
    QCOMPARE(hid_get_serial_number_string(h.dev, string, 64), -1);
}

// Supplies a core application without needing a display.
QTEST_GUILESS_MAIN(TestHidContract)
#include "tst_hid_contract.moc"
