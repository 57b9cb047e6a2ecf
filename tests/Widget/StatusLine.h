#pragma once

// The status strip at the bottom of the main window as its picture shows it:
// where the orange status text and the teal Bluetooth link are drawn, read
// from the pixels, whatever font the machine has.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace StatusLine {

struct Ink
{
    int textFirst = -1;
    int textLast = -1;
    int linkFirst = -1;
    int linkLast = -1;
    int width = 0; // of the strip

    // Blank columns between the text's last stroke and the link's first.
    int gap() const { return linkFirst - textLast - 1; }
};

inline bool isOrange(const QColor& c)
{
    return c.red() > 110 && c.red() - c.blue() > 70;
}

inline bool isTeal(const QColor& c)
{
    return c.green() > 110 && c.blue() > 90 && c.red() < 90;
}

inline Ink read(const QImage& strip)
{
    const QImage picture = strip.convertToFormat(QImage::Format_RGB32);
    Ink ink;
    ink.width = picture.width();
    for (int x = 0; x < picture.width(); ++x) {
        bool orange = false;
        bool teal = false;
        for (int y = 0; y < picture.height(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            orange = orange || isOrange(c);
            teal = teal || isTeal(c);
        }
        if (orange) {
            ink.textFirst = ink.textFirst < 0 ? x : ink.textFirst;
            ink.textLast = x;
        }
        if (teal) {
            ink.linkFirst = ink.linkFirst < 0 ? x : ink.linkFirst;
            ink.linkLast = x;
        }
    }
    return ink;
}

// Empty when the link goes on from the text as the next word of a sentence
// does: after one blank of the text's font (a stroke's side bearings
// aside), no overlap, and all of it inside the strip; else what is wrong.
inline QString goesOnAsASentence(const QImage& strip, const QFont& font)
{
    const Ink ink = read(strip);
    const int blank = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
    const QString where = QStringLiteral("text %1..%2, link %3..%4, blank %5 px, strip %6 px")
                              .arg(ink.textFirst)
                              .arg(ink.textLast)
                              .arg(ink.linkFirst)
                              .arg(ink.linkLast)
                              .arg(blank)
                              .arg(ink.width);
    if (ink.textLast < 0 || ink.linkFirst < 0)
        return QStringLiteral("text or link not drawn: ") + where;
    if (ink.linkFirst <= ink.textLast)
        return QStringLiteral("the link overlaps the text: ") + where;
    if (ink.gap() > 2 * blank + 2)
        return QStringLiteral("a run of blanks before the link: ") + where;
    if (ink.linkLast >= ink.width - 1)
        return QStringLiteral("the link runs off the strip: ") + where;
    return QString();
}

// The same for the strip as the widget draws itself.
inline QString goesOnAsASentence(QWidget* strip, QLabel* text)
{
    return goesOnAsASentence(strip->grab().toImage(), text->font());
}

} // namespace StatusLine
