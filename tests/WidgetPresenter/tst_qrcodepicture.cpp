// QR pictures decoded as the presenter has them decoded: beside the window,
// holding no more memory than the picture shown needs, whatever the other
// chunks of a PNG inflate to.

#include "QrCodeDecoder.h"
#include "QrCodePicture.h"
#include "QrPictureSamples.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
// The allocator's own hooks; gcc ships no header for them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#define SW_COUNT_ALLOCATIONS 1
#endif

using namespace QrSamples;

namespace {

// How far the memory in use rose over its level at start(): bytes allocated
// and not yet freed where the allocator can tell (ASan), else the resident
// peak of the process.
class PeakMeter
{
public:
    void start()
    {
#if defined(SW_COUNT_ALLOCATIONS)
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
            return true;
        }();
        (void)installed;
        sPeak = sLive.load();
        mStart = sLive.load();
#else
        if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
            clear.write("5");
        mStart = statusField("VmRSS:");
#endif
    }

    qint64 risenBy() const
    {
#if defined(SW_COUNT_ALLOCATIONS)
        return sPeak.load() - mStart;
#else
        return statusField("VmHWM:") - mStart;
#endif
    }

private:
#if defined(SW_COUNT_ALLOCATIONS)
    static void onMalloc(const volatile void*, size_t size)
    {
        const qint64 live = sLive.fetch_add(qint64(size)) + qint64(size);
        qint64 peak = sPeak.load();
        while (live > peak && !sPeak.compare_exchange_weak(peak, live)) { }
    }
    static void onFree(const volatile void* pointer)
    {
        if (pointer)
            sLive.fetch_sub(qint64(__sanitizer_get_allocated_size(pointer)));
    }
    static inline std::atomic<qint64> sLive { 0 };
    static inline std::atomic<qint64> sPeak { 0 };
#else
    static qint64 statusField(const char* name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return 0;
    }
#endif
    qint64 mStart = 0;
};

constexpr qint64 kMegabyte = 1024 * 1024;

int grey(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

class TestQrCodePicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void decodedBesideTheWindow_data();
    void decodedBesideTheWindow();
    void imageDataMatchesTheRows_data();
    void imageDataMatchesTheRows();
    void newerPictureWins();
    void droppedPictureIsNotDelivered();
    void queuedPictureOfAnOldTicketIsNotDelivered_data();
    void queuedPictureOfAnOldTicketIsNotDelivered();
    void endsWhileDecoding();
};

void TestQrCodePicture::initTestCase()
{
    // The decoders' plugins are loaded once, before anything is measured.
    QVERIFY(!QrCodePicture::read(png(16, 16, 8, 0)).isNull());
    QVERIFY(!QrCodePicture::read(jpeg(16, 16, false)).isNull());
}

void TestQrCodePicture::cleanup()
{
    QrCodeDecoder::setBeforeDecode(nullptr);
    QrCodeDecoder::setAfterDecode(nullptr);
}

