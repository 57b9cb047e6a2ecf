#include "QrCodePicture.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <climits>
#include <cstring>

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

} // namespace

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

QImage read(const QByteArray& bytes)
{
    const Header header = readHeader(bytes);
    if (header.format == Format::None) {
        qDebug() << "QR code: no PNG or JPEG of a usable size:" << header.size;
        return QImage();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    // This format's decoder and no other, whatever the bytes look like to
    // the rest.
    QImageReader reader(&buffer,
                        header.format == Format::Png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.size() != header.size) {
        if (!image.isNull())
            qDebug() << "QR code: decoded at" << image.size() << "instead of" << header.size;
        return QImage();
    }
    return image;
}

} // namespace QrCodePicture
