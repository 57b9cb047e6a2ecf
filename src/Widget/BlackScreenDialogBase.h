#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// The countdown screen of both layouts: hours, minutes and seconds in large
// white digits on black, full screen on the screen under the cursor or hidden.
class BlackScreenDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~BlackScreenDialogBase() override;

    void setCountdown(int minutes);
    void toShow(bool show);
    void toHide(bool stopCountdown);
    virtual void retranslate() = 0;

    bool isCountdownRunning() const { return mTimerCountdown.isActive(); }
    // Stops the countdown at once, guard or not; the screen stays as it is.
    void stopCountdown() { mTimerCountdown.stop(); }
    // One second of the countdown; the running timer calls it once a second.
    void tick();

signals:
    void signalUpdateTime(int minute);
    void signalTimeout();

protected:
    // logName: class name for the show/hide log lines, or null for none.
    BlackScreenDialogBase(const char* logName, QWidget* parent);
    void initScreen(QWidget* widget, QLabel* label);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void drawTime();

private:
    void hideNow(bool stopCountdown);

    const char* const mLogName;
    QWidget* mWidget = nullptr;
    QLabel* mLabel = nullptr;
    int mHours = 0;
    int mMinutes = 0;
    int mSeconds = 0;
    int mRemainingMinutes = 0;
    QTimer mTimerCountdown;
    QTimer mTimerHideGuard;
};
