#pragma once

#include <QList>
#include <QRect>

// Where the screens are, in Qt's device-independent pixels, and the ratio
// between native (X server) pixels and those. Tests replace both with a
// table, since a virtual X server cannot show Qt several screens side by side.
namespace ScreenLayout {

QList<QRect> screenGeometries();
// The application's ratio: the highest among the screens, at least 1.
qreal devicePixelRatio();

void setTestLayout(const QList<QRect>& screens, qreal devicePixelRatio = 1.0);
void clearTestLayout();

} // namespace ScreenLayout
