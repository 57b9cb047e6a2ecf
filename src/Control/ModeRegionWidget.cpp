/*
 * Paints a veil and, on top of it, a lens that shows a magnified part of the picture around the
 * centre. Only the transparency and centre setters ask for a repaint; picture, scale and ring
 * colour wait for the next one.
 */
#include "ModeRegionWidget.h"

#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>

ModeRegionWidget::ModeRegionWidget(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events go to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_MouseTracking);
}

void ModeRegionWidget::setPixmap(const QPixmap& picture)
{
    mPicture = picture;
}

void ModeRegionWidget::setTransparency(int alpha)
{
    // The page's sliders give the range; nothing to clamp here.
    mAlpha = alpha;
    update();
}

void ModeRegionWidget::setCenter(int x, int y)
{
    mCenter = QPoint(x, y);
    update();
}

void ModeRegionWidget::setScale(qreal scale)
{
    mScale = scale;
}

void ModeRegionWidget::setRingColor(const QColor& color)
{
    mRingColor = color;
}

void ModeRegionWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Clamped here because QColor accepts only 0 to 255.
    painter.fillRect(0, 0, width(), height(), QColor(0, 0, 0, std::clamp(mAlpha, 0, 255)));
    painter.setPen(QPen(QBrush(mRingColor), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    // The lens is filled the way the magnifier fills it from the desktop.
    const int x = mCenter.x();
    const int y = mCenter.y();
    const int r = mRadius;
    const qreal s = mScale;
    // Half the side of the source square, so the scale must not be 0. Radius 70 at scale 2 gives
    // 35: a 70-pixel square fills the 140-pixel lens.
    const qreal g = r / s;
    QTransform transform;
    // A texture brush starts at the widget's origin, so it is moved to the lens's top left corner;
    // for centre (100, 100) that is (30, 30), with the source taken from (65, 65).
    transform.translate(std::max(0, x - r), std::max(0, y - r));
    transform.scale(s, s);
    const QRect source(std::max(0, int(x - g)), std::max(0, int(y - g)), int(2 * g), int(2 * g));
    QBrush brush(mPicture.copy(source));
    brush.setTransform(transform);
    painter.setBrush(brush);
    painter.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
}
