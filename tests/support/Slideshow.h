#pragma once

#include <QMouseEvent>
#include <QWidget>

// Stands in for the slideshow program under the tools and notices: counts
// the presses that reach it.
class Slideshow : public QWidget
{
public:
    // Frameless, in the slide colour the pixel checks look for (kSlide).
    Slideshow()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setStyleSheet(QStringLiteral("background-color:#3060c0;"));
        setAttribute(Qt::WA_StyledBackground);
    }

    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        e->accept();
    }
};
