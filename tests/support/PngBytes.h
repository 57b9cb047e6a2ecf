#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <array>

// A black square as PNG bytes, what a web service sends for a picture.
inline QByteArray pngBytes(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The CRC-32 of zlib, PNG and gzip.
inline quint32 crc32Of(const QByteArray& bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xffffffffu;
    for (const char c : bytes)
        crc = table[(crc ^ uchar(c)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// A white PNG of any size, one bit a pixel, made without ever holding the
// picture: a few dozen kilobytes can declare and hold gigapixels.
inline QByteArray pngOfSize(quint32 width, quint32 height)
{
    const auto be32 = [](quint32 v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char((v >> (24 - 8 * i)) & 0xff);
        return out;
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return be32(quint32(data.size())) + type + data + be32(crc32Of(type + data));
    };
    const QByteArray row = QByteArray(1, '\0') + QByteArray(int((width + 7) / 8), '\xff');
    QByteArray rows;
    rows.reserve(row.size() * int(height));
    for (quint32 y = 0; y < height; ++y)
        rows += row;
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x01\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", qCompress(rows, 9).mid(4)) + chunk("IEND", QByteArray());
}
