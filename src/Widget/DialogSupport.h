#pragma once

#include <QMutex>
#include <QPoint>

class QMouseEvent;
class QWidget;

// The one object of a window class, created on the first call with the
// parent given then and never deleted; later parents are ignored. The
// pointer is tested before and after taking the lock, so only the first
// calls ever wait.
template <class T>
T* singleInstance(QWidget* parent)
{
    static T* sInstance = nullptr;
    static QMutex sMutex;
    if (!sInstance) {
        QMutexLocker locker(&sMutex);
        if (!sInstance)
            sInstance = new T(parent);
    }
    return sInstance;
}

// Titles a window "Slidewand" and keeps it so: the generated forms set their
// own title ("Dialog") in setupUi and again in every retranslateUi, and only
// the English catalogue turns that into the product name, while task bars
// and window switchers show whatever the window holds.
void keepProductTitle(QWidget* window);

// Makes a parentless dialog belong to the window of `owner` from its next
// show on: the window manager keeps it above that window and out of the task
// bar (WM_TRANSIENT_FOR on X11). Nothing changes while the owner has no
// native window yet; the dialog then stands alone as before.
void belongToWindow(QWidget* dialog, QWidget* owner);

// Moving a frameless window by dragging its background with any mouse
// button. The window's own mouse handlers forward to it.
class WindowDrag
{
public:
    void press(const QMouseEvent* event);
    void move(QWidget* window, const QMouseEvent* event);
    void release(QWidget* window, const QMouseEvent* event);
    bool isDragging() const { return mDragging; }

private:
    void moveBy(QWidget* window, const QMouseEvent* event);

    QPoint mLast;
    bool mDragging = false;
};
