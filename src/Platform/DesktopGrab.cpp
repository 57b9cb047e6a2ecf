#include "DesktopGrab.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

namespace {
DesktopGrab::Source& testSource()
{
    static DesktopGrab::Source source;
    return source;
}
} // namespace

namespace DesktopGrab {

QPixmap grab(const QRect& area)
{
    if (testSource())
        return testSource()(area);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qDebug() << "DesktopGrab::grab: no screen";
        return QPixmap();
    }
    QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (picture.isNull())
        qDebug() << "DesktopGrab::grab failed for" << area;
    return picture;
}

void setTestSource(Source source)
{
    testSource() = std::move(source);
}

void clearTestSource()
{
    testSource() = Source();
}

} // namespace DesktopGrab
