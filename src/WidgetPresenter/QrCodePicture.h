#pragma once

#include <QByteArray>
#include <QImage>

namespace QrCodePicture {

// A QR code of the largest kind is 177 modules a side; no picture of one
// needs more than this many pixels a side.
constexpr int MaxSide = 2048;

// The picture, or a null image when the bytes are no picture or declare a
// size no QR code needs. The size is read from the header before anything is
// decoded, so a few bytes cannot make the program allocate gigabytes.
QImage read(const QByteArray& bytes);

} // namespace QrCodePicture
