#include "ScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
bool sTestActive = false;
QList<QRect> sTestScreens;
qreal sTestRatio = 1.0;
} // namespace

namespace ScreenLayout {

QList<QRect> screenGeometries()
{
    if (sTestActive)
        return sTestScreens;
    QList<QRect> result;
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        result.append(screen->geometry());
    return result;
}

qreal devicePixelRatio()
{
    if (sTestActive)
        return sTestRatio;
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? qMax<qreal>(1.0, app->devicePixelRatio()) : 1.0;
}

void setTestLayout(const QList<QRect>& screens, qreal ratio)
{
    sTestActive = true;
    sTestScreens = screens;
    sTestRatio = ratio;
}

void clearTestLayout()
{
    sTestActive = false;
    sTestScreens.clear();
    sTestRatio = 1.0;
}

} // namespace ScreenLayout
