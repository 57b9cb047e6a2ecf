/*
 * Paints a fixed clock text in the upper half of a black 600 by 300 widget and a faint flipped
 * copy in the lower half. The child label lies over that copy, and since children paint after
 * their parent, its gradient darkens what paintEvent() drew.
 */
#include "ReflectWidget.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

namespace {
const QString ClockText = QStringLiteral("10:36");
} // namespace

ReflectWidget::ReflectWidget(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(600, 300);
    // Covers the mirror image and darkens it toward the bottom edge.
    mFade = new QLabel(this);
    mFade->setGeometry(0, height() / 2, width(), height() / 2);
    mFade->setStyleSheet(QStringLiteral("background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
                                        "rgba(0,0,0,0), stop:1 rgba(0,0,0,255));"));
}

void ReflectWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    QFont font = painter.font();
    font.setPixelSize(120);
    painter.setFont(font);
    painter.setPen(Qt::white);

    const QRect upper(0, 0, width(), height() / 2);
    painter.drawText(upper, Qt::AlignCenter, ClockText);

    // The same text upside down in the lower half.
    painter.save();
    painter.setOpacity(0.3);
    // With the flip below, y becomes 300 - y: the upper rectangle's 0 to 150 lands on 300 to 150.
    painter.translate(0, height());
    painter.scale(1, -1);
    painter.drawText(upper, Qt::AlignCenter, ClockText);
    painter.restore();
}