// Each picture as it comes: refused (an empty size) or shown at its size with
// the pattern in place; either way the memory in use stays within what a
// picture of the largest size needs, and the window's event loop keeps
// turning while the decode runs.
void TestQrCodePicture::decodedBesideTheWindow_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("exact"); // lossless: the pattern to the pixel

    const QSize refused(0, 0);
    const QSize qr(100, 100);
    const QByteArray none;
    // Text chunks of 7.9 MB each, 129 of them: under 1 MB in all.
    const qint64 text = 7900000;
    QTest::newRow("zTXt flood before the image data")
        << png(100, 100, 8, 0, false, textChunks("zTXt", 129, text)) << qr << true;
    QTest::newRow("iTXt flood before the image data")
        << png(100, 100, 8, 0, false, textChunks("iTXt", 129, text)) << qr << true;
    QTest::newRow("tEXt flood before the image data")
        << png(100, 100, 8, 0, false, textChunks("tEXt", 129, 7700)) << qr << true;
    QTest::newRow("zTXt flood after the image data")
        << png(100, 100, 8, 0, false, none, textChunks("zTXt", 129, text)) << qr << true;
    QTest::newRow("iTXt flood after the image data")
        << png(100, 100, 8, 0, false, none, textChunks("iTXt", 129, text)) << qr << true;
    QTest::newRow("tEXt flood after the image data")
        << png(100, 100, 8, 0, false, none, textChunks("tEXt", 129, 7700)) << qr << true;
    QTest::newRow("colour profile of 7.9 MB") << png(100, 100, 8, 2, false, iccpChunk(text)) << qr << true;
    QTest::newRow("image data inflating to 600 MB")
        << png(100, 100, 8, 0, false, none, none, deflated(none, QByteArray(1, '\0'), 600000000)) << refused
        << true;
    QTest::newRow("animation declaring 2^31-1 frames")
        << png(100, 100, 8, 0, false, animationControl(0x7fffffff, 100, 100), animationFrames(3, 100, 100))
        << qr << true;

    // What a QR service may send, all of it shown.
    struct Layout
    {
        int depth;
        int colourType;
    };
    const Layout layouts[]
        = { { 1, 0 }, { 2, 0 }, { 4, 0 }, { 8, 0 }, { 16, 0 }, { 8, 2 }, { 16, 2 }, { 1, 3 },
            { 2, 3 }, { 4, 3 }, { 8, 3 }, { 8, 4 }, { 16, 4 }, { 8, 6 }, { 16, 6 } };
    for (const Layout& layout : layouts) {
        for (const bool interlaced : { false, true }) {
            const QByteArray name = QStringLiteral("png colour type %1, %2 bits%3")
                                        .arg(layout.colourType)
                                        .arg(layout.depth)
                                        .arg(interlaced ? ", interlaced" : "")
                                        .toUtf8();
            QTest::newRow(name.constData())
                << png(37, 29, layout.depth, layout.colourType, interlaced) << QSize(37, 29) << true;
        }
    }
    QTest::newRow("png of 2048 a side, 16-bit RGBA") << png(2048, 2048, 16, 6) << QSize(2048, 2048) << true;
    QTest::newRow("png of 2048 a side, 16-bit RGBA, interlaced")
        << png(2048, 2048, 16, 6, true) << QSize(2048, 2048) << true;
    QTest::newRow("baseline jpeg") << jpeg(400, 400, false) << QSize(400, 400) << false;
    QTest::newRow("progressive jpeg") << jpeg(400, 300, true) << QSize(400, 300) << false;
    QTest::newRow("jpeg with restart markers") << jpeg(400, 400, false, 1) << QSize(400, 400) << false;
    QTest::newRow("progressive jpeg with restart markers")
        << jpeg(400, 400, true, 3) << QSize(400, 400) << false;
    QTest::newRow("jpeg of 2048 a side in 64 scans")
        << jpeg(2048, 2048, true, 0, QrCodePicture::MaxJpegScans) << QSize(2048, 2048) << false;
}

void TestQrCodePicture::decodedBesideTheWindow()
{
    QFETCH(QByteArray, picture);
    QFETCH(QSize, shown);
    QFETCH(bool, exact);

    // The window's thread ticks; the decode reports where it ran and from
    // which tick on.
    std::atomic<int> ticks { 0 };
    QTimer ticker;
    ticker.setInterval(10);
    qint64 longestPause = 0;
    QElapsedTimer sinceTick;
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestPause = qMax(longestPause, sinceTick.restart());
        ++ticks;
    });
    std::atomic<QThread*> decodingThread { nullptr };
    std::atomic<int> ticksAtStart { -1 };
    QElapsedTimer decodeClock;
    QrCodeDecoder::setBeforeDecode([&](const QByteArray&, const std::atomic<bool>&) {
        decodeClock.start();
        ticksAtStart = ticks.load();
        decodingThread = QThread::currentThread();
    });

    QrCodeDecoder decoder;
    QSignalSpy results(&decoder, &QrCodeDecoder::decoded);
    PeakMeter peak;
    peak.start();
    sinceTick.start();
    ticker.start();
    decoder.decode(decoder.newTicket(), picture);
    QCOMPARE(results.count(), 0); // nothing decoded on the window's thread
    QVERIFY(results.wait(120000));
    ticker.stop();
    const qint64 decodeTime = decodeClock.elapsed();
    const int ticksDuring = ticks - ticksAtStart;
    const qint64 risen = peak.risenBy();

    QVERIFY(decodingThread.load() != nullptr);
    QVERIFY(decodingThread.load() != QThread::currentThread());
    // A decode long enough to be noticed saw the window's loop go on.
    if (decodeTime >= 300)
        QVERIFY2(ticksDuring >= 2,
                 qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticksDuring).arg(decodeTime)));
    qInfo("decode %lld ms, longest pause of the window's loop %lld ms, memory +%.1f MB", decodeTime,
          longestPause, double(risen) / kMegabyte);
    // What showing it needs: the picture as decoded (up to 8 bytes a pixel)
    // and as shown (4), a few copies of the bytes and the decoders' own
    // buffers; never more than 64 MB.
    const QSize declared = QrCodePicture::readHeader(picture).size;
    const qint64 needs
        = qMin(12 * qint64(declared.width()) * declared.height() + 3 * qint64(picture.size()) + 4 * kMegabyte,
               64 * kMegabyte);
    QVERIFY2(
        risen <= needs,
        qPrintable(QStringLiteral("+%1 MB, more than %2 MB").arg(risen / kMegabyte).arg(needs / kMegabyte)));

    const QImage image = results.at(0).at(0).value<QImage>();
    QCOMPARE(image.size(), shown);
    QCOMPARE(results.count(), 1);
    if (image.isNull())
        return;
    // A dark module at the corner, a light one beside it.
    if (exact) {
        QCOMPARE(image.pixel(3, 3), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(11, 3), qRgb(255, 255, 255));
    } else {
        QVERIFY(grey(image, 3, 3) < 64);
        QVERIFY(grey(image, 11, 3) > 192);
    }
}

