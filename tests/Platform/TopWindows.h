#pragma once

#include <QList>
#include <QRect>
#include <QString>

// The top-level windows that the test's X server shows, bottom to top, read
// on a connection of our own: what a user sees, whichever process drew it.
struct TopWindow
{
    unsigned long id = 0;
    QString name;
    QRect rect;
    // Menus and other popups place themselves, past any window manager.
    bool overrideRedirect = false;
};

namespace TopWindows {

QList<TopWindow> viewable();
// Those of one size.
QList<TopWindow> viewable(const QSize& size);
// The top-left corners of those.
QList<QPoint> origins(const QSize& size);
// One line per window, for a failure message: what the screen shows.
QString describe();

} // namespace TopWindows
