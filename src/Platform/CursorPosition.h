#pragma once

#include <QPoint>

// The system mouse cursor in native pixels (X server coordinates on the
// root window). Without an X display Qt's own cursor position is used,
// scaled to native pixels. Tests swap in an in-memory cursor.
namespace CursorPosition {

bool get(QPoint* nativePos);
// Also whether the X server has the pointer over a window of an X program
// rather than the bare root or the compositor's own helpers: under Xwayland,
// false while it is over a native Wayland window, whose place the X server
// does not know.
bool get(QPoint* nativePos, bool* overXWindow);
bool set(const QPoint& nativePos);

void setTestCursor(const QPoint& nativePos, bool overXWindow = true);
QPoint testCursor();
void clearTestCursor();

} // namespace CursorPosition
