#pragma once

#include <QPixmap>
#include <QRect>
#include <functional>

// A still picture of the desktop. The area is in device-independent pixels;
// the picture comes in native pixels with its device pixel ratio set, so a
// reader maps an area point p to picture pixel p * devicePixelRatio().
namespace DesktopGrab {

// Through shared memory (MIT-SHM) where the X server offers it, else through
// the toolkit's plain image request; SLIDEWAND_NO_SHM=1 forces the latter.
QPixmap grab(const QRect& area);

enum class Method { NotYet, SharedMemory, Plain };
// How the last grab that reached the screen was taken.
Method lastMethod();

// Tests provide the picture instead of the screen.
using Source = std::function<QPixmap(const QRect& area)>;
void setTestSource(Source source);
void clearTestSource();

} // namespace DesktopGrab
