#pragma once

#include <QPixmap>
#include <QRect>
#include <functional>

// A still picture of the desktop. The area is in device-independent pixels;
// the picture comes in native pixels with its device pixel ratio set, so a
// reader maps an area point p to picture pixel p * devicePixelRatio().
namespace DesktopGrab {

// Where the kernel gives large pages on request, in strips of plain image
// requests copied into such pages as they come; else through shared memory
// (MIT-SHM) where the X server offers it; else through the toolkit's plain
// image request. SLIDEWAND_GRAB=shm or =plain starts the choice further down.
// Null where the picture cannot be had: no screen, or a server that refuses
// the root's pixels (Xwayland has none); a black desktop is no failure.
QPixmap grab(const QRect& area);

// Refused: the server answered the image request with an error.
enum class Method { NotYet, Streamed, SharedMemory, Plain, Refused };
// How the last grab that reached the screen was taken.
Method lastMethod();

// Whether the kernel hands out large pages to memory that asks for them.
bool largePagesOnRequest();

// Tests provide the picture instead of the screen.
using Source = std::function<QPixmap(const QRect& area)>;
void setTestSource(Source source);
void clearTestSource();

} // namespace DesktopGrab
