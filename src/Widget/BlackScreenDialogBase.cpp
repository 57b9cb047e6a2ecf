#include "BlackScreenDialogBase.h"

#include "DialogSupport.h"
#include "ScreenLayout.h"
#include "TaskbarHint.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QShowEvent>

BlackScreenDialogBase::BlackScreenDialogBase(const char* logName, QWidget* parent)
    : QDialog(parent)
    , mLogName(logName)
{
    mTimerCountdown.setInterval(1000);
    connect(&mTimerCountdown, &QTimer::timeout, this, &BlackScreenDialogBase::tick);
    mTimerHideGuard.setInterval(500);
    mTimerHideGuard.setSingleShot(true);
}

BlackScreenDialogBase::~BlackScreenDialogBase() = default;

void BlackScreenDialogBase::initScreen(QWidget* widget, QLabel* label)
{
    mWidget = widget;
    mLabel = label;
    keepProductTitle(this);
    // No popup here: on X11 a popup grabs the whole desktop's keyboard and
    // pointer, which a screen that may stay up for an hour must not do.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The big digits must not hold the window wider than a screen or than
    // the small size it takes while hidden.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

void BlackScreenDialogBase::setCountdown(int minutes)
{
    if (isCountdownRunning())
        return;
    mRemainingMinutes = minutes;
    mSeconds = 0;
    mHours = minutes / 60;
    mMinutes = minutes % 60;
    drawTime();
}

void BlackScreenDialogBase::toShow(bool show)
{
    mTimerHideGuard.start();
    if (!isCountdownRunning())
        mTimerCountdown.start();
    if (show) {
        const QPoint cursor = QCursor::pos();
        // The screens as they are now: one added at run time counts too.
        for (const QRect& screen : ScreenLayout::screenGeometries()) {
            if (!screen.contains(cursor))
                continue;
            setGeometry(screen);
            setWindowState(Qt::WindowFullScreen);
            activateWindow();
            setFocus();
            QDialog::show();
        }
    }
    if (mLogName)
        qDebug().noquote() << QLatin1String(mLogName) + QLatin1String("::toShow");
}

void BlackScreenDialogBase::toHide(bool stopCountdown)
{
    if (mTimerHideGuard.isActive())
        return;
    hideNow(stopCountdown);
}

void BlackScreenDialogBase::hideNow(bool stopCountdown)
{
    if (stopCountdown)
        mTimerCountdown.stop();
    resize(400, 300);
    mWidget->resize(400, mWidget->height());
    mWidget->move(0, 300 / 2 - mWidget->height() / 2);
    mLabel->resize(400, mWidget->height());
    setWindowState(Qt::WindowNoState);
    hide();
    if (mLogName)
        qDebug().noquote() << QLatin1String(mLogName) + QLatin1String("::toHide");
}

void BlackScreenDialogBase::tick()
{
    bool minuteBoundary = false;
    if (mSeconds > 0) {
        --mSeconds;
    } else if (mMinutes > 0) {
        mSeconds = 59;
        --mMinutes;
        minuteBoundary = true;
    } else if (mHours > 0) {
        mSeconds = 59;
        mMinutes = 59;
        --mHours;
        minuteBoundary = true;
    } else {
        emit signalUpdateTime(0);
        emit signalTimeout();
        qDebug() << "CountdownTime timeout";
        mTimerCountdown.stop();
    }
    if (minuteBoundary) {
        if (mRemainingMinutes > 0)
            emit signalUpdateTime(mRemainingMinutes);
        --mRemainingMinutes;
    }
    drawTime();
}

void BlackScreenDialogBase::drawTime()
{
    auto twoDigits = [](int value) {
        return value <= 9 ? QStringLiteral("0%1").arg(value) : QStringLiteral("%1").arg(value);
    };
    mLabel->setText(
        QStringLiteral("%1:%2:%3").arg(twoDigits(mHours), twoDigits(mMinutes), twoDigits(mSeconds)));
}

void BlackScreenDialogBase::keyPressEvent(QKeyEvent* event)
{
    // Esc hides and lets the countdown go on; no other key does anything.
    if (event->key() == Qt::Key_Escape)
        toHide(false);
    event->accept();
}

void BlackScreenDialogBase::showEvent(QShowEvent* event)
{
    // A tool, not a window to switch to: out of the task bar and Alt-Tab
    // like the others, while the window manager still gives it the full
    // screen and the focus that Esc needs.
    if (!event->spontaneous())
        TaskbarHint::skipTaskbarAndPager(this);
    QDialog::showEvent(event);
}
