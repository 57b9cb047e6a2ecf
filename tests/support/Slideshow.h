#pragma once

#include <QMouseEvent>
#include <QWidget>

// Stands in for the slideshow program under the tools and notices: counts
// the presses that reach it.
class Slideshow : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        e->accept();
    }
};
