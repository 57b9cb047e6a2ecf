#include "ScreenAnnotation.h"

#include "OverlayFrame.h"
#include "OverlayWindow.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSvgRenderer>
#include <QTimerEvent>

namespace {
const int kPenSize = 32;
// The pen picture stands this far above the pen position.
const int kPenLift = 34;
} // namespace

ScreenAnnotation::ScreenAnnotation(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    OverlayWindow::setUp(this, OverlayWindow::Input::Catch, Qt::Tool);
    mMode = 0;

    mPenPicture = QPixmap(kPenSize, kPenSize);
    mPenPicture.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/res1/pen.svg"));
    if (!renderer.isValid())
        qDebug() << "ScreenAnnotation: cannot load :/res1/pen.svg";
    QPainter painter(&mPenPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    mPenShape = QRegion(QBitmap::fromImage(mPenPicture.toImage().createAlphaMask()));

    QWidget::hide();
}

void ScreenAnnotation::toShow(bool drawing)
{
    QRect area;
    int screenCount = 0;
    if (!OverlayFrame::coveredArea(&area, &screenCount)) {
        qDebug() << "ScreenAnnotation::show error: No screen";
        return;
    }
    mCoveredArea = area;
    OverlayFrame::place(this, mCoveredArea);
    mLimitWidth = mCoveredArea.width();
    mLimitHeight = mCoveredArea.height();
    mStrokes = QPainterPath();
    mStrokeRegion = QRegion();
    mMode = drawing ? 1 : 0;
    mNewStroke = true;
    mPenPosition = OverlayFrame::cursorPosition();
    mDirty = QRegion();
    mUseMask = !OverlayWindow::hasCompositor();
    if (mUseMask)
        updateMask();
    else
        clearMask();
    QWidget::show();
    OverlayFrame::toolShown(this);
    startRepaintTimer();
    update();
    qDebug() << "ScreenAnnotation::toShow" << (drawing ? "true" : "false") << mCoveredArea;
}

void ScreenAnnotation::toHide()
{
    const QPoint target = OverlayFrame::cursorTarget(mPenPosition);
    mStrokes = QPainterPath();
    mStrokeRegion = QRegion();
    mPenPosition = QPoint(mLimitWidth + 100, mLimitHeight + 100);
    mDirty = QRegion();
    repaint();
    OverlayFrame::putCursor(target);
    qDebug() << "ScreenAnnotation::toHide";
    QWidget::hide();
    OverlayFrame::toolHidden(this);
}

void ScreenAnnotation::setMode(int mode)
{
    mNewStroke = true;
    mMode = mode;
}

void ScreenAnnotation::moveBy(int dx, int dy)
{
    const QPoint old = mPenPosition;
    int x = mPenPosition.x() + dx;
    int y = mPenPosition.y() + dy;
    if (x < 0)
        x = 0;
    else if (x > mLimitWidth)
        x = mLimitWidth;
    if (y < 0)
        y = 0;
    else if (y > mLimitHeight)
        y = mLimitHeight;
    mPenPosition = QPoint(x, y);
    if (old != mPenPosition)
        markDirty(penBounds(old).united(penBounds(mPenPosition)));

    if (mMode != 1)
        return;
    if (mNewStroke) {
        mStrokes.moveTo(mPenPosition);
        mNewStroke = false;
        return;
    }
    const QPointF last = mStrokes.currentPosition();
    mStrokes.lineTo(mPenPosition);
    // The pen is 2 wide with square caps: one pixel past each end, plus one
    // for rounding.
    const QRect segment
        = QRectF(last, QPointF(mPenPosition)).normalized().toAlignedRect().adjusted(-3, -3, 3, 3);
    markDirty(segment);
    if (mUseMask && last != QPointF(mPenPosition)) {
        QPainterPath piece(last);
        piece.lineTo(mPenPosition);
        QPainterPathStroker stroker;
        stroker.setWidth(2);
        stroker.setCapStyle(Qt::SquareCap);
        mStrokeRegion += QRegion(stroker.createStroke(piece).toFillPolygon().toPolygon());
        mMaskStale = true;
    }
}

void ScreenAnnotation::clear()
{
    // An emptied path would join the next line to its origin (0, 0).
    mNewStroke = true;
    // Repainted at the next tick, together with the cut that drops the
    // strokes (see timerEvent).
    if (!mStrokes.isEmpty())
        markDirty(mStrokes.boundingRect().toAlignedRect().adjusted(-3, -3, 3, 3));
    mStrokes = QPainterPath();
    mStrokeRegion = QRegion();
}

QRect ScreenAnnotation::penBounds(const QPoint& position) const
{
    return QRect(position.x(), position.y() - kPenLift, kPenSize, kPenSize);
}

void ScreenAnnotation::markDirty(const QRect& rect)
{
    mDirty += rect;
    if (mUseMask)
        mMaskStale = true;
    if (isVisible())
        startRepaintTimer();
}

void ScreenAnnotation::startRepaintTimer()
{
    if (!mRepaintTimer)
        mRepaintTimer = startTimer(20, Qt::PreciseTimer);
}

void ScreenAnnotation::updateMask()
{
    // Without compositing only the pen and the strokes may cover the desktop.
    QRegion shown = mStrokeRegion + mPenShape.translated(penBounds(mPenPosition).topLeft());
    OverlayWindow::cutTo(this, shown);
    mMaskStale = false;
}

void ScreenAnnotation::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != mRepaintTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // Hidden or still, the window costs nothing: the next move or clear
    // starts the timer again.
    if (isHidden() || (mDirty.isEmpty() && !(mUseMask && mMaskStale))) {
        killTimer(mRepaintTimer);
        mRepaintTimer = 0;
        return;
    }
    // The toolkit sends the cut to the X server only when it next flushes its
    // connection, which a repaint does and a timer event does not: a cut
    // without a repaint would wait there while the event loop sleeps. So every
    // cut comes with the repaint of what it changed.
    if (mUseMask && mMaskStale)
        updateMask();
    // Repaint what the moves and clears changed; the rest of the window holds
    // the same pixels already.
    update(mDirty);
    mDirty = QRegion();
}

void ScreenAnnotation::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
}

void ScreenAnnotation::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
}

void ScreenAnnotation::mouseMoveEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
}

void ScreenAnnotation::keyReleaseEvent(QKeyEvent* event)
{
    Q_UNUSED(event)
}

void ScreenAnnotation::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.drawPixmap(QRect(mPenPosition.x(), mPenPosition.y() - kPenLift, kPenSize, kPenSize), mPenPicture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(QBrush(Qt::red), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(mStrokes);
}

void ScreenAnnotation::closeEvent(QCloseEvent* event)
{
    qDebug() << "close";
    QWidget::closeEvent(event);
}
