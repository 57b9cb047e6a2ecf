#include "UploadFileStatusDialogBase.h"

#include "OverlayWindow.h"

#include <QStackedWidget>

UploadFileStatusDialogBase::UploadFileStatusDialogBase(QWidget* parent)
    : QDialog(parent)
{ }

UploadFileStatusDialogBase::~UploadFileStatusDialogBase() = default;

void UploadFileStatusDialogBase::initDialog(QStackedWidget* pages)
{
    mPages = pages;
    // A badge that comes and goes by itself: past the window manager, so it
    // never shows in the task bar or Alt-Tab and never takes the focus from
    // the slides; it still takes the mouse, to be dragged away.
    OverlayWindow::setUp(this, OverlayWindow::Input::Catch);
    keepProductTitle(this);
    mDrag = WindowDrag();
    mTimerHide.setInterval(HideAfterMs);
    mTimerHide.setSingleShot(true);
    connect(&mTimerHide, &QTimer::timeout, this, &QWidget::hide);
    // Rounded and see-through: without compositing a black badge with
    // round corners, not a black rectangle.
    OverlayWindow::followDrawnShape(this);
}

void UploadFileStatusDialogBase::showStatus(int status)
{
    if (status >= 0 && status < mPages->count())
        mPages->setCurrentIndex(status);
    show();
    mTimerHide.start();
}

void UploadFileStatusDialogBase::mousePressEvent(QMouseEvent* event)
{
    mDrag.press(event);
}

void UploadFileStatusDialogBase::mouseMoveEvent(QMouseEvent* event)
{
    mDrag.move(this, event);
}

void UploadFileStatusDialogBase::mouseReleaseEvent(QMouseEvent* event)
{
    mDrag.release(this, event);
}
