#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <atomic>

namespace QrCodePicture {

// A QR code of the largest kind is 177 modules a side; no picture of one
// needs more than this many pixels a side.
constexpr int MaxSide = 2048;
// A progressive JPEG is decoded once per scan; a handful is what encoders
// write, thousands would keep the decoder busy for minutes.
constexpr int MaxJpegScans = 64;

// What the service sends for a QR code: a small raster picture.
enum class Format { None, Png, Jpeg };

struct Header
{
    Format format = Format::None;
    QSize size; // the size the picture decodes to
};

// The format by the signature bytes and the pixel size from that format's
// own header (PNG: IHDR; JPEG: the frame header), without decoding anything.
// Format::None for anything else, a broken header, a JPEG of too many scans,
// or one that does not end with its end-of-image marker after scans that
// carry every coefficient of every component in full.
Header readHeader(const QByteArray& bytes);

// The bytes of filtered rows that a PNG of this layout inflates to: what
// its image data must hold, no more.
qint64 pngScanlineBytes(quint32 width, quint32 height, int depth, int colourType, bool interlaced);

// The PNG rebuilt from the chunks that showing it needs (IHDR, PLTE, tRNS,
// IDAT, IEND), after checking their order and checksums and that the image
// data inflates to exactly the declared rows: text, colour profiles and
// animation are dropped unread. Empty when the PNG is refused.
QByteArray pngEssentials(const QByteArray& bytes, const std::atomic<bool>* cancelled = nullptr);

// The picture, or a null image when the bytes are no PNG or JPEG or declare a
// size no QR code needs. Only the decoder of the format found is used, after
// its header was checked, so a few bytes cannot make the program allocate
// gigabytes or decode for seconds; a PNG reaches it as its essentials only,
// a JPEG only once libjpeg has read every scan's data without a fault.
// Once *cancelled is set the decoder's reads fail and the result is null.
QImage read(const QByteArray& bytes, const std::atomic<bool>* cancelled = nullptr);

} // namespace QrCodePicture
