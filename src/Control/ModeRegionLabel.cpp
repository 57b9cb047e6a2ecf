/*
 * Paints a spotlight preview from the stored alpha and centre. QLabel's own painting is not
 * called, so a text or pixmap set on the label does not appear.
 */
#include "ModeRegionLabel.h"

#include <QPainter>
#include <algorithm>

ModeRegionLabel::ModeRegionLabel(QWidget* parent)
    : QLabel(parent)
{ }

void ModeRegionLabel::setTransparency(int alpha)
{
    mAlpha = alpha;
    update();
}

void ModeRegionLabel::setCenter(int x, int y)
{
    mCenter = QPoint(x, y);
    update();
}

void ModeRegionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(0, 0, width(), height(), QColor(0, 0, 0, std::clamp(mAlpha, 0, 255)));
    painter.setPen(QPen(QBrush(Qt::white), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int r = mRadius;
    painter.drawEllipse(QRect(mCenter.x() - r - 2, mCenter.y() - r - 2, 2 * r + 4, 2 * r + 4));
    painter.setBrush(Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Clears the veil after the ring is drawn. The 2-pixel pen clears too, out to radius 31, and
    // leaves the ring from 31 to 33.
    painter.drawEllipse(QRect(mCenter.x() - r, mCenter.y() - r, 2 * r, 2 * r));
}
