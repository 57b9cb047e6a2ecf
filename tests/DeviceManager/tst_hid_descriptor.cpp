#include "HidDescriptor.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::vector<HidCollectionInfo>)

namespace {

// Expected top-level collections as "page:usage:in:out:feature:ids" strings,
// which keeps the table readable and the failure output exact.
QStringList describe(const std::vector<HidCollectionInfo>& collections)
{
    QStringList out;
    for (const HidCollectionInfo& c : collections) {
        QStringList ids;
        for (uint8_t id : c.inputReportIds)
            ids << QString::number(id, 16);
        out << QStringLiteral("%1:%2:%3:%4:%5:%6")
                   .arg(c.usagePage, 0, 16)
                   .arg(c.usage, 0, 16)
                   .arg(c.inputReportLength)
                   .arg(c.outputReportLength)
                   .arg(c.featureReportLength)
                   .arg(ids.join(QLatin1Char(',')));
    }
    return out;
}

} // namespace

class TestHidDescriptor : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void truncatedNeverReadsPastTheEnd_data();
    void truncatedNeverReadsPastTheEnd();
    void primaryCollection_data();
    void primaryCollection();
};

void TestHidDescriptor::parse_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("collections");

    // Vendor page 0xFF00, 64-byte reports without report ids: the receiver link.
    QTest::newRow("unnumbered vendor page")
        << QByteArray::fromHex("0600ff0901a101150026ff00750895400901810209019102c0") << true
        << QStringList { "ff00:1:65:65:0:" };
    // Page 0xFFF0, reports numbered 0xFB: the wireless link.
    QTest::newRow("numbered 0xFB on 0xFFF0")
        << QByteArray::fromHex("06f0ff0901a10185fb750895400901810209019102c0") << true
        << QStringList { "fff0:1:65:65:0:fb" };
    // A keyboard-like collection with id 1 and a vendor one with id 0xFB; the
    // longest report of each kind sets the collection's length.
    QTest::newRow("two collections") << QByteArray::fromHex(
        "05010906a1018501750895088102750895019102c0"
        "06f0ff0901a10185fb7508953f8102853075089510810295409102c0")
                                     << true << QStringList { "1:6:9:2:0:1", "fff0:1:64:65:0:30,fb" };
    // A 4-byte usage names its own page; nested collections belong to the outer one.
    QTest::newRow("extended usage and nesting")
        << QByteArray::fromHex("0b0100f0ffa101a10075089520810bc075089504b102c0") << true
        << QStringList { "fff0:1:33:0:5:" };
    // Long items are skipped whole, including bytes that look like items.
    QTest::newRow("long item") << QByteArray::fromHex("0600ff0901a101fe0300a1a1a1750895408102c0") << true
                               << QStringList { "ff00:1:65:0:0:" };
    // Push and pop restore the report size and count.
    QTest::newRow("push and pop") << QByteArray::fromHex("0600ff0901a1017508954081a2a4750195019102b4b102c0")
                                  << true << QStringList { "ff00:1:65:2:65:" };
    // Bit fields are rounded up to whole bytes.
    QTest::newRow("bit padding") << QByteArray::fromHex("0600ff0901a101750195038102750695018102c0") << true
                                 << QStringList { "ff00:1:3:0:0:" };
    QTest::newRow("empty") << QByteArray() << true << QStringList {};
    QTest::newRow("unclosed collection")
        << QByteArray::fromHex("0600ff0901a101750895408102") << false << QStringList {};
    QTest::newRow("end without collection") << QByteArray::fromHex("c0") << false << QStringList {};
    QTest::newRow("pop without push") << QByteArray::fromHex("b4") << false << QStringList {};
    // Absurd sizes saturate instead of wrapping around.
    QTest::newRow("huge report") << QByteArray::fromHex("0600ff0901a10177ffffffff97ffffffff8102c0") << true
                                 << QStringList { "ff00:1:65535:0:0:" };
}

void TestHidDescriptor::parse()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(bool, ok);
    QFETCH(QStringList, collections);
    std::vector<HidCollectionInfo> parsed;
    QCOMPARE(parseHidReportDescriptor(reinterpret_cast<const uint8_t*>(descriptor.constData()),
                                      size_t(descriptor.size()), &parsed),
             ok);
    QCOMPARE(describe(parsed), collections);
}

void TestHidDescriptor::truncatedNeverReadsPastTheEnd_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    // Every prefix of these is parsed from a heap copy of exactly that size, so
    // the address sanitizer catches any read past the end.
    QTest::newRow("short items") << QByteArray::fromHex("0600ff0901a10127ffffff7f750895408102c0");
    QTest::newRow("long item") << QByteArray::fromHex("0600ff0901a101fe0500aabbccddee8102c0");
}

void TestHidDescriptor::truncatedNeverReadsPastTheEnd()
{
    QFETCH(QByteArray, descriptor);
    std::vector<HidCollectionInfo> parsed;
    QVERIFY(parseHidReportDescriptor(reinterpret_cast<const uint8_t*>(descriptor.constData()),
                                     size_t(descriptor.size()), &parsed));
    for (int size = 0; size < descriptor.size(); ++size) {
        std::vector<uint8_t> copy(descriptor.begin(), descriptor.begin() + size);
        auto* heap = new uint8_t[size_t(size) + (size == 0 ? 1 : 0)];
        std::copy(copy.begin(), copy.end(), heap);
        parseHidReportDescriptor(heap, size_t(size), &parsed);
        // The one collection closes with the last byte, so no prefix may report it.
        QVERIFY2(parsed.empty(), qPrintable(QString::number(size)));
        delete[] heap;
    }
}

void TestHidDescriptor::primaryCollection_data()
{
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << QList<int> {} << -1;
    QTest::newRow("only generic") << QList<int> { 0x01, 0x0C } << 0;
    QTest::newRow("wireless wins over receiver") << QList<int> { 0x01, 0xFF00, 0xFFF0 } << 2;
    QTest::newRow("receiver over other vendor page") << QList<int> { 0xFF01, 0xFF00 } << 1;
    QTest::newRow("other vendor page over generic") << QList<int> { 0x01, 0xFF42 } << 1;
}

void TestHidDescriptor::primaryCollection()
{
    QFETCH(QList<int>, pages);
    QFETCH(int, expected);
    std::vector<HidCollectionInfo> collections;
    for (int page : pages) {
        HidCollectionInfo info;
        info.usagePage = static_cast<unsigned short>(page);
        collections.push_back(info);
    }
    QCOMPARE(hidPrimaryCollection(collections), expected);
}

QTEST_APPLESS_MAIN(TestHidDescriptor)
#include "tst_hid_descriptor.moc"
