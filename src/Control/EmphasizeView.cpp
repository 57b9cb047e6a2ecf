#include "EmphasizeView.h"

#include "DesktopGrab.h"
#include "OverlayFrame.h"
#include "OverlayWindow.h"

#include <QDebug>
#include <QMutex>
#include <QPaintEvent>
#include <QPainter>
#include <atomic>

EmphasizeView::EmphasizeView(QWidget* parent)
    : QWidget(parent)
{
    OverlayWindow::setUp(this, OverlayWindow::Input::PassThrough);
    QWidget::hide();
    mRepaintTimer.setInterval(16);
    connect(&mRepaintTimer, &QTimer::timeout, this, &EmphasizeView::onRepaintTick);
}

EmphasizeView* EmphasizeView::instance()
{
    static QMutex mutex;
    static std::atomic<EmphasizeView*> sInstance { nullptr };
    if (!sInstance.load()) {
        QMutexLocker lock(&mutex);
        if (!sInstance.load())
            sInstance.store(new EmphasizeView);
    }
    return sInstance.load();
}

void EmphasizeView::show()
{
    QRect area;
    int screenCount = 0;
    if (!OverlayFrame::coveredArea(&area, &screenCount)) {
        qDebug() << "EmphasizeView::show error: No screen";
        return;
    }
    mCoveredArea = area;
    const bool composited = OverlayWindow::hasCompositor();
    if (isHidden() && OverlayWindow::matchCompositor(this, composited))
        destroy();
    OverlayFrame::place(this, mCoveredArea);
    mPosition = OverlayFrame::startPosition(this, mPosition);
    if (composited) {
        mDesktopBrush = QBrush();
    } else if (isHidden() || mDesktopBrush.style() == Qt::NoBrush) {
        // Taken while the window is unmapped, so the spotlight is not in it;
        // a show repeated while shown keeps the picture it has.
        mDesktopBrush = OverlayFrame::desktopBrush(DesktopGrab::grab(mCoveredArea));
    }
    QWidget::show();
    OverlayFrame::toolShown(this);
    mRepaintTimer.start();
    update();
    qDebug() << "EmphasizeView show" << mCoveredArea << mPosition.x() << mPosition.y() << ", screens num "
             << screenCount;
}

void EmphasizeView::hide()
{
    const QPoint left = mPosition;
    qDebug() << "EmphasizeView hide";
    clearPos();
    update();
    OverlayFrame::leftAt(this, left);
    QWidget::hide();
    // The picture is as large as the desktop; the next show takes a new one.
    // The paint engine of the window's buffer still holds on to it, so the
    // buffer goes too: a new grab costs more than a new buffer anyway.
    const bool paintedDesktop = mDesktopBrush.style() != Qt::NoBrush;
    mDesktopBrush = QBrush();
    OverlayFrame::toolHidden(this,
                             paintedDesktop ? OverlayFrame::Buffer::Release : OverlayFrame::Buffer::Keep);
}

void EmphasizeView::clearPos()
{
    mPosition = OverlayFrame::parkedPosition(mRadius, mCoveredArea);
    qDebug() << "EmphasizeView::clearPos()" << mPosition.x() << mPosition.y();
}

void EmphasizeView::moveBy(int dx, int dy)
{
    mPosition = OverlayFrame::movedWithin(mPosition, dx, dy, mCoveredArea);
    OverlayFrame::MovingShape::moved(this, &mRepaintTimer);
}

void EmphasizeView::setRadius(int radius)
{
    mRadius = radius;
    update();
}

void EmphasizeView::setTransparency(int alpha)
{
    mAlpha = qBound(0, alpha, 255);
    update();
}

void EmphasizeView::setCentered(bool centered)
{
    mCentered = centered;
}

void EmphasizeView::showEvent(QShowEvent* event)
{
    qDebug() << "EmphasizeView::showEvent";
    QWidget::showEvent(event);
}

void EmphasizeView::hideEvent(QHideEvent* event)
{
    qDebug() << "EmphasizeView::hideEvent";
    QWidget::hideEvent(event);
}

QRect EmphasizeView::circleBounds(const QPoint& position) const
{
    // The ring has radius r + 2 and a pen of width 2; one more pixel for the
    // antialiasing.
    const int r = qAbs(mRadius) + 5;
    return QRect(position.x() - r, position.y() - r, 2 * r + 1, 2 * r + 1);
}

void EmphasizeView::onRepaintTick()
{
    // The veil is the same everywhere, so only the old and the new circle change.
    const QRect dirty = mMovingShape.tick(this, &mRepaintTimer, mPosition, circleBounds(mPosition));
    if (dirty.isEmpty())
        return;
    update(dirty);
}

void EmphasizeView::paintEvent(QPaintEvent* event)
{
    mMovingShape.painted(event->rect(), circleBounds(mPosition));

    const int x = mPosition.x();
    const int y = mPosition.y();
    const int r = mRadius;
    const QRect all(0, 0, mCoveredArea.width(), mCoveredArea.height());
    const bool paintsDesktop = mDesktopBrush.style() != Qt::NoBrush;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing);
    if (paintsDesktop)
        painter.fillRect(all, mDesktopBrush);
    else if (!OverlayWindow::isTranslucent(this))
        painter.fillRect(all, Qt::black); // what a translucent window shows without a compositor
    painter.fillRect(all, QColor(0, 0, 0, mAlpha));
    painter.setPen(QPen(QBrush(mRingColor), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(QRect(x - r - 2, y - r - 2, 2 * r + 4, 2 * r + 4));
    if (paintsDesktop) {
        // The disc and its outline show the desktop, as a cleared disc does
        // under a compositing manager.
        QPen pen = painter.pen();
        pen.setBrush(mDesktopBrush);
        painter.setPen(pen);
        painter.setBrush(mDesktopBrush);
    } else {
        painter.setBrush(QBrush(Qt::black));
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
    }
    painter.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
}