// The image data must inflate to exactly the declared rows; the palette and
// transparency reach the decoder.
void TestQrCodePicture::imageDataMatchesTheRows_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QRgb>("light"); // the light module as shown

    const QByteArray rows = scanlines(40, 24, 8, 0, false);
    const QByteArray none;
    const QRgb white = qRgb(255, 255, 255);
    QTest::newRow("exactly the rows")
        << png(40, 24, 8, 0, false, none, none, deflated(rows)) << true << white;
    QTest::newRow("one byte more") << png(40, 24, 8, 0, false, none, none, deflated(rows + '\0')) << false
                                   << white;
    QTest::newRow("one byte less") << png(40, 24, 8, 0, false, none, none, deflated(rows.chopped(1))) << false
                                   << white;
    QTest::newRow("rows of the picture without interlacing, declared interlaced")
        << png(40, 24, 8, 0, true, none, none, deflated(rows)) << false << white;
    QTest::newRow("grey with its light value transparent")
        << png(40, 24, 8, 0, false, chunk("tRNS", QByteArray("\0\xff", 2))) << true << qRgba(0, 0, 0, 0);
    QTest::newRow("palette with a transparency")
        << png(40, 24, 2, 3, false, chunk("tRNS", QByteArray("\xff\x80", 2))) << true
        << qRgba(255, 255, 255, 0x80);
    QByteArray badChecksum = png(40, 24, 8, 0);
    badChecksum[badChecksum.size() - 13] = char(badChecksum[badChecksum.size() - 13] ^ 1); // IDAT's CRC
    QTest::newRow("image data with a wrong checksum") << badChecksum << false << white;
    QTest::newRow("an unknown critical chunk")
        << png(40, 24, 8, 0, false, chunk("QRCD", "x")) << false << white;
    QTest::newRow("a palette picture without its palette")
        << png(40, 24, 8, 3).replace(chunk("PLTE", QByteArray("\0\0\0\xff\xff\xff", 6)), QByteArray())
        << false << white;
    QTest::newRow("a chunk cut short") << png(40, 24, 8, 0).chopped(20) << false << white;
}

void TestQrCodePicture::imageDataMatchesTheRows()
{
    QFETCH(QByteArray, picture);
    QFETCH(bool, shown);
    QFETCH(QRgb, light);
    const QImage image = QrCodePicture::read(picture);
    QCOMPARE(!image.isNull(), shown);
    if (!shown)
        return;
    QCOMPARE(image.size(), QSize(40, 24));
    QCOMPARE(image.pixel(3, 3), qRgb(0, 0, 0));
    const QRgb seen = image.pixel(11, 3);
    QCOMPARE(qAlpha(seen), qAlpha(light));
    if (qAlpha(light) == 255)
        QCOMPARE(seen, light);
}

// An older decode still running when a newer picture comes gives up, and
// only the newer one is delivered.
void TestQrCodePicture::newerPictureWins()
{
    const QByteArray older = png(64, 64, 8, 0);
    const QByteArray newer = png(32, 32, 8, 0);
    std::atomic<bool> olderHeld { false };
    std::atomic<bool> olderWasCancelled { false };
    QrCodeDecoder::setBeforeDecode([&](const QByteArray& bytes, const std::atomic<bool>& cancelled) {
        if (bytes != older)
            return;
        olderHeld = true;
        QElapsedTimer waited;
        waited.start();
        while (!cancelled && waited.elapsed() < 30000)
            QThread::msleep(5);
        olderWasCancelled = cancelled.load();
    });
    QrCodeDecoder decoder;
    QSignalSpy results(&decoder, &QrCodeDecoder::decoded);
    decoder.decode(decoder.newTicket(), older);
    QTRY_VERIFY_WITH_TIMEOUT(olderHeld, 30000);
    decoder.decode(decoder.newTicket(), newer);
    QVERIFY(results.wait(60000));
    QVERIFY(olderWasCancelled);
    QCOMPARE(results.at(0).at(0).value<QImage>().size(), QSize(32, 32));
    // A second picture would have come before the newer one: the queue
    // runs in order.
    QCOMPARE(results.count(), 1);

    // Bytes that come for an old ticket are not decoded at all.
    const quint64 stale = decoder.newTicket();
    const quint64 current = decoder.newTicket();
    decoder.decode(stale, older);
    decoder.decode(current, newer);
    QVERIFY(results.wait(60000));
    QCOMPARE(results.count(), 2);
    QCOMPARE(results.at(1).at(0).value<QImage>().size(), QSize(32, 32));
}

