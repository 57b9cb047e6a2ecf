#pragma once

#include <QPoint>

class QRect;
class QRegion;

// What another X client sees of the tools: used by the X tests and the
// screenshot helper to click as a user would and to check that the program
// holds no grab. Each call works on a connection of its own.
namespace OverlayProbe {

// Moves the pointer to a native position and clicks the left button there.
bool click(const QPoint& nativePos);
// Tries an active keyboard grab on the root window and releases it at once.
// Returns true when the grab succeeded, that is, nobody else holds one.
bool canGrabKeyboard();
// Same for the pointer.
bool canGrabPointer();

// The depth of the window and of the root window as the server has them;
// 0 when the window or the display is not there.
int windowDepth(unsigned long window);
int rootDepth();

// Has the server repaint part of a window as after a window above it went
// away: it fills the part with the window's background, if it has one, and
// sends its owner an expose. False when the window or the display is not
// there.
bool exposeArea(unsigned long window, const QRect& area);

// Whether the server cuts the window to a shape, and which, in the
// window's native pixels. False when the window shows whole, or when the
// window or the display is not there.
bool windowShape(unsigned long window, QRegion* shape);

// The process id of the X server, as the kernel names the other end of a
// local connection; 0 when it cannot tell (a display over the network).
long serverPid();

} // namespace OverlayProbe
