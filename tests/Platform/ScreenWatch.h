#pragma once

#include <QPoint>
#include <QRgb>

#include <functional>

// Reads the screen the way another program would, on a thread and an X
// connection of its own, so that the reading never wakes this program.
namespace ScreenWatch {

// Runs a bare event loop until the pixel at a native position satisfies
// `shows` (called on the watching thread) or timeoutMs passes; true when it
// did. Meanwhile only the program's own timers and the X server's events
// wake the loop; the watcher wakes it once, to end it.
bool runUntil(const QPoint& nativePos, const std::function<bool(QRgb)>& shows, int timeoutMs = 10000);

} // namespace ScreenWatch
