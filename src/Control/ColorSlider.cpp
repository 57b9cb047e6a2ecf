/*
 * Maps a press linearly from its x to the slider's range, sets that value, and then tells the
 * parent widget through a custom event.
 */
#include "ColorSlider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <cmath>

namespace {
// Sent to the parent after every press; the forms leave it unhandled.
const QEvent::Type PressedEventType = QEvent::Type(1001);
} // namespace

ColorSlider::ColorSlider(QWidget* parent)
    : QSlider(parent)
{ }

int ColorSlider::valueForPosition(int minimum, int maximum, qreal x, int width)
{
    if (width <= 0)
        return minimum;
    const int pixel = int(std::floor(x + 0.5));
    // With range 0 to 100 and width 200, x 49.6 rounds to pixel 50 and gives 25.
    return int(minimum + double(maximum - minimum) * pixel / width);
}

void ColorSlider::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the mapped value overrides any step it makes.
    QSlider::mousePressEvent(event);
    setValue(valueForPosition(minimum(), maximum(), event->localPos().x(), width()));
    if (QWidget* parent = parentWidget()) {
        QEvent pressed(PressedEventType);
        QCoreApplication::sendEvent(parent, &pressed);
    }
}
