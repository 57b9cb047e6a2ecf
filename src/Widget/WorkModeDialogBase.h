#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The one-second notice that the remote switched to its physical laser: a
// badge with the laser's name in the middle of the screen under the mouse
// pointer, over a transparent window the size of that screen. Without a
// compositing manager the window is cut to the badge's circle.
class WorkModeDialogBase : public QWidget
{
    Q_OBJECT
public:
    ~WorkModeDialogBase() override;

    // Shows the notice on the pointer's screen for 1000 ms from this call.
    void toShow();
    // The form's texts again, then the laser text of the stored language.
    virtual void retranslate();

    // Tests: the timer that closes the notice.
    QTimer* closeTimer() const { return mTimerClose; }

protected:
    explicit WorkModeDialogBase(QWidget* parent);
    // After the family's form is built: the round badge and its text.
    void initNotice(QWidget* badge, QLabel* label);
    virtual void retranslateForm() = 0;

private:
    void applyLaserText(int language);
    void fitToDesktop();

    QWidget* mBadge = nullptr;
    QLabel* mLabel = nullptr;
    QTimer* mTimerClose = nullptr;
};
