#pragma once

#include <QSlider>

// The slider over the laser colour strip: a press anywhere moves the handle
// to that point at once.
class ColorSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ColorSlider(QWidget* parent = nullptr);

    // Value for a press at x on a slider of the given range and width.
    static int valueForPosition(int minimum, int maximum, qreal x, int width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
