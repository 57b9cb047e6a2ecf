#pragma once

// Shared pieces of the X tests that cover the desktop: the pointer moved and
// seen there, and the two-monitor layouts laid over one X screen.

#include "CursorPosition.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QTest>

namespace ScreenCases {

// Moves the pointer and waits until the server reports it there.
inline bool moveCursorTo(const QPoint& target)
{
    return CursorPosition::set(target)
        && QTest::qWaitFor(
               [&] {
                   QPoint at;
                   return CursorPosition::get(&at) && at == target;
               },
               10000);
}

// A virtual X server shows Qt one screen only, so two monitors that share it
// come from the layout table: uneven widths side by side, and one above the
// other.
inline QList<QRect> sideBySide(const QRect& whole)
{
    const int w = whole.width();
    const int h = whole.height();
    return { { 0, 0, w * 2 / 3, h }, { w * 2 / 3, 0, w - w * 2 / 3, h } };
}

inline QList<QRect> stacked(const QRect& whole)
{
    const int w = whole.width();
    const int h = whole.height();
    return { { 0, 0, w, h / 2 }, { 0, h / 2, w, h - h / 2 } };
}

} // namespace ScreenCases
