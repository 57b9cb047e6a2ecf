/*
 * Holds what the overlay tools share: the area they cover, where a tool starts and where it leaves
 * the pointer, when a hidden tool's buffer is freed, and which rectangle a moving shape must
 * repaint. A tool calls place and startPosition before it shows and toolShown after; on hiding it
 * calls leftAt and then toolHidden. The remembered places and the buffer bookkeeping are file-wide
 * state without a lock, so these calls belong on the GUI thread.
 */
#include "OverlayFrame.h"

#include "CursorPosition.h"
#include "ScreenLayout.h"
#include "SessionPlatform.h"

#include <QBackingStore>
#include <QDebug>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QWidget>
#include <cmath>

namespace OverlayFrame {

bool coveredArea(QRect* area, int* screenCount)
{
    const QList<QRect> screens = ScreenLayout::screenGeometries();
    // Both outputs stay untouched when there is no screen.
    if (screens.isEmpty())
        return false;
    QRect united = screens.first();
    for (const QRect& r : screens)
        united = united.united(r);
    *area = united;
    *screenCount = screens.size();
    return true;
}

void place(QWidget* window, const QRect& area)
{
    // Every pixel of every screen: an X server gives an override-redirect
    // window exactly the rectangle asked for.
    window->setGeometry(area);
}

QPoint cursorPosition()
{
    QPoint native;
    CursorPosition::get(&native);
    const qreal ratio = ScreenLayout::devicePixelRatio();
    // Native to logical pixels: at ratio 1.5, native 300 becomes 200.
    return QPoint(int(std::trunc(native.x() / ratio)), int(std::trunc(native.y() / ratio)));
}

QPoint cursorTarget(const QPoint& position)
{
    const qreal ratio = ScreenLayout::devicePixelRatio();
    // The reverse of cursorPosition, though truncation can lose a pixel: at ratio 1.5, native 100
    // becomes 66 and comes back as 99.
    return QPoint(int(std::trunc(position.x() * ratio)), int(std::trunc(position.y() * ratio)));
}

void putCursor(const QPoint& nativeTarget)
{
    CursorPosition::set(nativeTarget);
}

namespace {
// Where each tool was last hidden in a Wayland session; the widget pointer is only a key and is
// not dereferenced.
QHash<const QWidget*, QPoint> sLeftAt;
std::optional<QPoint> sLastUsed;

// The result points into the given list, so the list must outlive it.
const QRect* screenOf(const QPoint& position, const QList<QRect>& screens)
{
    for (const QRect& screen : screens) {
        if (screen.contains(position))
            return &screen;
    }
    return nullptr;
}

QPoint logical(const QPoint& native)
{
    const qreal ratio = ScreenLayout::devicePixelRatio();
    return QPoint(int(std::trunc(native.x() / ratio)), int(std::trunc(native.y() / ratio)));
}
} // namespace

// Decides from its arguments alone. The pointer counts outside Wayland or over an X window;
// otherwise the tool's own last place is used if still on a screen, then the centre of the screen
// last used, then that of the first screen.
QPoint startPosition(bool waylandSession, const QPoint& pointer, bool pointerOverXWindow,
                     const std::optional<QPoint>& toolLeftAt, const std::optional<QPoint>& lastUsed,
                     const QList<QRect>& screens)
{
    if (!waylandSession || pointerOverXWindow || screens.isEmpty())
        return pointer;
    if (toolLeftAt && screenOf(*toolLeftAt, screens))
        return *toolLeftAt;
    const QRect* used = lastUsed ? screenOf(*lastUsed, screens) : nullptr;
    const QRect& screen = used ? *used : screens.first();
    // A 1920 by 1080 screen at x 1920 gives (2880, 540).
    return QPoint(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2);
}

QPoint startPosition(const QWidget* tool, const QPoint& position)
{
    QPoint native;
    bool overXWindow = false;
    const bool known = CursorPosition::get(&native, &overXWindow);
    const bool wayland = SessionPlatform::inWaylandSession();
    const auto left = sLeftAt.constFind(tool);
    std::optional<QPoint> from;
    // A tool that is already showing continues from its current place, so a repeated show does not
    // make it jump.
    if (tool->isVisible())
        from = position;
    else if (left != sLeftAt.cend())
        from = *left;
    const QPoint start = startPosition(wayland, logical(native), known && overXWindow, from, sLastUsed,
                                       ScreenLayout::screenGeometries());
    if (wayland && !(known && overXWindow))
        qDebug() << "tool starts at" << start << "(the pointer is over no X window)";
    sLastUsed = start;
    return start;
}

void leftAt(const QWidget* tool, const QPoint& position)
{
    if (!SessionPlatform::inWaylandSession()) {
        // Outside Wayland the real cursor takes over where the tool was, and nothing needs
        // remembering.
        putCursor(cursorTarget(position));
        return;
    }
    // A hide of a tool hidden already passes its parked place.
    if (!screenOf(position, ScreenLayout::screenGeometries()))
        return;
    sLeftAt.insert(tool, position);
    sLastUsed = position;
}

void forgetPlaces()
{
    sLeftAt.clear();
    sLastUsed.reset();
}

QPoint parkedPosition(int radius, const QRect& area)
{
    // Beyond the area by ten radii, so no part of the shape shows: radius 100 and width 1920 give
    // x 2920.
    return QPoint(10 * radius + area.width(), 10 * radius + area.height());
}

QPoint movedWithin(const QPoint& position, int dx, int dy, const QRect& area)
{
    // The centre may reach the edges themselves. qMax keeps the upper bound from falling below 0
    // for an empty area.
    const int x = qBound(0, position.x() + dx, qMax(0, area.width()));
    const int y = qBound(0, position.y() + dy, qMax(0, area.height()));
    return QPoint(x, y);
}

QBrush desktopBrush(const QPixmap& picture)
{
    if (picture.isNull())
        return QBrush();
    // A texture brush takes the pixmap's pixels as they are: scale native
    // pixels back to the window's.
    const qreal ratio = picture.devicePixelRatio();
    // Changing the ratio on a copy leaves the caller's picture alone. At ratio 2 a 3840-pixel
    // texture is scaled by 0.5 and covers 1920.
    QPixmap texture = picture;
    texture.setDevicePixelRatio(1.0);
    QBrush brush(texture);
    QTransform transform;
    transform.scale(1.0 / ratio, 1.0 / ratio);
    brush.setTransform(transform);
    return brush;
}

namespace {
int sBufferKeepMs = 5000;
QPointer<QWidget> sKeeping; // the hidden tool that still has its buffer
// Raised by every show and effective hide, which makes release timers started earlier stale.
int sKeepGeneration = 0;

void releaseBuffer(QWidget* window)
{
    // A visible window still needs its buffer. Null arrives here when no tool is being kept or the
    // kept one was destroyed.
    if (!window || !window->isHidden())
        return;
    if (QBackingStore* store = window->backingStore())
        store->resize(QSize(0, 0));
}
} // namespace

void toolShown(QWidget* window)
{
    // At most one hidden tool keeps its buffer; a tool shown again in time reuses its own.
    if (sKeeping != window)
        releaseBuffer(sKeeping);
    sKeeping = nullptr;
    ++sKeepGeneration;
}

void toolHidden(QWidget* window, Buffer buffer)
{
    // A hide of a tool that was hidden already changes nothing.
    const QBackingStore* store = window->backingStore();
    if (sKeeping != window && (!store || store->size().isEmpty()))
        return;
    if (sKeeping != window)
        releaseBuffer(sKeeping);
    if (buffer == Buffer::Release) {
        releaseBuffer(window);
        sKeeping = nullptr;
        ++sKeepGeneration;
        return;
    }
    sKeeping = window;
    const int generation = ++sKeepGeneration;
    // With the window as context the timer dies with it, so the captured pointer cannot dangle.
    QTimer::singleShot(sBufferKeepMs, window, [window, generation] {
        // Hidden at 0 s, shown at 2 s and hidden again at 4 s, the tool ignores the timer due at 5
        // s and frees its buffer at 9 s.
        if (generation != sKeepGeneration)
            return;
        releaseBuffer(window);
        sKeeping = nullptr;
    });
}

int bufferKeepMs()
{
    return sBufferKeepMs;
}

void setBufferKeepMs(int ms)
{
    sBufferKeepMs = ms;
}

QRect MovingShape::tick(const QWidget* window, QTimer* timer, const QPoint& position, const QRect& bounds)
{
    if (window->isHidden()) {
        timer->stop();
        return QRect();
    }
    // No move since the last tick, so the timer rests until moved starts it again.
    if (position == mLastPaintedPoint) {
        timer->stop();
        return QRect();
    }
    mLastPaintedPoint = position;
    // The old place is included so that the shape is erased there.
    return mPaintedRect.united(bounds);
}

void MovingShape::moved(const QWidget* window, QTimer* timer)
{
    if (!timer->isActive() && window->isVisible())
        timer->start();
}

void MovingShape::painted(const QRect& paintRect, const QRect& bounds)
{
    // A paint that covers the whole shape resets the record to its bounds. A partial one may leave
    // older pixels standing, so the record grows instead.
    mPaintedRect = paintRect.contains(bounds) ? bounds : mPaintedRect.united(bounds);
}

} // namespace OverlayFrame
