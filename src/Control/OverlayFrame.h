#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// The placement and cursor arithmetic that the four on-screen tools share.
namespace OverlayFrame {

// The union of all screen geometries, first screen first. False (and the
// outputs untouched) when there is no screen.
bool coveredArea(QRect* area, int* screenCount);

// Puts the window over the area less its leftmost column.
void place(QWidget* window, const QRect& area);

// The mouse cursor divided by the device pixel ratio, truncated toward zero;
// the tools take it as window coordinates as it is.
QPoint cursorPosition();

// A tool position times the device pixel ratio, truncated toward zero.
QPoint cursorTarget(const QPoint& position);
void putCursor(const QPoint& nativeTarget);

} // namespace OverlayFrame
