#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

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
