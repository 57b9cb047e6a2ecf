#pragma once

#include <QPixmap>
#include <QRect>
#include <functional>

// A still picture of the desktop. The area is in device-independent pixels;
// the picture comes in native pixels with its device pixel ratio set, so a
// reader maps an area point p to picture pixel p * devicePixelRatio().
namespace DesktopGrab {

QPixmap grab(const QRect& area);

// Tests provide the picture instead of the screen.
using Source = std::function<QPixmap(const QRect& area)>;
void setTestSource(Source source);
void clearTestSource();

} // namespace DesktopGrab
