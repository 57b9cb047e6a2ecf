#include "ScreenAnnotation.h"

#include "OverlayFrame.h"
#include "OverlayWindow.h"

#include <QBackingStore>
#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimerEvent>
#include <QTransform>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {
const int kPenSize = 32;
// The pen picture stands this far above the pen position.
const int kPenLift = 34;
// Pixels at least this opaque show; the pen picture's fainter edge would
// show dark without compositing.
const int kShownAlpha = 128;

// The pixels of the area at least kShownAlpha opaque, in bands of rows
// with the same runs, as a region holds them.
QRegion opaquePixels(const QImage& image, const QRect& area)
{
    std::vector<QRect> done;
    std::vector<QRect> band; // the runs of the rows so far that match
    std::vector<QRect> row;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        row.clear();
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(line[x]) < kShownAlpha)
                continue;
            const int from = x;
            while (x + 1 <= area.right() && qAlpha(line[x + 1]) >= kShownAlpha)
                ++x;
            row.emplace_back(from, y, x - from + 1, 1);
        }
        const bool same = row.size() == band.size()
            && std::equal(row.begin(), row.end(), band.begin(), [](const QRect& a, const QRect& b) {
                   return a.left() == b.left() && a.right() == b.right();
               });
        if (same && !band.empty()) {
            for (QRect& r : band)
                r.setBottom(y);
            continue;
        }
        done.insert(done.end(), band.begin(), band.end());
        band = row;
    }
    done.insert(done.end(), band.begin(), band.end());
    QRegion region;
    if (!done.empty())
        region.setRects(done.data(), int(done.size()));
    return region;
}

QRegion scaled(const QRegion& region, qreal ratio)
{
    return ratio == 1.0 ? region : QTransform::fromScale(ratio, ratio).map(region);
}

// The window pixels that hold any of the native pixels.
QRegion covering(const QRegion& native, qreal ratio)
{
    if (ratio == 1.0)
        return native;
    QRegion cover;
    for (const QRect& r : native)
        cover += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    return cover;
}
} // namespace

ScreenAnnotation::ScreenAnnotation(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    OverlayWindow::setUp(this, OverlayWindow::Input::Catch, Qt::Tool);
    // The window covers the whole desktop but draws little: it paints its
    // window buffer itself (paintBuffer), where the toolkit would clear and
    // send all of it on each show.
    setAttribute(Qt::WA_PaintOnScreen);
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
    // Whatever a hide without toHide() left in the buffer goes with the
    // next paint there.
    mStale += inkedRegion() & rect();
    mStrokes = QPainterPath();
    mMode = drawing ? 1 : 0;
    mNewStroke = true;
    mPenPosition = OverlayFrame::startPosition(this, mPenPosition);
    mDirty = QRegion();
    mStale += penBounds(mPenPosition) & rect();
    mServerClears = OverlayWindow::clearsItself(this);
    if (windowHandle() && mExposeSource != windowHandle()) {
        mExposeSource = windowHandle();
        mExposeSource->installEventFilter(this);
    }
    mUseMask = !OverlayWindow::hasCompositor();
    if (mUseMask) {
        // Maps with the pen picture as it will be painted; the first paint
        // takes the shape from the pixels themselves.
        mShown = mPenShape.translated(penBounds(mPenPosition).topLeft()) & rect();
        OverlayWindow::setNativeShape(this, scaled(mShown, devicePixelRatioF()));
    } else {
        OverlayWindow::clearNativeShape(this);
    }
    QWidget::show();
    OverlayFrame::toolShown(this);
    startRepaintTimer();
    mRequested += rect();
    update();
    qDebug() << "ScreenAnnotation::toShow" << (drawing ? "true" : "false") << mCoveredArea;
}

void ScreenAnnotation::toHide()
{
    const QPoint left = mPenPosition;
    // The last picture holds neither strokes nor pen; only where they were
    // has anything to wipe.
    const QRegion ink = inkedRegion();
    mStrokes = QPainterPath();
    mPenPosition = QPoint(mLimitWidth + 100, mLimitHeight + 100);
    mDirty = QRegion();
    mStale += ink & rect();
    mRequested += ink;
    repaint(ink);
    OverlayFrame::leftAt(this, left);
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
    markDirty(segmentBounds(last, QPointF(mPenPosition)));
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
}

QRect ScreenAnnotation::penBounds(const QPoint& position) const
{
    return QRect(position.x(), position.y() - kPenLift, kPenSize, kPenSize);
}

QRect ScreenAnnotation::segmentBounds(const QPointF& from, const QPointF& to)
{
    // The pen is 2 wide with square caps: one pixel past each end, plus one
    // for rounding.
    return QRectF(from, to).normalized().toAlignedRect().adjusted(-3, -3, 3, 3);
}

QRegion ScreenAnnotation::inkedRegion() const
{
    QRegion ink(penBounds(mPenPosition));
    for (int i = 1; i < mStrokes.elementCount(); ++i) {
        const QPainterPath::Element to = mStrokes.elementAt(i);
        if (to.isLineTo())
            ink += segmentBounds(QPointF(mStrokes.elementAt(i - 1)), QPointF(to));
    }
    return ink;
}

void ScreenAnnotation::markDirty(const QRect& rect)
{
    mDirty += rect;
    mStale += rect & this->rect();
    if (isVisible())
        startRepaintTimer();
}

