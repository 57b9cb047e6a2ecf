#pragma once

// Small helpers of the dialog tests.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTranslator>
#include <QWidget>

namespace DialogTestKit {

// The English catalogue installed for the lifetime of the object.
struct English
{
    English()
    {
        loaded = translator.load(QStringLiteral(":/res_lang/lang_En.qm"));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~English()
    {
        if (loaded)
            QCoreApplication::removeTranslator(&translator);
    }
    QTranslator translator;
    bool loaded = false;
};

// A mouse event of the window system's kind at a global position, sent to w
// (and, when w ignores it, on to its parents). Returns whether it ended
// accepted.
inline bool sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& global)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const QPointF local = w->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, changed, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
}

// Presses on `start` (a child of the window or the window itself), moves the
// pointer by delta and releases there; what the window moved by.
inline QPoint dragBy(QWidget* start, const QPoint& delta)
{
    QWidget* window = start->window();
    const QPoint before = window->pos();
    const QPoint from = start->mapToGlobal(QPoint(start->width() / 2, start->height() / 2));
    sendMouse(start, QEvent::MouseButtonPress, Qt::LeftButton, from);
    sendMouse(start, QEvent::MouseMove, Qt::LeftButton, from + delta);
    sendMouse(start, QEvent::MouseButtonRelease, Qt::LeftButton, from + delta);
    return window->pos() - before;
}

} // namespace DialogTestKit
