#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>

class QObject;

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

// From now on calls `changed` whenever the screens may have changed, as Qt
// or the X server (its RandR notices) tells, until `owner` goes. A change
// can come as several calls. False without an application object.
bool watchChanges(QObject* owner, std::function<void()> changed);

} // namespace ScreenLayout
