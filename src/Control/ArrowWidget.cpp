/*
 * Paints a dark rounded bubble with a small triangle on its top edge, the background of a
 * drop-down. The setters only store the triangle's geometry and paintEvent reads it, so a change
 * shows at the next paint.
 */
#include "ArrowWidget.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

ArrowWidget::ArrowWidget(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(1.0);
    setGraphicsEffect(shadow);
    auto* layout = new QGridLayout(this);
    layout->setSpacing(0);
    setFixedSize(92, 82);
}

void ArrowWidget::setArrowPosition(int x)
{
    mArrowX = x;
}

void ArrowWidget::setArrowSize(int width, int height)
{
    mArrowWidth = width;
    mArrowHeight = height;
}

void ArrowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 37, 51, 255));

    const int a = mArrowX;
    const int w = mArrowWidth;
    const int h = mArrowHeight;
    QPainterPath path;
    // Winding fill keeps any overlap of bubble and arrow filled, where the odd-even default would
    // cut it out.
    path.setFillRule(Qt::WindingFill);
    // At the fixed 92 by 82 size with arrow height 5, the bubble spans y 6 to 81, and the default
    // arrow rises from (40, 6) and (50, 6) to a tip at (45, 1).
    path.addRoundedRect(QRectF(1, h + 1, width() - 2, height() - h - 2), 5, 5, Qt::AbsoluteSize);
    QPolygonF arrow;
    arrow << QPointF(a, h + 1) << QPointF(a + w / 2, 1) << QPointF(a + w, h + 1);
    path.addPolygon(arrow);
    painter.drawPath(path);
}
