// Answers come from the network: every reader of them must take any bytes.
// The first byte picks what the rest is: a JSON answer (repeated up to and past
// the size limit of an answer), a QR code picture, or a downloaded installer
// with its signature trailer.
#include "HttpManager.h"
#include "HttpReply.h"
#include "InstallerSignature.h"
#include "QrCodePicture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <openssl/evp.h>
#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A fixed key, so that signed samples in the seed corpus stay valid.
const unsigned char kPrivateKey[32] = { 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32 };
EVP_PKEY* gKey = nullptr;
QByteArray gPublicKey;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

QByteArray sign(const QByteArray& message)
{
    QByteArray signature(InstallerSignature::SignatureSize, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, gKey) == 1
        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                          reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
            == 1;
    EVP_MD_CTX_free(ctx);
    check(ok);
    return signature;
}

bool verify(const QByteArray& file, qint64* installerSize = nullptr)
{
    return InstallerSignature::verifyData(reinterpret_cast<const uchar*>(file.constData()), file.size(),
                                          gPublicKey, installerSize);
}

void jsonAnswer(const QByteArray& input)
{
    // Two bytes of repeats, then the piece: reaches bodies of any size the
    // client admits, and one past it.
    if (input.size() < 3)
        return;
    const int repeats = 1 + ((uchar(input[0]) << 8) | uchar(input[1]));
    const QByteArray piece = input.mid(2);
    const qint64 limit = HttpManager::MaxRecordReplySize;
    const qint64 total = qMin<qint64>(repeats * qint64(piece.size()), limit + 1);
    QByteArray bytes;
    bytes.reserve(int(total));
    while (bytes.size() < total)
        bytes += piece.left(int(total - bytes.size()));
    if (bytes.size() > limit)
        return; // the client aborts such an answer and never reads it

    const HttpReply reply = parseReply(bytes);
    const QJsonObject object = reply.data.toObject();
    const VersionInfo version = parseVersionInfo(object);
    parseFileInfo(object);
    FileInfo uploaded;
    HttpReply uploadReply;
    parseUploadReply(bytes, uploaded, uploadReply);
    parseDataMap(bytes);
    parseDataList(bytes);
    // A failed envelope carries no data.
    check(reply.errCode == 0 || reply.data.isNull());
    // What passes as a version number is short and free of markup.
    if (isVersionNumber(version.number))
        check(version.number.size() <= 64 && !version.number.contains(QLatin1Char('<')));
}

// The largest single allocation, and the most held at once, while a picture
// is read. A picture that declares a small size and decodes huge passes the
// size check of the result (it is refused), but only after the decoder
// allocated its true size; one whose other chunks inflate to gigabytes
// passes it too, shown at its size.
std::atomic<bool> gWatching { false };
std::atomic<size_t> gLargest { 0 };
std::atomic<qint64> gLive { 0 };
std::atomic<qint64> gPeak { 0 };

void onMalloc(const volatile void*, size_t size)
{
    const qint64 live = gLive.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    if (!gWatching.load(std::memory_order_relaxed))
        return;
    size_t seen = gLargest.load(std::memory_order_relaxed);
    while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) { }
    qint64 peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) { }
}

void onFree(const volatile void* pointer)
{
    if (pointer)
        gLive.fetch_sub(qint64(__sanitizer_get_allocated_size(const_cast<const void*>(pointer))),
                        std::memory_order_relaxed);
}

void qrCodePicture(const QByteArray& input)
{
    const QrCodePicture::Header header = QrCodePicture::readHeader(input);
    gLargest = 0;
    gPeak = gLive.load();
    const qint64 before = gLive.load();
    gWatching = true;
    const QImage image = QrCodePicture::read(input);
    gWatching = false;
    check(image.width() <= QrCodePicture::MaxSide && image.height() <= QrCodePicture::MaxSide);
    // The largest picture shown, with room for the decoder's own buffers
    // and copies of the input.
    const size_t budget
        = size_t(4) * QrCodePicture::MaxSide * QrCodePicture::MaxSide + size_t(16) * 1024 * 1024;
    check(gLargest <= budget + size_t(4) * size_t(input.size()));
    // At once, no more than showing the declared picture needs: up to 8
    // bytes a pixel decoded and 4 shown, a few copies of the input and the
    // decoders' buffers; never more than 64 MB.
    const qint64 pixels = header.format == QrCodePicture::Format::None
        ? 0
        : qint64(header.size.width()) * header.size.height();
    const qint64 needs
        = qMin<qint64>(12 * pixels + 3 * qint64(input.size()) + 4 * 1024 * 1024, 64 * 1024 * 1024);
    check(gPeak - before <= needs);
    // Only what its own header declares is ever shown.
    if (!image.isNull())
        check(header.format != QrCodePicture::Format::None && image.size() == header.size);
}

void installer(const QByteArray& input)
{
    // As downloaded: only a genuine signature passes, and it names the
    // installer as all but the trailer.
    qint64 size = -1;
    if (verify(input, &size))
        check(size == input.size() - InstallerSignature::TrailerSize);

    // Signed here: passes whole, fails with any one byte changed, added or cut.
    if (input.size() < 2)
        return;
    const QByteArray payload = input.mid(2);
    const QByteArray signedFile
        = payload + sign(payload) + QByteArray(InstallerSignature::Marker, InstallerSignature::MarkerSize);
    // An installer of no bytes is none.
    if (payload.isEmpty()) {
        check(!verify(signedFile));
        return;
    }
    check(verify(signedFile, &size) && size == payload.size());
    const int at = ((uchar(input[0]) << 8) | uchar(input[1])) % signedFile.size();
    QByteArray changed = signedFile;
    changed[at] = char(changed[at] ^ 0x5a);
    check(!verify(changed));
    check(!verify(signedFile + input.left(1)));
    check(!verify(signedFile.mid(1)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Pictures are decoded as the program does.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each refused picture is logged; millions of lines say nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Kept to the end, never torn down: the platform's leftovers at exit
    // are no finding.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    gKey = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, kPrivateKey, sizeof kPrivateKey);
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    if (!gKey || EVP_PKEY_get_raw_public_key(gKey, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1)
        std::abort();
    gPublicKey = raw;
    // The image plugin cache fills once, here, so that no input is charged
    // with it.
    for (const char* format : { "PNG", "JPEG" }) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::black);
        image.save(&buffer, format);
        QrCodePicture::read(bytes);
    }
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    switch (data[0] % 3) {
    case 0:
        jsonAnswer(input);
        break;
    case 1:
        qrCodePicture(input);
        break;
    default:
        installer(input);
        break;
    }
    return 0;
}
