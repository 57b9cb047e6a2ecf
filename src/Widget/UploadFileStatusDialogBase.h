#pragma once

#include "DialogSupport.h"

#include <QDialog>
#include <QTimer>

class QStackedWidget;

// A small see-through badge telling how a file upload ended; it hides itself
// 1500 ms after the latest status.
class UploadFileStatusDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~UploadFileStatusDialogBase() override;

    // status: 0 success, 1 failed, 2 sent, 3 path invalid, 4 file too big.
    void showStatus(int status);
    virtual void retranslate() = 0;

    static constexpr int HideAfterMs = 1500;
    // Tests: the timer that hides the badge.
    QTimer* hideTimer() { return &mTimerHide; }

protected:
    explicit UploadFileStatusDialogBase(QWidget* parent);
    // Called by the subclass once its form is built.
    void initDialog(QStackedWidget* pages);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QStackedWidget* mPages = nullptr;
    WindowDrag mDrag;
    QTimer mTimerHide;
};
