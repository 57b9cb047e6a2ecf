/*
 * Draws the laser dot in a click-through window over all screens. Motion only changes mPosition; a
 * 16 ms timer turns it into repaints of the old and new dot, stops itself when the dot rests, and
 * is restarted by the next move. Where the window needs a mask, the mask has to follow each change
 * of position or radius, since it decides what is visible.
 */
#include "DigitalLaserView.h"

#include "OverlayFrame.h"
#include "OverlayWindow.h"

#include <QDebug>
#include <QMutex>
#include <QPaintEvent>
#include <QPainter>
#include <atomic>

DigitalLaserView::DigitalLaserView(QWidget* parent)
    : QWidget(parent)
{
    OverlayWindow::setUp(this, OverlayWindow::Input::PassThrough);
    QWidget::hide();
    mRepaintTimer.setInterval(16);
    connect(&mRepaintTimer, &QTimer::timeout, this, &DigitalLaserView::onRepaintTick);
}

DigitalLaserView* DigitalLaserView::instance()
{
    static QMutex mutex;
    static std::atomic<DigitalLaserView*> sInstance { nullptr };
    // The first check skips the lock once the view exists; the second, under the lock, stops two
    // threads from both creating one.
    if (!sInstance.load()) {
        QMutexLocker lock(&mutex);
        if (!sInstance.load())
            sInstance.store(new DigitalLaserView);
    }
    return sInstance.load();
}

void DigitalLaserView::show()
{
    QRect area;
    int screenCount = 0;
    if (!OverlayFrame::coveredArea(&area, &screenCount)) {
        qDebug() << "DigitalLaserView::show error: No screen";
        return;
    }
    mCoveredArea = area;
    OverlayFrame::place(this, mCoveredArea);
    // Has to come before the mask is cut, because dotRegion is built around mPosition.
    mPosition = OverlayFrame::startPosition(this, mPosition);
    mUseMask = OverlayWindow::cutUnlessComposited(this, dotRegion());
    QWidget::show();
    OverlayFrame::toolShown(this);
    mRepaintTimer.start();
    update();
    qDebug() << "DigitalLaserView show" << mPosition.x() << mPosition.y() << ", screens num " << screenCount;
}

void DigitalLaserView::hide()
{
    // clearPos overwrites mPosition with the parked place, so the real one is saved for leftAt.
    const QPoint left = mPosition;
    qDebug() << "DigitalLaserView hide";
    clearPos();
    update();
    OverlayFrame::leftAt(this, left);
    QWidget::hide();
    OverlayFrame::toolHidden(this);
}

void DigitalLaserView::clearPos()
{
    mPosition = OverlayFrame::parkedPosition(mRadius, mCoveredArea);
    qDebug() << "DigitalLaserView::clearPos()" << mPosition.x() << mPosition.y();
}

void DigitalLaserView::moveBy(int dx, int dy)
{
    // The whole dot stays inside: with radius 10 and width 1920, x is held between 10 and 1910.
    const int w = mCoveredArea.width();
    const int h = mCoveredArea.height();
    int x = mPosition.x() + dx;
    int y = mPosition.y() + dy;
    if (x < mRadius)
        x = mRadius;
    else if (x > w - mRadius)
        x = w - mRadius;
    if (y < mRadius)
        y = mRadius;
    else if (y > h - mRadius)
        y = h - mRadius;
    mPosition = QPoint(x, y);
    OverlayFrame::MovingShape::moved(this, &mRepaintTimer);
}

void DigitalLaserView::setRadius(int radius)
{
    mRadius = radius;
    // The tick recuts the mask only after a move, so a resting dot that grows would stay clipped
    // to its old size.
    if (mUseMask && isVisible())
        updateMask();
    update();
}

void DigitalLaserView::setColor(const QColor& color)
{
    mColor = color;
    update();
}

QRect DigitalLaserView::dotBounds(const QPoint& position) const
{
    // The outline of width 1 and the antialiasing reach past the radius.
    const int r = qAbs(mRadius) + 2;
    // Radius 10 at (100, 100) gives a 25-pixel square from 88 to 112 in both directions.
    return QRect(position.x() - r, position.y() - r, 2 * r + 1, 2 * r + 1);
}

QRegion DigitalLaserView::dotRegion() const
{
    const int r = qAbs(mRadius);
    return QRegion(QRect(mPosition.x() - r, mPosition.y() - r, 2 * r, 2 * r), QRegion::Ellipse);
}

void DigitalLaserView::updateMask()
{
    // Without compositing only the dot itself may cover the desktop.
    OverlayWindow::cutTo(this, dotRegion());
}

void DigitalLaserView::onRepaintTick()
{
    // Only the old and the new dot change; the rest stays transparent.
    const QRect dirty = mMovingShape.tick(this, &mRepaintTimer, mPosition, dotBounds(mPosition));
    // Empty means the window is hidden or the dot has not moved; tick has then stopped the timer.
    if (dirty.isEmpty())
        return;
    if (mUseMask)
        updateMask();
    update(dirty);
}

void DigitalLaserView::paintEvent(QPaintEvent* event)
{
    // Records where the dot is now drawn, so that the next tick can erase it there.
    mMovingShape.painted(event->rect(), dotBounds(mPosition));
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(mColor, 1));
    painter.setBrush(QBrush(mColor));
    painter.drawEllipse(QRect(mPosition.x() - mRadius, mPosition.y() - mRadius, 2 * mRadius, 2 * mRadius));
}
