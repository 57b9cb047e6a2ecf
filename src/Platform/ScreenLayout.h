#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where the screens are, in Qt's device-independent pixels, and the ratio
// between native (X server) pixels and those. Tests replace both with a
// table, since a virtual X server cannot show Qt several screens side by side.
namespace ScreenLayout {

// The screens as the X server has them at this moment (its RandR monitors),
// where that can be asked; else the screens Qt knows. Qt may not have taken
// in a monitor added or moved at run time.
QList<QRect> screenGeometries();
// The application's ratio: the highest among the screens, at least 1.
qreal devicePixelRatio();

void setTestLayout(const QList<QRect>& screens, qreal devicePixelRatio = 1.0);
void clearTestLayout();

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

} // namespace ScreenLayout
