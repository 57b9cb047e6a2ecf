#include "QrCodePicture.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <zlib.h>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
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

bool isProgressive(uchar marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Walks the marker segments from SOI: the frame header gives the size; each
// start of scan is followed by entropy-coded data up to the next marker that
// is neither a stuffed byte nor a restart. A file without a frame header, or
// with a second one, or with more scans than a QR code needs, is refused; so
// is one that stops before its end-of-image marker, or whose scans leave a
// coefficient of a component unsent or unrefined: an answer cut short would
// otherwise show its lower part grey.
Header jpegHeader(const uchar* p, qint64 size)
{
    QSize frame;
    bool progressive = false;
    int components = 0;
    uchar componentIds[4] = {};
    // Per component and coefficient, the point transform of the last scan
    // that carried it: -1 none yet, 0 complete.
    signed char precision[4][64];
    std::memset(precision, -1, sizeof precision);
    int scans = 0;
    bool ended = false;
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
        if (marker == 0xD9) { // EOI
            ended = true;
            break;
        }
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
            components = p[at + 7];
            // A height of 0 is given later by a DNL marker: not known here.
            if (width == 0 || height == 0 || components < 1 || components > 4 || length < 8 + 3 * components)
                return {};
            for (int i = 0; i < components; ++i)
                componentIds[i] = p[at + 8 + 3 * i];
            progressive = isProgressive(marker);
            frame = QSize(width, height);
            if (width > MaxSide || height > MaxSide)
                return { Format::None, frame };
        }
        if (marker == 0xDA) { // SOS
            if (!frame.isValid() || ++scans > MaxJpegScans)
                return {};
            const int inScan = length >= 3 ? p[at + 2] : 0;
            if (inScan < 1 || inScan > 4 || length != 6 + 2 * inScan)
                return {};
            const uchar* tail = p + at + 3 + 2 * inScan;
            const int first = progressive ? tail[0] : 0;
            const int last = progressive ? tail[1] : 63;
            const int point = progressive ? (tail[2] & 0x0F) : 0;
            if (first > last || last > 63)
                return {};
            for (int i = 0; i < inScan; ++i) {
                const uchar* found = std::find(componentIds, componentIds + components, p[at + 3 + 2 * i]);
                if (found == componentIds + components)
                    return {};
                signed char* coefficients = precision[found - componentIds];
                std::fill(coefficients + first, coefficients + last + 1, static_cast<signed char>(point));
            }
        }
        at += length;
        if (marker != 0xDA)
            continue;
        while (at + 1 < size
               && !(p[at] == 0xFF && p[at + 1] != 0x00 && !(p[at + 1] >= 0xD0 && p[at + 1] <= 0xD7)))
            ++at;
    }
    if (!frame.isValid() || scans == 0 || !ended)
        return {};
    for (int c = 0; c < components; ++c) {
        if (std::any_of(precision[c], precision[c] + 64, [](signed char point) { return point != 0; }))
            return {};
    }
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

// The entropy-coded data of every scan decoded by libjpeg, without the
// inverse transform: a scan cut short and closed with an end-of-image
// marker, a restart missing or a bad code show up only there, as warnings
// that Qt's decoder lets pass and paints grey. Any such warning refuses the
// picture; so does running out of bytes before the end-of-image marker.
namespace jpegcheck {

struct Errors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct Source
{
    jpeg_source_mgr manager;
    const JOCTET* data;
    size_t size;
    size_t offset;
    const std::atomic<bool>* cancelled;
};

[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

void emitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace
    switch (info->err->msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
        return; // about markers nothing here reads
    default:
        fail(info);
    }
}

void outputMessage(j_common_ptr) { }

void initSource(j_decompress_ptr) { }

boolean fillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    if (isCancelled(source->cancelled) || source->offset >= source->size)
        fail(reinterpret_cast<j_common_ptr>(info));
    // In pieces, so that a picture no longer wanted stops soon.
    const size_t piece = qMin<size_t>(16 * 1024, source->size - source->offset);
    source->manager.next_input_byte = source->data + source->offset;
    source->manager.bytes_in_buffer = piece;
    source->offset += piece;
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<Source*>(info->src);
    size_t left = size_t(count);
    while (left > source->manager.bytes_in_buffer) {
        left -= source->manager.bytes_in_buffer;
        source->manager.bytes_in_buffer = 0;
        fillInput(info);
    }
    source->manager.next_input_byte += left;
    source->manager.bytes_in_buffer -= left;
}

void termSource(j_decompress_ptr) { }

// No object with a destructor lives in this frame: longjmp leaves it.
bool scansDecode(const QByteArray& bytes, const std::atomic<bool>* cancelled)
{
    jpeg_decompress_struct info;
    Errors errors;
    Source source;
    std::memset(&info, 0, sizeof info);
    std::memset(&source, 0, sizeof source);
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = fail;
    errors.manager.emit_message = emitMessage;
    errors.manager.output_message = outputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    source.manager.init_source = initSource;
    source.manager.fill_input_buffer = fillInput;
    source.manager.skip_input_data = skipInput;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = termSource;
    source.data = reinterpret_cast<const JOCTET*>(bytes.constData());
    source.size = size_t(bytes.size());
    source.cancelled = cancelled;
    info.src = &source.manager;
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && jpeg_read_coefficients(&info);
    jpeg_destroy_decompress(&info);
    return read;
}

} // namespace jpegcheck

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
    if (header.format == Format::Jpeg && !jpegcheck::scansDecode(bytes, cancelled)) {
        qDebug() << "QR code: a JPEG whose scans are cut short or broken";
        return QImage();
    }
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
