#include "QrCodePicture.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

namespace QrCodePicture {

QImage read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxSide || size.height() > MaxSide) {
        qDebug() << "QR code: no picture of a usable size:" << size;
        return QImage();
    }
    // Decoded at the size checked, whatever the data says further on.
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.width() > MaxSide || image.height() > MaxSide)
        return QImage();
    return image;
}

} // namespace QrCodePicture
