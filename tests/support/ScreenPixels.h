#pragma once

// What the X server shows, for tests that look at the program's windows.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>

namespace ScreenPixels {

// Whether each channel of a lies within tolerance of b's.
inline bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The slide that the X tests show under the program's windows.
const QRgb kSlide = qRgb(0x30, 0x60, 0xc0);

inline bool isSlide(QRgb c)
{
    return near(c, kSlide, 12);
}

inline bool isBlack(QRgb c)
{
    return near(c, qRgb(0, 0, 0), 15);
}

// The pen's and the laser's red.
inline bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// A colour under the tools' black veil of that alpha.
inline QRgb veiled(QRgb c, int alpha)
{
    const auto f = [alpha](int v) {
        return v * (255 - alpha) / 255;
    };
    return qRgb(f(qRed(c)), f(qGreen(c)), f(qBlue(c)));
}

// One pixel of the screen.
inline QRgb screenPixel(const QPoint& p)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixel(0, 0);
}

inline QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// Pixels of the area within a small distance of a colour.
inline int countNear(const QRect& area, const QColor& colour)
{
    const QImage shot = grab(area);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    }
    return n;
}

} // namespace ScreenPixels
