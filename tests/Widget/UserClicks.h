#pragma once

// Clicks as a user makes them: at a place on the screen, received by
// whichever widget lies there, so a control covered by another widget or
// connected to the wrong handler shows in the test.

#include "KeyFuncChooser.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

namespace UserClicks {

// Where a user aims at a control: a radio button or a switch on its
// clickable part, a slider at `along` (0 = left end, 1 = right end) of its
// length, anything else at its centre.
inline QPoint aimAt(QWidget* control, double along = -1)
{
    if (auto* slider = qobject_cast<QSlider*>(control)) {
        const double f = along < 0 ? 0.5 : along;
        return QPoint(qRound(f * (slider->width() - 1)), slider->height() / 2);
    }
    QStyleOptionButton option;
    option.initFrom(control);
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        option.text = radio->text();
        option.icon = radio->icon();
        option.iconSize = radio->iconSize();
        return control->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, control).center();
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        option.text = box->text();
        option.icon = box->icon();
        option.iconSize = box->iconSize();
        return control->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, control).center();
    }
    return control->rect().center();
}

// The widget a press at `local` on control reaches: the topmost one there.
inline QWidget* widgetAt(QWidget* control, const QPoint& local)
{
    QWidget* top = control->window();
    const QPoint inTop = control->mapTo(top, local);
    QWidget* hit = top->childAt(inTop);
    return hit ? hit : top;
}

// A left click at `local` on control, received by the widget on top there;
// returns that widget.
inline QWidget* clickAt(QWidget* control, const QPoint& local)
{
    QWidget* hit = widgetAt(control, local);
    const QPoint inHit = hit->mapFrom(control->window(), control->mapTo(control->window(), local));
    // The pointer is where the click is: handlers that look at the cursor
    // (which screen to cover) see what they would see.
    QCursor::setPos(control->mapToGlobal(local));
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, inHit);
    return hit;
}

// A left click at the place a user aims at; returns the widget that got it.
inline QWidget* click(QWidget* control, double along = -1)
{
    return clickAt(control, aimAt(control, along));
}

// Typing over a field's text as a user does: click in, select all, type.
inline void typeInto(QWidget* field, const QString& text)
{
    click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// A widget of a window's own form by name, never one inside a key-function
// chooser (they reuse names such as "stackedWidget" and "lineEdit").
inline QWidget* formWidget(QWidget* window, const QString& name)
{
    const QList<QWidget*> found = window->findChildren<QWidget*>(name);
    for (QWidget* widget : found) {
        bool inChooser = false;
        for (QObject* up = widget->parent(); up && up != window; up = up->parent())
            inChooser = inChooser || qobject_cast<KeyFuncChooser*>(up);
        if (!inChooser)
            return widget;
    }
    return nullptr;
}

} // namespace UserClicks
