#pragma once

// QR pictures as a service might send them, and as a hostile one could:
// PNGs of every layout written row by row, JPEGs with restart markers or
// many scans, and PNGs whose other chunks inflate to gigabytes. Users link
// zlib and libjpeg.

#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace QrSamples {

// The pattern of every sample: dark and light modules of 8 pixels.
inline bool isDark(int x, int y)
{
    return ((x / 8) + (y / 8)) % 2 == 0;
}

inline QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((v >> (24 - 8 * i)) & 0xff);
    return out;
}

inline QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    const uLong crc
        = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return be32(quint32(data.size())) + body + be32(quint32(crc));
}

// A zlib stream of prefix, then piece repeated, total bytes in all, made
// without ever holding them.
inline QByteArray deflated(const QByteArray& prefix, const QByteArray& piece, qint64 total, int level = 9)
{
    z_stream stream {};
    deflateInit(&stream, level);
    QByteArray out;
    std::vector<Bytef> buffer(256 * 1024);
    const int blockSize = 1024 * 1024;
    const QByteArray fullBlock
        = piece.isEmpty() ? QByteArray() : piece.repeated(blockSize / piece.size() + 1).left(blockSize);
    qint64 fed = 0;
    bool first = true;
    int flush = Z_NO_FLUSH;
    do {
        QByteArray block;
        if (first)
            block = prefix;
        else if (!piece.isEmpty())
            block = fullBlock.left(int(qMin<qint64>(blockSize, total - fed)));
        first = false;
        fed += block.size();
        flush = fed >= total || piece.isEmpty() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(block.data());
        stream.avail_in = uInt(block.size());
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), int(buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

inline QByteArray deflated(const QByteArray& bytes)
{
    return deflated(bytes, QByteArray(), bytes.size());
}

// The filtered rows (filter 0) of the pattern in this layout, in Adam7 pass
// order when interlaced. Dark is sample 0 or palette index 0, light the
// largest sample or index 1; alpha is opaque.
inline QByteArray scanlines(int width, int height, int depth, int colourType, bool interlaced)
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const int maximum = colourType == 3 ? 1 : (1 << depth) - 1;
    static const int kPasses[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
                                       { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
    static const int kWhole[1][4] = { { 0, 0, 1, 1 } };
    const auto passes = interlaced ? kPasses : kWhole;
    const int passCount = interlaced ? 7 : 1;
    QByteArray out;
    for (int pass = 0; pass < passCount; ++pass) {
        const int x0 = passes[pass][0], y0 = passes[pass][1], dx = passes[pass][2], dy = passes[pass][3];
        if (x0 >= width || y0 >= height)
            continue;
        for (int y = y0; y < height; y += dy) {
            out += '\0';
            quint32 bits = 0;
            int held = 0;
            for (int x = x0; x < width; x += dx) {
                for (int c = 0; c < channels; ++c) {
                    const bool alpha = (colourType == 4 && c == 1) || (colourType == 6 && c == 3);
                    const int sample = alpha || !isDark(x, y) ? maximum : 0;
                    if (depth == 16) {
                        out += char(sample >> 8);
                        out += char(sample & 0xff);
                    } else if (depth == 8) {
                        out += char(sample);
                    } else {
                        bits = (bits << depth) | quint32(sample);
                        held += depth;
                        if (held == 8) {
                            out += char(bits);
                            bits = 0;
                            held = 0;
                        }
                    }
                }
            }
            if (held > 0)
                out += char(bits << (8 - held));
        }
    }
    return out;
}

inline QByteArray ihdr(int width, int height, int depth, int colourType, bool interlaced)
{
    return chunk("IHDR",
                 be32(quint32(width)) + be32(quint32(height)) + char(depth) + char(colourType) + '\0' + '\0'
                     + char(interlaced ? 1 : 0));
}

// A PNG of the pattern; a palette picture gets black and white. before and
// after are chunks put before and after the image data; imageData replaces
// the rows' zlib stream.
inline QByteArray png(int width, int height, int depth, int colourType, bool interlaced = false,
                      const QByteArray& before = QByteArray(), const QByteArray& after = QByteArray(),
                      const QByteArray& imageData = QByteArray())
{
    QByteArray out = QByteArray("\x89PNG\r\n\x1a\n", 8) + ihdr(width, height, depth, colourType, interlaced);
    if (colourType == 3)
        out += chunk("PLTE", QByteArray("\0\0\0\xff\xff\xff", 6));
    out += before;
    const QByteArray data = imageData.isEmpty()
        ? deflated(scanlines(width, height, depth, colourType, interlaced), QByteArray(), 0)
        : imageData;
    // Image data split over chunks of 64 KiB, as encoders write it.
    for (int at = 0; at < data.size(); at += 65536)
        out += chunk("IDAT", data.mid(at, 65536));
    return out + after + chunk("IEND", QByteArray());
}

// count text chunks of one kind ("tEXt", "zTXt", "iTXt"), each holding
// textSize bytes of text.
inline QByteArray textChunks(const char* type, int count, qint64 textSize)
{
    QByteArray data;
    if (std::strcmp(type, "tEXt") == 0)
        data = QByteArray("Comment", 8) + QByteArray(int(textSize), 'a');
    else if (std::strcmp(type, "zTXt") == 0)
        data = QByteArray("Comment\0\0", 9) + deflated(QByteArray(), "a", textSize);
    else // compressed, no language, no translated keyword
        data = QByteArray("Comment\0\1\0\0\0", 12) + deflated(QByteArray(), "a", textSize);
    const QByteArray one = chunk(type, data);
    return one.repeated(count);
}

// A colour profile of an RGB monitor whose own header says it is size bytes
// long, so that a decoder checking the header goes on to inflate it whole.
inline QByteArray iccpChunk(qint64 size)
{
    QByteArray header(132, '\0');
    const auto put = [&header](int at, const QByteArray& bytes) {
        header.replace(at, bytes.size(), bytes);
    };
    put(0, be32(quint32(size)));
    put(8, be32(0x02100000)); // version 2.1
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    put(68, be32(0x0000f6d6) + be32(0x00010000) + be32(0x0000d32d)); // D50
    return chunk("iCCP", QByteArray("icc\0\0", 5) + deflated(header, QByteArray(1, '\0'), size));
}

// An animation control declaring frames, and the frame control of the
// default picture.
inline QByteArray animationControl(quint32 frames, int width, int height)
{
    return chunk("acTL", be32(frames) + be32(0))
        + chunk("fcTL",
                be32(0) + be32(quint32(width)) + be32(quint32(height)) + be32(0) + be32(0)
                    + QByteArray("\0\1\0\1\0\0", 6));
}

// Further frames of an animation: frame control, then its data.
inline QByteArray animationFrames(int count, int width, int height)
{
    QByteArray out;
    quint32 sequence = 1;
    const QByteArray data = deflated(scanlines(width, height, 8, 0, false), QByteArray(), 0);
    for (int i = 0; i < count; ++i) {
        out += chunk("fcTL",
                     be32(sequence++) + be32(quint32(width)) + be32(quint32(height)) + be32(0) + be32(0)
                         + QByteArray("\0\1\0\1\0\0", 6));
        out += chunk("fdAT", be32(sequence++) + data);
    }
    return out;
}

// The pattern as a JPEG written by libjpeg: restartInterval MCUs between
// restart markers (0: none), progressive by libjpeg's own script, or by one
// of exactly scans scans when scans > 0.
inline QByteArray jpeg(int width, int height, bool progressive, unsigned restartInterval = 0, int scans = 0)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.restart_interval = restartInterval;
    std::vector<jpeg_scan_info> script;
    if (scans > 0) {
        // The DC of all three, then the luma's AC band by band, then the
        // chroma's AC whole.
        script.push_back({ 3, { 0, 1, 2, 0 }, 0, 0, 0, 0 });
        const int lumaScans = scans - 3;
        for (int band = 0; band < lumaScans; ++band) {
            const int first = 1 + band;
            const int last = band == lumaScans - 1 ? 63 : first;
            script.push_back({ 1, { 0, 0, 0, 0 }, first, last, 0, 0 });
        }
        script.push_back({ 1, { 1, 0, 0, 0 }, 1, 63, 0, 0 });
        script.push_back({ 1, { 2, 0, 0, 0 }, 1, 63, 0, 0 });
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    } else if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const JSAMPLE v = isDark(x, y) ? 0 : 255;
            row[size_t(x) * 3] = row[size_t(x) * 3 + 1] = row[size_t(x) * 3 + 2] = v;
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    const QByteArray out(reinterpret_cast<const char*>(buffer), int(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace QrSamples
