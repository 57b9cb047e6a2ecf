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

// Tests: -1 checks for real, 0 forces "none", 1 forces "running".
void setTestCompositor(int state);

} // namespace OverlayWindow