// Dropped while it runs (the viewer closed), a decode delivers nothing; the
// next picture is delivered alone.
void TestQrCodePicture::droppedPictureIsNotDelivered()
{
    const QByteArray dropped = png(64, 64, 8, 0);
    const QByteArray next = png(32, 32, 8, 0);
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    QrCodeDecoder::setBeforeDecode([&](const QByteArray& bytes, const std::atomic<bool>&) {
        if (bytes != dropped)
            return;
        held = true;
        // Held past the drop, so that the picture is decoded in full.
        QElapsedTimer waited;
        waited.start();
        while (!release && waited.elapsed() < 30000)
            QThread::msleep(5);
    });
    QrCodeDecoder decoder;
    QSignalSpy results(&decoder, &QrCodeDecoder::decoded);
    decoder.decode(decoder.newTicket(), dropped);
    QTRY_VERIFY_WITH_TIMEOUT(held, 30000);
    decoder.drop();
    release = true;
    decoder.decode(decoder.newTicket(), next);
    QVERIFY(results.wait(60000));
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).value<QImage>().size(), QSize(32, 32));
}

void TestQrCodePicture::queuedPictureOfAnOldTicketIsNotDelivered_data()
{
    QTest::addColumn<bool>("newer"); // a newer picture, or a drop
    QTest::newRow("newer picture") << true;
    QTest::newRow("dropped") << false;
}

// The decode is over and its picture already waits in the window's queue
// when a newer ticket or a drop comes: the waiting picture is not delivered.
void TestQrCodePicture::queuedPictureOfAnOldTicketIsNotDelivered()
{
    QFETCH(bool, newer);
    const QByteArray old = png(64, 64, 8, 0);
    const QByteArray next = png(32, 32, 8, 0);
    std::atomic<bool> posted { false };
    QrCodeDecoder::setAfterDecode([&](const QByteArray& bytes) {
        if (bytes == old)
            posted = true;
    });
    QrCodeDecoder decoder;
    QSignalSpy results(&decoder, &QrCodeDecoder::decoded);
    decoder.decode(decoder.newTicket(), old);
    // Waited for without the event loop, which would deliver the picture.
    QElapsedTimer waited;
    waited.start();
    while (!posted && waited.elapsed() < 30000)
        QThread::msleep(5);
    QVERIFY(posted);
    if (newer) {
        decoder.decode(decoder.newTicket(), next);
    } else {
        decoder.drop();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(results.count(), 0);
        decoder.decode(decoder.newTicket(), next);
    }
    QVERIFY(results.wait(60000));
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).value<QImage>().size(), QSize(32, 32));
}

// Going away in the middle of a decode neither hangs nor delivers: the
// decode ends with its receiver.
void TestQrCodePicture::endsWhileDecoding()
{
    const QByteArray large = png(2048, 2048, 16, 6);
    std::atomic<bool> started { false };
    std::atomic<bool> cancelledSeen { false };
    QrCodeDecoder::setBeforeDecode([&](const QByteArray&, const std::atomic<bool>& cancelled) {
        started = true;
        QElapsedTimer waited;
        waited.start();
        while (!cancelled && waited.elapsed() < 30000)
            QThread::msleep(5);
        cancelledSeen = cancelled.load();
    });
    int delivered = 0;
    {
        auto* decoder = new QrCodeDecoder;
        connect(decoder, &QrCodeDecoder::decoded, this, [&] { ++delivered; });
        decoder->decode(decoder->newTicket(), large);
        QTRY_VERIFY_WITH_TIMEOUT(started, 30000);
        delete decoder;
    }
    QVERIFY(cancelledSeen);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0);
}

QTEST_MAIN(TestQrCodePicture)
#include "tst_qrcodepicture.moc"
