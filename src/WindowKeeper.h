#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Keeps the program's windows where a presenter can reach them when screens
// come, go or change.
namespace WindowKeeper {

// Where a window with that frame goes so that a presenter can reach it: where
// it is while its middle is on a screen; otherwise moved into the screen
// nearest to its middle, its top-left corner there when it does not fit.
QPoint placeOnScreens(const QRect& frame, const QList<QRect>& screens);

// From now on, whenever the screens change or a window shows, every window
// of the program whose middle is on no screen any more (because its screen
// went away or shrank) comes back onto one that is there; a hidden one that
// keeps its place moves too, so that it shows there. The tools and popups,
// which take their place at each show, are left alone. Call once, after the
// application object exists.
void keepWindowsOnScreens();

} // namespace WindowKeeper
