#pragma once

#include <QBrush>
#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

class QPixmap;
class QTimer;
class QWidget;

// The placement and cursor arithmetic that the four on-screen tools share.
namespace OverlayFrame {

// The union of all screen geometries, first screen first. False (and the
// outputs untouched) when there is no screen.
bool coveredArea(QRect* area, int* screenCount);

// Puts the window over exactly the area.
void place(QWidget* window, const QRect& area);

// The mouse cursor divided by the device pixel ratio, truncated toward zero;
// the tools take it as window coordinates as it is.
QPoint cursorPosition();

// A tool position times the device pixel ratio, truncated toward zero.
QPoint cursorTarget(const QPoint& position);
void putCursor(const QPoint& nativeTarget);

// Where a tool starts. In an X11 session, at the pointer. In a Wayland
// session the X server knows the pointer only while it is over one of the X
// server's windows: then at the pointer too; else where this tool was last
// left, or for a tool not left yet, in the middle of the screen last used
// (a tool started or left there), else of the primary (first) screen. A place
// that is on no screen any more counts as none. Positions as cursorPosition().
QPoint startPosition(bool waylandSession, const QPoint& pointer, bool pointerOverXWindow,
                     const std::optional<QPoint>& toolLeftAt, const std::optional<QPoint>& lastUsed,
                     const QList<QRect>& screens);
// The same for that tool now: from the session, the pointer and the places
// the tools were started and left at. A tool shown again while it shows
// stays at its position (Wayland) where the pointer is over no X window.
QPoint startPosition(const QWidget* tool, const QPoint& position);
// The tool put away at its position: an X11 session gets the pointer there
// (the tool moved on from where the pointer was); a Wayland one moves
// nothing, since Xwayland cannot move the pointer the user sees.
void leftAt(const QWidget* tool, const QPoint& position);
// Forgets every place (tests).
void forgetPlaces();

// Where a tool's drawing of that radius is parked on hide, well outside the
// covered area of that size.
QPoint parkedPosition(int radius, const QRect& area);

// Position plus the delta, each coordinate clamped to 0..width and
// 0..height: the width and height themselves are allowed, one pixel past the
// last column and row.
QPoint movedWithin(const QPoint& position, int dx, int dy, const QRect& area);

// Without a compositing manager an X server shows a translucent window's
// pixels as they are, transparent ones black, so a tool that veils the
// desktop paints the desktop itself from a picture of the covered area taken
// before its window mapped. The brush puts each picture pixel under the
// window pixel that covers it, whatever the picture's device pixel ratio.
QBrush desktopBrush(const QPixmap& picture);

// The window-sized pixel buffers of hidden tools. The tool hidden last may
// keep its buffer for a while, so that showing it again soon costs no new one
// (a presenter toggles the laser often); it gives it back once that time is
// over or another tool shows. A tool shown after giving its buffer back gets
// a new one with its first paint, which paints all of the window.
enum class Buffer { Keep, Release };
void toolShown(QWidget* window);
void toolHidden(QWidget* window, Buffer buffer = Buffer::Keep);
// How long the tool hidden last keeps its buffer; tests shorten it.
int bufferKeepMs();
void setBufferKeepMs(int ms);

// The repaint bookkeeping of a tool whose only moving part is one shape
// drawn within bounds around its position: each tick repaints where the
// shape was last drawn and where it is now, the rest of the window keeps its
// pixels.
class MovingShape
{
public:
    // One repaint tick. Hidden or still, the window costs nothing: the timer
    // stops (the next show or move starts it again). Returns the rectangle to
    // repaint, empty when the window is hidden or the shape has not moved.
    QRect tick(const QWidget* window, QTimer* timer, const QPoint& position, const QRect& bounds);
    // After each move: a stopped timer starts, so the move is painted at the
    // next tick as if the timer had run all along.
    static void moved(const QWidget* window, QTimer* timer);

    // At the start of each paint, with the paint's rectangle and the shape's
    // bounds now.
    void painted(const QRect& paintRect, const QRect& bounds);

private:
    QPoint mLastPaintedPoint { -123456, -123456 };
    QRect mPaintedRect; // where the shape may still be on the window
};

} // namespace OverlayFrame
