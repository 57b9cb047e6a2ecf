#pragma once

#include <qnamespace.h>

class QRegion;
class QWidget;

// Window set-up of the on-screen tools. On X11 a popup window would grab the
// whole keyboard and pointer and starve the slideshow program, so the tools
// are override-redirect windows that never take the focus; the pass-through
// kind also lets every click reach the window below.
namespace OverlayWindow {

enum class Input {
    PassThrough, // laser, spotlight: clicks go to the windows below
    Catch, // magnifier, annotation: the window takes the mouse, not the keyboard
};

// Call in the constructor, before the window is created. extraFlags adds
// a window type such as Qt::Tool.
void setUp(QWidget* window, Input input, Qt::WindowFlags extraFlags = {});

// Whether translucent pixels are blended with what lies below. Without a
// compositing manager an X server shows them opaque (transparent as black).
// Checked on every call; the result is logged once and again when it changes.
bool hasCompositor();

// Without a compositing manager, cuts the window to `shown`, the part it
// draws opaque, so that the desktop stays visible around it; with one, the
// window is shown whole. Returns whether it cut. An empty `shown` hides all.
bool cutUnlessComposited(QWidget* window, const QRegion& shown);
// The same cut without asking again, for a window already known to need it.
void cutTo(QWidget* window, const QRegion& shown);

// The window's shape in the window's native pixels. The toolkit's mask is
// in device-independent pixels and, at a scale factor above 1, cuts only
// whole blocks of native pixels; a window that knows which native pixels it
// paints opaque shapes itself with these, and then never sets a mask. The
// requests go out in order with the window's own drawing. False (and one
// log line) where the window system has no shapes (not X11).
// Sets the shape to `shown`; an empty `shown` hides all.
bool setNativeShape(QWidget* window, const QRegion& shown);
// Within `area`, makes the shape `shown` (a part of `area`); the shape
// elsewhere stays. Pixels that stay shown are never cut away meanwhile.
bool reshapeNative(QWidget* window, const QRegion& area, const QRegion& shown);
// Shows the whole window again.
bool clearNativeShape(QWidget* window);

// For a window whose own painting leaves parts of it see-through (rounded
// corners, the room around a speech bubble's arrow): from now on each show
// and each resize cuts it to drawnRegion() unless a compositing manager runs,
// and shows it whole when one does, as cutUnlessComposited() does.
void followDrawnShape(QWidget* window);
// The pixels that the window and its children paint at least an eighth
// opaque; fainter ones (an edge's smoothing, a soft shadow) would show as
// dark specks without compositing.
QRegion drawnRegion(QWidget* window);

// For a tool that paints all of its window itself when there is no
// compositing manager (the desktop under a veil): the window then needs no
// alpha channel. An X server without one redirects every window of the
// 32-bit visual into a window-sized pixmap of its own and fills it on each
// map, which costs more than the rest of the first show. Call while the
// window is hidden, before each show; the kind follows the compositing
// manager as it is now. Returns true when the native window already exists
// with the other kind: the caller destroys it, and the show creates it anew.
bool matchCompositor(QWidget* window, bool composited);
// Whether the window is made with an alpha channel.
bool isTranslucent(const QWidget* window);

// For a translucent window that paints only where it draws: from now on the
// X server fills each part of the window that it maps or exposes with
// transparent pixels itself, so the program need paint (and fill its window
// buffer) only where it draws. Creates the native window if there is none
// yet. False where the window system offers no such fill (not X11): the
// program must paint all of what it is asked to then.
bool clearsItself(QWidget* window);

// Tests: -1 checks for real, 0 forces "none", 1 forces "running".
void setTestCompositor(int state);

} // namespace OverlayWindow
