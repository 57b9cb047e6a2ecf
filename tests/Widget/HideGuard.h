#pragma once

#include <QTimer>
#include <QtTest>

// The 500 ms after a black screen's show in which nothing hides it. A timer of
// our own, started later and due later than the screen's, fires after it,
// however late a busy machine runs both.
inline void waitOutHideGuard()
{
    QTimer marker;
    marker.setTimerType(Qt::PreciseTimer);
    marker.setSingleShot(true);
    marker.start(550);
    QTRY_VERIFY_WITH_TIMEOUT(!marker.isActive(), 30000);
}
