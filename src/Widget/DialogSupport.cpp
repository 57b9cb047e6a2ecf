#include "DialogSupport.h"

#include <QMouseEvent>
#include <QWidget>

namespace {
QPoint globalPixel(const QMouseEvent* event)
{
    return event->screenPos().toPoint();
}
} // namespace

void WindowDrag::press(const QMouseEvent* event)
{
    mLast = globalPixel(event);
    mDragging = true;
}

void WindowDrag::moveBy(QWidget* window, const QMouseEvent* event)
{
    const QPoint now = globalPixel(event);
    window->move(window->pos() + (now - mLast));
    mLast = now;
}

void WindowDrag::move(QWidget* window, const QMouseEvent* event)
{
    if (mDragging)
        moveBy(window, event);
}

void WindowDrag::release(QWidget* window, const QMouseEvent* event)
{
    if (!mDragging)
        return;
    moveBy(window, event);
    mDragging = false;
}
