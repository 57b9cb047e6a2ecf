#include "QrCodePicture.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <zlib.h>

#include <climits>
#include <cstring>
#include <memory>

namespace QrCodePicture {

namespace {

const char kPngSignature[8] = { '\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n' };

quint32 bigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 bigEndian16(const uchar* p)
{
    return quint16((p[0] << 8) | p[1]);
}

// The first chunk of a PNG must be IHDR, 13 bytes: width, height, ...
Header pngHeader(const uchar* p, qint64 size)
{
    if (size < 8 + 8 + 13 || std::memcmp(p + 12, "IHDR", 4) != 0 || bigEndian32(p + 8) != 13)
        return {};
    const quint32 width = bigEndian32(p + 16);
    const quint32 height = bigEndian32(p + 20);
    if (width == 0 || height == 0 || width > quint32(MaxSide) || height > quint32(MaxSide))
        return { Format::None,
                 QSize(int(qMin<quint32>(width, INT_MAX)), int(qMin<quint32>(height, INT_MAX))) };
    return { Format::Png, QSize(int(width), int(height)) };
}

bool isFrameHeader(uchar marker)
{
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments from SOI: the frame header gives the size; each
// start of scan is followed by entropy-coded data up to the next marker that
// is neither a stuffed byte nor a restart. A file without a frame header, or
// with a second one, or with more scans than a QR code needs, is refused.
Header jpegHeader(const uchar* p, qint64 size)
{
    QSize frame;
    int scans = 0;
    qint64 at = 2;
    while (at + 1 < size) {
        if (p[at] != 0xFF)
            return {};
        uchar marker = p[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0xD9) // EOI
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (at + 2 > size)
            return {};
        const qint64 length = bigEndian16(p + at);
        if (length < 2 || at + length > size)
            return {};
        if (isFrameHeader(marker)) {
            if (frame.isValid() || length < 8)
                return {};
            const int height = bigEndian16(p + at + 3);
            const int width = bigEndian16(p + at + 5);
            const int components = p[at + 7];
            // A height of 0 is given later by a DNL marker: not known here.
            if (width == 0 || height == 0 || components < 1 || components > 4)
                return {};
            frame = QSize(width, height);
            if (width > MaxSide || height > MaxSide)
                return { Format::None, frame };
        }
        at += length;
        if (marker != 0xDA) // SOS
            continue;
        if (!frame.isValid() || ++scans > MaxJpegScans)
            return {};
        while (at + 1 < size
               && !(p[at] == 0xFF && p[at + 1] != 0x00 && !(p[at + 1] >= 0xD0 && p[at + 1] <= 0xD7)))
            ++at;
    }
    if (!frame.isValid() || scans == 0)
        return {};
    return { Format::Jpeg, frame };
}

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// Ends the decoder's reads once the picture is no longer wanted: both
// decoders give up at a failed read.
class CancellableBuffer : public QBuffer
{
public:
    explicit CancellableBuffer(const std::atomic<bool>* cancelled)
        : mCancelled(cancelled)
    { }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (isCancelled(mCancelled))
            return -1;
        return QBuffer::readData(data, maxSize);
    }

private:
    const std::atomic<bool>* mCancelled;
};

struct PngLayout
{
    quint32 width = 0;
    quint32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
};

int samplesPerPixel(int colourType)
{
    switch (colourType) {
    case 0:
        return 1; // grey
    case 2:
        return 3; // RGB
    case 3:
        return 1; // palette index
    case 4:
        return 2; // grey, alpha
    case 6:
        return 4; // RGB, alpha
    default:
        return 0;
    }
}

bool isDepthOf(int colourType, int depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

qint64 pngScanlineBytes(quint32 width, quint32 height, int depth, int colourType, bool interlaced)
{
    const qint64 bitsPerPixel = qint64(samplesPerPixel(colourType)) * depth;
    const auto rows = [bitsPerPixel](qint64 columns, qint64 count) {
        if (columns <= 0 || count <= 0)
            return qint64(0);
        return count * (1 + (columns * bitsPerPixel + 7) / 8); // a filter byte a row
    };
    if (!interlaced)
        return rows(width, height);
    // Adam7: where each of the seven passes starts and how far it steps.
    static const int kPasses[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
                                       { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
    qint64 total = 0;
    for (const auto& pass : kPasses)
        total += rows((qint64(width) - pass[0] + pass[2] - 1) / pass[2],
                      (qint64(height) - pass[1] + pass[3] - 1) / pass[3]);
    return total;
}

namespace {

// Feeds a PNG's image data through zlib, counting what it inflates to
// without keeping it, and gives up at one byte past the declared rows.
class ImageDataCheck
{
public:
    ImageDataCheck(qint64 expected, const std::atomic<bool>* cancelled)
        : mExpected(expected)
        , mCancelled(cancelled)
    {
        mOk = inflateInit(&mStream) == Z_OK;
        mOpen = mOk;
    }
    ~ImageDataCheck()
    {
        if (mOpen)
            inflateEnd(&mStream);
    }
    ImageDataCheck(const ImageDataCheck&) = delete;
    ImageDataCheck& operator=(const ImageDataCheck&) = delete;

    void feed(const uchar* data, quint32 size)
    {
        if (!mOk || mEnded)
            return; // bytes past the end of the stream are never inflated
        mStream.next_in = const_cast<Bytef*>(data);
        mStream.avail_in = size;
        while (mOk && !mEnded) {
            if (isCancelled(mCancelled)) {
                mOk = false;
                break;
            }
            const qint64 room = mExpected + 1 - mInflated;
            mStream.next_out = mScratch;
            mStream.avail_out = uInt(qMin<qint64>(room, qint64(sizeof mScratch)));
            const uInt before = mStream.avail_out;
            const int result = inflate(&mStream, Z_NO_FLUSH);
            mInflated += before - mStream.avail_out;
            if (mInflated > mExpected
                || (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)) {
                mOk = false;
                break;
            }
            if (result == Z_STREAM_END)
                mEnded = true;
            else if (mStream.avail_in == 0 && mStream.avail_out != 0)
                break; // the next IDAT goes on
        }
    }

    // The stream ended after exactly the declared rows.
    bool complete() const { return mOk && mEnded && mInflated == mExpected; }

private:
    z_stream mStream {};
    const qint64 mExpected;
    const std::atomic<bool>* mCancelled;
    qint64 mInflated = 0;
    bool mOk = false;
    bool mOpen = false;
    bool mEnded = false;
    Bytef mScratch[64 * 1024];
};

} // namespace

QByteArray pngEssentials(const QByteArray& bytes, const std::atomic<bool>* cancelled)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (readHeader(bytes).format != Format::Png)
        return QByteArray();
    PngLayout layout;
    layout.width = bigEndian32(p + 16);
    layout.height = bigEndian32(p + 20);
    layout.depth = p[24];
    layout.colourType = p[25];
    // Compression and filter method 0 are the only ones there are.
    if (!isDepthOf(layout.colourType, layout.depth) || p[26] != 0 || p[27] != 0 || p[28] > 1)
        return QByteArray();
    layout.interlace = p[28];
    auto check = std::make_unique<ImageDataCheck>(
        pngScanlineBytes(layout.width, layout.height, layout.depth, layout.colourType, layout.interlace == 1),
        cancelled);

    QByteArray out(reinterpret_cast<const char*>(kPngSignature), 8);
    out.reserve(int(size) + 12);
    int paletteEntries = 0;
    bool imageData = false; // inside the run of IDAT chunks
    bool imageDataDone = false; // past it
    bool ended = false;
    qint64 at = 8;
    while (at + 12 <= size) {
        const quint32 length = bigEndian32(p + at);
        if (length > 0x7fffffffu || qint64(length) > size - at - 12)
            return QByteArray();
        const uchar* type = p + at + 4;
        const uchar* data = p + at + 8;
        for (int i = 0; i < 4; ++i) {
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return QByteArray();
        }
        const auto is = [type](const char* name) {
            return std::memcmp(type, name, 4) == 0;
        };
        const qint64 next = at + 12 + length;
        const bool first = at == 8;
        if (first != is("IHDR"))
            return QByteArray();
        if (imageData && !is("IDAT")) {
            imageData = false;
            imageDataDone = true;
        }
        bool keep = false;
        if (is("IHDR") || is("IEND")) {
            keep = true;
        } else if (is("PLTE")) {
            if (paletteEntries > 0 || imageData || imageDataDone || length == 0 || length % 3 != 0
                || length / 3 > 256)
                return QByteArray();
            // A palette is a suggestion for a picture of true colour and
            // has no place in a grey one.
            keep = layout.colourType != 0 && layout.colourType != 4;
            if (keep)
                paletteEntries = int(length / 3);
        } else if (is("tRNS")) {
            if (imageData || imageDataDone)
                return QByteArray();
            // Only where this colour type has one, of its own length.
            keep = (layout.colourType == 0 && length == 2) || (layout.colourType == 2 && length == 6)
                || (layout.colourType == 3 && length > 0 && qint64(length) <= paletteEntries);
        } else if (is("IDAT")) {
            if (imageDataDone || (layout.colourType == 3 && paletteEntries == 0))
                return QByteArray();
            imageData = true;
            keep = true;
        } else if (!(type[0] & 0x20)) {
            return QByteArray(); // a critical chunk this decoder would not know
        }
        // Anything else (text, colour profile, animation, ...) adds nothing
        // to the QR code and is never inflated.
        if (keep) {
            const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, uInt(length + 4));
            if (crc != bigEndian32(data + length))
                return QByteArray();
            if (is("IDAT"))
                check->feed(data, length);
            out.append(reinterpret_cast<const char*>(p + at), int(next - at));
        }
        at = next;
        if (is("IEND")) {
            ended = true;
            break;
        }
    }
    if (!ended && at != size)
        return QByteArray(); // a chunk cut short
    if (!check->complete())
        return QByteArray();
    if (!ended)
        out.append("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return out;
}

Header readHeader(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size >= 8 && std::memcmp(p, kPngSignature, 8) == 0)
        return pngHeader(p, size);
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        return jpegHeader(p, size);
    return {};
}

QImage read(const QByteArray& bytes, const std::atomic<bool>* cancelled)
{
    const Header header = readHeader(bytes);
    if (header.format == Format::None) {
        qDebug() << "QR code: no PNG or JPEG of a usable size:" << header.size;
        return QImage();
    }
    QByteArray decoded = bytes;
    if (header.format == Format::Png) {
        decoded = pngEssentials(bytes, cancelled);
        if (decoded.isEmpty()) {
            qDebug() << "QR code: a PNG that is broken or holds more than its rows";
            return QImage();
        }
    }
    CancellableBuffer buffer(cancelled);
    buffer.setData(decoded);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    // This format's decoder and no other, whatever the bytes look like to
    // the rest.
    QImageReader reader(&buffer,
                        header.format == Format::Png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (isCancelled(cancelled))
        return QImage();
    if (image.size() != header.size) {
        if (!image.isNull())
            qDebug() << "QR code: decoded at" << image.size() << "instead of" << header.size;
        return QImage();
    }
    return image;
}

} // namespace QrCodePicture
