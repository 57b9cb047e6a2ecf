/*
 * Shows one text at a time as a badge sized to fit it, until a single-shot timer hides the widget.
 * showText() measures with the widget's font; paintEvent() draws with the same font, padding and
 * wrap flags, which must stay equal for the text to fit.
 */
#include "ScreenNotice.h"

#include "OverlayFrame.h"
#include "OverlayWindow.h"
#include "ScreenLayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadding = 22;
constexpr int kFontPx = 20;
} // namespace

ScreenNotice::ScreenNotice(QWidget* parent)
    : QWidget(parent)
{
    OverlayWindow::setUp(this, OverlayWindow::Input::PassThrough);
    OverlayWindow::followDrawnShape(this);
    QFont f = font();
    f.setPixelSize(kFontPx);
    setFont(f);
    mClose.setSingleShot(true);
    connect(&mClose, &QTimer::timeout, this, &QWidget::hide);
}

void ScreenNotice::showText(const QString& text, int ms)
{
    mText = text;
    const QList<QRect> screens = ScreenLayout::screenGeometries();
    const QPoint pointer = OverlayFrame::cursorPosition();
    // The first screen serves when the pointer is on none, the fixed rectangle when there is no
    // screen.
    QRect screen = screens.value(0, QRect(0, 0, 1280, 720));
    for (const QRect& s : screens) {
        if (s.contains(pointer)) {
            screen = s;
            break;
        }
    }
    // One line while it fits in most of the screen, else wrapped.
    const QFontMetrics metrics(font());
    // On a screen 1920 wide: 1440 - 44 = 1396 pixels of text. The minimum of 200 keeps the width
    // positive on a tiny screen.
    const int widest = qMax(200, screen.width() * 3 / 4 - 2 * kPadding);
    const QRect textBox = metrics.boundingRect(QRect(0, 0, widest, 10000), Qt::AlignCenter | Qt::TextWordWrap, mText);
    const QSize size = textBox.size() + QSize(2 * kPadding, 2 * kPadding);
    setGeometry(QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size));
    update();
    show();
    raise();
    // Starting a running timer restarts it, so a replacing text gets its full time.
    mClose.start(ms);
}

void ScreenNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode overwrites the pixels; a transparent fill blended over them would change
    // nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(badge, QColor(24, 24, 24, 235));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(kPadding, kPadding, -kPadding, -kPadding),
                     Qt::AlignCenter | Qt::TextWordWrap, mText);
}
