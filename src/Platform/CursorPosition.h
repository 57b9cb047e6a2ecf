#pragma once

#include <QPoint>

// The system mouse cursor in native pixels (X server coordinates on the
// root window). Without an X display Qt's own cursor position is used,
// scaled to native pixels. Tests swap in an in-memory cursor.
namespace CursorPosition {

bool get(QPoint* nativePos);
bool set(const QPoint& nativePos);

void setTestCursor(const QPoint& nativePos);
QPoint testCursor();
void clearTestCursor();

} // namespace CursorPosition