void ScreenAnnotation::startRepaintTimer()
{
    if (!mRepaintTimer)
        mRepaintTimer = startTimer(20, Qt::PreciseTimer);
}

void ScreenAnnotation::reshape(const QImage* buffer, const QRegion& painted)
{
    // Without compositing, what shows of the window is its shape: within
    // what was just painted it becomes the pixels painted opaque there, so
    // that the shape never lets through a pixel that the pen left
    // transparent (black on the screen).
    const qreal ratio = buffer ? buffer->devicePixelRatio() : devicePixelRatioF();
    const QRect pixels = buffer ? buffer->rect() : QRect(QPoint(), size() * ratio);
    QRegion area;
    QRegion shown;
    for (const QRect& r : painted) {
        const QRect native = QRectF(r.topLeft() * ratio, r.size() * ratio).toAlignedRect() & pixels;
        if (native.isEmpty())
            continue;
        area += native;
        if (buffer && buffer->hasAlphaChannel()
            && (buffer->format() == QImage::Format_ARGB32_Premultiplied
                || buffer->format() == QImage::Format_ARGB32)) {
            shown += opaquePixels(*buffer, native);
            continue;
        }
        // A buffer without alpha: the same drawing on a picture of its own.
        QImage ink(native.size(), QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        QPainter painter(&ink);
        painter.translate(-native.topLeft());
        painter.scale(ratio, ratio);
        drawInk(&painter);
        painter.end();
        shown += opaquePixels(ink, ink.rect()).translated(native.topLeft());
    }
    if (area.isEmpty())
        return;
    OverlayWindow::reshapeNative(this, area, shown);
    mShown = (mShown - covering(area, ratio)) + covering(shown, ratio);
}

void ScreenAnnotation::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != mRepaintTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // Hidden or still, the window costs nothing: the next move or clear
    // starts the timer again.
    if (isHidden() || mDirty.isEmpty()) {
        killTimer(mRepaintTimer);
        mRepaintTimer = 0;
        return;
    }
    // Repaint what the moves and clears changed; the rest of the window holds
    // the same pixels already.
    mRequested += mDirty;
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
    // render() and grab() lend the widget a device of theirs.
    if (redirected(nullptr) || sharedPainter()) {
        QPainter painter(this);
        drawInk(&painter);
        return;
    }
    paintBuffer(event->region());
    // Every repaint asked for so far came with this one, cut to the window
    // mask; what the mask cut away is marked stale again by the change of
    // ink that takes it in.
    mStale -= mRequested;
    mRequested = QRegion();
}

void ScreenAnnotation::drawInk(QPainter* painter) const
{
    painter->drawPixmap(penBounds(mPenPosition), mPenPicture);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setPen(QPen(QBrush(Qt::red), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawPath(mStrokes);
}

void ScreenAnnotation::paintBuffer(const QRegion& requested)
{
    QBackingStore* store = backingStore();
    QWindow* window = windowHandle();
    if (!store || !window)
        return;
    // Only the pages of the buffer that are written or sent are ever backed
    // by memory, here and in the X server.
    if (store->size() != size()) {
        // New, or given back while hidden (OverlayFrame::toolHidden): a
        // fresh buffer is all transparent where the system fills it, else
        // unknown.
        store->resize(size());
        mStale = mServerClears || mUseMask ? inkedRegion() & rect() : QRegion(rect());
    }
    // The rest of the buffer holds the picture as it is.
    const QRegion painted = requested & mStale;
    mStale -= painted;
    QRegion sent = requested;
    if (mServerClears && !mUseMask) {
        // A show or an expose asks for all of its area, which the server has
        // just filled transparent: only the ink there needs sending again.
        const QRegion rest = requested - painted;
        sent = rest.isEmpty() ? painted : painted + (rest & inkedRegion());
    }
    if (!painted.isEmpty()) {
        store->beginPaint(painted);
        QPaintDevice* device = store->paintDevice();
        QPainter painter(device);
        // Rectangle by rectangle: a fill through a clip of many pieces costs
        // more than all of the drawing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : painted)
            painter.fillRect(r, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRegion(painted);
        drawInk(&painter);
        painter.end();
        if (mUseMask)
            reshape(device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr, painted);
        store->endPaint();
    }
    // Without compositing only what the shape lets through needs sending:
    // the ink.
    if (mUseMask)
        sent &= mShown;
    sent &= rect();
    if (sent.isEmpty())
        return;
    store->flush(sent, window);
}

void ScreenAnnotation::closeEvent(QCloseEvent* event)
{
    qDebug() << "close";
    QWidget::closeEvent(event);
}

bool ScreenAnnotation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mExposeSource || event->type() != QEvent::Expose || mForwardingExpose || isHidden()
        || !mExposeSource->isExposed())
        return QWidget::eventFilter(watched, event);
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
    // The toolkit's own handling marks the window mapped; without a region
    // it neither paints nor sends. What to paint and send is this window's:
    // an expose sends what the buffer holds, where the toolkit would paint
    // the window anew and so bring a paint event each time a cut grows.
    mForwardingExpose = true;
    QExposeEvent bare { QRegion() };
    QCoreApplication::sendEvent(watched, &bare);
    mForwardingExpose = false;
    // The server reports only what shows, within the window mask.
    paintBuffer(exposed);
    return true;
}

QPaintEngine* ScreenAnnotation::paintEngine() const
{
    // Painted through its backing store (paintBuffer), never directly.
    return nullptr;
}
